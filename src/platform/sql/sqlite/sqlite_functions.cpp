#include "platform/sql/sqlite/sqlite_functions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/clock.h"
#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_authorizer.h"
#include "platform/text.h"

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
  try {
    resultText(ctx, f->now ? f->now() : localTimestamp());
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);  // nothing may leave a SQLite callback
  }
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

// The running value of a sum: NULL, a text, a whole or a floating-point number.
struct Sum {
  int type = SQLITE_NULL;
  std::string text;
  sqlite3_int64 whole = 0;
  double real = 0;
};

std::string conversionFailure(std::string_view text, int otherType) {
  return "Conversion failed when converting the nvarchar value '" + std::string(text) + "' to data type " +
         (otherType == SQLITE_INTEGER ? "int" : "float") + ".";
}

// One step of SQL Server's "+": two texts join; otherwise both are numbers (a text operand is
// converted and fails when it is no number). Returns false with `error` set on a failure.
bool addStep(Sum& sum, sqlite3_value* next, std::string& error) {
  int tb = sqlite3_value_type(next);
  if (sum.type == SQLITE_NULL || tb == SQLITE_NULL) {
    sum.type = SQLITE_NULL;
    return true;
  }
  if (!isNumeric(sum.type) && !isNumeric(tb)) {
    sum.text += textOf(next);
    return true;
  }
  double a = 0, b = 0;
  bool intA = sum.type == SQLITE_INTEGER, intB = tb == SQLITE_INTEGER;
  if (sum.type == SQLITE_INTEGER) a = static_cast<double>(sum.whole);
  else if (sum.type == SQLITE_FLOAT) a = sum.real;
  else if (!parseNumber(sum.text, a, intA)) return error = conversionFailure(sum.text, tb), false;
  if (isNumeric(tb)) b = sqlite3_value_double(next);
  else if (!parseNumber(textOf(next), b, intB)) return error = conversionFailure(textOf(next), sum.type), false;
  if (intA && intB) {
    sqlite3_int64 x = sum.type == SQLITE_INTEGER ? sum.whole : static_cast<sqlite3_int64>(a);
    sqlite3_int64 y = tb == SQLITE_INTEGER ? sqlite3_value_int64(next) : static_cast<sqlite3_int64>(b);
    sum.whole = x + y;
    sum.type = SQLITE_INTEGER;
  } else {
    sum.real = a + b;
    sum.type = SQLITE_FLOAT;
  }
  return true;
}

// qrv_add(a, b, ...): SQL Server's "+" applied from left to right, decided per row from the
// values' storage classes. One call stands for a whole run of "+", so that a long sum does not
// nest deeper than SQLite's parser allows.
void addFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Sum sum;
  sum.type = sqlite3_value_type(argv[0]);
  if (sum.type == SQLITE_TEXT || sum.type == SQLITE_BLOB) {
    sum.text = std::string(textOf(argv[0]));
    sum.type = SQLITE_TEXT;
  } else if (sum.type == SQLITE_INTEGER) {
    sum.whole = sqlite3_value_int64(argv[0]);
  } else if (sum.type == SQLITE_FLOAT) {
    sum.real = sqlite3_value_double(argv[0]);
  }
  std::string error;
  for (int i = 1; i < argc; ++i) {
    if (!addStep(sum, argv[i], error)) {
      sqlite3_result_error(ctx, error.c_str(), -1);
      return;
    }
  }
  switch (sum.type) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: return sqlite3_result_int64(ctx, sum.whole);
    case SQLITE_FLOAT: return sqlite3_result_double(ctx, sum.real);
    default: return resultText(ctx, sum.text);
  }
}

// An operand of "/" or "%" as a number: whole or floating-point. Text converts as SQL Server
// converts a character operand (and fails when it is no number); NULL gives false with no error.
struct Operand {
  bool whole = true;
  sqlite3_int64 i = 0;
  double d = 0;
  double asDouble() const { return whole ? static_cast<double>(i) : d; }
  bool zero() const { return whole ? i == 0 : d == 0; }
};

