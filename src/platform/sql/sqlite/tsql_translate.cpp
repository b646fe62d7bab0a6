#include "platform/sql/sqlite/tsql_translate.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_own_search.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/sql/tsql_types.h"

// The translator reads a statement's tokens once, left to right, and writes SQLite text into one
// buffer as it goes. Parentheses and CASE ... END are matched in a first pass, so that every part of
// the statement is visited a bounded number of times and the memory it takes grows with the input
// only. Operand types (text, number, unknown), which decide what "+" means, are worked out from
// the tokens before an expression is written and kept per parenthesised group.

namespace qrv::sql::tsql {
namespace {

// Words passed through as SQL keywords. Every other bare word is a name and is quoted, so a column
// called Status, Options or Version can never collide with a SQLite keyword.
const std::set<std::string>& keywords() {
  static const std::set<std::string> k = {
      "SELECT", "DISTINCT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "IS", "NULL", "LIKE",
      "ESCAPE", "BETWEEN", "EXISTS", "AS", "ON", "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "FULL",
      "CROSS", "GROUP", "BY", "ORDER", "HAVING", "ASC", "DESC", "UNION", "ALL", "EXCEPT",
      "INTERSECT", "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE", "WHEN", "THEN", "ELSE",
      "CASE", "TOP", "WITH", "CURRENT_TIMESTAMP"};
  return k;
}

// T-SQL words that have a meaning the layer does not reproduce; they fail instead of being taken
// for names.
const std::set<std::string>& refusedWords() {
  static const std::set<std::string> k = {
      "OFFSET", "FETCH", "OVER", "PIVOT", "UNPIVOT", "OUTPUT", "MERGE", "BEGIN", "END", "DECLARE",
      "EXEC", "EXECUTE", "OPTION", "FOR", "TRAN", "TRANSACTION", "COMMIT", "ROLLBACK", "PERCENT",
      "TIES", "COMPUTE", "WHILE", "RETURN", "PRINT", "RAISERROR", "TRUNCATE", "GOTO", "APPLY",
      "OPENQUERY", "OPENROWSET", "CONTAINS", "FREETEXT", "TABLESAMPLE", "IDENTITY_INSERT",
      "CREATE", "ALTER", "DROP", "IF", "GO", "USE", "GRANT", "REVOKE", "DENY", "CURSOR", "ROWCOUNT"};
  return k;
}

enum class Type : signed char { Unknown, Text, Number };

constexpr size_t kMaxFunctionArgs = 100;  // SQLite allows 127 arguments to a function

// Operator strength in SQLite, strongest first: || binds tighter than * / %, which bind tighter
// than + -, which bind tighter than & |.
constexpr int kAtomic = 9;
constexpr int kConcat = 4;
constexpr int kProduct = 3;
constexpr int kSum = 2;
constexpr int kBitwise = 1;

[[noreturn]] void syntaxErrorNear(const Token& t) {
  if (t.kind == TokenKind::End) throw SqlError("Incorrect syntax near the end of the statement.");
  if (t.kind == TokenKind::String) throw SqlError("Incorrect syntax near " + std::string(t.raw) + ".");
  throw SqlError("Incorrect syntax near '" + t.text + "'.");
}

bool isComparisonToken(const Token& t) {
  if (t.kind != TokenKind::Punct) return false;
  const std::string& p = t.text;
  return p == "=" || p == "<>" || p == "!=" || p == "<" || p == ">" || p == "<=" || p == ">=" || p == "!<" ||
         p == "!>";
}

bool isBinaryOperator(const Token& t) {
  if (t.kind != TokenKind::Punct || t.text.size() != 1) return false;
  switch (t.text[0]) {
    case '+': case '-': case '*': case '/': case '%': case '&': case '|': case '^':
      return true;
    default:
      return false;
  }
}

bool isUnaryOperator(const Token& t) { return isPunct(t, "+") || isPunct(t, "-") || isPunct(t, "~"); }

bool isNameToken(const Token& t) {
  if (t.kind == TokenKind::Name) return true;
  return t.kind == TokenKind::Word && !keywords().count(upperAscii(t.text)) && !refusedWords().count(upperAscii(t.text));
}

// A token range.
struct Range {
  size_t b = 0, e = 0;
  bool empty() const { return b >= e; }
};

// An expression of operands joined by binary operators, as it stands in the tokens.
struct Chain {
  std::vector<Range> operands;
  std::vector<const Token*> ops;  // ops[k] joins operands[k] and operands[k + 1]
  size_t end = 0;
};

class Emitter {
 public:
  Emitter(const std::vector<Token>& tokens, size_t begin, size_t end, std::vector<std::string>* params)
      : t_(tokens), base_(begin), params_(params) {
    matchPairs(begin, end);
  }

  std::string out;

  void sequence(size_t b, size_t e);
  void findContainsSearches(size_t b, size_t e);
  void insertStatement(size_t b, size_t e, WriteTarget& w);
  void updateStatement(size_t b, size_t e, WriteTarget& w);

 private:
  void matchPairs(size_t begin, size_t end);
  size_t closeOf(size_t i) const { return close_[i - base_]; }

  bool startsOperand(size_t i, size_t e) const;
  size_t operandEnd(size_t i, size_t e) const;
  bool isFunctionCall(size_t i, size_t e) const;
  size_t chainEnd(size_t i, size_t e, Chain* chain) const;
  size_t itemEnd(size_t i, size_t e, bool stopAtClause) const;
  std::vector<Range> splitList(size_t b, size_t e) const;

  Type operandType(Range r);
  Type groupType(size_t open);
  Type chainType(const Chain& c);
  Type functionType(size_t nameIndex);

  size_t emitChain(size_t i, size_t e, bool afterComparison);
  bool isColumnReference(Range r) const;
  bool comparesNumberWithColumn(Range literal, size_t e, bool afterComparison) const;
  size_t emitPrefixLike(size_t i, size_t e);
  size_t emitContainsLike(size_t i);
  void emitComposite(const Chain& c);
  void emitTerm(const Chain& c, size_t first, size_t last);
  void emitOperand(Range r, bool collate);
  void emitGroup(size_t open);
  void emitString(const Token& t);
  void emitBinary(const Token& t);
  void emitParam(const Token& t);
  void emitFunction(size_t nameIndex);
  void emitCast(size_t open);
  void emitConvert(size_t open);
  void emitConversion(Range expression, size_t typeIndex, size_t typeEnd, const char* function);
  size_t castTypeIndex(size_t open) const;
  size_t emitName(size_t i, size_t e);
  std::string objectName(size_t& i, size_t e) const;
  void checkTableHints(size_t open) const;
  std::vector<size_t> selectAliases(size_t b, size_t e) const;
  void space();

  // The table a WHERE clause filters: its name and its alias (empty when it has none).
  struct FromTable {
    std::string table, alias;
  };
  // A predicate "column LIKE '%abc%'" that the search index of the column's table serves.
  struct ContainsSearch {
    size_t after = 0;       // the index after the pattern
    std::string rowOwner;   // what names the table in the statement: its alias or its name
    sqlite::OwnSearchColumn search;
    std::string literal;
  };
  void scanLevel(size_t b, size_t e);
  void scanWhere(size_t b, size_t e, const FromTable& from);
  void scanTerm(size_t b, size_t e, const FromTable& from);
  bool fromTable(size_t b, size_t e, FromTable& from) const;

