/*
 * Parses a T-SQL batch into a Plan of steps. parseBatch tokenizes the batch one statement at a
 * time, where a CREATE PROCEDURE takes the rest of the batch, and hands each run of tokens to a
 * Parser whose cursor never passes the run's last token. The Parser turns IF/ELSE, transaction
 * commands and schema commands into structured steps itself. It bounds each SELECT, INSERT, UPDATE
 * or DELETE with dmlEnd and passes it to translateStatement as a token range. Malformed input
 * raises SqlError in SQL Server's wording, and constructs outside this subset go to unsupported().
 */
#include "platform/sql/sqlite/tsql_parser.h"

#include <charconv>
#include <set>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/tsql_translate.h"
#include "platform/sql/tsql_lexer.h"
#include "platform/sql/tsql_types.h"

namespace qrv::sql::tsql {
namespace {

// These keywords mark where one statement stops and the next begins: they end a DML statement, an
// IF condition and a transaction name.
bool startsStatement(const Token& t) {
  static const std::set<std::string> k = {"SELECT", "INSERT", "UPDATE", "DELETE",  "IF",   "CREATE",
                                          "ALTER",  "DROP",   "BEGIN",  "DECLARE", "EXEC", "EXECUTE",
                                          "SET",    "PRINT",  "RETURN", "COMMIT",  "ROLLBACK", "SAVE"};
  return t.kind == TokenKind::Word && k.count(upperAscii(t.text)) > 0;
}

// Reads one statement's tokens, which end with an End token: the cursor never passes it, so a
// statement cut short anywhere ends in a syntax error, never in a read past its tokens.
class Parser {
 public:
  // `firstInBatch`: the tokens begin the batch (where CREATE PROCEDURE may stand).
  Parser(std::string_view src, const std::vector<Token>& tokens, bool firstInBatch)
      : src_(src), t_(tokens), last_(tokens.size() - 1), firstInBatch_(firstInBatch) {}

  // Appends the statements to `steps`.
  void batch(std::vector<Step>& steps) {
    // Stray semicolons are skipped, so ";;SELECT 1;" gives a single step.
    while (!atEnd()) {
      if (acceptPunct(";")) continue;
      steps.push_back(statement(false, 0));
    }
  }

