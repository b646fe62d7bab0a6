/*
 * Brings a database's schema toward a catalogue with steps that can be repeated: each sdb_ method
 * first probes INFORMATION_SCHEMA or the system tables and issues a change only when one is
 * needed. Probes go through openProbe, which connects to the till database on first use. Changes
 * go through executeChange, which counts them and runs them unless in dry run, reporting each to
 * the observer. sdb_FindColumn leaves the found column's type and length in sdb_DataType and
 * sdb_CharLegnth, which sdb_AlterColumn reads straight after. Probe failures become SchemaError;
 * most wrappers turn these into gErrorMsg and false, but the index methods let them through.
 */
#include "schema/engine.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/text.h"
#include "common/helpers.h"
#include "data/modules.h"
#include "data/sql_builder.h"

namespace qrv::schema {

namespace {

// The integer a length text stands for; 0 when it is not a whole number.
std::int32_t lengthValue(const std::string& text) {
  // "10" gives 10. "max", "10 " (input not consumed to the end) and any value too large for int32
  // all give 0.
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return (ec == std::errc() && ptr == end) ? value : 0;
}

// Joins the lines with newlines and adds no trailing newline.
std::string joinLines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) {
    if (!out.empty()) out += '\n';
    out += l;
  }
  return out;
}

// The match is exact and case-sensitive, so "NVARCHAR" matches none of the names.
bool isOneOf(const std::string& value, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (value == n) return true;
  return false;
}

}  // namespace

// Matches on TABLE_NAME alone, so a table of that name in any schema counts as found.
std::string tableProbeText(const std::string& table) {
  return std::string("SELECT * FROM INFORMATION_SCHEMA.[TABLES] ") + " WHERE TABLE_NAME = " + QuotedStr(table);
}

std::string columnProbeText(const std::string& table, const std::string& column) {
  return std::string("SELECT * FROM INFORMATION_SCHEMA.[COLUMNS] ") + " WHERE TABLE_NAME = " + QuotedStr(table) +
         "   AND COLUMN_NAME = " + QuotedStr(column);
}

// The index is looked up by its name alone, trimmed on both sides. An index of that name on any
// table counts as present.
std::string indexProbeText(const std::string& indexName) {
  return std::string("SELECT * FROM SysIndexes ") + " WHERE LTRIM(NAME) = " + QuotedStr(trimText(indexName));
}

// Lists indexes on user tables that use the column. Primary keys and unique indexes or constraints
// are left out, so the dependency check never drops them.
std::string indexDependencyText(const std::string& table, const std::string& column) {
  return joinLines({"SELECT ix.name as [IndexName], COL_NAME(ix.object_id, ixc.column_id) as [Column Name]",
                    "  FROM sys.indexes ix",
                    " INNER JOIN sys.index_columns ixc",
                    "    ON  ix.object_id = ixc.object_id",
                    "   AND ix.index_id = ixc.index_id",
                    " INNER JOIN sys.tables tab",
                    "    ON ix.object_id = tab.object_id",
                    " WHERE ix.is_primary_key = 0",
                    "   AND ix.is_unique = 0",
                    "   AND ix.is_unique_constraint = 0",
                    "   AND tab.is_ms_shipped = 0",
                    "   AND tab.name = " + QuotedStr(table),
                    "   AND COL_NAME(ix.object_id, ixc.column_id) = " + QuotedStr(column),
                    " ORDER BY ix.name, tab.name"});
}

// Gives the name of the constraint that sdb_DropColumn must remove before the column, for the
// given user table and column.
std::string defaultConstraintText(const std::string& table, const std::string& column) {
  return joinLines({"SELECT T1.Name AS [TableName], T2.name AS [ColumnName], object_name(T0.constid) AS [Constraint]",
                    "  FROM sysconstraints T0",
                    "  JOIN sysobjects T1",
                    "    ON T1.id = T0.id",
                    "  JOIN syscolumns T2",
                    "    ON T2.id = T0.id",
                    "   AND T2.colid = T0.colid",
                    "  JOIN syscomments T3",
                    "    ON T3.id = T0.constid",
                    "  WHERE T0.status & 5 = 5",
                    "    AND T1.name = " + QuotedStr(table),
                    "    AND\tT1.xtype = " + QuotedStr("U"),
                    "    AND T2.name = " + QuotedStr(column)});
}

