#include "platform/sql/sqlite/tsql_translate.h"

#include <functional>
#include <set>

#include "platform/sql/connection.h"

namespace qrv::sql::tsql {
namespace {

// Words passed through as SQL keywords. Every other bare word is a name and is quoted, so a column
// called Status, Options or Version can never collide with a SQLite keyword.
const std::set<std::string>& keywords() {
  static const std::set<std::string> k = {
      "SELECT", "DISTINCT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "IS", "NULL", "LIKE",
      "ESCAPE", "BETWEEN", "EXISTS", "AS", "ON", "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "FULL",
      "CROSS", "GROUP", "BY", "ORDER", "HAVING", "ASC", "DESC", "UNION", "ALL", "EXCEPT",
      "INTERSECT", "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE", "WHEN", "THEN", "ELSE"};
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

enum class Type { Unknown, Text, Number };

struct Node {
  const Token* tok = nullptr;
  std::vector<Node> kids;
  bool group = false;
};

std::vector<Node> buildTree(const std::vector<Token>& t, size_t begin, size_t end) {
  std::vector<std::vector<Node>> stack(1);
  std::vector<const Token*> opens;
  for (size_t i = begin; i < end; ++i) {
    if (isPunct(t[i], "(")) {
      stack.emplace_back();
      opens.push_back(&t[i]);
    } else if (isPunct(t[i], ")")) {
      if (opens.empty()) throw SqlError("Incorrect syntax near ')'.");
      Node g;
      g.tok = opens.back();
      g.group = true;
      g.kids = std::move(stack.back());
      stack.pop_back();
      opens.pop_back();
      stack.back().push_back(std::move(g));
    } else {
      stack.back().push_back(Node{&t[i], {}, false});
    }
  }
  if (!opens.empty()) throw SqlError("Incorrect syntax near '('.");
  return std::move(stack.front());
}

struct Piece {
  enum Role { Operand, BinaryOp, UnaryOp, Other };
  std::string text;
  Role role = Other;
  Type type = Type::Unknown;
  bool literal = false;  // a text literal or parameter: compared, it takes SQL Server's case rule
};

bool isComparison(const Piece& p) {
  return p.role == Piece::Other && (p.text == "=" || p.text == "<>" || p.text == "!=" || p.text == "<" ||
                                    p.text == ">" || p.text == "<=" || p.text == ">=");
}

struct Translated {
  std::string text;
  Type type = Type::Unknown;  // known only when the whole sequence is one operand
};

bool isWordNode(const Node& n, std::string_view w) { return !n.group && isWord(*n.tok, w); }
bool isPunctNode(const Node& n, std::string_view p) { return !n.group && isPunct(*n.tok, p); }

std::vector<std::vector<Node>> splitArgs(const std::vector<Node>& kids) {
  std::vector<std::vector<Node>> args(1);
  for (const Node& k : kids) {
    if (isPunctNode(k, ","))
      args.emplace_back();
    else
      args.back().push_back(k);
  }
  if (args.size() == 1 && args[0].empty()) args.clear();
  return args;
}

bool isCharType(std::string_view t) {
  static const std::set<std::string> k = {"char", "nchar", "varchar", "nvarchar", "text", "ntext", "sysname"};
  return k.count(lower(t)) > 0;
}

class Emitter {
 public:
  Translated seq(const std::vector<Node>& nodes);

 private:
  Piece function(const std::string& name, const Node& group);
  Piece cast(const Node& group);
  Piece qualifiedName(const std::vector<Node>& nodes, size_t& i);
  void tableHints(const Node& group);
  static std::string fold(std::vector<Piece>& pieces, Type& singleType);
};

void requireArgs(const std::vector<std::vector<Node>>& args, size_t n, const std::string& name) {
  if (args.size() != n)
    throw SqlError("The " + name + " function requires " + std::to_string(n) + " argument(s).");
}

Piece Emitter::cast(const Node& group) {
  // CAST(expr AS type[(n[, s])])
  size_t as = group.kids.size();
  for (size_t i = 0; i < group.kids.size(); ++i)
    if (isWordNode(group.kids[i], "AS")) as = i;
  if (as == group.kids.size() || as + 1 >= group.kids.size() || group.kids[as + 1].group)
    throw SqlError("Incorrect syntax near 'CAST'.");
  std::vector<Node> exprNodes(group.kids.begin(), group.kids.begin() + static_cast<long>(as));
  std::string expr = seq(exprNodes).text;
  std::string type = lower(group.kids[as + 1].tok->text);
  std::vector<std::string> typeArgs;
  if (as + 2 < group.kids.size()) {
    const Node& g = group.kids[as + 2];
    if (!g.group || as + 3 != group.kids.size()) unsupported("CAST to " + type);
    for (const Node& k : g.kids)
      if (!isPunctNode(k, ",")) typeArgs.push_back(k.tok->text);
  }
  if (isCharType(type)) {
    // SQL Server's default length for CAST to a character type is 30.
    std::string n = "30";
    if (!typeArgs.empty()) n = equalsNoCase(typeArgs[0], "max") ? "-1" : typeArgs[0];
    return {"qrv_cast_text(" + expr + ", " + n + ")", Piece::Operand, Type::Text};
  }
  if (type == "int" || type == "smallint" || type == "tinyint" || type == "bigint" || type == "bit")
    return {"CAST(" + expr + " AS INTEGER)", Piece::Operand, Type::Number};
  if (type == "float" || type == "real" || type == "money" || type == "smallmoney")
    return {"CAST(" + expr + " AS REAL)", Piece::Operand, Type::Number};
  if (type == "decimal" || type == "numeric") {
    std::string scale = typeArgs.size() > 1 ? typeArgs[1] : "0";
    return {"round(CAST(" + expr + " AS REAL), " + scale + ")", Piece::Operand, Type::Number};
  }
  unsupported("CAST to " + type);
}

Piece Emitter::function(const std::string& name, const Node& group) {
  const std::string u = upper(name);
  if (u == "CAST") return cast(group);
  auto args = splitArgs(group.kids);
  std::vector<std::string> a;
  std::vector<Type> types;
  auto translateArgs = [&] {
    for (const auto& arg : args) {
      Translated t = seq(arg);
      a.push_back(t.text);
      types.push_back(t.type);
    }
  };
  auto joined = [&] {
    std::string s;
    for (size_t i = 0; i < a.size(); ++i) s += (i ? ", " : "") + a[i];
    return s;
  };
  if (u == "COUNT" || u == "SUM" || u == "MAX" || u == "MIN" || u == "AVG" || u == "COUNT_BIG") {
    std::string inner = seq(group.kids).text;  // keeps COUNT(*) and COUNT(DISTINCT x)
    std::string f = u == "COUNT_BIG" ? "COUNT" : u;
    return {f + "(" + inner + ")", Piece::Operand, u.rfind("COUNT", 0) == 0 ? Type::Number : Type::Unknown};
  }
  translateArgs();
  if (u == "SUBSTRING") {
    requireArgs(args, 3, "substring");
    return {"substr(" + joined() + ")", Piece::Operand, Type::Text};
  }
  if (u == "LTRIM" || u == "RTRIM" || u == "UPPER" || u == "LOWER" || u == "REPLACE") {
    return {lower(u) + "(" + joined() + ")", Piece::Operand, Type::Text};
  }
  if (u == "LEN") {
    // LEN ignores trailing blanks.
    requireArgs(args, 1, "len");
    return {"length(rtrim(" + a[0] + "))", Piece::Operand, Type::Number};
  }
  if (u == "ISNULL") {
    requireArgs(args, 2, "isnull");
    return {"ifnull(" + joined() + ")", Piece::Operand, types[0]};
  }
  if (u == "COALESCE" || u == "NULLIF" || u == "ABS") {
    return {lower(u) + "(" + joined() + ")", Piece::Operand, u == "ABS" ? Type::Number : Type::Unknown};
  }
  if (u == "ROUND") {
    if (args.size() != 2) unsupported("ROUND with " + std::to_string(args.size()) + " arguments");
    return {"round(" + joined() + ")", Piece::Operand, Type::Number};
  }
  if (u == "LEFT") {
    requireArgs(args, 2, "left");
    return {"substr(" + a[0] + ", 1, " + a[1] + ")", Piece::Operand, Type::Text};
  }
  if (u == "RIGHT") {
    requireArgs(args, 2, "right");
    return {"CASE WHEN (" + a[1] + ") > 0 THEN substr(" + a[0] + ", -(" + a[1] + ")) ELSE '' END",
            Piece::Operand, Type::Text};
  }
  if (u == "CHARINDEX") {
    if (args.size() != 2) unsupported("CHARINDEX with a start position");
    return {"instr(" + a[1] + ", " + a[0] + ")", Piece::Operand, Type::Number};
  }
  if (u == "GETDATE" || u == "CURRENT_TIMESTAMP") {
    requireArgs(args, 0, lower(u));
    return {"qrv_now()", Piece::Operand, Type::Text};
  }
  // Catalogue look-ups are functions rather than subqueries: a subquery over the catalogue table
  // would capture unqualified arguments such as COL_NAME(object_id, column_id).
  if (u == "COL_NAME") {
    requireArgs(args, 2, "col_name");
    return {"qrv_col_name(" + joined() + ")", Piece::Operand, Type::Text};
  }
  if (u == "OBJECT_ID") {
    if (args.empty() || args.size() > 2) throw SqlError("The object_id function requires 1 to 2 arguments.");
    return {"qrv_object_id(" + a[0] + ", " + (args.size() == 2 ? a[1] : "NULL") + ")", Piece::Operand, Type::Number};
  }
  if (u == "OBJECT_NAME") {
    requireArgs(args, 1, "object_name");
    return {"qrv_object_name(" + a[0] + ")", Piece::Operand, Type::Text};
  }
  unsupported("function " + name);
}

void Emitter::tableHints(const Node& group) {
  for (const Node& k : group.kids) {
    if (isPunctNode(k, ",")) continue;
    if (k.group || !(isWord(*k.tok, "NOLOCK") || isWord(*k.tok, "READUNCOMMITTED")))
      unsupported("table hint " + (k.group ? std::string("(...)") : k.tok->text));
  }
}

Piece Emitter::qualifiedName(const std::vector<Node>& nodes, size_t& i) {
  std::vector<std::string> parts{nodes[i].tok->text};
  bool star = false;
  while (i + 1 < nodes.size() && isPunctNode(nodes[i + 1], ".")) {
    if (i + 2 >= nodes.size() || nodes[i + 2].group) throw SqlError("Incorrect syntax near '.'.");
    const Token& next = *nodes[i + 2].tok;
    if (isPunct(next, "*")) {
      star = true;
      i += 2;
      break;
    }
    if (next.kind != TokenKind::Word && next.kind != TokenKind::Name)
      throw SqlError("Incorrect syntax near '" + next.text + "'.");
    parts.push_back(next.text);
    i += 2;
  }
  if (parts.size() >= 2 && equalsNoCase(parts[0], "dbo")) {
    parts.erase(parts.begin());
  } else if (parts.size() >= 3 && equalsNoCase(parts[1], "dbo")) {
    std::string full;
    for (auto& p : parts) full += (full.empty() ? "" : ".") + p;
    unsupported("three-part name " + full);
  }
  std::string text;
  size_t first = 0;
  if (parts.size() >= 2 && (equalsNoCase(parts[0], "INFORMATION_SCHEMA") || equalsNoCase(parts[0], "sys"))) {
    std::string view = catalogueView(parts[0], parts[1]);
    if (view.empty()) unsupported("catalogue view " + parts[0] + "." + parts[1]);
    text = view;
    first = 2;
  }
  for (size_t p = first; p < parts.size(); ++p) text += (text.empty() ? "" : ".") + quoteName(parts[p]);
  if (star) text += ".*";
  return {text, Piece::Operand, Type::Unknown};
}

Translated Emitter::seq(const std::vector<Node>& nodes) {
  std::vector<Piece> pieces;
  std::string limit;
  bool hasUnion = false;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& nd = nodes[i];
    bool afterOperand = !pieces.empty() && pieces.back().role == Piece::Operand;
    if (nd.group) {
      Translated inner = seq(nd.kids);
      pieces.push_back({"(" + inner.text + ")", Piece::Operand, inner.type});
      continue;
    }
    const Token& t = *nd.tok;
    bool nextIsGroup = i + 1 < nodes.size() && nodes[i + 1].group;
    switch (t.kind) {
      case TokenKind::String:
        pieces.push_back({std::string(t.raw), Piece::Operand, Type::Text, true});
        break;
      case TokenKind::Number:
        if (t.text.size() > 1 && (t.text[1] == 'x' || t.text[1] == 'X')) unsupported("binary literal " + t.text);
        pieces.push_back({t.text, Piece::Operand, Type::Number});
        break;
      case TokenKind::Param:
        pieces.push_back({":" + lower(t.text), Piece::Operand, Type::Unknown, true});
        break;
      case TokenKind::Variable:
        if (!equalsNoCase(t.text, "@@SPID")) unsupported("variable " + t.text);
        pieces.push_back({"qrv_spid()", Piece::Operand, Type::Number});
        break;
      case TokenKind::Name:
        pieces.push_back(qualifiedName(nodes, i));
        break;
      case TokenKind::Punct: {
        const std::string& p = t.text;
        if (p == ",") {
          pieces.push_back({",", Piece::Other});
        } else if (p == "*") {
          pieces.push_back(afterOperand ? Piece{"*", Piece::BinaryOp} : Piece{"*", Piece::Operand});
        } else if (p == "+" || p == "-") {
          pieces.push_back({p, afterOperand ? Piece::BinaryOp : Piece::UnaryOp});
        } else if (p == "/" || p == "%" || p == "&" || p == "|") {
          pieces.push_back({p, Piece::BinaryOp});
        } else if (p == "~") {
          pieces.push_back({p, Piece::UnaryOp});
        } else if (p == "=" || p == "<" || p == ">" || p == "<=" || p == ">=" || p == "<>" || p == "!=") {
          pieces.push_back({p, Piece::Other});
        } else {
          unsupported("operator " + p);
        }
        break;
      }
      case TokenKind::Word: {
        const std::string u = upper(t.text);
        if (u == "WITH") {
          if (!nextIsGroup) unsupported("WITH");
          tableHints(nodes[i + 1]);
          ++i;
        } else if (u == "TOP") {
          if (!limit.empty()) throw SqlError("Incorrect syntax near 'TOP'.");
          if (nextIsGroup) {
            limit = seq(nodes[i + 1].kids).text;
          } else if (i + 1 < nodes.size() && (nodes[i + 1].tok->kind == TokenKind::Number ||
                                              nodes[i + 1].tok->kind == TokenKind::Param)) {
            limit = nodes[i + 1].tok->kind == TokenKind::Param ? ":" + lower(nodes[i + 1].tok->text)
                                                               : nodes[i + 1].tok->text;
          } else {
            throw SqlError("Incorrect syntax near 'TOP'.");
          }
          ++i;
          if (i + 1 < nodes.size() && (isWordNode(nodes[i + 1], "PERCENT") || isWordNode(nodes[i + 1], "WITH")))
            unsupported("TOP ... " + nodes[i + 1].tok->text);
        } else if (u == "CASE") {
          size_t depth = 1, j = i + 1;
          for (; j < nodes.size(); ++j) {
            if (isWordNode(nodes[j], "CASE")) ++depth;
            if (isWordNode(nodes[j], "END") && --depth == 0) break;
          }
          if (j == nodes.size()) throw SqlError("Incorrect syntax near 'CASE'.");
          std::vector<Node> inner(nodes.begin() + static_cast<long>(i) + 1, nodes.begin() + static_cast<long>(j));
          pieces.push_back({"CASE " + seq(inner).text + " END", Piece::Operand, Type::Unknown});
          i = j;
        } else if (u == "CURRENT_TIMESTAMP") {
          pieces.push_back({"qrv_now()", Piece::Operand, Type::Text});
        } else if (u == "NULL") {
          pieces.push_back({"NULL", Piece::Operand, Type::Unknown});
        } else if (nextIsGroup && (u == "LEFT" || u == "RIGHT" || !keywords().count(u)) &&
                   !(i > 0 && isWordNode(nodes[i - 1], "INTO"))) {
          if (refusedWords().count(u)) unsupported(u);
          pieces.push_back(function(t.text, nodes[i + 1]));
          ++i;
        } else if (keywords().count(u)) {
          if (u == "UNION" || u == "EXCEPT" || u == "INTERSECT") hasUnion = true;
          pieces.push_back({u, Piece::Other});
          // T-SQL allows DELETE without FROM.
          if (u == "DELETE" && !(i + 1 < nodes.size() && isWordNode(nodes[i + 1], "FROM")))
            pieces.push_back({"FROM", Piece::Other});
        } else if (refusedWords().count(u)) {
          unsupported(u);
        } else {
          pieces.push_back(qualifiedName(nodes, i));
        }
        break;
      }
    }
  }
  Translated out;
  out.text = fold(pieces, out.type);
  if (!limit.empty()) {
    if (hasUnion) unsupported("TOP in a UNION");
    out.text += " LIMIT " + limit;
  }
  return out;
}

std::string Emitter::fold(std::vector<Piece>& p, Type& singleType) {
  const size_t n = p.size();
  std::function<bool(size_t)> startsOperand = [&](size_t i) {
    if (i >= n) return false;
    if (p[i].role == Piece::Operand) return true;
    return p[i].role == Piece::UnaryOp && startsOperand(i + 1);
  };
  // Reads one operand with its unary prefixes.
  auto readOperand = [&](size_t& i) {
    std::string prefix;
    bool numeric = false;
    while (p[i].role == Piece::UnaryOp) {
      prefix += p[i].text;
      numeric = true;
      ++i;
    }
    Piece out{prefix + p[i].text, Piece::Operand, numeric ? Type::Number : p[i].type};
    ++i;
    return out;
  };
  std::string text;
  size_t i = 0;
  size_t emitted = 0;
  singleType = Type::Unknown;
  while (i < n) {
    if (!startsOperand(i)) {
      text += (text.empty() ? "" : " ") + p[i].text;
      ++i;
      ++emitted;
      continue;
    }
    const size_t chainStart = i;
    std::vector<Piece> operands{readOperand(i)};
    std::vector<std::string> ops;
    while (i < n && p[i].role == Piece::BinaryOp && startsOperand(i + 1)) {
      ops.push_back(p[i].text);
      ++i;
      operands.push_back(readOperand(i));
    }
    if (i < n && p[i].role == Piece::BinaryOp) throw SqlError("Incorrect syntax near '" + p[i].text + "'.");
    Piece result = operands[0];
    if (ops.empty() && p[chainStart].literal &&
        ((chainStart > 0 && isComparison(p[chainStart - 1])) || (i < n && isComparison(p[i])))) {
      // A value compared with an expression (LTRIM(NAME) = 'x') has no column collation to
      // inherit; text compares without regard to case on SQL Server, so say so.
      result.text += " COLLATE NOCASE";
    }
    if (!ops.empty()) {
      // Multiplicative operators bind first.
      std::vector<Piece> terms{operands[0]};
      std::vector<std::string> addOps;
      for (size_t k = 0; k < ops.size(); ++k) {
        if (ops[k] == "*" || ops[k] == "/" || ops[k] == "%") {
          terms.back() = {"(" + terms.back().text + " " + ops[k] + " " + operands[k + 1].text + ")",
                          Piece::Operand, Type::Number};
        } else {
          addOps.push_back(ops[k]);
          terms.push_back(operands[k + 1]);
        }
      }
      result = terms[0];
      for (size_t k = 0; k < addOps.size(); ++k) {
        const Piece& r = terms[k + 1];
        if (addOps[k] != "+") {
          result = {"(" + result.text + " " + addOps[k] + " " + r.text + ")", Piece::Operand, Type::Number};
        } else if (result.type == Type::Text && r.type == Type::Text) {
          result = {"(" + result.text + " || " + r.text + ")", Piece::Operand, Type::Text};
        } else if (result.type == Type::Number && r.type == Type::Number) {
          result = {"(" + result.text + " + " + r.text + ")", Piece::Operand, Type::Number};
        } else {
          // Decided per row from the values' storage classes: text + text joins, otherwise adds.
          result = {"qrv_plus(" + result.text + ", " + r.text + ")", Piece::Operand, Type::Unknown};
        }
      }
    }
    text += (text.empty() ? "" : " ") + result.text;
    ++emitted;
    singleType = result.type;
  }
  if (emitted != 1) singleType = Type::Unknown;
  return text;
}

}  // namespace

[[noreturn]] void unsupported(std::string_view construct) {
  throw SqlError("Unsupported T-SQL construct: " + std::string(construct));
}

std::string catalogueView(std::string_view schema, std::string_view view) {
  static const char* informationSchema[] = {"TABLES", "COLUMNS"};
  static const char* sys[] = {"indexes", "index_columns", "tables", "objects", "columns"};
  if (equalsNoCase(schema, "INFORMATION_SCHEMA")) {
    for (const char* v : informationSchema)
      if (equalsNoCase(view, v)) return "qrv_is_" + lower(v);
  } else if (equalsNoCase(schema, "sys")) {
    for (const char* v : sys)
      if (equalsNoCase(view, v)) return "qrv_sys_" + lower(v);
  }
  return {};
}

std::string translateTokens(const std::vector<Token>& tokens, size_t begin, size_t end) {
  std::vector<Node> tree = buildTree(tokens, begin, end);
  Emitter e;
  return e.seq(tree).text;
}

}  // namespace qrv::sql::tsql
