/*
 * Turns the line-based catalogue text into a Catalogue. Unindented lines open a retire, table,
 * steps, width or index entry; indented lines add a column to the last table or a step to the last
 * steps block, and a blank line closes the open block. The Parser counts lines so that every
 * CatalogueError names the source and the line. loadEmbedded parses each named embedded file and
 * appends the results in order. The accessors keep function-local statics, so each catalogue is
 * parsed on its first call.
 */
#include "schema/catalogue.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "common/helpers.h"
#include "platform/text.h"
#include "schema/catalogue_files.h"

namespace qrv::schema {

namespace {

std::string trim(std::string_view s) { return trimText(std::string(s)); }

// A line without its comment. A "#" inside a quoted default would be kept, but no file has one.
std::string stripComment(std::string_view line) {
  // Everything from the first "#" is dropped. A line holding only a comment therefore becomes
  // empty, and so it closes an open block just as a blank line does.
  size_t hash = line.find('#');
  return trim(hash == std::string_view::npos ? line : line.substr(0, hash));
}

// Splits on any whitespace. Callers pass only non-empty, trimmed lines, so the result always has
// at least one word and w[0] can be read.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The rest of the line after the first `n` words.
std::string restAfterWords(const std::string& line, size_t n) {
  // Each pass skips the whitespace and then one word. For example, "width Stock CO, Branch" with n
  // = 2 gives "CO, Branch". With fewer than n words the result is "".
  size_t pos = 0;
  for (size_t i = 0; i < n; ++i) {
    while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
    while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
  }
  return trim(std::string_view(line).substr(pos));
}

// Only an exact clause is expanded. "int" becomes the full clause, while "int NULL" or "INT" is
// kept as written.
std::string expandClause(const std::string& clause) {
  if (clause == "identity") return "int IDENTITY(1, 1) NOT NULL";
  if (clause == "int") return "int DEFAULT 0 NOT NULL";
  if (clause == "float") return "float DEFAULT 0 NOT NULL";
  return clause;
}

class Parser {
 public:
  Parser(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  // lineNo_ is counted before the line is handled, so fail() reports 1-based line numbers.
  Catalogue run() {
    std::istringstream in{std::string(text_)};
    std::string raw;
    while (std::getline(in, raw)) {
      ++lineNo_;
      std::string line = stripComment(raw);
      // A table's columns must follow it with no blank or comment-only line between. Otherwise the
      // next indented line fails as outside a block.
      if (line.empty()) {
        block_ = Block::None;
        continue;
      }
      // Indentation is judged on the raw line, so a leading tab counts as well as a space.
      bool indented = std::isspace(static_cast<unsigned char>(raw[0]));
      if (indented)
        blockLine(line);
      else
        topLine(line);
    }
    return std::move(cat_);
  }

 private:
  enum class Block { None, Table, Steps };

  [[noreturn]] void fail(const std::string& why) const {
    throw CatalogueError(source_ + ":" + std::to_string(lineNo_) + ": " + why);
  }

  void topLine(const std::string& line) {
    std::vector<std::string> w = words(line);
    const std::string& kind = w[0];
    // Any top line closes the previous block. Only table and steps set a block again below.
    block_ = Block::None;
    if (kind == "retire") {
      if (w.size() != 2) fail("retire takes one table name");
      cat_.retired.push_back(w[1]);
    } else if (kind == "table") {
      if (w.size() < 2) fail("table needs a name");
      // Every word after "table" is a name. "table A B" gives one definition shared by A and B,
      // and its columns come from the lines that follow.
      cat_.tables.push_back({{w.begin() + 1, w.end()}, {}});
      block_ = Block::Table;
    } else if (kind == "steps") {
      if (w.size() < 2) fail("steps needs a table name");
      cat_.steps.push_back({{w.begin() + 1, w.end()}, {}});
      block_ = Block::Steps;
    } else if (kind == "width") {
      if (w.size() < 3) fail("width needs a table and columns");
      WidthEntry e{w[1], {}};
      // The columns are split on commas after the table name, so spaces around commas are allowed.
      // "CO,,Branch" fails on the empty entry.
      std::istringstream cols(restAfterWords(line, 2));
      for (std::string c; std::getline(cols, c, ',');) {
        std::string name = trim(c);
        if (name.empty()) fail("empty column in width list");
        e.columns.push_back(name);
      }
      cat_.widths.push_back(std::move(e));
    } else if (kind == "index") {
      if (w.size() < 4) fail("index needs a table, a name and key columns");
      // The key text is kept verbatim, brackets included. w.size() >= 4 guarantees it is not
      // empty, so front() and back() can be read.
      std::string keys = restAfterWords(line, 3);
      if (keys.front() != '[' || keys.back() != ']') fail("index keys are bracketed column names");
      cat_.indexes.push_back({w[1], w[2], keys});
    } else {
      fail("unknown line \"" + kind + "\"");
    }
  }

  void blockLine(const std::string& line) {
    if (block_ == Block::Table) return columnLine(line);
    if (block_ == Block::Steps) return stepLine(line);
    fail("indented line outside a table or steps block");
  }

  void columnLine(const std::string& line) {
    std::vector<std::string> w = words(line);
    if (w.size() < 2) fail("a column needs a name and a type clause");
    // tables.back() exists because Block::Table is set only after a push. The clause is the rest
    // of the line: "Qty int" gives "int DEFAULT 0 NOT NULL".
    cat_.tables.back().columns.push_back({w[0], expandClause(restAfterWords(line, 1))});
  }

  // "nvarchar(10)" -> type "nvarchar", length "10"; "int" -> "int", "".
  void splitType(const std::string& text, ColumnStep& step) {
    // "nvarchar(max)" gives type "nvarchar" and length "max". The length is the text between "("
    // and the final ")".
    size_t open = text.find('(');
    if (open == std::string::npos) {
      step.type = text;
      return;
    }
    // "nvarchar(10" is rejected here rather than being cut short.
    if (text.back() != ')') fail("bad type \"" + text + "\"");
    step.type = text.substr(0, open);
    step.length = text.substr(open + 1, text.size() - open - 2);
  }

  void stepLine(const std::string& line) {
    std::vector<std::string> w = words(line);
    ColumnStep step;
    if (w[0] == "drop") {
      if (w.size() != 2) fail("drop takes one column");
      step.kind = StepKind::Drop;
      step.column = w[1];
    } else if (w[0] == "length") {
      if (w.size() != 3) fail("length takes a column and a type");
      step.kind = StepKind::Length;
      step.column = w[1];
      splitType(w[2], step);
    } else if (w[0] == "add") {
      if (w.size() < 3) fail("add takes a column, a type and a default");
      step.kind = StepKind::Add;
      step.column = w[1];
      splitType(w[2], step);
      // The default is the rest of the line, so spaces inside the quotes are kept. "''" gives an
      // empty default, the same as giving none.
      std::string def = restAfterWords(line, 3);
      if (!def.empty()) {
        if (def.size() < 2 || def.front() != '\'' || def.back() != '\'') fail("a default is a quoted literal");
        step.defaultValue = def.substr(1, def.size() - 2);
      }
    } else {
      fail("unknown step \"" + w[0] + "\"");
    }
    // steps.back() exists because Block::Steps is set only after a push.
    cat_.steps.back().steps.push_back(std::move(step));
  }

  std::string_view text_;
  std::string source_;
  Catalogue cat_;
  Block block_ = Block::None;
  int lineNo_ = 0;
};

// Files are parsed one at a time, so an error names the file and its own line. An empty or missing
// file throws before any parsing.
Catalogue loadEmbedded(std::initializer_list<const char*> files) {
  Catalogue all;
  for (const char* name : files) {
    std::string_view text = embeddedCatalogueFile(name);
    if (text.empty()) throw CatalogueError(std::string(name) + ": catalogue file missing from the build");
    appendCatalogue(all, parseCatalogue(text, name));
  }
  return all;
}

}  // namespace

// The search is linear across every family. When a name occurs in two definitions, the earlier one
// wins.
const TableDef* Catalogue::find(std::string_view table) const {
  for (const TableDef& t : tables)
    for (const std::string& n : t.names)
      if (equalsNoCase(n, table)) return &t;
  return nullptr;
}

std::vector<std::string> Catalogue::tableNames() const {
  std::vector<std::string> out;
  for (const TableDef& t : tables) out.insert(out.end(), t.names.begin(), t.names.end());
  return out;
}

Catalogue parseCatalogue(std::string_view text, const std::string& source) { return Parser(text, source).run(); }

// Entries are copied and never merged, so duplicates across files stay.
void appendCatalogue(Catalogue& into, const Catalogue& more) {
  into.retired.insert(into.retired.end(), more.retired.begin(), more.retired.end());
  into.tables.insert(into.tables.end(), more.tables.begin(), more.tables.end());
  into.steps.insert(into.steps.end(), more.steps.begin(), more.steps.end());
  into.widths.insert(into.widths.end(), more.widths.begin(), more.widths.end());
  into.indexes.insert(into.indexes.end(), more.indexes.begin(), more.indexes.end());
}

std::string createTableText(const std::string& table, const std::vector<ColumnDef>& columns) {
  // Column names are padded so that the type clauses line up, as the suite writes them.
  constexpr size_t kNameWidth = 32;
  std::string text = "CREATE TABLE [dbo].[" + table + "] (";
  for (size_t i = 0; i < columns.size(); ++i) {
    std::string name = "[" + columns[i].name + "]";
    text += name;
    // "[RecID]" is 7 characters and gets 25 spaces. A name of 32 or more characters gets just one,
    // so the clause never touches it.
    text.append(name.size() < kNameWidth ? kNameWidth - name.size() : 1, ' ');
    text += columns[i].clause;
    if (i + 1 < columns.size()) text += ",";
  }
  // No comma follows the last column. With no columns the text ends "( )".
  text += " )";
  return text;
}

const Catalogue& suiteCatalogue() {
  static const Catalogue c =
      loadEmbedded({"suite_tables.cat", "suite_steps.cat", "suite_widths.cat", "suite_indexes.cat"});
  return c;
}

const Catalogue& programCatalogue() {
  static const Catalogue c = loadEmbedded({"program.cat"});
  return c;
}

const Catalogue& commonCatalogue() {
  static const Catalogue c = loadEmbedded({"common.cat"});
  return c;
}

const Catalogue& registerCatalogue() {
  static const Catalogue c = loadEmbedded({"register.cat"});
  return c;
}

// This is not cached, but it returns a view into the embedded data, so every call sees the same
// text.
std::string_view stockSearchProcedureText() {
  std::string_view text = embeddedCatalogueFile("stkproc_STK_GetStockData.sql");
  if (text.empty()) throw CatalogueError("stkproc_STK_GetStockData.sql: missing from the build");
  return text;
}

}  // namespace qrv::schema