 private:
  // ---- cursor ----
  bool atEnd() const { return pos_ >= last_; }
  const Token& cur() const { return t_[pos_]; }
  // Looking ahead past the end clamps to the last token, so peek(5) near the end still returns a
  // valid token.
  const Token& peek(size_t k) const { return t_[std::min(pos_ + k, last_)]; }
  void advance() {
    if (pos_ < last_) ++pos_;
  }
  // At the end the message names no token; a String token is shown as written, quotes included;
  // any other token by its text in quotes.
  [[noreturn]] void syntaxError() const {
    if (atEnd()) throw SqlError("Incorrect syntax near the end of the statement.");
    if (cur().kind == TokenKind::String) throw SqlError("Incorrect syntax near " + std::string(cur().raw) + ".");
    throw SqlError("Incorrect syntax near '" + cur().text + "'.");
  }
  // Empty at the end, so unsupported() messages never index past the tokens.
  std::string currentText() const { return atEnd() ? std::string() : cur().text; }
  bool acceptWord(std::string_view w) {
    if (!isWord(cur(), w)) return false;
    advance();
    return true;
  }
  void expectWord(std::string_view w) {
    if (!acceptWord(w)) syntaxError();
  }
  bool acceptPunct(std::string_view p) {
    if (!isPunct(cur(), p)) return false;
    advance();
    return true;
  }
  void expectPunct(std::string_view p) {
    if (!acceptPunct(p)) syntaxError();
  }
  // Keywords are Word tokens too, so a bare keyword is accepted here as an identifier.
  std::string identifier() {
    if (cur().kind != TokenKind::Word && cur().kind != TokenKind::Name) syntaxError();
    std::string name = cur().text;
    advance();
    return name;
  }
  // [dbo].[Name], dbo.Name or Name: the object's own name.
  std::string objectName() {
    // [dbo].[T] and T both give T; x.T is refused for its schema and a.b.c as a three-part name.
    std::vector<std::string> parts{identifier()};
    while (acceptPunct(".")) parts.push_back(identifier());
    if (parts.size() > 2) unsupported("three-part name " + parts[0] + "." + parts[1] + "." + parts[2]);
    if (parts.size() == 2 && !equalsNoCase(parts[0], "dbo")) unsupported("schema " + parts[0]);
    return parts.back();
  }
  // `open` must index a "(". Nested pairs are counted, and reaching the last token without the
  // matching ")" is a syntax error.
  size_t matchingParen(size_t open) const {
    int depth = 0;
    for (size_t i = open; i < last_; ++i) {
      if (isPunct(t_[i], "(")) ++depth;
      if (isPunct(t_[i], ")") && --depth == 0) return i;
    }
    throw SqlError("Incorrect syntax near '('.");
  }
  // The span includes the token at `last` and is cut from the source, so spacing and comments
  // between the tokens are kept.
  std::string sourceText(size_t first, size_t last) const {
    return std::string(src_.substr(t_[first].begin, t_[last].end - t_[first].begin));
  }
  // A whole number as the parser needs it (lengths, seeds): digits only, within range.
  template <typename Int>
  Int wholeNumber(const Token& t) const {
    Int value = 0;
    const char* first = t.text.data();
    const char* end = first + t.text.size();
    // The whole token text must parse: "10" gives 10, but "1.5" and "0x10" stop early and overflow
    // sets `ec`, all giving a syntax error. Negative numbers never reach here, because '-' is a
    // separate token.
    auto [ptr, ec] = std::from_chars(first, end, value);
    if (t.kind != TokenKind::Number || ec != std::errc() || ptr != end)
      throw SqlError("Incorrect syntax near '" + t.text + "'.");
    return value;
  }

  // ---- statements ----
  Step statement(bool inThen, int depth) {
    // Nesting deeper than kMaxNesting goes to nestedTooDeeply() before any recursion.
    if (depth > kMaxNesting) nestedTooDeeply();
    size_t start = pos_;
    const Token& t = cur();
    if (t.kind != TokenKind::Word) syntaxError();
    std::string u = upperAscii(t.text);
    Step step;
    if (u == "IF") return ifStatement(inThen, depth);
    // DML is not checked by finish(): dmlEnd already stops it at a statement boundary.
    if (u == "SELECT" || u == "INSERT" || u == "UPDATE" || u == "DELETE") return dml(inThen);
    if (u == "BEGIN" || u == "COMMIT" || u == "ROLLBACK") {
      step.body = transaction();
      finish(inThen);
      return step;
    }
    if (u == "CREATE" || u == "ALTER" || u == "DROP") {
      // The keyword is consumed here, but `start` still points at it so create() can tell whether
      // a procedure opens the run.
      advance();
      if (u == "CREATE") step.body = SchemaCommand(create(start));
      if (u == "ALTER") step.body = SchemaCommand(alter());
      if (u == "DROP") step.body = SchemaCommand(drop());
      finish(inThen);
      return step;
    }
    if (u == "SAVE") unsupported("SAVE TRANSACTION");
    // Everything else, including DECLARE, EXEC, SET and PRINT, goes to unsupported().
    unsupported(t.text);
  }

  // After a statement the parser read itself: the statement must end here.
  void finish(bool inThen) {
    // A statement may stop at the end, at ";" or before another statement keyword; inside an IF's
    // THEN branch ELSE stops it as well. "COMMIT TRAN t x" fails at x.
    if (atEnd() || isPunct(cur(), ";") || startsStatement(cur())) return;
    if (inThen && isWord(cur(), "ELSE")) return;
    syntaxError();
  }

