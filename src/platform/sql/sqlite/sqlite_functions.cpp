#include "platform/sql/sqlite/sqlite_functions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/clock.h"

namespace qrv::sql::sqlite {
namespace {

std::string_view textOf(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)))
           : std::string_view();
}

void resultText(sqlite3_context* ctx, std::string_view s) {
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void nowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* f = static_cast<FunctionContext*>(sqlite3_user_data(ctx));
  resultText(ctx, f->now ? f->now() : localTimestamp());
}

void spidFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_int64(ctx, static_cast<FunctionContext*>(sqlite3_user_data(ctx))->spid);
}

bool isNumeric(int type) { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }

// The text as a number, the way SQL Server converts a character operand of an arithmetic operator.
bool parseNumber(std::string_view s, double& out, bool& integral) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) {
    out = 0;  // SQL Server converts '' to 0
    integral = true;
    return true;
  }
  std::string copy(s);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  integral = copy.find_first_of(".eE") == std::string::npos;
  return true;
}

// SQL Server's "+": two texts join; otherwise the operands are numbers (a text operand is converted
// and fails when it is no number).
void plusFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  if (!isNumeric(ta) && !isNumeric(tb)) {
    std::string s(textOf(argv[0]));
    s += textOf(argv[1]);
    resultText(ctx, s);
    return;
  }
  double a = 0, b = 0;
  bool intA = ta == SQLITE_INTEGER, intB = tb == SQLITE_INTEGER;
  for (int i = 0; i < 2; ++i) {
    int t = i == 0 ? ta : tb;
    double& v = i == 0 ? a : b;
    bool& integral = i == 0 ? intA : intB;
    if (isNumeric(t)) {
      v = sqlite3_value_double(argv[i]);
      continue;
    }
    int otherType = i == 0 ? tb : ta;
    if (!parseNumber(textOf(argv[i]), v, integral)) {
      std::string m = "Conversion failed when converting the nvarchar value '" + std::string(textOf(argv[i])) +
                      "' to data type " + (otherType == SQLITE_INTEGER ? "int" : "float") + ".";
      sqlite3_result_error(ctx, m.c_str(), -1);
      return;
    }
  }
  if (intA && intB && ta != SQLITE_FLOAT && tb != SQLITE_FLOAT) {
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(a) + static_cast<sqlite3_int64>(b));
  } else {
    sqlite3_result_double(ctx, a + b);
  }
}

// CAST(x AS nvarchar(n)): numbers in SQL Server's text form, cut to n characters (-1: no limit).
void castTextFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int type = sqlite3_value_type(argv[0]);
  if (type == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string s = type == SQLITE_FLOAT ? formatReal(sqlite3_value_double(argv[0])) : std::string(textOf(argv[0]));
  long long n = sqlite3_value_int64(argv[1]);
  if (n >= 0) {
    // Count characters, not bytes: UTF-8 continuation bytes do not start a character.
    long long chars = 0;
    size_t i = 0;
    for (; i < s.size(); ++i) {
      if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
      if (chars == n) break;
      ++chars;
    }
    s.resize(i);
  }
  resultText(ctx, s);
}

// '[dbo].[name]', 'dbo.name' or 'name' -> name
void objectPartFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string_view s = textOf(argv[0]);
  std::string part;
  bool inBracket = false;
  for (char c : s) {
    if (inBracket) {
      if (c == ']') inBracket = false;
      else part += c;
    } else if (c == '[') {
      inBracket = true;
    } else if (c == '.') {
      part.clear();
    } else if (c != '"' && c != ' ') {
      part += c;
    }
  }
  resultText(ctx, part);
}

// Runs a one-value catalogue look-up on the function's own connection; NULL when nothing matches
// or one of the first `required` arguments is NULL.
void lookup(sqlite3_context* ctx, const char* sql, int argc, sqlite3_value** argv, int required) {
  for (int i = 0; i < required && i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      sqlite3_result_null(ctx);
      return;
    }
  sqlite3* db = sqlite3_context_db_handle(ctx);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    return;
  }
  for (int i = 0; i < argc; ++i) sqlite3_bind_value(st, i + 1, argv[i]);
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
  else if (rc == SQLITE_DONE) sqlite3_result_null(ctx);
  else sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
  sqlite3_finalize(st);
}

void colNameFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  lookup(ctx, "SELECT name FROM main.qrv_columns WHERE object_id = ?1 AND column_id = ?2", argc, argv, 2);
}

void objectNameFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  lookup(ctx, "SELECT name FROM main.qrv_objects WHERE object_id = ?1", argc, argv, 1);
}

// OBJECT_ID(name [, type]); the name may carry brackets and the dbo schema.
void objectIdFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  lookup(ctx,
         "SELECT object_id FROM main.qrv_objects WHERE name = qrv_object_part(?1) "
         "AND (?2 IS NULL OR type = rtrim(?2)) ORDER BY object_id LIMIT 1",
         argc, argv, 1);
}

}  // namespace

std::string formatReal(double value) {
  if (std::isnan(value) || std::isinf(value)) return std::to_string(value);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, r.ptr);
  // Large and small magnitudes: keep SQL Server's float text form (e.g. 1E+20), not C++'s 1e+20.
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

std::string localTimestamp() {
  LocalTime t = makeSystemClock()->now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

void registerFunctions(sqlite3* db, FunctionContext* ctx) {
  const int utf8 = SQLITE_UTF8;
  const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(db, "qrv_now", 0, utf8, ctx, nowFunction, nullptr, nullptr);
  sqlite3_create_function(db, "qrv_spid", 0, pure, ctx, spidFunction, nullptr, nullptr);
  sqlite3_create_function(db, "qrv_plus", 2, pure, nullptr, plusFunction, nullptr, nullptr);
  sqlite3_create_function(db, "qrv_cast_text", 2, pure, nullptr, castTextFunction, nullptr, nullptr);
  sqlite3_create_function(db, "qrv_object_part", 1, pure, nullptr, objectPartFunction, nullptr, nullptr);
  sqlite3_create_function(db, "qrv_col_name", 2, utf8, nullptr, colNameFunction, nullptr, nullptr);
  sqlite3_create_function(db, "qrv_object_name", 1, utf8, nullptr, objectNameFunction, nullptr, nullptr);
  sqlite3_create_function(db, "qrv_object_id", 2, utf8, nullptr, objectIdFunction, nullptr, nullptr);
}

}  // namespace qrv::sql::sqlite
