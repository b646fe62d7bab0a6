// What a T-SQL batch turns into for SQLite: an ordered list of steps. A step is either a SQLite
// statement (a translated query or data change), a schema command that the schema store carries
// out against its catalogue, or a conditional with its own steps. Plans hold no schema knowledge, so
// one plan serves a statement text for as long as the connection lives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3_stmt;

namespace qrv::sql::tsql {

// A column as a CREATE TABLE or ALTER TABLE states it.
struct ColumnDef {
  std::string name;
  std::string dataType;             // lower case: "nvarchar", "int", ...
  std::optional<int> length;        // declared length of character/binary types; -1 for max
  int precision = 0;                // decimal/numeric
  int scale = 0;
  bool nullable = true;
  bool identity = false;
  std::int64_t identitySeed = 1;
  std::string defaultConstraint;    // CONSTRAINT name given for the default, may be empty
  std::optional<std::string> defaultText;    // the default as SQL Server shows it, e.g. "('')"
  std::optional<std::string> defaultSqlite;  // the same expression for SQLite
  bool defaultIsLiteral = false;    // a plain literal, usable by ALTER TABLE ADD COLUMN
};

struct KeyColumn {
  std::string name;
  bool descending = false;
};

struct PrimaryKeyDef {
  std::string name;  // empty: the backend names it
  bool clustered = true;
  std::vector<KeyColumn> columns;
};

struct CreateTable {
  std::string table;
  std::vector<ColumnDef> columns;
  std::optional<PrimaryKeyDef> primaryKey;
};

struct AddColumns {
  std::vector<ColumnDef> columns;
};
struct AddPrimaryKey {
  PrimaryKeyDef key;
};
struct AddDefault {
  std::string constraint;
  std::string column;
  std::string defaultText;
  std::string defaultSqlite;
};
struct AlterColumn {
  ColumnDef column;
};
struct DropColumns {
  std::vector<std::string> columns;
};
struct DropConstraint {
  std::string constraint;
};

struct AlterTable {
  std::string table;
  std::variant<AddColumns, AddPrimaryKey, AddDefault, AlterColumn, DropColumns, DropConstraint> action;
};

struct CreateIndex {
  std::string name;
  std::string table;
  bool unique = false;
  bool clustered = false;
  std::vector<KeyColumn> keys;
  std::vector<std::string> included;
};

struct DropIndex {
  std::string name;
  std::string table;
};

struct DropTable {
  std::vector<std::string> tables;
  bool ifExists = false;
};

struct CreateProcedure {
  std::string name;
  std::string text;
};

struct DropProcedure {
  std::vector<std::string> names;
  bool ifExists = false;
};

using SchemaCommand = std::variant<CreateTable, AlterTable, CreateIndex, DropIndex, DropTable,
                                   CreateProcedure, DropProcedure>;

struct Step;

// One translated SQLite statement. The prepared form is kept for reuse while nobody is reading it.
struct SqlStep {
  std::string sql;
  sqlite3_stmt* prepared = nullptr;
  bool preparedInUse = false;
};

struct IfStep {
  std::string conditionSql;  // a SELECT whose single value is 1 when the condition holds
  std::vector<Step> thenSteps;
  std::vector<Step> elseSteps;
};

struct Step {
  std::variant<SqlStep, SchemaCommand, IfStep> body;
};

struct Plan {
  Plan() = default;
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
  ~Plan();  // finalizes prepared statements
  std::vector<Step> steps;
};

}  // namespace qrv::sql::tsql
