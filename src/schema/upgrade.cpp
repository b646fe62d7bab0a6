/*
 * Runs the upgrade as a fixed sequence of catalogue-driven steps over one SchemaEngine. Each step
 * walks a catalogue's entries and hands each one to an engine operation that probes first, so
 * rerunning the sequence against a database already in shape changes nothing. tb_Upgrade orders
 * the steps for the till database, taking the suite catalogue before the program catalogue within
 * each step. upgradeDatabase applies the same steps to the common or register catalogue, without
 * the description widths and the stock search procedure.
 */
#include "schema/upgrade.h"

#include <string>
#include <vector>

#include "platform/text.h"

namespace qrv::schema {

namespace {

// Both patterns take the module name and a reason; when a column cannot be widened, the
// read-failure pattern wraps the widen-failure pattern.
const char* const kDescReadFailure = "[%s.tb_Update_STKDesc_ColLength] SQL Error reading object \"INFORMATION_SCHEMA\". Reason: %s";
const char* const kDescWidenFailure = "[%s.tb_Update_STKDesc_ColLength] SQL Error Reading \"INFORMATION_SCHEMA\". Reason: %s";

// Dispatches one column step. Its boolean result is dropped: a failed statement is recorded by the
// till executor and the run goes on.
void runStep(SchemaEngine& engine, const std::string& table, const ColumnStep& step) {
  switch (step.kind) {
    case StepKind::Add:
      engine.sdb_AddColumn(table, step.column, step.type, step.defaultValue, step.length);
      break;
    case StepKind::Length:
      engine.sdb_AlterColumn(table, step.column, step.type, step.length);
      break;
    case StepKind::Drop:
      engine.sdb_DropColumn(table, step.column);
      break;
  }
}

struct DescriptionColumn {
  std::string table, column;
  std::int64_t length = 0;  // NULL reads as 0
};

}  // namespace

void dropRetiredTables(SchemaEngine& engine, const Catalogue& catalogue) {
  for (const std::string& table : catalogue.retired) engine.sdb_DropTable(table);
}

void createMissingTables(SchemaEngine& engine, const Catalogue& catalogue) {
  for (const TableDef& def : catalogue.tables)
    for (const std::string& table : def.names) engine.sdb_CreateTable(table, createTableText(table, def.columns));
}

void applyColumnSteps(SchemaEngine& engine, const Catalogue& catalogue) {
  for (const StepBlock& block : catalogue.steps)
    for (const std::string& table : block.tables)
      for (const ColumnStep& step : block.steps) runStep(engine, table, step);
}

void applyWidthList(SchemaEngine& engine, const Catalogue& catalogue) {
  for (const WidthEntry& entry : catalogue.widths)
    for (const std::string& column : entry.columns) engine.sdb_AlterColumn(entry.table, column, "nvarchar", "10");
}

void tb_Update_STKDesc_ColLength(SchemaEngine& engine) {
  // The catalogue views list every column named DESCRIPTION1, DESCRIPTION2 or DESCRIPTION3 in any
  // table of the database.
  const std::string query = std::string("SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH") +
                            "  FROM INFORMATION_SCHEMA.[Columns]" + " WHERE COLUMN_NAME IN (" +
                            "'DESCRIPTION1', 'DESCRIPTION2', 'DESCRIPTION3'" + ")" +
                            " ORDER BY TABLE_NAME, COLUMN_NAME";
  std::vector<DescriptionColumn> columns;
  // All rows are gathered first, and the result set is released when the try block ends, before
  // any column is altered.
  try {
    auto rs = engine.openProbe(query);
    while (rs->next())
      columns.push_back({rs->text(0), rs->text(1), rs->integer(2)});
  } catch (const std::exception& e) {
    // A failed read ends the run with a SchemaError carrying the database's message.
    throw SchemaError(formatText(kDescReadFailure, kUpgradeModule, e.what()));
  }
  Session& s = engine.context().session;
  for (const DescriptionColumn& c : columns) {
    // A column of 150 or more stays as it is; so does nvarchar(max) (reported as -1), which is wider
    // than 150 and would otherwise be narrowed.
    if (c.length >= 150 || c.length == -1) continue;
    // A failed widening ends the run; the reason in the message is the executor's gErrorMsg.
    if (!engine.sdb_AlterColumn(c.table, c.column, "nvarchar", "150"))
      throw SchemaError(
          formatText(kDescReadFailure, kUpgradeModule, formatText(kDescWidenFailure, kUpgradeModule, s.gErrorMsg)));
  }
}

void tb_Indexing(SchemaEngine& engine, const Catalogue& catalogue) {
  for (const IndexEntry& index : catalogue.indexes) engine.sdb_AddIndex(index.table, index.name, index.keys, "");
}

void recreateStockSearchProcedure(SchemaEngine& engine) {
  // Creation is attempted only when the drop reports true. The text goes through executeChange, so
  // it is counted and observed like any other change, including in a dry run.
  if (!engine.sdb_Drop_StoredProc(kStockSearchProcedure)) return;
  engine.executeChange({"CREATE PROCEDURE", kStockSearchProcedure, std::string(stockSearchProcedureText())});
}

void tb_Upgrade(SchemaEngine& engine) {
  // Retired tables are dropped before anything is created, and tables exist before the column
  // steps touch them; within each step the suite's tables go first, then the program's.
  const Catalogue& suite = suiteCatalogue();
  const Catalogue& program = programCatalogue();
  dropRetiredTables(engine, suite);
  createMissingTables(engine, suite);
  createMissingTables(engine, program);
  applyColumnSteps(engine, suite);
  applyColumnSteps(engine, program);
  applyWidthList(engine, suite);
  tb_Update_STKDesc_ColLength(engine);
  // Indexes follow the column steps, so any key column those steps add already exists when the
  // index is built.
  tb_Indexing(engine, suite);
  tb_Indexing(engine, program);
  recreateStockSearchProcedure(engine);
}

void tb_Upgrade(AppContext& ctx) {
  SchemaEngine engine(ctx);
  tb_Upgrade(engine);
}

void upgradeDatabase(SchemaEngine& engine, DatabaseKind kind) {
  // A till database gets the full run over both catalogues; the other kinds get one catalogue and
  // no description widths or stored procedure.
  if (kind == DatabaseKind::Till) return tb_Upgrade(engine);
  const Catalogue& catalogue = kind == DatabaseKind::Common ? commonCatalogue() : registerCatalogue();
  dropRetiredTables(engine, catalogue);
  createMissingTables(engine, catalogue);
  applyColumnSteps(engine, catalogue);
  applyWidthList(engine, catalogue);
  tb_Indexing(engine, catalogue);
}

}  // namespace qrv::schema