bool readOperand(sqlite3_value* v, int otherType, Operand& out, std::string& error) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      out.i = sqlite3_value_int64(v);
      return true;
    case SQLITE_FLOAT:
      out.whole = false;
      out.d = sqlite3_value_double(v);
      return true;
    case SQLITE_TEXT: {
      double d = 0;
      bool integral = true;
      std::string_view text = textOf(v);
      if (!parseNumber(text, d, integral)) return error = conversionFailure(text, otherType), false;
      if (integral && std::fabs(d) < 9.2e18) {
        out.i = static_cast<sqlite3_int64>(std::strtoll(std::string(text).c_str(), nullptr, 10));
      } else {
        out.whole = false;
        out.d = d;
      }
      return true;
    }
    default:
      error = "Operand type clash: varbinary is incompatible with int";
      return false;
  }
}

// qrv_div(a, b) and qrv_mod(a, b): SQL Server's "/" and "%". Whole numbers divide to a whole number
// (cut towards zero) and the remainder takes the dividend's sign; a zero divisor fails the statement
// as on SQL Server, where SQLite's own operators answer NULL.
void divideFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const bool modulo = sqlite3_user_data(ctx) != nullptr;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  Operand a, b;
  std::string error;
  if (!readOperand(argv[0], sqlite3_value_type(argv[1]), a, error) ||
      !readOperand(argv[1], sqlite3_value_type(argv[0]), b, error))
    return sqlite3_result_error(ctx, error.c_str(), -1);
  if (b.zero()) return sqlite3_result_error(ctx, "Divide by zero error encountered.", -1);
  if (a.whole && b.whole) {
    if (b.i == -1) {
      // The one quotient that does not fit: the smallest whole number divided by -1.
      if (!modulo && a.i == std::numeric_limits<sqlite3_int64>::min())
        return sqlite3_result_error(ctx, "Arithmetic overflow error converting expression to data type bigint.", -1);
      return sqlite3_result_int64(ctx, modulo ? 0 : -a.i);
    }
    return sqlite3_result_int64(ctx, modulo ? a.i % b.i : a.i / b.i);
  }
  const double r = modulo ? std::fmod(a.asDouble(), b.asDouble()) : a.asDouble() / b.asDouble();
  if (!std::isfinite(r))
    return sqlite3_result_error(ctx, "Arithmetic overflow error converting expression to data type float.", -1);
  sqlite3_result_double(ctx, r);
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
  auto* f = static_cast<FunctionContext*>(sqlite3_user_data(ctx));
  Authorizer::Trusted trusted(*f->authorizer);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    return;
  }
  // A value that could not be bound would leave NULL in its place and find nothing without a word.
  for (int i = 0; i < argc; ++i)
    if (sqlite3_bind_value(st, i + 1, argv[i]) != SQLITE_OK) {
      sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
      sqlite3_finalize(st);
      return;
    }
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
  // Large and small magnitudes: SQL Server's float text form (1E+20), not C++'s 1e+20.
  std::string s = shortestDecimal(value);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

std::string localTimestamp() {
  LocalTime t = makeSystemClock()->now();
  return dateText(t.year, t.month, t.day) + " " + twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" +
         twoDigits(t.second);
}

void registerFunctions(sqlite3* db, FunctionContext* ctx) {
  const int clock = SQLITE_UTF8;
  const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  struct Function {
    const char* name;
    int args;
    int flags;
    void* data;
    void (*body)(sqlite3_context*, int, sqlite3_value**);
  };
  static int modulo = 1;  // qrv_mod's user data: any pointer that is not null
  const Function functions[] = {
      {"qrv_now", 0, clock, ctx, nowFunction},
      {"qrv_spid", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, ctx, spidFunction},
      {"qrv_add", -1, pure, nullptr, addFunction},
      {"qrv_cast_text", 2, pure, nullptr, castTextFunction},
      {"qrv_div", 2, pure, nullptr, divideFunction},
      {"qrv_mod", 2, pure, &modulo, divideFunction},
      {"qrv_object_part", 1, pure, nullptr, objectPartFunction},
      {"qrv_col_name", 2, SQLITE_UTF8, ctx, colNameFunction},
      {"qrv_object_name", 1, SQLITE_UTF8, ctx, objectNameFunction},
      {"qrv_object_id", 2, SQLITE_UTF8, ctx, objectIdFunction},
  };
  for (const Function& f : functions) {
    if (sqlite3_create_function(db, f.name, f.args, f.flags, f.data, f.body, nullptr, nullptr) != SQLITE_OK)
      throw SqlError(std::string("Could not register ") + f.name + ": " + sqlite3_errmsg(db));
  }
}

}  // namespace qrv::sql::sqlite