// With ("nvarchar", "ABC", "10") this gives "nvarchar(10) NOT NULL DEFAULT ('ABC') ". Numeric
// types always default to 0 whatever defaultValue says. Any type not listed, such as datetime, is
// written bare, with no NOT NULL or DEFAULT.
std::string addColumnTypeClause(const std::string& dataType, const std::string& defaultValue,
                                const std::string& length) {
  if (isOneOf(dataType, {"varchar", "nvarchar", "char"})) {
    // A default of only spaces becomes an empty literal. Any other default is kept untrimmed.
    std::string def = trimText(defaultValue).empty() ? std::string() : defaultValue;
    return dataType + "(" + length + ")" + " NOT NULL DEFAULT (" + QuotedStr(def) + ") ";
  }
  if (isOneOf(dataType, {"ntext", "text", "image"})) return dataType + " NOT NULL DEFAULT (" + QuotedStr("") + ") ";
  if (isOneOf(dataType, {"float", "int", "smallint", "bigint", "decimal", "tinyint", "smallmoney", "money", "numeric"}))
    return dataType + " NOT NULL DEFAULT (0)";
  return dataType;
}

std::unique_ptr<sql::ResultSet> SchemaEngine::openProbe(const std::string& sql) {
  // Counts every probe, including those made from inside other sdb_ methods.
  ++probes_;
  if (!target_.connected()) target_.ConnectDB_TIL();
  return target_.query(sql);
}

bool SchemaEngine::executeChange(const ChangeStatement& change) {
  // The counter also rises in dry run, where every change is reported as succeeded without being
  // run.
  ++changes_;
  bool ok = true;
  if (!dryRun_) {
    sfg_AddSQL(ctx_.session, change.sql, "NEW");
    ok = target_.til_ExecSQL(1);
  }
  // The observer sees each change with its outcome, whether dry run or not.
  if (observer_) observer_(change, ok);
  return ok;
}

bool SchemaEngine::sdb_Local_Query(const std::string& sql, const std::string& mode) {
  try {
    auto rs = openProbe(sql);
    // Only whether a row exists matters. In "FC" mode (any case), the data type and length also
    // come from the first row, and other modes leave those fields as they were.
    if (!rs->next()) return false;
    if (equalsNoCase(mode, "FC")) {
      sdb_DataType = rs->text("DATA_TYPE");
      sdb_CharLegnth = static_cast<std::int32_t>(rs->integer("CHARACTER_MAXIMUM_LENGTH"));
    }
    return true;
  } catch (const std::exception& e) {
    // Any failure, of the connection or of the query, is rethrown as SchemaError carrying the SQL
    // text.
    throw SchemaError(formatText("[%s.sdb_Local_Query] SQL Error open SQL query \"%s\". Reason: %s",
                           kQueryUnit, sql, e.what()));
  }
}

bool SchemaEngine::sdb_FindTable(const std::string& table) {
  const std::string probe = tableProbeText(table);
  try {
    // Returns false both when the table is absent and when the probe fails. Only gErrorMsg tells
    // the two apart.
    return sdb_Local_Query(probe, "");
  } catch (const SchemaError& e) {
    ctx_.session.gErrorMsg =
        formatText("[%s.sdb_FindTable] Falied to open SQL query \"%s\". Reason: %s", kEngineModule, probe, e.what());
    return false;
  }
}

