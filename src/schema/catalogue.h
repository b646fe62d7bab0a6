// The table catalogue as data: table definitions, column steps, the company-and-branch width list
// and the index list, read from the catalogue files under src/schema/catalogue/ that the build
// embeds into the program. The files are the reference; this header only gives them a shape.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qrv::schema {

// A catalogue file that does not follow its format. The text names the file and line.
class CatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ColumnDef {
  std::string name;
  std::string clause;  // the SQL type clause, shorthands already written out
};

// One definition, used by every table it names (a family shares one definition).
struct TableDef {
  std::vector<std::string> names;
  std::vector<ColumnDef> columns;
};

enum class StepKind { Add, Length, Drop };

// One engine call of the column steps. For Add and Length, `type` is the bare type name ("nvarchar",
// "int") and `length` the text in its brackets ("10", "max", or empty); `defaultValue` is the
// unquoted default of an Add (empty when none).
struct ColumnStep {
  StepKind kind = StepKind::Add;
  std::string column;
  std::string type;
  std::string length;
  std::string defaultValue;
};

// Steps that run, in order, for each named table in turn.
struct StepBlock {
  std::vector<std::string> tables;
  std::vector<ColumnStep> steps;
};

struct WidthEntry {
  std::string table;
  std::vector<std::string> columns;
};

struct IndexEntry {
  std::string table;
  std::string name;
  std::string keys;  // "[CO], [Branch], [Account]"
};

struct Catalogue {
  std::vector<std::string> retired;
  std::vector<TableDef> tables;
  std::vector<StepBlock> steps;
  std::vector<WidthEntry> widths;
  std::vector<IndexEntry> indexes;

  // The definition of a table by name (compared without regard to case); nullptr when none.
  const TableDef* find(std::string_view table) const;
  // Every table name, definitions in order and names in order within a family.
  std::vector<std::string> tableNames() const;
};

// Parses one catalogue file. `source` names it in error texts.
Catalogue parseCatalogue(std::string_view text, const std::string& source);

// Appends every list of `more` to `into`.
void appendCatalogue(Catalogue& into, const Catalogue& more);

// The CREATE TABLE text of one table of a definition.
std::string createTableText(const std::string& table, const std::vector<ColumnDef>& columns);

// The embedded catalogues. Parsed once, on first use; a malformed embedded file throws
// CatalogueError (the catalogue tests make sure it never does).
// The suite's shared tables, brought to the till database by every upgrade run.
const Catalogue& suiteCatalogue();
// The program's own tables of the main (and till) database that the suite's catalogue does not hold.
const Catalogue& programCatalogue();
// The tables of the suite's common database.
const Catalogue& commonCatalogue();
// The tables of the installation register's configuration database.
const Catalogue& registerCatalogue();
// The CREATE PROCEDURE text of the stock search procedure.
std::string_view stockSearchProcedureText();
inline constexpr const char* kStockSearchProcedure = "[dbo].[stkproc_STK_GetStockData]";

}  // namespace qrv::schema
