#include "platform/sql/sqlite/tsql_parser.h"

#include <sqlite3.h>

#include <set>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/tsql_lexer.h"
#include "platform/sql/sqlite/tsql_translate.h"

namespace qrv::sql::tsql {
namespace {

bool startsStatement(const Token& t) {
  static const std::set<std::string> k = {"SELECT", "INSERT", "UPDATE", "DELETE", "IF",      "CREATE",
                                          "ALTER",  "DROP",   "BEGIN",  "DECLARE", "EXEC", "EXECUTE",
                                          "SET",    "PRINT",  "RETURN"};
  return t.kind == TokenKind::Word && k.count(upper(t.text)) > 0;
}

class Parser {
 public:
  // `firstInBatch`: the tokens begin the batch (where CREATE PROCEDURE may stand).
  Parser(std::string_view src, const std::vector<Token>& tokens, bool firstInBatch)
      : src_(src), t_(tokens), firstInBatch_(firstInBatch) {}

  std::vector<Step> batch() {
    std::vector<Step> steps;
    while (pos_ < t_.size()) {
      if (isPunct(t_[pos_], ";")) {
        ++pos_;
        continue;
      }
      steps.push_back(statement(false));
    }
    return steps;
  }

 private:
  // ---- cursor ----
  bool atEnd() const { return pos_ >= t_.size(); }
  const Token* peek(size_t k = 0) const { return pos_ + k < t_.size() ? &t_[pos_ + k] : nullptr; }
  [[noreturn]] void syntaxError() const {
    if (atEnd()) throw SqlError("Incorrect syntax near the end of the statement.");
    throw SqlError("Incorrect syntax near '" + t_[pos_].text + "'.");
  }
  bool acceptWord(std::string_view w) {
    if (!atEnd() && isWord(t_[pos_], w)) {
      ++pos_;
      return true;
    }
    return false;
  }
  void expectWord(std::string_view w) {
    if (!acceptWord(w)) syntaxError();
  }
  bool acceptPunct(std::string_view p) {
    if (!atEnd() && isPunct(t_[pos_], p)) {
      ++pos_;
      return true;
    }
    return false;
  }
  void expectPunct(std::string_view p) {
    if (!acceptPunct(p)) syntaxError();
  }
  std::string identifier() {
    if (atEnd() || (t_[pos_].kind != TokenKind::Word && t_[pos_].kind != TokenKind::Name)) syntaxError();
    return t_[pos_++].text;
  }
  // [dbo].[Name], dbo.Name or Name: the object's own name.
  std::string objectName() {
    std::vector<std::string> parts{identifier()};
    while (acceptPunct(".")) parts.push_back(identifier());
    if (parts.size() > 2) unsupported("three-part name " + parts[0] + "." + parts[1] + "." + parts[2]);
    if (parts.size() == 2 && !equalsNoCase(parts[0], "dbo")) unsupported("schema " + parts[0]);
    return parts.back();
  }
  size_t matchingParen(size_t open) const {
    int depth = 0;
    for (size_t i = open; i < t_.size(); ++i) {
      if (isPunct(t_[i], "(")) ++depth;
      if (isPunct(t_[i], ")") && --depth == 0) return i;
    }
    throw SqlError("Incorrect syntax near '('.");
  }
  std::string sourceText(size_t first, size_t last) const {
    return std::string(src_.substr(t_[first].begin, t_[last].end - t_[first].begin));
  }

  // ---- statements ----
  Step statement(bool inThen) {
    size_t start = pos_;
    const Token& t = t_[pos_];
    if (t.kind != TokenKind::Word) syntaxError();
    std::string u = upper(t.text);
    Step step;
    if (u == "IF") return ifStatement(inThen);
    if (u == "SELECT" || u == "INSERT" || u == "UPDATE" || u == "DELETE") return dml(inThen);
    if (u == "CREATE" || u == "ALTER" || u == "DROP") {
      ++pos_;
      if (u == "CREATE") step.body = SchemaCommand(create(start));
      if (u == "ALTER") step.body = SchemaCommand(alter());
      if (u == "DROP") step.body = SchemaCommand(drop());
      finish(inThen);
      return step;
    }
    unsupported(t.text);
  }