  // BEGIN TRAN[SACTION] [name], COMMIT [TRAN[SACTION] | WORK] [name], ROLLBACK likewise.
  TransactionStep transaction() {
    TransactionStep s;
    if (acceptWord("BEGIN")) {
      s.kind = TransactionStep::Kind::Begin;
      if (isWord(cur(), "DISTRIBUTED")) unsupported("BEGIN DISTRIBUTED TRANSACTION");
      if (!acceptWord("TRAN") && !acceptWord("TRANSACTION")) unsupported("BEGIN " + currentText());
    } else {
      // statement() sends only BEGIN, COMMIT and ROLLBACK here, so anything that is not COMMIT
      // must be ROLLBACK.
      s.kind = acceptWord("COMMIT") ? TransactionStep::Kind::Commit : TransactionStep::Kind::Rollback;
      if (s.kind == TransactionStep::Kind::Rollback) expectWord("ROLLBACK");
      // COMMIT WORK and ROLLBACK WORK take no name.
      if (acceptWord("WORK")) return s;
      if (!acceptWord("TRAN")) acceptWord("TRANSACTION");
    }
    if (cur().kind == TokenKind::Variable) unsupported("transaction name " + cur().text);
    // The name is a bracketed name or a bare word that cannot begin what follows: "COMMIT TRAN t1"
    // names t1, while "COMMIT SELECT 1" names nothing.
    if (cur().kind == TokenKind::Name || (cur().kind == TokenKind::Word && !startsStatement(cur()) &&
                                          !isWord(cur(), "ELSE") && !isWord(cur(), "WITH"))) {
      s.name = cur().text;
      advance();
    }
    if (isWord(cur(), "WITH")) unsupported("transaction option WITH");
    return s;
  }

  size_t dmlEnd(size_t from, bool inThen) const {
    int depth = 0, caseDepth = 0;
    // The scan starts after the first keyword, so that keyword never ends its own statement. At
    // parenthesis depth 0 the statement ends at ";" or at a statement keyword.
    for (size_t i = from + 1; i < last_; ++i) {
      const Token& t = t_[i];
      if (isPunct(t, "(")) ++depth;
      if (isPunct(t, ")")) --depth;
      if (depth != 0) continue;
      if (isPunct(t, ";")) return i;
      if (isWord(t, "CASE")) ++caseDepth;
      // Inside CASE ... END nothing ends the statement, so an ELSE there is never taken for the
      // ELSE of an IF.
      if (isWord(t, "END") && caseDepth > 0) {
        --caseDepth;
        continue;
      }
      if (caseDepth > 0) continue;
      if (inThen && isWord(t, "ELSE")) return i;
      // SELECT and SET are excluded because they continue INSERT ... SELECT, UNION SELECT and
      // UPDATE ... SET. In "INSERT INTO t SELECT 1 DELETE FROM t" the first statement ends at
      // DELETE.
      if (startsStatement(t) && !isWord(t, "SELECT") && !isWord(t, "SET")) return i;
    }
    return last_;
  }

  Step dml(bool inThen) {
    size_t start = pos_;
    size_t end = dmlEnd(start, inThen);
    Step step;
    step.body = translateStatement(t_, start, end);
    // A ";" that ends the range is left for batch() to skip.
    pos_ = end;
    return step;
  }