bool SchemaEngine::sdb_FindColumn(const std::string& table, const std::string& column) {
  // Cleared first, so a missing column or a failed probe cannot leave the previous column's type
  // and length for sdb_AlterColumn to compare.
  sdb_DataType.clear();
  sdb_CharLegnth = 0;
  const std::string probe = columnProbeText(table, column);
  try {
    return sdb_Local_Query(probe, "FC");
  } catch (const SchemaError& e) {
    ctx_.session.gErrorMsg =
        formatText("[%s.sdb_FindColumn] Falied to open SQL query \"%s\". Reason: %s", kEngineModule, probe, e.what());
    return false;
  }
}

bool SchemaEngine::sdb_CreateTable(const std::string& table, const std::string& createText) {
  // An existing table is left as it is; its columns are not compared. The method returns true
  // whatever the changes' outcome.
  if (sdb_FindTable(table)) return true;
  executeChange({"CREATE TABLE", table, createText});
  // The primary key is added whatever became of the CREATE: on a table that already had one the
  // statement fails harmlessly into the error file.
  const std::string name = trimText(table);
  // For table "Stock" this adds constraint "Stock_idx00" on [RecID], so every created table needs
  // a RecID column.
  executeChange({"ADD PRIMARY KEY", name + "_idx00 ON " + name,
                 "ALTER TABLE [dbo].[" + name + "] " + " ADD CONSTRAINT [" + name + "_idx00] PRIMARY KEY ([RecID])"});
  return true;
}

bool SchemaEngine::sdb_DropTable(const std::string& table) {
  if (!sdb_FindTable(table)) return true;
  return executeChange({"DROP TABLE", table, "DROP TABLE [" + table + "]"});
}

bool SchemaEngine::sdb_AddColumn(const std::string& table, const std::string& column, const std::string& dataType,
                                 const std::string& defaultValue, const std::string& length) {
  // An existing column counts as done; its type and default are not checked.
  if (sdb_FindColumn(table, column)) return true;
  return executeChange({"ADD COLUMN", table + "." + column,
                        "ALTER TABLE [dbo].[" + table + "] " + "ADD [" + column + "] " +
                            addColumnTypeClause(dataType, defaultValue, length)});
}

bool SchemaEngine::sdb_AlterColumn(const std::string& table, const std::string& column, const std::string& dataType,
                                   const std::string& length) {
  if (!sdb_FindColumn(table, column)) return true;
  if (sdb_DataType != dataType) return true;  // only lengths change, never types
  // A current length of 20 with "20" asked skips the change. "max" always goes ahead. A
  // non-numeric length gives 0, which matches only a current length of 0.
  if (length != "max" && lengthValue(length) == sdb_CharLegnth) return true;
  try {
    // "Y" drops every non-unique index that uses the column, so they cannot block the ALTER. They
    // are not recreated here.
    sdb_Check_Index_Dependancy(table, column, "Y");
  } catch (const SchemaError& e) {
    ctx_.session.gErrorMsg =
        formatText("[%s.sdb_AlterColumn] Falied to check index dependancy on table \"%s\" and column \"%s\". Reason: %s",
             kEngineModule, table, column, e.what());
    return false;
  }
  // Only varchar and nvarchar carry the length into the clause; other types are written bare.
  std::string clause = dataType;
  if (dataType == "varchar") clause = "varchar(" + length + ")";
  if (dataType == "nvarchar") clause = "nvarchar(" + length + ")";
  return executeChange({"ALTER COLUMN", table + "." + column,
                        "ALTER TABLE [dbo].[" + table + "] " + " ALTER COLUMN [" + column + "] " + clause});
}

bool SchemaEngine::sdb_DropColumn(const std::string& table, const std::string& column) {
  if (!sdb_FindColumn(table, column)) return true;
  std::string constraint;
  try {
    // A default constraint has to be dropped before its column. When the constraint drop fails,
    // the column is left in place.
    sdb_Check_Constraint(table, column, constraint);
  } catch (const SchemaError& e) {
    ctx_.session.gErrorMsg =
        formatText("[%s.sdb_DropColumn] Falied to check constraint on table \"%s\" and column \"%s\". Reason: %s",
             kEngineModule, table, column, e.what());
    return false;
  }
  if (!trimText(constraint).empty() &&
      !executeChange({"DROP CONSTRAINT", table + "." + constraint,
                      "ALTER TABLE dbo." + table + " DROP CONSTRAINT " + constraint}))
    return false;
  return executeChange({"DROP COLUMN", table + "." + column,
                        "ALTER TABLE [dbo].[" + table + "] " + " DROP COLUMN [" + column + "] "});
}