  // After a schema statement: the statement must end here.
  void finish(bool inThen) {
    if (atEnd() || isPunct(t_[pos_], ";") || startsStatement(t_[pos_])) return;
    if (inThen && isWord(t_[pos_], "ELSE")) return;
    syntaxError();
  }

  size_t dmlEnd(size_t from, bool inThen) const {
    int depth = 0, caseDepth = 0;
    for (size_t i = from + 1; i < t_.size(); ++i) {
      const Token& t = t_[i];
      if (isPunct(t, "(")) ++depth;
      if (isPunct(t, ")")) --depth;
      if (depth != 0) continue;
      if (isPunct(t, ";")) return i;
      if (isWord(t, "CASE")) ++caseDepth;
      if (isWord(t, "END") && caseDepth > 0) {
        --caseDepth;
        continue;
      }
      if (caseDepth > 0) continue;
      if (inThen && isWord(t, "ELSE")) return i;
      if (startsStatement(t) && !isWord(t, "SELECT") && !isWord(t, "SET")) return i;
    }
    return t_.size();
  }

  Step dml(bool inThen) {
    size_t start = pos_;
    size_t end = dmlEnd(start, inThen);
    Step step;
    step.body = SqlStep{plainInsert(start, end) ? sourceText(start, end - 1) : translateTokens(t_, start, end)};
    pos_ = end;
    return step;
  }

  // A name SQLite reads the same way: bracketed (SQLite accepts [name] too) or a bare word that is
  // no SQLite keyword.
  bool sameName(const Token& t) const {
    if (t.kind == TokenKind::Name)
      return src_[t.begin] == '[' && t.text.find(']') == std::string::npos;
    return t.kind == TokenKind::Word && !sqlite3_keyword_check(t.text.data(), static_cast<int>(t.text.size()));
  }

  // INSERT INTO name ( [column], ... ) VALUES ( literal, ... ): the form every stamped write of the
  // program takes. Its T-SQL text already means the same to SQLite, so it goes through unchanged
  // and a batch of a thousand of them costs no translation.
  bool plainInsert(size_t b, size_t e) const {
    if (e - b < 8 || !isWord(t_[b], "INSERT") || !isWord(t_[b + 1], "INTO") || !sameName(t_[b + 2]) ||
        !isPunct(t_[b + 3], "("))
      return false;
    size_t i = b + 4;
    for (;; i += 2) {
      if (i + 1 >= e || !sameName(t_[i])) return false;
      if (isPunct(t_[i + 1], ")")) break;
      if (!isPunct(t_[i + 1], ",")) return false;
    }
    i += 2;
    if (i + 1 >= e || !isWord(t_[i], "VALUES") || !isPunct(t_[i + 1], "(")) return false;
    for (i += 2;; i += 2) {
      if (i < e && isPunct(t_[i], "-")) ++i;
      if (i + 1 >= e) return false;
      const Token& v = t_[i];
      bool literal = (v.kind == TokenKind::String && src_[v.begin] == '\'') ||
                     (v.kind == TokenKind::Number && v.text.find_first_of("xX") == std::string::npos) ||
                     isWord(v, "NULL");
      if (!literal) return false;
      if (isPunct(t_[i + 1], ")")) return i + 2 == e;
      if (!isPunct(t_[i + 1], ",")) return false;
    }
  }