  Step ifStatement(bool inThen, int depth) {
    advance();
    size_t condEnd = pos_;
    int parens = 0;
    // The condition runs to the first statement keyword at parenthesis depth 0, so the SELECT in
    // IF EXISTS (SELECT ...) stays inside the condition.
    for (; condEnd < last_; ++condEnd) {
      if (isPunct(t_[condEnd], "(")) ++parens;
      if (isPunct(t_[condEnd], ")")) --parens;
      if (parens == 0 && startsStatement(t_[condEnd])) break;
    }
    // An empty condition, or no statement after it, is reported at the point where the scan
    // stopped.
    if (condEnd == pos_ || condEnd == last_) {
      pos_ = condEnd;
      syntaxError();
    }
    IfStep body;
    body.condition = translateCondition(t_, pos_, condEnd);
    pos_ = condEnd;
    // Each branch holds one statement. The THEN branch is parsed with inThen so that an ELSE stops
    // it.
    body.thenSteps.push_back(statement(true, depth + 1));
    if (acceptWord("ELSE")) {
      if (atEnd()) syntaxError();
      // The ELSE branch keeps the caller's inThen. In IF a IF b X ELSE Y ELSE Z, Y stops at the
      // second ELSE, which then binds to the outer IF.
      body.elseSteps.push_back(statement(inThen, depth + 1));
    }
    Step step;
    step.body = std::move(body);
    return step;
  }

  // ---- types, columns, constraints ----
  // (n), (max), (p, s): the arguments of a type.
  std::vector<const Token*> typeArguments() {
    std::vector<const Token*> v;
    if (!acceptPunct("(")) return v;
    do {
      // Only numbers and max are allowed as arguments. The pointers refer to tokens in t_, which
      // outlive this parser.
      if (cur().kind != TokenKind::Number && !isWord(cur(), "max")) syntaxError();
      v.push_back(&cur());
      advance();
    } while (acceptPunct(","));
    expectPunct(")");
    return v;
  }

  void dataType(ColumnDef& c) {
    std::string name = lowerAscii(identifier());
    const TypeTraits* type = findType(name);
    if (!type) unsupported("data type " + name);
    c.dataType = std::string(type->name);
    // A sized type without arguments gets length 1, max becomes -1 where the type allows it, and
    // otherwise the number given is used.
    if (type->sized) {
      auto v = typeArguments();
      if (v.size() > 1) syntaxError();
      if (v.empty()) {
        c.length = 1;
      } else if (isWord(*v[0], "max")) {
        if (!type->allowsMax) syntaxError();
        c.length = -1;
      } else {
        c.length = wholeNumber<int>(*v[0]);
      }
    } else if (type->fixedLength) {
      c.length = type->fixedLength;
    } else if (type->typeClass == TypeClass::Decimal) {
      auto v = typeArguments();
      if (v.size() > 2) syntaxError();
      c.precision = v.empty() ? 18 : wholeNumber<int>(*v[0]);
      c.scale = v.size() > 1 ? wholeNumber<int>(*v[1]) : 0;
    } else if (type->precisionArgs) {
      auto v = typeArguments();
      if (v.size() > 1) syntaxError();
      // The single argument of these types is only checked to be a whole number; its value is not
      // kept.
      if (!v.empty()) wholeNumber<int>(*v[0]);
    }
  }

