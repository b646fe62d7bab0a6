// What a T-SQL batch turns into for SQLite: an ordered list of steps. A step is a SQLite statement
// (a translated query or data change), a schema command that the schema store carries out against
// its catalogue, a conditional with its own steps, or a transaction boundary. Plans hold no schema
// knowledge, so one plan serves a statement text for as long as the connection lives; the values an
// INSERT or UPDATE writes are converted for their columns when the statement runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// A value an INSERT or UPDATE writes to a column. SQL Server converts it to the column's type on
// write (quoted text into a number column), so the final text depends on the column types and is
// completed when the statement runs.
struct WriteSlot {
  enum class Kind : unsigned char { Text, Number, Null, Expression };
  std::uint32_t offset = 0;  // the value's text in SqlStep::sql
  std::uint32_t length = 0;
  std::uint16_t column = 0;  // index into WriteTarget::columns, or the position when there is no list
  Kind kind = Kind::Expression;
  bool national = false;  // a Text value written N'...'
};

// Names kept in one buffer: a batch of a thousand INSERTs keeps a thousand of these lists.
class NameList {
 public:
  void add(std::string_view name) {
    names_ += name;
    ends_.push_back(static_cast<std::uint32_t>(names_.size()));
  }
  void reserve(size_t count) { ends_.reserve(count); }
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](size_t i) const {
    size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(names_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string names_;
  std::vector<std::uint32_t> ends_;
};

struct WriteTarget {
  std::string table;
  NameList columns;  // empty: the table's columns in order (INSERT without a list)
  std::vector<WriteSlot> slots;
};

// One translated SQLite statement. Parameters are written ?1, ?2 ... in the text; `params` names
// them (lower case, without the colon). The prepared form is kept for reuse while nobody is reading
// it.
struct SqlStep {
  std::string sql;
  std::vector<std::string> params;
  std::unique_ptr<WriteTarget> write;
  // Filled when a kept statement runs: the text with the written values converted, and the schema
  // it was made for.
  std::string resolved;
  std::uint64_t resolvedSchema = 0;
  sqlite3_stmt* prepared = nullptr;
  std::uint64_t preparedSchema = 0;  // the resolvedSchema `prepared` was made for
  bool preparedInUse = false;
  // Whether `sql` names one of the catalogue views, found on its first run.
  std::optional<bool> namesCatalogue;
};

struct IfStep {
  SqlStep condition;  // a SELECT whose single value is 1 when the condition holds
  std::vector<Step> thenSteps;
  std::vector<Step> elseSteps;
};

// BEGIN TRAN, COMMIT and ROLLBACK written in a batch.
struct TransactionStep {
  enum class Kind { Begin, Commit, Rollback };
  Kind kind = Kind::Begin;
  std::string name;  // the transaction name, when given
};

struct Step {
  std::variant<SqlStep, SchemaCommand, IfStep, TransactionStep> body;
};

struct Plan {
  Plan() = default;
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
  ~Plan();  // finalizes prepared statements
  std::vector<Step> steps;
};

}  // namespace qrv::sql::tsql