  Step ifStatement(bool inThen) {
    ++pos_;
    size_t condEnd = pos_;
    int depth = 0;
    for (; condEnd < t_.size(); ++condEnd) {
      if (isPunct(t_[condEnd], "(")) ++depth;
      if (isPunct(t_[condEnd], ")")) --depth;
      if (depth == 0 && startsStatement(t_[condEnd])) break;
    }
    if (condEnd == pos_ || condEnd == t_.size()) syntaxError();
    IfStep body;
    body.conditionSql = "SELECT CASE WHEN " + translateTokens(t_, pos_, condEnd) + " THEN 1 ELSE 0 END";
    pos_ = condEnd;
    body.thenSteps.push_back(statement(true));
    if (acceptWord("ELSE")) {
      if (atEnd()) syntaxError();
      body.elseSteps.push_back(statement(inThen));
    }
    Step step;
    step.body = std::move(body);
    return step;
  }

  // ---- types, columns, constraints ----
  void dataType(ColumnDef& c) {
    std::string type = lower(identifier());
    c.dataType = type;
    auto numbers = [&]() {
      std::vector<std::string> v;
      if (!acceptPunct("(")) return v;
      do {
        if (atEnd()) syntaxError();
        v.push_back(t_[pos_++].text);
      } while (acceptPunct(","));
      expectPunct(")");
      return v;
    };
    auto toInt = [&](const std::string& s) {
      for (char ch : s)
        if (ch < '0' || ch > '9') throw SqlError("Incorrect syntax near '" + s + "'.");
      return std::stoi(s);
    };
    static const std::set<std::string> sized = {"char", "nchar", "varchar", "nvarchar", "binary", "varbinary"};
    static const std::set<std::string> plain = {"int", "smallint", "tinyint", "bigint", "bit", "money",
                                                "smallmoney", "real", "datetime", "smalldatetime", "date",
                                                "sql_variant", "uniqueidentifier"};
    if (sized.count(type)) {
      auto v = numbers();
      if (v.size() > 1) syntaxError();
      if (v.empty()) {
        c.length = 1;
      } else if (equalsNoCase(v[0], "max")) {
        if (type == "char" || type == "nchar" || type == "binary") syntaxError();
        c.length = -1;
      } else {
        c.length = toInt(v[0]);
      }
    } else if (type == "text" || type == "image") {
      c.length = 2147483647;
    } else if (type == "ntext") {
      c.length = 1073741823;
    } else if (type == "decimal" || type == "numeric") {
      auto v = numbers();
      c.precision = v.empty() ? 18 : toInt(v[0]);
      c.scale = v.size() > 1 ? toInt(v[1]) : 0;
    } else if (type == "float" || type == "time" || type == "datetime2" || type == "datetimeoffset") {
      numbers();
    } else if (!plain.count(type)) {
      unsupported("data type " + type);
    }
  }

  void defaultValue(ColumnDef& c) {
    size_t b = pos_, e;
    if (isPunct(*peek(), "(")) {
      e = matchingParen(pos_) + 1;
    } else if (peek() && (peek()->kind == TokenKind::String || peek()->kind == TokenKind::Number ||
                          isWord(*peek(), "NULL"))) {
      e = pos_ + 1;
    } else if (peek() && isPunct(*peek(), "-") && peek(1) && peek(1)->kind == TokenKind::Number) {
      e = pos_ + 2;
    } else if (peek() && peek()->kind == TokenKind::Word && peek(1) && isPunct(*peek(1), "(")) {
      e = matchingParen(pos_ + 1) + 1;
    } else {
      syntaxError();
    }
    pos_ = e;
    // Redundant outer parentheses, as in DEFAULT ((0)), say nothing.
    while (e - b >= 2 && isPunct(t_[b], "(") && matchingParen(b) == e - 1) {
      ++b;
      --e;
    }
    if (b == e) syntaxError();
    bool number = e - b == 1 && t_[b].kind == TokenKind::Number;
    c.defaultIsLiteral = (e - b == 1 && (t_[b].kind == TokenKind::String || number)) ||
                         (e - b == 2 && isPunct(t_[b], "-") && t_[b + 1].kind == TokenKind::Number);
    c.defaultSqlite = translateTokens(t_, b, e);
    c.defaultText = number ? "((" + t_[b].text + "))" : "(" + sourceText(b, e - 1) + ")";
  }