  const std::vector<Token>& t_;
  size_t base_;
  std::vector<std::string>* params_;
  std::vector<size_t> close_;           // per token: the matching ")" of a "(", the END of a CASE
  std::vector<signed char> groupTypes_;  // per "(": the type of its content once known; -1 unknown yet
  std::unordered_map<size_t, ContainsSearch> contains_;  // by the index of the predicate's first token
  Range lastOperand_, leftOfComparison_;  // sequence(): the operand written last, the one before "=" etc.
};

void Emitter::matchPairs(size_t begin, size_t end) {
  close_.assign(end - begin, 0);
  groupTypes_.assign(end - begin, -1);
  thread_local std::vector<size_t> open;  // scratch: matchPairs does not nest
  open.clear();
  for (size_t i = begin; i < end; ++i) {
    const Token& k = t_[i];
    if (isPunct(k, "(") || isWord(k, "CASE")) {
      open.push_back(i);
      if (open.size() > static_cast<size_t>(kMaxNesting)) nestedTooDeeply();
    } else if (isPunct(k, ")")) {
      if (open.empty() || !isPunct(t_[open.back()], "(")) throw SqlError("Incorrect syntax near ')'.");
      close_[open.back() - base_] = i;
      open.pop_back();
    } else if (isWord(k, "END") && !open.empty() && isWord(t_[open.back()], "CASE")) {
      close_[open.back() - base_] = i;
      open.pop_back();
    }
  }
  if (!open.empty()) {
    if (isWord(t_[open.back()], "CASE")) throw SqlError("Incorrect syntax near 'CASE'.");
    throw SqlError("Incorrect syntax near '('.");
  }
}

bool Emitter::isFunctionCall(size_t i, size_t e) const {
  return t_[i].kind == TokenKind::Word && i + 1 < e && isPunct(t_[i + 1], "(") &&
         (!keywords().count(upperAscii(t_[i].text)) || isWord(t_[i], "LEFT") || isWord(t_[i], "RIGHT"));
}

bool Emitter::startsOperand(size_t i, size_t e) const {
  while (i < e && isUnaryOperator(t_[i])) ++i;
  if (i >= e) return false;
  const Token& k = t_[i];
  switch (k.kind) {
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::Binary:
    case TokenKind::Param:
    case TokenKind::Variable:
    case TokenKind::Name:
      return true;
    case TokenKind::Punct:
      return k.text == "(" || k.text == "*";
    case TokenKind::Word:
      if (isWord(k, "NULL") || isWord(k, "CASE") || isWord(k, "CURRENT_TIMESTAMP")) return true;
      return isFunctionCall(i, e) || !keywords().count(upperAscii(k.text));
    case TokenKind::End:
      return false;
  }
  return false;
}

// The index after the operand that starts at `i` (unary operators included).
size_t Emitter::operandEnd(size_t i, size_t e) const {
  while (i < e && isUnaryOperator(t_[i])) ++i;
  if (i >= e) syntaxErrorNear(t_[i]);
  const Token& k = t_[i];
  if (isPunct(k, "(") || isWord(k, "CASE")) return closeOf(i) + 1;
  if (isFunctionCall(i, e)) return closeOf(i + 1) + 1;
  if (k.kind == TokenKind::Word || k.kind == TokenKind::Name) {
    size_t j = i + 1;
    while (j < e && isPunct(t_[j], ".")) {
      if (j + 1 >= e) syntaxErrorNear(t_[j]);
      const Token& next = t_[j + 1];
      if (isPunct(next, "*")) return j + 2;
      if (next.kind != TokenKind::Word && next.kind != TokenKind::Name) syntaxErrorNear(t_[j]);
      j += 2;
    }
    return j;
  }
  return i + 1;
}

// Reads the chain of operands and binary operators from `i`; returns the index after it. `chain`
// may be null when only the end is wanted.
size_t Emitter::chainEnd(size_t i, size_t e, Chain* chain) const {
  for (;;) {
    size_t j = operandEnd(i, e);
    if (chain) chain->operands.push_back({i, j});
    if (j < e && isBinaryOperator(t_[j])) {
      if (!startsOperand(j + 1, e)) syntaxErrorNear(t_[j]);
      if (chain) chain->ops.push_back(&t_[j]);
      i = j + 1;
      continue;
    }
    if (chain) chain->end = j;
    return j;
  }
}

// The index of the next "," at this level from `i` (or `e`); with `stopAtClause`, also the next
// FROM, WHERE or OPTION.
size_t Emitter::itemEnd(size_t i, size_t e, bool stopAtClause) const {
  while (i < e) {
    const Token& k = t_[i];
    if (isPunct(k, ",")) return i;
    if (stopAtClause && (isWord(k, "FROM") || isWord(k, "WHERE") || isWord(k, "OPTION"))) return i;
    i = (isPunct(k, "(") || isWord(k, "CASE")) ? closeOf(i) + 1 : i + 1;
  }
  return e;
}

std::vector<Range> Emitter::splitList(size_t b, size_t e) const {
  std::vector<Range> items;
  if (b >= e) return items;
  items.reserve(32);
  for (;;) {
    size_t j = itemEnd(b, e, false);
    items.push_back({b, j});
    if (j >= e) return items;
    b = j + 1;
  }
}

// ---- types ----

Type Emitter::operandType(Range r) {
  const Token& k = t_[r.b];
  if (isUnaryOperator(k)) return Type::Number;
  switch (k.kind) {
    case TokenKind::String: return Type::Text;
    case TokenKind::Number: return Type::Number;
    case TokenKind::Variable: return Type::Number;  // @@SPID
    default: break;
  }
  if (isPunct(k, "(")) return groupType(r.b);
  if (isWord(k, "CURRENT_TIMESTAMP")) return Type::Text;
  if (isFunctionCall(r.b, r.e) && !isWord(k, "CASE")) return functionType(r.b);
  return Type::Unknown;
}

Type Emitter::groupType(size_t open) {
  signed char& known = groupTypes_[open - base_];
  if (known >= 0) return static_cast<Type>(known);
  Type type = Type::Unknown;
  size_t b = open + 1, e = closeOf(open);
  if (b < e && startsOperand(b, e) && !isWord(t_[b], "SELECT")) {
    Chain c;
    if (chainEnd(b, e, &c) == e) type = chainType(c);
  }
  known = static_cast<signed char>(type);
  return type;
}

Type Emitter::chainType(const Chain& c) {
  // Products are numbers; sums follow SQL Server's "+": two texts join, two numbers add, anything
  // else is decided per row.
  Type term = operandType(c.operands[0]);
  std::vector<Type> terms;
  std::vector<const Token*> sumOps;
  for (size_t k = 0; k < c.ops.size(); ++k) {
    char op = c.ops[k]->text[0];
    if (op == '*' || op == '/' || op == '%') {
      term = Type::Number;
      continue;
    }
    terms.push_back(term);
    sumOps.push_back(c.ops[k]);
    term = operandType(c.operands[k + 1]);
  }
  terms.push_back(term);
  Type acc = terms[0];
  for (size_t k = 0; k < sumOps.size(); ++k) {
    Type r = terms[k + 1];
    if (sumOps[k]->text != "+") acc = Type::Number;
    else if (acc == Type::Text && r == Type::Text) acc = Type::Text;
    else if (acc == Type::Number && r == Type::Number) acc = Type::Number;
    else acc = Type::Unknown;
  }
  return acc;
}

Type Emitter::functionType(size_t nameIndex) {
  const std::string u = upperAscii(t_[nameIndex].text);
  size_t open = nameIndex + 1;
  if (u == "CAST" || u == "CONVERT") {
    size_t typeIndex = u == "CAST" ? castTypeIndex(open) : open + 1;
    if (typeIndex == 0 || typeIndex >= closeOf(open)) return Type::Unknown;
    const TypeTraits* type = findType(t_[typeIndex].text);
    if (!type) return Type::Unknown;
    return type->typeClass == TypeClass::Character ? Type::Text : isNumeric(*type) ? Type::Number : Type::Unknown;
  }
  if (u == "ISNULL") {
    std::vector<Range> args = splitList(open + 1, closeOf(open));
    if (args.empty() || !startsOperand(args[0].b, args[0].e)) return Type::Unknown;
    Chain c;
    if (chainEnd(args[0].b, args[0].e, &c) != args[0].e) return Type::Unknown;
    return chainType(c);
  }
  static const std::set<std::string> text = {"SUBSTRING", "LTRIM", "RTRIM", "UPPER", "LOWER", "REPLACE", "LEFT",
                                             "RIGHT", "GETDATE", "CURRENT_TIMESTAMP", "COL_NAME", "OBJECT_NAME"};
  static const std::set<std::string> number = {"COUNT", "COUNT_BIG", "LEN", "ABS", "ROUND", "CHARINDEX", "OBJECT_ID"};
  if (text.count(u)) return Type::Text;
  if (number.count(u)) return Type::Number;
  return Type::Unknown;
}

// ---- writing ----

void Emitter::space() {
  if (!out.empty() && out.back() != ' ' && out.back() != '(') out += ' ';
}

void Emitter::sequence(size_t b, size_t e) {
  std::vector<size_t> aliasEnds = selectAliases(b, e);
  Range limit;
  bool setOperator = false;
  bool afterComparison = false;
  size_t i = b;
  while (i < e) {
    if (!afterComparison) {
      if (size_t j = contains_.empty() ? 0 : emitContainsLike(i)) {
        i = j;
        continue;
      }
      if (size_t j = emitPrefixLike(i, e)) {
        i = j;
        continue;
      }
    }
    if (startsOperand(i, e)) {
      space();
      size_t j = emitChain(i, e, afterComparison);
      lastOperand_ = {i, j};
      if (std::find(aliasEnds.begin(), aliasEnds.end(), j) != aliasEnds.end())
        out += " AS " + quoteName(t_[j - 1].text);
      afterComparison = false;
      i = j;
      continue;
    }
    const Token& k = t_[i];
    afterComparison = false;
    if (k.kind == TokenKind::Punct) {
      if (k.text == ",") {
        out += ',';
      } else if (isComparisonToken(k)) {
        leftOfComparison_ = lastOperand_.e == i ? lastOperand_ : Range{};
        space();
        out += k.text == "!<" ? ">=" : k.text == "!>" ? "<=" : k.text;
        afterComparison = true;
      } else if (isBinaryOperator(k) || isUnaryOperator(k) || k.text == "(" || k.text == ")") {
        syntaxErrorNear(k);
      } else {
        unsupported("operator " + k.text);
      }
      ++i;
      continue;
    }
    if (k.kind != TokenKind::Word) syntaxErrorNear(k);
    const std::string u = upperAscii(k.text);
    if (u == "WITH") {
      if (i + 1 >= e || !isPunct(t_[i + 1], "(")) unsupported("WITH");
      checkTableHints(i + 1);
      i = closeOf(i + 1) + 1;
      continue;
    }
    if (u == "TOP") {
      if (!limit.empty()) syntaxErrorNear(k);
      if (isWord(t_[b], "DELETE")) unsupported("DELETE TOP");
      if (i + 1 < e && isPunct(t_[i + 1], "(")) {
        limit = {i + 2, closeOf(i + 1)};
        i = closeOf(i + 1) + 1;
      } else if (i + 1 < e && (t_[i + 1].kind == TokenKind::Number || t_[i + 1].kind == TokenKind::Param)) {
        limit = {i + 1, i + 2};
        i += 2;
      } else {
        syntaxErrorNear(k);
      }
      if (limit.empty()) syntaxErrorNear(t_[i - 1]);
      if (i < e && (isWord(t_[i], "PERCENT") || isWord(t_[i], "WITH"))) unsupported("TOP ... " + t_[i].text);
      continue;
    }
    if (u == "INTO") unsupported("SELECT ... INTO");
    if (refusedWords().count(u)) unsupported(u);
    space();
    out += u;
    if (u == "UNION" || u == "EXCEPT" || u == "INTERSECT") setOperator = true;
    // T-SQL allows DELETE without FROM.
    if (u == "DELETE" && !(i + 1 < e && isWord(t_[i + 1], "FROM"))) out += " FROM";
    ++i;
  }
  if (!limit.empty()) {
    if (setOperator) unsupported("TOP in a UNION");
    out += " LIMIT ";
    if (!startsOperand(limit.b, limit.e) || emitChain(limit.b, limit.e, false) != limit.e)
      syntaxErrorNear(t_[limit.b]);
  }
}

// Select-list columns written T.[Name] without an alias, named by a bare ORDER BY name: they get
// their name as an alias, so that ORDER BY finds the select-list column first, as SQL Server does,
// rather than calling the name ambiguous between the joined tables. Returns the token indices where
// such columns end.
std::vector<size_t> Emitter::selectAliases(size_t b, size_t e) const {
  std::vector<size_t> ends;
  if (b >= e || !isWord(t_[b], "SELECT")) return ends;
  size_t from = e, order = e;
  for (size_t i = b; i < e; i = (isPunct(t_[i], "(") || isWord(t_[i], "CASE")) ? closeOf(i) + 1 : i + 1) {
    const Token& k = t_[i];
    if (isWord(k, "UNION") || isWord(k, "EXCEPT") || isWord(k, "INTERSECT")) return ends;
    if (isWord(k, "FROM") && from == e) from = i;
    if (isWord(k, "ORDER") && i + 1 < e && isWord(t_[i + 1], "BY")) order = i;
  }
  if (order == e) return ends;
  std::vector<std::string_view> orderNames;
  for (Range item : splitList(order + 2, e)) {
    size_t n = item.e - item.b;
    bool direction = n == 2 && (isWord(t_[item.e - 1], "ASC") || isWord(t_[item.e - 1], "DESC"));
    if ((n == 1 || direction) && isNameToken(t_[item.b])) orderNames.push_back(t_[item.b].text);
  }
  if (orderNames.empty()) return ends;
  size_t list = b + 1;
  if (list < e && (isWord(t_[list], "DISTINCT") || isWord(t_[list], "ALL"))) ++list;
  if (list < e && isWord(t_[list], "TOP")) list += (list + 1 < e && isPunct(t_[list + 1], "(")) ? closeOf(list + 1) - list + 1 : 2;
  for (Range item : splitList(list, std::min(from, order))) {
    size_t n = item.e - item.b;
    if (n != 3 && n != 5) continue;
    bool qualified = true;
    for (size_t i = item.b; i < item.e; ++i)
      qualified = qualified && ((i - item.b) % 2 == 0 ? isNameToken(t_[i]) : isPunct(t_[i], "."));
    if (!qualified) continue;
    for (std::string_view name : orderNames)
      if (equalsNoCase(name, t_[item.e - 1].text)) ends.push_back(item.e);
  }
  return ends;
}

// column LIKE 'prefix%': SQLite narrows no LIKE of ours to an index range, so the predicate is
// written as a range on the collation's keys that holds every text the pattern matches, with the
// LIKE kept as the exact test, as SQL Server plans it. The range says nothing the LIKE does not
// (for NULL too), so the answer is the same; only an index on the column can now be used. Patterns
// the range is not proven for stay as they are. Returns the index after the predicate, or 0 when
// tokens[i] starts none.
size_t Emitter::emitPrefixLike(size_t i, size_t e) {
  const Token& k = t_[i];
  if (!isNameToken(k) || isFunctionCall(i, e)) return 0;
  size_t j = i + 1;
  while (j + 1 < e && isPunct(t_[j], ".") && isNameToken(t_[j + 1])) j += 2;
  if (!(j + 1 < e && isWord(t_[j], "LIKE") && t_[j + 1].kind == TokenKind::String)) return 0;
  const size_t after = j + 2;
  if (after < e) {
    const Token& n = t_[after];
    static const char* const ends[] = {"AND", "OR", "THEN", "WHEN", "ELSE", "END", "ORDER", "GROUP", "HAVING",
                                       "UNION", "EXCEPT", "INTERSECT"};
    bool closes = isPunct(n, ")");
    for (const char* w : ends) closes = closes || isWord(n, w);
    if (!closes) return 0;  // ESCAPE, an operator joining the pattern, ...
  }
  std::optional<sqlite::LikeRange> range = sqlite::likePrefixRange(stringValue(t_[j + 1]));
  if (!range) return 0;
  space();
  const size_t start = out.size();
  emitName(i, j);
  const std::string column = out.substr(start);
  out.resize(start);
  auto literal = [&](const std::string& text) {
    out += '\'';
    for (char c : text) {
      if (c == '\'') out += '\'';
      out += c;
    }
    out += "' COLLATE ";
    out += kCollation;
  };
  out += '(';
  out += column;
  out += " >= ";
  literal(range->lower);
  out += " AND ";
  out += column;
  out += " < ";
  literal(range->upper);
  out += " AND ";
  out += column;
  out += " LIKE ";
  emitString(t_[j + 1]);
  out += ')';
  return after;
}

// column LIKE '%abc%': the search index of the column's table (sqlite_own_search.h) finds a
// superset of the rows the LIKE matches, so the predicate is written as the LIKE, kept as the exact
// test, and the row being among the index's candidates. That conjunction is false where the LIKE is
// NULL (a NULL column is no candidate), so it is written only where NULL and false filter alike: as
// a predicate that a SELECT's WHERE joins to the rest by AND and OR alone, through parentheses but
// not NOT, CASE or a comparison; and only where the column belongs, without doubt, to the one table
// of that SELECT's FROM. The pattern must be one likeContainsLiteral proves the index for.
void Emitter::findContainsSearches(size_t b, size_t e) {
  bool any = false;
  for (size_t i = b; i + 1 < e && !any; ++i) {
    if (!isWord(t_[i], "LIKE") || t_[i + 1].kind != TokenKind::String) continue;
    const std::string pattern = stringValue(t_[i + 1]);
    any = !pattern.empty() && pattern[0] == '%';
  }
  if (any) scanLevel(b, e);
}

// Looks at the WHERE clauses of the SELECTs of one level of parentheses, and at every level inside.
void Emitter::scanLevel(size_t b, size_t e) {
  constexpr size_t none = SIZE_MAX;
  size_t select = none, from = none;
  for (size_t i = b; i < e;) {
    const Token& k = t_[i];
    if (isPunct(k, "(") || isWord(k, "CASE")) {
      scanLevel(i + 1, closeOf(i));
      i = closeOf(i) + 1;
      continue;
    }
    if (isWord(k, "SELECT")) {
      select = i;
      from = none;
    } else if (isWord(k, "UNION") || isWord(k, "EXCEPT") || isWord(k, "INTERSECT")) {
      select = from = none;
    } else if (isWord(k, "FROM") && select != none && from == none) {
      from = i;
    } else if (isWord(k, "WHERE") && from != none) {
      size_t end = i + 1;
      while (end < e && !isWord(t_[end], "ORDER") && !isWord(t_[end], "GROUP") && !isWord(t_[end], "HAVING") &&
             !isWord(t_[end], "UNION") && !isWord(t_[end], "EXCEPT") && !isWord(t_[end], "INTERSECT") &&
             !isWord(t_[end], "OPTION"))
        end = (isPunct(t_[end], "(") || isWord(t_[end], "CASE")) ? closeOf(end) + 1 : end + 1;
      FromTable table;
      if (fromTable(from + 1, i, table)) scanWhere(i + 1, end, table);
      select = from = none;
    }
    ++i;
  }
}

// FROM [dbo.]table [[AS] alias] [WITH (hints)], and nothing else.
bool Emitter::fromTable(size_t b, size_t e, FromTable& from) const {
  size_t i = b;
  if (i >= e || !isNameToken(t_[i])) return false;
  from.table = t_[i++].text;
  if (i < e && isPunct(t_[i], ".")) {
    if (i + 1 >= e || !isNameToken(t_[i + 1]) || !equalsNoCase(from.table, "dbo")) return false;
    from.table = t_[i + 1].text;
    i += 2;
  }
  if (i < e && isWord(t_[i], "AS")) ++i;
  if (i < e && isNameToken(t_[i])) from.alias = t_[i++].text;
  else if (i > b && isWord(t_[i - 1], "AS")) return false;
  if (i + 1 < e && isWord(t_[i], "WITH") && isPunct(t_[i + 1], "(")) i = closeOf(i + 1) + 1;
  return i == e;
}

// The predicates a WHERE clause (or a parenthesised part of it) joins by AND and OR.
void Emitter::scanWhere(size_t b, size_t e, const FromTable& from) {
  // The AND of a BETWEEN joins no predicates; a level with one is left as it is.
  for (size_t i = b; i < e; i = (isPunct(t_[i], "(") || isWord(t_[i], "CASE")) ? closeOf(i) + 1 : i + 1)
    if (isWord(t_[i], "BETWEEN")) return;
  size_t term = b;
  for (size_t i = b;;) {
    if (i >= e || isWord(t_[i], "AND") || isWord(t_[i], "OR")) {
      scanTerm(term, std::min(i, e), from);
      if (i >= e) return;
      term = ++i;
      continue;
    }
    i = (isPunct(t_[i], "(") || isWord(t_[i], "CASE")) ? closeOf(i) + 1 : i + 1;
  }
}

void Emitter::scanTerm(size_t b, size_t e, const FromTable& from) {
  if (b >= e) return;
  if (isPunct(t_[b], "(") && closeOf(b) == e - 1) {
    if (!(b + 1 < e && isWord(t_[b + 1], "SELECT"))) scanWhere(b + 1, e - 1, from);
    return;
  }
  // [[dbo.]table.|alias.]column LIKE 'pattern', the whole term.
  std::vector<std::string_view> parts;
  size_t i = b;
  if (!isNameToken(t_[i])) return;
  parts.push_back(t_[i++].text);
  while (i + 1 < e && isPunct(t_[i], ".") && isNameToken(t_[i + 1])) {
    parts.push_back(t_[i + 1].text);
    i += 2;
  }
  if (!(i + 2 == e && isWord(t_[i], "LIKE") && t_[i + 1].kind == TokenKind::String)) return;
  bool belongs = false;
  if (parts.size() == 1) belongs = true;
  else if (parts.size() == 2) belongs = equalsNoCase(parts[0], from.alias.empty() ? from.table : from.alias);
  else if (parts.size() == 3) belongs = from.alias.empty() && equalsNoCase(parts[0], "dbo") && equalsNoCase(parts[1], from.table);
  if (!belongs) return;
  std::optional<sqlite::OwnSearchColumn> search = sqlite::ownSearchFor(from.table, parts.back());
  if (!search) return;
  std::optional<std::string> literal = sqlite::likeContainsLiteral(stringValue(t_[i + 1]));
  if (!literal) return;
  contains_[b] = ContainsSearch{e, from.alias.empty() ? from.table : from.alias, *search, std::move(*literal)};
}

// FTS5's query for the rows whose `column` holds every run of three of `literal` (printable ASCII):
// {column} : ("abc" AND "bcd" ...), each run in double quotes with its double quotes doubled. A
// long literal asks for a spread of sixteen of them, which finds no fewer rows.
std::string containsQuery(std::string_view column, const std::string& literal) {
  constexpr size_t kMaxTerms = 16;
  const size_t runs = literal.size() - 2;
  std::string q = "{" + std::string(column) + "} : (";
  for (size_t k = 0, taken = std::min(runs, kMaxTerms); k < taken; ++k) {
    const size_t at = taken == 1 ? 0 : k * (runs - 1) / (taken - 1);
    q += k ? " AND \"" : "\"";
    for (char ch : literal.substr(at, 3)) {
      if (ch == '"') q += '"';
      q += ch;
    }
    q += '"';
  }
  return q + ")";
}

// Writes the predicate found at `i`: (column LIKE 'pattern' AND owner.rowid IN (the index's rows
// that hold the literal's runs of three)). The runs reach the index's query with their double
// quotes doubled, and that query the statement as a literal with its single quotes doubled.
// Returns the index after the predicate, or 0 when none was found at `i`.
size_t Emitter::emitContainsLike(size_t i) {
  auto it = contains_.find(i);
  if (it == contains_.end()) return 0;
  const ContainsSearch& c = it->second;
  space();
  out += '(';
  const size_t like = emitName(i, c.after);
  out += " LIKE ";
  emitString(t_[like + 1]);
  out += " AND ";
  appendQuotedName(out, c.rowOwner);
  out += ".rowid IN (SELECT rowid FROM ";
  appendQuotedName(out, c.search.index);
  out += " WHERE ";
  appendQuotedName(out, c.search.index);
  out += " MATCH ";
  out += quoteLiteral(containsQuery(c.search.column, c.literal));
  out += "))";
  return c.after;
}

// [[dbo.]table.|alias.]column, nothing more.
bool Emitter::isColumnReference(Range r) const {
  if (r.empty() || (r.e - r.b) % 2 == 0) return false;
  for (size_t k = r.b; k < r.e; ++k)
    if (!((k - r.b) % 2 == 0 ? isNameToken(t_[k]) : isPunct(t_[k], "."))) return false;
  return true;
}

// Whether `literal`, one side of a comparison, is a quoted whole number ('25000') and the other side
// a column. Such a literal is written without the text collation: against a number column SQLite
// then compares numbers as SQL Server does and can seek the column's index, which a collation other
// than the index's rules out; against a text column the column's own collation decides, as it did.
bool Emitter::comparesNumberWithColumn(Range literal, size_t e, bool afterComparison) const {
  if (literal.e != literal.b + 1 || t_[literal.b].kind != TokenKind::String) return false;
  const std::string v = stringValue(t_[literal.b]);
  const size_t digits = !v.empty() && v[0] == '-' ? 1 : 0;
  if (v.size() == digits || v.size() - digits > 18) return false;
  for (size_t k = digits; k < v.size(); ++k)
    if (v[k] < '0' || v[k] > '9') return false;
  if (afterComparison) return isColumnReference(leftOfComparison_);
  const size_t cmp = literal.e;
  if (!(cmp + 1 < e && isComparisonToken(t_[cmp]) && startsOperand(cmp + 1, e))) return false;
  const size_t otherEnd = operandEnd(cmp + 1, e);
  if (otherEnd < e && isBinaryOperator(t_[otherEnd])) return false;
  return isColumnReference({cmp + 1, otherEnd});
}

size_t Emitter::emitChain(size_t i, size_t e, bool afterComparison) {
  size_t j = operandEnd(i, e);
  if (!(j < e && isBinaryOperator(t_[j]))) {
    bool compared = afterComparison || (j < e && isComparisonToken(t_[j]));
    if (compared && comparesNumberWithColumn({i, j}, e, afterComparison)) compared = false;
    emitOperand({i, j}, compared);
    return j;
  }
  Chain c;
  chainEnd(i, e, &c);
  emitComposite(c);
  return c.end;
}

// A product: "*" as SQLite writes it; "/" and "%" as the layer's functions, which fail on a zero
// divisor as SQL Server does ("Divide by zero error encountered.") where SQLite answers NULL. The
// functions open before the first operand, innermost last, so a / b * c stays (a / b) * c.
void Emitter::emitTerm(const Chain& c, size_t first, size_t last) {
  for (size_t k = last; k-- > first;) {
    if (c.ops[k]->text == "/") out += "qrv_div(";
    else if (c.ops[k]->text == "%") out += "qrv_mod(";
  }
  emitOperand(c.operands[first], false);
  for (size_t k = first; k < last; ++k) {
    const bool function = c.ops[k]->text == "/" || c.ops[k]->text == "%";
    out += function ? ", " : " " + c.ops[k]->text + " ";
    emitOperand(c.operands[k + 1], false);
    if (function) out += ')';
  }
}

// Writes a chain left to right with the meaning of T-SQL's operators: products first, then sums
// from left to right, where "+" joins two texts, adds two numbers, and otherwise is the layer's own
// function that decides per row. Runs of that "+" become one call with many arguments, and a sum
// is parenthesised only where SQLite's operator strengths would group it differently, so a long
// chain stays flat for SQLite's parser.
void Emitter::emitComposite(const Chain& c) {
  struct Term {
    size_t first, last;  // operand indices
    Type type;
    int strength;
  };
  std::vector<Term> terms;
  std::vector<const Token*> sumOps;
  terms.push_back({0, 0, operandType(c.operands[0]), kAtomic});
  for (size_t k = 0; k < c.ops.size(); ++k) {
    char op = c.ops[k]->text[0];
    if (op == '^') unsupported("operator ^");
    if (op == '*' || op == '/' || op == '%') {
      terms.back().last = k + 1;
      terms.back().type = Type::Number;
      terms.back().strength = kProduct;
      continue;
    }
    sumOps.push_back(c.ops[k]);
    terms.push_back({k + 1, k + 1, operandType(c.operands[k + 1]), kAtomic});
  }
  // Decide each sum operator's form and what must open before the first term.
  std::vector<std::string> openers, separators;
  bool openCall = false;
  size_t callArgs = 0;
  int weakest = terms[0].strength;
  Type acc = terms[0].type;
  for (size_t k = 0; k < sumOps.size(); ++k) {
    const std::string& op = sumOps[k]->text;
    Type r = terms[k + 1].type;
    std::string sep;
    if (op == "+" && !(acc == Type::Text && r == Type::Text) && !(acc == Type::Number && r == Type::Number)) {
      if (openCall && callArgs < kMaxFunctionArgs) {
        sep = ", ";
        ++callArgs;
      } else {
        sep = openCall ? "), " : ", ";
        openers.emplace_back("qrv_add(");
        openCall = true;
        callArgs = 2;
      }
      weakest = kAtomic;
      acc = Type::Unknown;
    } else {
      int strength = op == "+" ? (acc == Type::Text ? kConcat : kSum) : (op == "-" ? kSum : kBitwise);
      std::string written = strength == kConcat ? "||" : op;
      if (openCall) {
        sep = ")";
        openCall = false;
        weakest = kAtomic;
      }
      if (weakest < strength) {
        openers.emplace_back("(");
        sep += ") " + written + " ";
        weakest = strength;
      } else {
        sep += " " + written + " ";
        weakest = std::min(weakest, strength);
      }
      acc = strength == kConcat ? Type::Text : Type::Number;
    }
    separators.push_back(std::move(sep));
  }
  for (auto it = openers.rbegin(); it != openers.rend(); ++it) out += *it;
  emitTerm(c, terms[0].first, terms[0].last);
  for (size_t k = 0; k < sumOps.size(); ++k) {
    out += separators[k];
    emitTerm(c, terms[k + 1].first, terms[k + 1].last);
  }
  if (openCall) out += ')';
}

void Emitter::emitOperand(Range r, bool collate) {
  size_t i = r.b;
  while (isUnaryOperator(t_[i])) {
    out += t_[i].text;  // "- -1" must not read as a comment
    out += ' ';
    ++i;
  }
  const Token& k = t_[i];
  switch (k.kind) {
    case TokenKind::String:
      emitString(k);
      if (collate) (out += " COLLATE ") += kCollation;
      return;
    case TokenKind::Number:
      out += k.text;
      return;
    case TokenKind::Binary:
      emitBinary(k);
      return;
    case TokenKind::Param:
      emitParam(k);
      if (collate) (out += " COLLATE ") += kCollation;
      return;
    case TokenKind::Variable:
      if (!equalsNoCase(k.text, "@@SPID")) unsupported("variable " + k.text);
      out += "qrv_spid()";
      return;
    default:
      break;
  }
  if (isPunct(k, "(")) return emitGroup(i);
  if (isPunct(k, "*")) {
    out += '*';
    return;
  }
  if (isWord(k, "CASE")) {
    out += "CASE ";
    sequence(i + 1, closeOf(i));
    out += " END";
    return;
  }
  if (isWord(k, "NULL")) {
    out += "NULL";
    return;
  }
  if (isWord(k, "CURRENT_TIMESTAMP")) {
    (out += "qrv_now() COLLATE ") += kCollation;
    return;
  }
  if (isFunctionCall(i, r.e)) return emitFunction(i);
  if (k.kind == TokenKind::Word && refusedWords().count(upperAscii(k.text))) unsupported(upperAscii(k.text));
  if (emitName(i, r.e) != r.e) syntaxErrorNear(t_[r.e - 1]);
}

void Emitter::emitGroup(size_t open) {
  size_t close = closeOf(open);
  // Parentheses that hold nothing but another parenthesised group say nothing more.
  while (open + 1 < close && isPunct(t_[open + 1], "(") && closeOf(open + 1) == close - 1) {
    ++open;
    --close;
  }
  if (open + 1 == close) syntaxErrorNear(t_[close]);
  out += '(';
  sequence(open + 1, close);
  out += ')';
}

void Emitter::emitString(const Token& t) {
  if (std::memchr(t.raw.data(), '\0', t.raw.size()) == nullptr) {
    out += t.raw;
    return;
  }
  // SQLite's reader stops at a NUL character; such a value is written as the bytes it holds.
  static const char* digits = "0123456789ABCDEF";
  out += "CAST(X'";
  for (char ch : stringValue(t)) {
    auto b = static_cast<unsigned char>(ch);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  out += "' AS TEXT)";
}

void Emitter::emitBinary(const Token& t) {
  // 0x0A0B -> X'0A0B'; an odd number of digits has a leading zero, as SQL Server reads it.
  std::string_view hex = std::string_view(t.text).substr(2);
  out += "X'";
  if (hex.size() % 2) out += '0';
  out += hex;
  out += '\'';
}

void Emitter::emitParam(const Token& t) {
  if (!params_) unsupported("parameter :" + t.text + " here");
  std::string name = lowerAscii(t.text);
  size_t n = 0;
  while (n < params_->size() && (*params_)[n] != name) ++n;
  if (n == params_->size()) params_->push_back(std::move(name));
  out += '?';
  out += std::to_string(n + 1);
}

std::string Emitter::objectName(size_t& i, size_t e) const {
  std::vector<std::string> parts;
  for (;;) {
    if (i >= e || (t_[i].kind != TokenKind::Word && t_[i].kind != TokenKind::Name)) syntaxErrorNear(t_[i]);
    parts.push_back(t_[i++].text);
    if (i < e && isPunct(t_[i], ".")) {
      ++i;
      continue;
    }
    break;
  }
  if (parts.size() > 2) unsupported("three-part name " + parts[0] + "." + parts[1] + "." + parts[2]);
  if (parts.size() == 2 && !equalsNoCase(parts[0], "dbo")) unsupported("schema " + parts[0]);
  return parts.back();
}

// Writes the (qualified) name at `i`; returns the index after it.
size_t Emitter::emitName(size_t i, size_t e) {
  std::vector<std::string_view> parts{t_[i].text};
  bool star = false;
  size_t j = i + 1;
  while (j + 1 < e && isPunct(t_[j], ".")) {
    if (isPunct(t_[j + 1], "*")) {
      star = true;
      j += 2;
      break;
    }
    parts.push_back(t_[j + 1].text);
    j += 2;
  }
  if (parts.size() >= 2 && equalsNoCase(parts[0], "dbo")) {
    parts.erase(parts.begin());
  } else if (parts.size() >= 3 && equalsNoCase(parts[1], "dbo")) {
    std::string full;
    for (auto& p : parts) (full += (full.empty() ? "" : ".")) += p;
    unsupported("three-part name " + full);
  }
  size_t first = 0;
  if (parts.size() >= 2 && (equalsNoCase(parts[0], "INFORMATION_SCHEMA") || equalsNoCase(parts[0], "sys"))) {
    std::string view = catalogueView(parts[0], parts[1]);
    if (view.empty()) unsupported("catalogue view " + std::string(parts[0]) + "." + std::string(parts[1]));
    out += view;
    first = 2;
  }
  for (size_t p = first; p < parts.size(); ++p) {
    if (p > 0) out += '.';
    appendQuotedName(out, parts[p]);
  }
  if (star) out += ".*";
  return j;
}

void Emitter::checkTableHints(size_t open) const {
  for (size_t i = open + 1; i < closeOf(open); ++i) {
    const Token& k = t_[i];
    if (isPunct(k, ",")) continue;
    if (!(isWord(k, "NOLOCK") || isWord(k, "READUNCOMMITTED")))
      unsupported("table hint " + (isPunct(k, "(") ? std::string("(...)") : k.text));
  }
}

void requireArgs(const std::vector<Range>& args, size_t n, const std::string& name) {
  if (args.size() != n)
    throw SqlError("The " + name + " function requires " + std::to_string(n) + " argument(s).");
}

void Emitter::emitFunction(size_t nameIndex) {
  const Token& nameToken = t_[nameIndex];
  const std::string u = upperAscii(nameToken.text);
  const size_t open = nameIndex + 1, close = closeOf(open);
  if (refusedWords().count(u)) unsupported(u);
  if (u == "CAST") return emitCast(open);
  if (u == "CONVERT") return emitConvert(open);
  if (u == "COUNT" || u == "SUM" || u == "MAX" || u == "MIN" || u == "AVG" || u == "COUNT_BIG") {
    out += u == "COUNT_BIG" ? "COUNT" : u;
    out += '(';
    sequence(open + 1, close);  // keeps COUNT(*) and COUNT(DISTINCT x)
    out += ')';
    return;
  }
  std::vector<Range> args = splitList(open + 1, close);
  for (Range a : args)
    if (a.empty()) syntaxErrorNear(t_[a.b]);
  auto call = [&](std::string_view f, std::initializer_list<size_t> order, bool text) {
    out += f;
    out += '(';
    bool first = true;
    for (size_t a : order) {
      if (!first) out += ", ";
      first = false;
      sequence(args[a].b, args[a].e);
    }
    out += ')';
    if (text) (out += " COLLATE ") += kCollation;
  };
  auto all = [&] {
    std::vector<size_t> v;
    for (size_t a = 0; a < args.size(); ++a) v.push_back(a);
    return v;
  };
  auto callAll = [&](std::string_view f, bool text) {
    out += f;
    out += '(';
    for (size_t a : all()) {
      if (a) out += ", ";
      sequence(args[a].b, args[a].e);
    }
    out += ')';
    if (text) (out += " COLLATE ") += kCollation;
  };
  if (u == "SUBSTRING") {
    requireArgs(args, 3, "substring");
    return call("substr", {0, 1, 2}, true);
  }
  if (u == "LTRIM" || u == "RTRIM") {
    requireArgs(args, 1, lowerAscii(u));
    return call(lowerAscii(u), {0}, true);
  }
  if (u == "UPPER" || u == "LOWER") {
    requireArgs(args, 1, lowerAscii(u));
    return call(u == "UPPER" ? "qrv_upper" : "qrv_lower", {0}, true);
  }
  if (u == "REPLACE") {
    requireArgs(args, 3, "replace");
    return call("qrv_replace", {0, 1, 2}, true);
  }
  if (u == "LEN") {
    // LEN ignores trailing blanks.
    requireArgs(args, 1, "len");
    out += "length(";
    call("rtrim", {0}, false);
    out += ')';
    return;
  }
  if (u == "ISNULL") {
    requireArgs(args, 2, "isnull");
    return call("ifnull", {0, 1}, false);
  }
  if (u == "COALESCE" || u == "NULLIF" || u == "ABS") {
    if (u == "NULLIF") requireArgs(args, 2, "nullif");
    if (u == "ABS") requireArgs(args, 1, "abs");
    if (u == "COALESCE" && args.size() < 2) throw SqlError("The coalesce function requires 2 or more arguments.");
    return callAll(lowerAscii(u), false);
  }
  if (u == "ROUND") {
    if (args.size() != 2) unsupported("ROUND with " + std::to_string(args.size()) + " arguments");
    return call("round", {0, 1}, false);
  }
  if (u == "LEFT") {
    requireArgs(args, 2, "left");
    return call("qrv_left", {0, 1}, true);
  }
  if (u == "RIGHT") {
    requireArgs(args, 2, "right");
    return call("qrv_right", {0, 1}, true);
  }
  if (u == "CHARINDEX") {
    if (args.size() != 2) unsupported("CHARINDEX with a start position");
    return call("qrv_charindex", {0, 1}, false);
  }
  if (u == "GETDATE" || u == "CURRENT_TIMESTAMP") {
    requireArgs(args, 0, lowerAscii(u));
    (out += "qrv_now() COLLATE ") += kCollation;
    return;
  }
  // Catalogue look-ups are functions rather than subqueries: a subquery over the catalogue table
  // would capture unqualified arguments such as COL_NAME(object_id, column_id).
  if (u == "COL_NAME") {
    requireArgs(args, 2, "col_name");
    return call("qrv_col_name", {0, 1}, false);
  }
  if (u == "OBJECT_ID") {
    if (args.empty() || args.size() > 2) throw SqlError("The object_id function requires 1 to 2 arguments.");
    if (args.size() == 2) return call("qrv_object_id", {0, 1}, false);
    out += "qrv_object_id(";
    sequence(args[0].b, args[0].e);
    out += ", NULL)";
    return;
  }
  if (u == "OBJECT_NAME") {
    requireArgs(args, 1, "object_name");
    return call("qrv_object_name", {0}, false);
  }
  unsupported("function " + nameToken.text);
}

// The type token of CAST(expr AS type...): after the last AS at the group's own level; 0 when there
// is none.
size_t Emitter::castTypeIndex(size_t open) const {
  size_t as = 0;
  for (size_t i = open + 1; i < closeOf(open); i = (isPunct(t_[i], "(") || isWord(t_[i], "CASE")) ? closeOf(i) + 1 : i + 1)
    if (isWord(t_[i], "AS")) as = i;
  return as == 0 ? 0 : as + 1;
}

void Emitter::emitCast(size_t open) {
  // CAST(expr AS type[(n[, s])])
  const size_t close = closeOf(open);
  const size_t typeIndex = castTypeIndex(open);
  if (typeIndex == 0 || typeIndex == open + 2 || typeIndex >= close || t_[typeIndex].kind != TokenKind::Word)
    throw SqlError("Incorrect syntax near 'CAST'.");
  emitConversion({open + 1, typeIndex - 1}, typeIndex, close, "CAST");
}

void Emitter::emitConvert(size_t open) {
  // CONVERT(type[(n[, s])], expr): the same conversion as CAST; the style argument is not read.
  std::vector<Range> args = splitList(open + 1, closeOf(open));
  if (args.size() == 3) unsupported("CONVERT with a style");
  if (args.size() != 2 || args[0].empty() || args[1].empty() || t_[args[0].b].kind != TokenKind::Word)
    throw SqlError("Incorrect syntax near 'CONVERT'.");
  emitConversion(args[1], args[0].b, args[0].e, "CONVERT");
}

// Writes `expression` converted to the type written at tokens [typeIndex, typeEnd). Numbers convert
// as SQL Server converts them: text that is no number of the type and values outside its range
// fail with SQL Server's messages, where SQLite's own CAST would answer 0 or a clamped value.
void Emitter::emitConversion(Range expression, size_t typeIndex, size_t typeEnd, const char* function) {
  const std::string typeName = lowerAscii(t_[typeIndex].text);
  const TypeTraits* type = findType(typeName);
  if (!type) unsupported(std::string(function) + " to " + typeName);
  std::vector<std::string_view> typeArgs;
  if (typeIndex + 1 < typeEnd) {
    if (!isPunct(t_[typeIndex + 1], "(") || closeOf(typeIndex + 1) + 1 != typeEnd)
      unsupported(std::string(function) + " to " + typeName);
    for (Range a : splitList(typeIndex + 2, closeOf(typeIndex + 1))) {
      if (a.e != a.b + 1 || !(t_[a.b].kind == TokenKind::Number || isWord(t_[a.b], "max"))) syntaxErrorNear(t_[a.b]);
      if (t_[a.b].kind != TokenKind::Number && !type->allowsMax) syntaxErrorNear(t_[a.b]);
      typeArgs.push_back(t_[a.b].text);
    }
  }
  auto value = [&] { sequence(expression.b, expression.e); };
  switch (type->typeClass) {
    case TypeClass::Character: {
      // SQL Server's default length for CAST to a character type is 30.
      std::string n = "30";
      if (!typeArgs.empty()) n = equalsNoCase(typeArgs[0], "max") ? "-1" : std::string(typeArgs[0]);
      if (type->fixedLength) n = std::to_string(*type->fixedLength);
      out += "qrv_cast_text(";
      value();
      out += ", " + n + ") COLLATE ";
      out += kCollation;
      return;
    }
    case TypeClass::Integer:
    case TypeClass::Bit:
    case TypeClass::Float:
    case TypeClass::Money:
    case TypeClass::Decimal: {
      // qrv_cast(value, type, precision, scale, national): a N'...' literal is nvarchar in the
      // messages, other text varchar.
      std::string precision = "0", scale = "0";
      if (type->typeClass == TypeClass::Decimal) {
        if (!typeArgs.empty()) precision = std::string(typeArgs[0]);
        if (typeArgs.size() > 1) scale = std::string(typeArgs[1]);
      }
      const bool national = expression.e == expression.b + 1 && t_[expression.b].kind == TokenKind::String &&
                            t_[expression.b].national;
      out += "qrv_cast(";
      value();
      out += ", '";
      out += type->name;
      out += "', " + precision + ", " + scale + (national ? ", 1)" : ", 0)");
      return;
    }
    default:
      unsupported(std::string(function) + " to " + typeName);
  }
}

// ---- data changes ----

WriteSlot::Kind valueKind(const std::vector<Token>& t, Range v, bool& national) {
  national = false;
  size_t n = v.e - v.b;
  if (n == 1 && t[v.b].kind == TokenKind::String) {
    national = t[v.b].national;
    // A value holding a NUL character is written as bytes, and converted when it runs.
    if (std::memchr(t[v.b].raw.data(), '\0', t[v.b].raw.size())) return WriteSlot::Kind::Expression;
    return WriteSlot::Kind::Text;
  }
  if (n == 1 && t[v.b].kind == TokenKind::Number) return WriteSlot::Kind::Number;
  if (n == 2 && (isPunct(t[v.b], "-") || isPunct(t[v.b], "+")) && t[v.b + 1].kind == TokenKind::Number)
    return WriteSlot::Kind::Number;
  if (n == 1 && isWord(t[v.b], "NULL")) return WriteSlot::Kind::Null;
  return WriteSlot::Kind::Expression;
}

// INSERT [INTO] table [(columns)] VALUES (...)[, (...)] | SELECT ... | DEFAULT VALUES
void Emitter::insertStatement(size_t b, size_t e, WriteTarget& w) {
  size_t i = b + 1;
  if (i < e && isWord(t_[i], "INTO")) ++i;
  w.table = objectName(i, e);
  out += "INSERT INTO ";
  appendQuotedName(out, w.table);
  if (i < e && isWord(t_[i], "WITH") && i + 1 < e && isPunct(t_[i + 1], "(")) {
    checkTableHints(i + 1);
    i = closeOf(i + 1) + 1;
  }
  if (i < e && isPunct(t_[i], "(") && !(i + 1 < e && isWord(t_[i + 1], "SELECT"))) {
    out += " (";
    std::vector<Range> columns = splitList(i + 1, closeOf(i));
    w.columns.reserve(columns.size());
    w.slots.reserve(columns.size());
    for (Range c : columns) {
      if (c.e != c.b + 1 || (t_[c.b].kind != TokenKind::Word && t_[c.b].kind != TokenKind::Name) ||
          (t_[c.b].kind == TokenKind::Word && keywords().count(upperAscii(t_[c.b].text))))
        syntaxErrorNear(t_[c.b]);
      if (!w.columns.empty()) out += ", ";
      appendQuotedName(out, t_[c.b].text);
      w.columns.add(t_[c.b].text);
    }
    out += ')';
    i = closeOf(i) + 1;
  }
  if (i < e && isWord(t_[i], "VALUES")) {
    out += " VALUES ";
    ++i;
    for (;;) {
      if (i >= e || !isPunct(t_[i], "(")) syntaxErrorNear(t_[i]);
      std::vector<Range> values = splitList(i + 1, closeOf(i));
      if (!w.columns.empty() && values.size() > w.columns.size())
        throw SqlError("There are fewer columns in the INSERT statement than values specified in the VALUES clause. "
                       "The number of values in the VALUES clause must match the number of columns specified in the "
                       "INSERT statement.");
      if (!w.columns.empty() && values.size() < w.columns.size())
        throw SqlError("There are more columns in the INSERT statement than values specified in the VALUES clause. "
                       "The number of values in the VALUES clause must match the number of columns specified in the "
                       "INSERT statement.");
      out += '(';
      for (size_t v = 0; v < values.size(); ++v) {
        if (values[v].empty()) syntaxErrorNear(t_[values[v].b]);
        if (v) out += ", ";
        WriteSlot slot;
        if (v > 0xFFFF) unsupported("INSERT of more than 65535 values in a row");
        slot.offset = static_cast<std::uint32_t>(out.size());
        slot.column = static_cast<std::uint16_t>(v);
        slot.kind = valueKind(t_, values[v], slot.national);
        sequence(values[v].b, values[v].e);
        slot.length = static_cast<std::uint32_t>(out.size() - slot.offset);
        w.slots.push_back(slot);
      }
      out += ')';
      i = closeOf(i) + 1;
      if (i < e && isPunct(t_[i], ",")) {
        out += ", ";
        ++i;
        continue;
      }
      break;
    }
    if (i < e) syntaxErrorNear(t_[i]);
    return;
  }
  if (i < e && isWord(t_[i], "DEFAULT") && i + 1 < e && isWord(t_[i + 1], "VALUES") && i + 2 == e) {
    out += " DEFAULT VALUES";
    return;
  }
  if (i < e && (isWord(t_[i], "SELECT") || isPunct(t_[i], "("))) {
    // The rows of a query: stored with the column affinities, not converted value by value.
    out += ' ';
    sequence(i, e);
    return;
  }
  if (i < e && (isWord(t_[i], "EXEC") || isWord(t_[i], "EXECUTE"))) unsupported("INSERT ... EXEC");
  syntaxErrorNear(t_[i]);
}

// UPDATE table SET column = value, ... [FROM ...] [WHERE ...]
void Emitter::updateStatement(size_t b, size_t e, WriteTarget& w) {
  size_t i = b + 1;
  w.table = objectName(i, e);
  if (i < e && isWord(t_[i], "WITH") && i + 1 < e && isPunct(t_[i + 1], "(")) {
    checkTableHints(i + 1);
    i = closeOf(i + 1) + 1;
  }
  if (i >= e || !isWord(t_[i], "SET")) syntaxErrorNear(t_[i]);
  ++i;
  out += "UPDATE ";
  out += quoteName(w.table);
  out += " SET ";
  for (;;) {
    if (i < e && t_[i].kind == TokenKind::Variable) unsupported("variable " + t_[i].text);
    if (i >= e || (t_[i].kind != TokenKind::Word && t_[i].kind != TokenKind::Name)) syntaxErrorNear(t_[i]);
    // A column may be written with its table: T.[Column].
    size_t name = i;
    while (name + 2 < e && isPunct(t_[name + 1], ".") &&
           (t_[name + 2].kind == TokenKind::Word || t_[name + 2].kind == TokenKind::Name))
      name += 2;
    i = name + 1;
    if (i >= e || !isPunct(t_[i], "=")) {
      if (i < e && t_[i].kind == TokenKind::Punct && t_[i].text.size() == 2 && t_[i].text[1] == '=')
        unsupported("operator " + t_[i].text);
      syntaxErrorNear(t_[i]);
    }
    ++i;
    size_t valueEnd = itemEnd(i, e, true);
    if (valueEnd == i) syntaxErrorNear(t_[i]);
    appendQuotedName(out, t_[name].text);
    out += " = ";
    WriteSlot slot;
    if (w.columns.size() > 0xFFFF) unsupported("UPDATE of more than 65535 columns");
    slot.offset = static_cast<std::uint32_t>(out.size());
    slot.column = static_cast<std::uint16_t>(w.columns.size());
    slot.kind = valueKind(t_, {i, valueEnd}, slot.national);
    sequence(i, valueEnd);
    slot.length = static_cast<std::uint32_t>(out.size() - slot.offset);
    w.slots.push_back(slot);
    w.columns.add(t_[name].text);
    i = valueEnd;
    if (i < e && isPunct(t_[i], ",")) {
      out += ", ";
      ++i;
      continue;
    }
    break;
  }
  if (i < e) {
    out += ' ';
    sequence(i, e);
  }
}

}  // namespace

[[noreturn]] void unsupported(std::string_view construct) {
  throw SqlError("Unsupported T-SQL construct: " + std::string(construct));
}

[[noreturn]] void nestedTooDeeply() {
  throw SqlError(
      "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller "
      "queries.");
}

std::string catalogueView(std::string_view schema, std::string_view view) {
  static const char* informationSchema[] = {"TABLES", "COLUMNS"};
  static const char* sys[] = {"indexes", "index_columns", "tables", "objects", "columns"};
  if (equalsNoCase(schema, "INFORMATION_SCHEMA")) {
    for (const char* v : informationSchema)
      if (equalsNoCase(view, v)) return "qrv_is_" + lowerAscii(v);
  } else if (equalsNoCase(schema, "sys")) {
    for (const char* v : sys)
      if (equalsNoCase(view, v)) return "qrv_sys_" + lowerAscii(v);
  }
  return {};
}

const std::vector<std::string_view>& emittedFunctions() {
  static const std::vector<std::string_view> f = {
      "substr",        "length",       "rtrim",          "ltrim",         "qrv_upper",   "qrv_lower",
      "qrv_replace",   "ifnull",       "coalesce",       "nullif",        "abs",         "round",
      "qrv_left",      "qrv_right",    "qrv_charindex",  "count",         "sum",         "max",
      "min",           "avg",          "qrv_now",        "qrv_spid",      "qrv_add",     "qrv_cast_text",
      "qrv_col_name",  "qrv_object_id", "qrv_object_name", "qrv_store",   "like",
      "qrv_cast",      "qrv_div",      "qrv_mod",        "match"};
  return f;
}

SqlStep translateStatement(const std::vector<Token>& tokens, size_t begin, size_t end) {
  // SQLite reads no statement longer than a billion bytes; the layer's offsets stay well within.
  if (tokens[end - 1].end - tokens[begin].begin > 1000000000) throw SqlError("The statement is too long.");
  SqlStep step;
  Emitter e(tokens, begin, end, &step.params);
  e.out.reserve((tokens[end - 1].end - tokens[begin].begin) + 16);
  if (isWord(tokens[begin], "INSERT")) {
    auto w = std::make_unique<WriteTarget>();
    e.insertStatement(begin, end, *w);
    if (!w->slots.empty()) step.write = std::move(w);
  } else if (isWord(tokens[begin], "UPDATE")) {
    step.write = std::make_unique<WriteTarget>();
    e.updateStatement(begin, end, *step.write);
  } else {
    if (isWord(tokens[begin], "SELECT")) e.findContainsSearches(begin, end);
    e.sequence(begin, end);
  }
  step.sql = std::move(e.out);
  return step;
}

SqlStep translateCondition(const std::vector<Token>& tokens, size_t begin, size_t end) {
  SqlStep step;
  Emitter e(tokens, begin, end, &step.params);
  e.out = "SELECT CASE WHEN ";
  e.sequence(begin, end);
  e.out += " THEN 1 ELSE 0 END";
  step.sql = std::move(e.out);
  return step;
}

std::string translateExpression(const std::vector<Token>& tokens, size_t begin, size_t end) {
  Emitter e(tokens, begin, end, nullptr);
  e.sequence(begin, end);
  return std::move(e.out);
}

}  // namespace qrv::sql::tsql