  void defaultValue(ColumnDef& c) {
    // [b, e) covers the default: a parenthesised group, one literal or NULL, a negative number, or
    // a call such as getdate().
    size_t b = pos_, e;
    if (isPunct(cur(), "(")) {
      e = matchingParen(pos_) + 1;
    } else if (cur().kind == TokenKind::String || cur().kind == TokenKind::Number || cur().kind == TokenKind::Binary ||
               isWord(cur(), "NULL")) {
      e = pos_ + 1;
    } else if (isPunct(cur(), "-") && peek(1).kind == TokenKind::Number) {
      e = pos_ + 2;
    } else if (cur().kind == TokenKind::Word && isPunct(peek(1), "(")) {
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
    // "DEFAULT ()" strips down to nothing and is a syntax error.
    if (b == e) syntaxError();
    bool number = e - b == 1 && t_[b].kind == TokenKind::Number;
    c.defaultIsLiteral = (e - b == 1 && (t_[b].kind == TokenKind::String || number)) ||
                         (e - b == 2 && isPunct(t_[b], "-") && t_[b + 1].kind == TokenKind::Number);
    c.defaultSqlite = translateExpression(t_, b, e);
    // A lone number is stored as ((n)), and anything else is wrapped once in parentheses: 'x'
    // gives ('x') and getdate() gives (getdate()).
    c.defaultText = number ? "((" + t_[b].text + "))" : "(" + sourceText(b, e - 1) + ")";
  }

  void collation() {
    std::string name = identifier();
    // Character data compares without regard to case throughout; a case-sensitive collation
    // cannot be honoured.
    if (upperAscii(name).find("_CI") == std::string::npos) unsupported("collation " + name);
  }

  ColumnDef columnDef(std::optional<PrimaryKeyDef>* inlineKey) {
    ColumnDef c;
    c.name = identifier();
    dataType(c);
    // The column attributes may come in any order, and the loop ends at the first token that is
    // none of them. A repeated NULL or NOT NULL keeps the last one.
    for (;;) {
      if (acceptWord("IDENTITY")) {
        c.identity = true;
        c.nullable = false;
        if (acceptPunct("(")) {
          bool negative = acceptPunct("-");
          // The seed may be negative: IDENTITY(-5,1) gives -5. The increment must be written
          // exactly as 1.
          c.identitySeed = wholeNumber<std::int64_t>(cur()) * (negative ? -1 : 1);
          advance();
          expectPunct(",");
          if (cur().text != "1") unsupported("IDENTITY increment other than 1");
          advance();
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
      } else if (isWord(cur(), "CONSTRAINT") || isWord(cur(), "PRIMARY")) {
        std::string name;
        if (acceptWord("CONSTRAINT")) name = identifier();
        if (acceptWord("DEFAULT")) {
          c.defaultConstraint = name;
          defaultValue(c);
        } else if (acceptWord("PRIMARY")) {
          expectWord("KEY");
          // ALTER TABLE ADD passes no slot for the key, so an inline key is accepted only in
          // CREATE TABLE. It covers this one column, in ascending order.
          if (!inlineKey) unsupported("PRIMARY KEY in ADD column");
          PrimaryKeyDef k;
          k.name = name;
          if (acceptWord("NONCLUSTERED")) k.clustered = false;
          else acceptWord("CLUSTERED");
          k.columns.push_back({c.name, false});
          *inlineKey = k;
        } else {
          unsupported("column constraint " + currentText());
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
      // A column without ASC or DESC is ascending.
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
      std::string name = upperAscii(identifier());
      expectPunct("=");
      if (atEnd()) syntaxError();
      std::string value = upperAscii(cur().text);
      advance();
      // DROP_EXISTING and IGNORE_DUP_KEY pass only when they are OFF. The listed options pass with
      // any single-token value, so FILLFACTOR = 80 is accepted and IGNORE_DUP_KEY = ON is refused.
      if ((name == "DROP_EXISTING" || name == "IGNORE_DUP_KEY") && value == "OFF") continue;
      if (!harmless.count(name)) unsupported("index option " + name + " = " + value);
    } while (acceptPunct(","));
    expectPunct(")");
  }

  void fileGroup() {
    if (!acceptWord("ON")) return;
    std::string fg = identifier();
    // Only ON PRIMARY is accepted; leaving out ON is also accepted.
    if (!equalsNoCase(fg, "PRIMARY")) unsupported("filegroup " + fg);
  }

  PrimaryKeyDef primaryKeyBody(std::string name) {
    PrimaryKeyDef k;
    k.name = std::move(name);
    // clustered is changed only by NONCLUSTERED; CLUSTERED is simply consumed.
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
    if (isWord(cur(), "PROCEDURE") || isWord(cur(), "PROC")) {
      advance();
      // `start` 0 means CREATE is the first token of this run, and firstInBatch_ means the run
      // begins the batch; both are needed.
      if (start != 0 || !firstInBatch_)
        throw SqlError("'CREATE/ALTER PROCEDURE' must be the first statement in a query batch.");
      CreateProcedure p;
      p.name = objectName();
      // The stored text runs from CREATE to the end of the batch, since parseBatch read the whole
      // rest for a procedure. Only trailing whitespace is trimmed, and setting pos_ to the end
      // means the body is never parsed here.
      std::string_view text = src_.substr(t_[start].begin);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
        text.remove_suffix(1);
      p.text = std::string(text);
      pos_ = last_;
      return p;
    }
    CreateIndex ix;
    if (acceptWord("UNIQUE")) ix.unique = true;
    if (acceptWord("CLUSTERED")) ix.clustered = true;
    else acceptWord("NONCLUSTERED");
    if (!acceptWord("INDEX")) unsupported("CREATE " + currentText());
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
    if (isWord(cur(), "WHERE")) unsupported("filtered index");
    indexOptions();
    fileGroup();
    return ix;
  }

  CreateTable createTable() {
    CreateTable ct;
    ct.table = objectName();
    expectPunct("(");
    do {
      if (isWord(cur(), "CONSTRAINT") || isWord(cur(), "PRIMARY")) {
        std::string name;
        if (acceptWord("CONSTRAINT")) name = identifier();
        if (!acceptWord("PRIMARY")) unsupported("table constraint " + currentText());
        expectWord("KEY");
        // The key may come inline or as a table constraint, but one table gets at most one,
        // counting both forms together.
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
    if (!acceptWord("TABLE")) unsupported("ALTER " + currentText());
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
          // defaultValue() fills defaultText and defaultSqlite on the holder column, and only
          // those two are taken from it.
          at.action = AddDefault{name, identifier(), *holder.defaultText, *holder.defaultSqlite};
        } else {
          unsupported("ADD CONSTRAINT " + currentText());
        }
      } else if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        at.action = AddPrimaryKey{primaryKeyBody("")};
      } else {
        AddColumns add;
        // Each ADD column is read without a key slot, so an inline PRIMARY KEY is refused.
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
        // CONSTRAINT is optional, so DROP x drops a constraint named x.
        acceptWord("CONSTRAINT");
        at.action = DropConstraint{identifier()};
      }
    } else {
      unsupported("ALTER TABLE " + currentText());
    }
    return at;
  }

  bool ifExists() {
    // IF EXISTS is consumed only when both words are there, so a table named IF still parses.
    if (isWord(cur(), "IF") && isWord(peek(1), "EXISTS")) {
      advance();
      advance();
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
      if (isPunct(cur(), ",")) unsupported("DROP INDEX of several indexes");
      return d;
    }
    unsupported("DROP " + currentText());
  }

  // The whole batch text: every token offset counts from its start.
  std::string_view src_;
  // The tokens are borrowed from parseBatch, which keeps them alive while the parser runs.
  const std::vector<Token>& t_;
  size_t last_;  // the index of the End token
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
    // Each call appends the tokens up to and including the next ";" and returns the offset after
    // them.
    size_t next = tokenizeStatement(batch, pos, tokens);
    // A procedure's text runs to the end of the batch, semicolons and all.
    if (tokens.size() > 1 && isWord(tokens[0], "CREATE") && (isWord(tokens[1], "PROCEDURE") || isWord(tokens[1], "PROC")))
      while (next < batch.size()) next = tokenizeStatement(batch, next, tokens);
    // A run without tokens, such as trailing whitespace or comments, is skipped and leaves `first`
    // set.
    if (!tokens.empty()) {
      endTokens(batch, tokens);
      Parser parser(batch, tokens, first);
      parser.batch(plan->steps);
      // Only the first run with tokens counts as the start of the batch for the CREATE PROCEDURE
      // check.
      first = false;
    }
    pos = next;
  }
  return plan;
}

}  // namespace qrv::sql::tsql