  void collation() {
    std::string name = identifier();
    // Character data compares without regard to case throughout; a case-sensitive collation
    // cannot be honoured.
    if (upper(name).find("_CI") == std::string::npos) unsupported("collation " + name);
  }

  ColumnDef columnDef(std::optional<PrimaryKeyDef>* inlineKey) {
    ColumnDef c;
    c.name = identifier();
    dataType(c);
    for (;;) {
      if (acceptWord("IDENTITY")) {
        c.identity = true;
        c.nullable = false;
        if (acceptPunct("(")) {
          bool negative = acceptPunct("-");
          if (atEnd() || peek()->kind != TokenKind::Number) syntaxError();
          c.identitySeed = std::stoll(t_[pos_++].text) * (negative ? -1 : 1);
          expectPunct(",");
          if (atEnd() || peek()->text != "1") unsupported("IDENTITY increment other than 1");
          ++pos_;
          expectPunct(")");
        }
      } else if (acceptWord("NOT")) {
        expectWord("NULL");
        c.nullable = false;
      } else if (acceptWord("NULL")) {
        c.nullable = true;
      } else if (acceptWord("DEFAULT")) {
        defaultValue(c);
      } else if (acceptWord("COLLATE")) {
        collation();
      } else if (peek() && (isWord(*peek(), "CONSTRAINT") || isWord(*peek(), "PRIMARY"))) {
        std::string name;
        if (acceptWord("CONSTRAINT")) name = identifier();
        if (acceptWord("DEFAULT")) {
          c.defaultConstraint = name;
          defaultValue(c);
        } else if (acceptWord("PRIMARY")) {
          expectWord("KEY");
          if (!inlineKey) unsupported("PRIMARY KEY in ADD column");
          PrimaryKeyDef k;
          k.name = name;
          if (acceptWord("NONCLUSTERED")) k.clustered = false;
          else acceptWord("CLUSTERED");
          k.columns.push_back({c.name, false});
          *inlineKey = k;
        } else {
          unsupported("column constraint " + (atEnd() ? std::string() : t_[pos_].text));
        }
      } else {
        break;
      }
    }
    return c;
  }

  std::vector<KeyColumn> keyColumns() {
    std::vector<KeyColumn> cols;
    expectPunct("(");
    do {
      KeyColumn k{identifier(), false};
      if (acceptWord("DESC")) k.descending = true;
      else acceptWord("ASC");
      cols.push_back(k);
    } while (acceptPunct(","));
    expectPunct(")");
    return cols;
  }

  // WITH ( PAD_INDEX = OFF, ... ): physical options without meaning for SQLite. Options that would
  // change what the statement does are refused.
  void indexOptions() {
    if (!acceptWord("WITH")) return;
    expectPunct("(");
    static const std::set<std::string> harmless = {"PAD_INDEX",        "STATISTICS_NORECOMPUTE", "SORT_IN_TEMPDB",
                                                   "ONLINE",           "ALLOW_ROW_LOCKS",        "ALLOW_PAGE_LOCKS",
                                                   "FILLFACTOR",       "DATA_COMPRESSION",       "MAXDOP",
                                                   "OPTIMIZE_FOR_SEQUENTIAL_KEY"};
    do {
      std::string name = upper(identifier());
      expectPunct("=");
      std::string value = upper(identifier_or_value());
      if ((name == "DROP_EXISTING" || name == "IGNORE_DUP_KEY") && value == "OFF") continue;
      if (!harmless.count(name)) unsupported("index option " + name + " = " + value);
    } while (acceptPunct(","));
    expectPunct(")");
  }
  std::string identifier_or_value() {
    if (atEnd()) syntaxError();
    return t_[pos_++].text;
  }

