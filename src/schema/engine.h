// The schema change engine: idempotent operations that bring a database (the till database unless
// the engine is given another target) to a wanted shape.
// Every operation first asks the catalogue views whether there is anything to do; a change is one
// statement in statement buffer 1, executed at once by the till executor in its own transaction
// (a failure is rolled back, written to "SQLError-TILL.log" and left in gErrorMsg).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/modules.h"
#include "session/context.h"

namespace qrv::schema {

// A probe the database rejected, or one of the errors that end an upgrade run. The text is the
// message the user sees.
class SchemaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A change statement the engine executes (or, in a dry run, would execute).
struct ChangeStatement {
  std::string operation;  // "CREATE TABLE", "ADD COLUMN", "DROP INDEX", ...
  std::string object;     // "TempPURXPODetPrice", "SYSUser.EMail", "DEBMaster_idx01 ON DEBMaster"
  std::string sql;
};

// Told of every change statement after it ran (`ok` is its outcome; always true in a dry run).
using ChangeObserver = std::function<void(const ChangeStatement& change, bool ok)>;

// The module name the engine's own failure texts carry.
inline constexpr const char* kEngineModule = "SysDEBQrv";

class SchemaEngine {
 public:
  // Changes the workstation's till database.
  explicit SchemaEngine(AppContext& ctx) : SchemaEngine(ctx, ctx.tData) {}
  // Changes the database `target` opens (a till module with its own settings for another database).
  SchemaEngine(AppContext& ctx, TtData& target) : ctx_(ctx), target_(target) {}

  // In a dry run the probes still read the database but no change statement is executed; each is
  // reported to the observer as if it had succeeded.
  void setDryRun(bool dryRun) { dryRun_ = dryRun; }
  bool dryRun() const { return dryRun_; }
  void setObserver(ChangeObserver observer) { observer_ = std::move(observer); }

  // Counters for tools and benchmarks.
  int probeCount() const { return probes_; }
  int changeCount() const { return changes_; }

  // Type and length of the column found by the last sdb_FindColumn ("" and 0 when none).
  std::string sdb_DataType;
  std::int32_t sdb_CharLegnth = 0;

  bool sdb_FindTable(const std::string& table);
  bool sdb_CreateTable(const std::string& table, const std::string& createText);
  bool sdb_DropTable(const std::string& table);
  bool sdb_FindColumn(const std::string& table, const std::string& column);
  bool sdb_AddColumn(const std::string& table, const std::string& column, const std::string& dataType,
                     const std::string& defaultValue, const std::string& length);
  bool sdb_AlterColumn(const std::string& table, const std::string& column, const std::string& dataType,
                       const std::string& length);
  bool sdb_DropColumn(const std::string& table, const std::string& column);
  // Throws SchemaError when the index probe fails.
  bool sdb_AddIndex(const std::string& table, const std::string& indexName, const std::string& keyColumns,
                    const std::string& includedColumns);
  // Throws SchemaError when the index probe fails.
  bool sdb_DropIndex(const std::string& table, const std::string& indexName);
  // Throws SchemaError with the database's message when the query fails.
  bool sdb_Check_Index_Dependancy(const std::string& table, const std::string& column, const std::string& dropFlag);
  // Throws SchemaError with the database's message when the query fails.
  bool sdb_Check_Constraint(const std::string& table, const std::string& column, std::string& constraintName);
  // Throws SchemaError "[Uni.sdb_Local_Query] SQL Error open SQL query ..." when the query fails.
  bool sdb_Local_Query(const std::string& sql, const std::string& mode);
  bool sdb_Drop_StoredProc(const std::string& procedureName);

  // Executes one change statement through statement buffer 1 and the till executor.
  bool executeChange(const ChangeStatement& change);

  // Opens a read on the till database, connecting it first when needed. Throws sql::SqlError (or
  // ConnectError) with the database's message.
  std::unique_ptr<sql::ResultSet> openProbe(const std::string& sql);

  AppContext& context() { return ctx_; }
  TtData& target() { return target_; }

 private:
  AppContext& ctx_;
  TtData& target_;
  bool dryRun_ = false;
  ChangeObserver observer_;
  int probes_ = 0;
  int changes_ = 0;
};

// The probe and change texts, exposed so that tests and tools can name them.
std::string tableProbeText(const std::string& table);
std::string columnProbeText(const std::string& table, const std::string& column);
std::string indexProbeText(const std::string& indexName);
std::string indexDependencyText(const std::string& table, const std::string& column);
std::string defaultConstraintText(const std::string& table, const std::string& column);
// The type clause of an added column.
std::string addColumnTypeClause(const std::string& dataType, const std::string& defaultValue,
                                const std::string& length);

}  // namespace qrv::schema