bool SchemaEngine::sdb_AddIndex(const std::string& table, const std::string& indexName, const std::string& keyColumns,
                                const std::string& includedColumns) {
  // Probe failures are not caught here, so a SchemaError reaches the caller.
  if (sdb_Local_Query(indexProbeText(indexName), "")) return true;
  const std::string name = trimText(indexName);
  const std::string onTable = trimText(table);
  std::string text = "CREATE NONCLUSTERED INDEX [" + name + "] ON [dbo].[" + onTable + "] ";
  // The keys come as written in an IndexEntry, e.g. "[CO], [Branch], [Account]".
  text += " (" + trimText(keyColumns) + ")";
  // The included columns are checked for emptiness after trimming, but written untrimmed.
  if (!trimText(includedColumns).empty()) text += " INCLUDE (" + includedColumns + ") ";
  text += " WITH ( ";
  text += " PAD_INDEX = OFF, ";
  text += " DROP_EXISTING = OFF, ";
  text += " STATISTICS_NORECOMPUTE = OFF, ";
  text += " SORT_IN_TEMPDB = OFF, ";
  text += " ONLINE = OFF, ";
  text += " ALLOW_ROW_LOCKS = ON, ";
  text += " ALLOW_PAGE_LOCKS = ON) ";
  text += " ON [PRIMARY] ";
  return executeChange({"CREATE INDEX", name + " ON " + onTable, text});
}

bool SchemaEngine::sdb_DropIndex(const std::string& table, const std::string& indexName) {
  if (!sdb_Local_Query(indexProbeText(indexName), "")) return true;
  return executeChange({"DROP INDEX", indexName + " ON " + table,
                        "DROP INDEX [" + indexName + "] ON [dbo].[" + table + "] "});
}

bool SchemaEngine::sdb_Check_Index_Dependancy(const std::string& table, const std::string& column,
                                              const std::string& dropFlag) {
  std::vector<std::string> indexes;
  try {
    auto rs = openProbe(indexDependencyText(table, column));
    while (rs->next()) indexes.push_back(rs->text("IndexName"));
  } catch (const std::exception& e) {
    // Only the reason is kept; the SQL text is not part of the message.
    throw SchemaError(e.what());
  }
  // The result is read to its end before any drop, so no read is open while the schema changes.
  if (dropFlag != "N")
    for (const std::string& index : indexes) sdb_DropIndex(table, index);
  return !indexes.empty();
}

bool SchemaEngine::sdb_Check_Constraint(const std::string& table, const std::string& column,
                                        std::string& constraintName) {
  constraintName.clear();
  try {
    auto rs = openProbe(defaultConstraintText(table, column));
    // Only the first constraint row is used.
    if (rs->next()) constraintName = rs->text("Constraint");
  } catch (const std::exception& e) {
    throw SchemaError(e.what());
  }
  return !constraintName.empty();
}

bool SchemaEngine::sdb_Drop_StoredProc(const std::string& procedureName) {
  // The existence check runs inside the statement itself, so no probe is made and a change is
  // always counted. The name goes in as given, e.g. kStockSearchProcedure with its brackets.
  const std::string text = std::string("IF  EXISTS (") + " SELECT * FROM sys.objects " +
                           "  WHERE object_id = OBJECT_ID(N" + QuotedStr(procedureName) + ")" +
                           "    AND type in (N" + QuotedStr("P") + ", N" + QuotedStr("PC") + ")" + ")" +
                           " DROP PROCEDURE " + procedureName;
  return executeChange({"DROP PROCEDURE", procedureName, text});
}

}  // namespace qrv::schema