  void fileGroup() {
    if (!acceptWord("ON")) return;
    std::string fg = identifier();
    if (!equalsNoCase(fg, "PRIMARY")) unsupported("filegroup " + fg);
  }

  PrimaryKeyDef primaryKeyBody(std::string name) {
    PrimaryKeyDef k;
    k.name = std::move(name);
    if (acceptWord("NONCLUSTERED")) k.clustered = false;
    else acceptWord("CLUSTERED");
    k.columns = keyColumns();
    indexOptions();
    fileGroup();
    return k;
  }

  // ---- CREATE / ALTER / DROP ----
  SchemaCommand create(size_t start) {
    if (acceptWord("TABLE")) return createTable();
    if (peek() && (isWord(*peek(), "PROCEDURE") || isWord(*peek(), "PROC"))) {
      ++pos_;
      if (start != 0 || !firstInBatch_)
        throw SqlError("'CREATE/ALTER PROCEDURE' must be the first statement in a query batch.");
      CreateProcedure p;
      p.name = objectName();
      std::string_view text = src_.substr(t_[start].begin);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
        text.remove_suffix(1);
      p.text = std::string(text);
      pos_ = t_.size();
      return p;
    }
    CreateIndex ix;
    if (acceptWord("UNIQUE")) ix.unique = true;
    if (acceptWord("CLUSTERED")) ix.clustered = true;
    else acceptWord("NONCLUSTERED");
    if (!acceptWord("INDEX")) unsupported("CREATE " + (atEnd() ? std::string() : t_[pos_].text));
    ix.name = identifier();
    expectWord("ON");
    ix.table = objectName();
    ix.keys = keyColumns();
    if (acceptWord("INCLUDE")) {
      expectPunct("(");
      do ix.included.push_back(identifier());
      while (acceptPunct(","));
      expectPunct(")");
    }
    if (peek() && isWord(*peek(), "WHERE")) unsupported("filtered index");
    indexOptions();
    fileGroup();
    return ix;
  }

  CreateTable createTable() {
    CreateTable ct;
    ct.table = objectName();
    expectPunct("(");
    do {
      if (peek() && (isWord(*peek(), "CONSTRAINT") || isWord(*peek(), "PRIMARY"))) {
        std::string name;
        if (acceptWord("CONSTRAINT")) name = identifier();
        if (!acceptWord("PRIMARY")) unsupported("table constraint " + (atEnd() ? std::string() : t_[pos_].text));
        expectWord("KEY");
        if (ct.primaryKey) throw SqlError("Cannot add multiple PRIMARY KEY constraints to table '" + ct.table + "'.");
        ct.primaryKey = primaryKeyBody(name);
      } else {
        std::optional<PrimaryKeyDef> inlineKey;
        ct.columns.push_back(columnDef(&inlineKey));
        if (inlineKey) {
          if (ct.primaryKey)
            throw SqlError("Cannot add multiple PRIMARY KEY constraints to table '" + ct.table + "'.");
          ct.primaryKey = inlineKey;
        }
      }
    } while (acceptPunct(","));
    expectPunct(")");
    fileGroup();
    if (acceptWord("TEXTIMAGE_ON")) {
      std::string fg = identifier();
      if (!equalsNoCase(fg, "PRIMARY")) unsupported("filegroup " + fg);
    }
    return ct;
  }

