// The upgrade run: applies the table catalogue to a database through the schema change engine.
#pragma once

#include "schema/catalogue.h"
#include "schema/engine.h"

namespace qrv::schema {

// The schema level the upgrade run brings a till database to.
inline constexpr const char* kTillSchemaLevel = "14.47.41";
// The module name the run's own failure texts carry.
inline constexpr const char* kUpgradeModule = "SysTillDBMods";

// The whole run on the till database: retired tables, missing tables, column steps, company and
// branch widths, description widths, indexes and the stock search procedure; the program's own
// tables ride along in the same steps. A failed statement is recorded by the till executor and the
// run goes on; a failed index probe or description width step throws SchemaError.
void tb_Upgrade(SchemaEngine& engine);
void tb_Upgrade(AppContext& ctx);

// The databases an upgrade can bring up to date. The main database has the till's shape.
enum class DatabaseKind { Till, Common, Register };

// Brings the database the till connection points at to the shape of `kind`: for Till, tb_Upgrade;
// for the others, their catalogue's tables, column steps and indexes.
void upgradeDatabase(SchemaEngine& engine, DatabaseKind kind);

// The steps of a run, one catalogue at a time.
void dropRetiredTables(SchemaEngine& engine, const Catalogue& catalogue);
void createMissingTables(SchemaEngine& engine, const Catalogue& catalogue);
void applyColumnSteps(SchemaEngine& engine, const Catalogue& catalogue);
void applyWidthList(SchemaEngine& engine, const Catalogue& catalogue);
void tb_Update_STKDesc_ColLength(SchemaEngine& engine);
void tb_Indexing(SchemaEngine& engine, const Catalogue& catalogue);
void recreateStockSearchProcedure(SchemaEngine& engine);

}  // namespace qrv::schema