  AlterTable alter() {
    if (!acceptWord("TABLE")) unsupported("ALTER " + (atEnd() ? std::string() : t_[pos_].text));
    AlterTable at;
    at.table = objectName();
    if (acceptWord("ADD")) {
      if (acceptWord("CONSTRAINT")) {
        std::string name = identifier();
        if (acceptWord("PRIMARY")) {
          expectWord("KEY");
          at.action = AddPrimaryKey{primaryKeyBody(name)};
        } else if (acceptWord("DEFAULT")) {
          ColumnDef holder;
          defaultValue(holder);
          expectWord("FOR");
          at.action = AddDefault{name, identifier(), *holder.defaultText, *holder.defaultSqlite};
        } else {
          unsupported("ADD CONSTRAINT " + (atEnd() ? std::string() : t_[pos_].text));
        }
      } else if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        at.action = AddPrimaryKey{primaryKeyBody("")};
      } else {
        AddColumns add;
        do add.columns.push_back(columnDef(nullptr));
        while (acceptPunct(","));
        at.action = add;
      }
    } else if (acceptWord("ALTER")) {
      expectWord("COLUMN");
      AlterColumn ac;
      ac.column.name = identifier();
      dataType(ac.column);
      for (;;) {
        if (acceptWord("NOT")) {
          expectWord("NULL");
          ac.column.nullable = false;
        } else if (acceptWord("NULL")) {
          ac.column.nullable = true;
        } else if (acceptWord("COLLATE")) {
          collation();
        } else {
          break;
        }
      }
      at.action = ac;
    } else if (acceptWord("DROP")) {
      if (acceptWord("COLUMN")) {
        DropColumns dc;
        do dc.columns.push_back(identifier());
        while (acceptPunct(","));
        at.action = dc;
      } else {
        acceptWord("CONSTRAINT");
        at.action = DropConstraint{identifier()};
      }
    } else {
      unsupported("ALTER TABLE " + (atEnd() ? std::string() : t_[pos_].text));
    }
    return at;
  }

  bool ifExists() {
    if (peek() && isWord(*peek(), "IF") && peek(1) && isWord(*peek(1), "EXISTS")) {
      pos_ += 2;
      return true;
    }
    return false;
  }

  SchemaCommand drop() {
    if (acceptWord("TABLE")) {
      DropTable d;
      d.ifExists = ifExists();
      do d.tables.push_back(objectName());
      while (acceptPunct(","));
      return d;
    }
    if (acceptWord("PROCEDURE") || acceptWord("PROC")) {
      DropProcedure d;
      d.ifExists = ifExists();
      do d.names.push_back(objectName());
      while (acceptPunct(","));
      return d;
    }
    if (acceptWord("INDEX")) {
      if (ifExists()) unsupported("DROP INDEX IF EXISTS");
      DropIndex d;
      std::vector<std::string> parts{identifier()};
      while (acceptPunct(".")) parts.push_back(identifier());
      if (acceptWord("ON")) {
        if (parts.size() != 1) syntaxError();
        d.name = parts[0];
        d.table = objectName();
      } else {
        // The older form: DROP INDEX [dbo.]table.index
        if (parts.size() == 3 && equalsNoCase(parts[0], "dbo")) parts.erase(parts.begin());
        if (parts.size() != 2) syntaxError();
        d.table = parts[0];
        d.name = parts[1];
      }
      if (peek() && isPunct(*peek(), ",")) unsupported("DROP INDEX of several indexes");
      return d;
    }
    unsupported("DROP " + (atEnd() ? std::string() : t_[pos_].text));
  }

  std::string_view src_;
  const std::vector<Token>& t_;
  bool firstInBatch_;
  size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<Plan> parseBatch(std::string_view batch) {
  auto plan = std::make_unique<Plan>();
  std::vector<Token> tokens;
  size_t pos = 0;
  bool first = true;
  while (pos < batch.size()) {
    tokens.clear();
    size_t next = tokenizeStatement(batch, pos, tokens);
    // A procedure's text runs to the end of the batch, semicolons and all.
    if (tokens.size() > 1 && isWord(tokens[0], "CREATE") && (isWord(tokens[1], "PROCEDURE") || isWord(tokens[1], "PROC")))
      while (next < batch.size()) next = tokenizeStatement(batch, next, tokens);
    if (!tokens.empty()) {
      Parser parser(batch, tokens, first);
      for (Step& s : parser.batch()) plan->steps.push_back(std::move(s));
      first = false;
    }
    pos = next;
  }
  return plan;
}

}  // namespace qrv::sql::tsql
