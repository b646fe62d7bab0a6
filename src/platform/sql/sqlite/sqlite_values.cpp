/*
 * Converts a value into the storage form of a T-SQL column type and returns it as a Stored, which
 * the code reads as either an int64 or a double. convertText handles text, convertNumber handles
 * integers and doubles, and convertLiteral handles a numeric literal's text. Failures throw
 * SqlError worded as SQL Server words them. storeFunction exposes the same conversions to SQL as
 * qrv_store and qrv_cast by dispatching on SQLite's storage class and turning a SqlError into a
 * function error; registerStoreFunction must run on a connection before statements call them.
 * storedText writes a Stored back as text.
 */
#include "platform/sql/sqlite/sqlite_values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/sql/connection.h"
#include "platform/text.h"

namespace qrv::sql::sqlite {
namespace {

using tsql::TypeClass;

const char* textType(bool national) { return national ? "nvarchar" : "varchar"; }

std::string typeName(const ColumnType& c) { return std::string(c.type->name); }

// The message quotes the text as the caller gave it, untrimmed.
[[noreturn]] void conversionFailed(std::string_view text, bool national, const ColumnType& c) {
  throw SqlError(std::string("Conversion failed when converting the ") + textType(national) + " value '" +
                 std::string(text) + "' to data type " + typeName(c) + ".");
}

[[noreturn]] void overflow(const ColumnType& c) {
  throw SqlError("Arithmetic overflow error converting expression to data type " + typeName(c) + ".");
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [+-] digits, as SQL Server reads text for an integer column. `magnitude` saturates.
struct WholeNumber {
  // valid is set only when a sign is followed by at least one digit and nothing else: "-12" is
  // valid with magnitude 12, while "+", "" and "1a" are not; tooLarge stays set once a digit would
  // push past the uint64 maximum.
  bool valid = false;
  bool negative = false;
  bool tooLarge = false;
  std::uint64_t magnitude = 0;
};

WholeNumber parseWhole(std::string_view s) {
  WholeNumber w;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) w.negative = s[i++] == '-';
  if (i == s.size()) return w;
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) return w;
    std::uint64_t d = static_cast<std::uint64_t>(s[i] - '0');
    // magnitude * 10 + d fits in uint64 exactly when magnitude <= (max - d) / 10 under integer
    // division, so the check is made before the product could wrap.
    if (w.magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) w.tooLarge = true;
    else w.magnitude = w.magnitude * 10 + d;
  }
  w.valid = true;
  return w;
}

// [+-] (digits [. digits] | . digits) [e [+-] digits]
bool isDecimalText(std::string_view s, bool exponent) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (exponent && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

double toDouble(std::string_view s) {
  // strtod needs a NUL-terminated string, which a string_view does not promise.
  std::string copy(s);
  return std::strtod(copy.c_str(), nullptr);
}

bool fits(const WholeNumber& w, const tsql::TypeTraits& t) {
  if (w.tooLarge) return false;
  if (w.negative) {
    // The negative limit is computed as -(min + 1) + 1 so that INT64_MIN is never negated: a
    // minValue of -128 gives 127 + 1 = 128. A type whose minValue is 0 accepts only "-0".
    std::uint64_t limit = t.minValue == 0 ? 0 : static_cast<std::uint64_t>(-(t.minValue + 1)) + 1;
    return w.magnitude <= limit;
  }
  return w.magnitude <= static_cast<std::uint64_t>(t.maxValue);
}

std::int64_t valueOf(const WholeNumber& w) {
  if (!w.negative) return static_cast<std::int64_t>(w.magnitude);
  // A magnitude of 2^63 has no positive int64, so INT64_MIN is returned directly.
  if (w.magnitude == static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1)
    return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(w.magnitude);
}

[[noreturn]] void integerOverflow(std::string_view text, bool national, const ColumnType& c) {
  const std::string head = std::string("The conversion of the ") + textType(national) + " value '" + std::string(text);
  if (c.type->name == "int") throw SqlError(head + "' overflowed an int column.");
  if (c.type->name == "smallint") throw SqlError(head + "' overflowed an INT2 column. Use a larger integer column.");
  if (c.type->name == "tinyint") throw SqlError(head + "' overflowed an INT1 column. Use a larger integer column.");
  throw SqlError(std::string("Error converting data type ") + textType(national) + " to bigint.");
}

// Rounds decimal text ([+-] digits [. digits]) half away from zero to `scale` places, as SQL
// Server's exact arithmetic does; counts the whole digits kept.
std::string roundDecimalText(std::string_view s, int scale, int& wholeDigits) {
  // Worked example: "2.345" at scale 2 gives whole "2" and fraction "345"; the third fraction
  // digit '5' rounds up, so "234" becomes "235", the result is "2.35" and wholeDigits is 1.
  bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  size_t point = s.find('.');
  std::string whole(s.substr(0, point)), fraction(point == std::string_view::npos ? "" : s.substr(point + 1));
  if (whole.empty()) whole = "0";
  bool up = static_cast<int>(fraction.size()) > scale && fraction[static_cast<size_t>(scale)] >= '5';
  fraction.resize(static_cast<size_t>(scale), '0');
  std::string digits = whole + fraction;
  for (size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      up = false;
    }
  }
  // A carry out of every digit adds a new leading 1: "9.995" at scale 2 gives "999", which becomes
  // "000", then "1000", so the result is "10.00" with 2 whole digits.
  if (up) digits.insert(digits.begin(), '1');
  whole = digits.substr(0, digits.size() - static_cast<size_t>(scale));
  size_t firstDigit = whole.find_first_not_of('0');
  // Leading zeros are not counted, so "0.5" has 0 whole digits.
  wholeDigits = firstDigit == std::string::npos ? 0 : static_cast<int>(whole.size() - firstDigit);
  std::string out = (negative ? "-" : "") + whole;
  if (scale > 0) out += "." + digits.substr(whole.size());
  return out;
}

// The decimal text rounded to the column's scale; more whole digits than the column holds fail.
Stored decimalValue(std::string_view text, const ColumnType& c, const std::string& overflowMessage) {
  int whole = 0;
  std::string rounded = roundDecimalText(text, c.scale, whole);
  // A precision of 0 is read as 18.
  int precision = c.precision > 0 ? c.precision : 18;
  // For decimal(5,2), "1234.5" keeps 4 whole digits against 5 - 2 = 3 allowed and fails.
  if (whole > precision - c.scale) throw SqlError(overflowMessage);
  // At most 18 whole digits stay below 2^63, so a scale-0 value is stored exactly as an integer; a
  // value with a fraction or more digits becomes a double.
  if (c.scale == 0 && whole <= 18) return static_cast<std::int64_t>(std::strtoll(rounded.c_str(), nullptr, 10));
  return std::strtod(rounded.c_str(), nullptr);
}

// A real column holds single precision: larger magnitudes overflow it.
bool fitsReal(double v, const ColumnType& c) {
  // Only the type named "real" is limited to float's range; other float types take any finite
  // double.
  return c.type->name != "real" || std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

// A double in plain decimal digits, shortest form that reads back the same.
std::string fixedText(double v) {
  char buf[400];
  // With no precision given, to_chars writes the shortest digits that read back the same double.
  // The buffer has room for the fixed form of any finite double, whose longest forms run to a few
  // hundred characters.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

}  // namespace

Stored convertText(std::string_view text, bool national, const ColumnType& c) {
  std::string_view t = trimView(text);
  switch (c.type->typeClass) {
    case TypeClass::Integer: {
      // Empty or blank text reads as 0 for integer, bit, float and money columns, but it fails for
      // decimal because isDecimalText needs a digit.
      if (t.empty()) return std::int64_t{0};
      WholeNumber w = parseWhole(t);
      if (!w.valid) conversionFailed(text, national, c);
      if (!fits(w, *c.type)) integerOverflow(text, national, c);
      return valueOf(w);
    }
    case TypeClass::Bit: {
      if (t.empty() || equalsNoCase(t, "FALSE")) return std::int64_t{0};
      if (equalsNoCase(t, "TRUE")) return std::int64_t{1};
      WholeNumber w = parseWhole(t);
      if (!w.valid) conversionFailed(text, national, c);
      // Any nonzero number, including one too large for uint64 or a negative one such as "-5",
      // stores 1.
      return std::int64_t{w.magnitude != 0 || w.tooLarge ? 1 : 0};
    }
    case TypeClass::Float: {
      if (t.empty()) return 0.0;
      // Text that does not match becomes NaN, so a single finiteness check rejects it together
      // with the infinity that strtod returns for "1e999".
      double v = isDecimalText(t, true) ? toDouble(t) : NAN;
      if (!std::isfinite(v) || !fitsReal(v, c))
        throw SqlError(std::string("Error converting data type ") + textType(national) + " to " + typeName(c) + ".");
      return v;
    }
    case TypeClass::Decimal: {
      if (!isDecimalText(t, false))
        throw SqlError(std::string("Error converting data type ") + textType(national) + " to numeric.");
      return decimalValue(t, c,
                          std::string("Arithmetic overflow error converting ") + textType(national) +
                              " to data type numeric.");
    }
    case TypeClass::Money: {
      // Money reads a currency sign and digit-group commas.
      std::string cleaned;
      for (size_t i = 0; i < t.size(); ++i) {
        // Commas are dropped anywhere; a '$' is dropped only while no digit or point has been
        // kept, so "$1,234.50" becomes "1234.50" and "-$5" becomes "-5", but "5$" keeps the '$'
        // and fails.
        if (t[i] == ',' || (t[i] == '$' && cleaned.find_first_of("0123456789.") == std::string::npos)) continue;
        cleaned += t[i];
      }
      if (cleaned.empty()) return 0.0;
      if (!isDecimalText(cleaned, false))
        throw SqlError("Cannot convert a char value to money. The char value has incorrect syntax.");
      // Money is rounded to four decimal places before its range is checked.
      double v = std::round(toDouble(cleaned) * 10000.0) / 10000.0;
      if (std::fabs(v) > 922337203685477.5807) throw SqlError("Arithmetic overflow error converting expression to data type money.");
      return v;
    }
    default:
      throw SqlError("The layer does not convert text to data type " + typeName(c) + ".");
  }
}

Stored convertNumber(const Stored& value, const ColumnType& c) {
  const double asDouble =
      std::holds_alternative<double>(value) ? std::get<double>(value) : static_cast<double>(std::get<std::int64_t>(value));
  switch (c.type->typeClass) {
    case TypeClass::Integer: {
      std::int64_t whole;
      // An integer input keeps its exact value instead of passing through a double, which would
      // lose precision above 2^53.
      if (const auto* i = std::get_if<std::int64_t>(&value)) {
        whole = *i;
      } else {
        // Fractions are cut off, as SQL Server converts a number to an integer type.
        double cut = std::trunc(asDouble);
        // Accepts -2^63 up to but not including 2^63; a NaN fails every comparison and overflows
        // too. Truncation turns 3.9 into 3 and -3.9 into -3.
        if (!(cut >= -9223372036854775808.0 && cut < 9223372036854775808.0)) overflow(c);
        whole = static_cast<std::int64_t>(cut);
      }
      if (whole < c.type->minValue || whole > c.type->maxValue) overflow(c);
      return whole;
    }
    case TypeClass::Bit:
      return std::int64_t{asDouble != 0 ? 1 : 0};
    case TypeClass::Float:
      if (!std::isfinite(asDouble) || !fitsReal(asDouble, c)) overflow(c);
      return asDouble;
    case TypeClass::Decimal:
      if (!std::isfinite(asDouble)) overflow(c);
      // Rounding the double's shortest decimal text, not its binary value, makes 1.005 round to
      // 1.01 at scale 2.
      return decimalValue(fixedText(asDouble), c, "Arithmetic overflow error converting numeric to data type numeric.");
    case TypeClass::Money:
      return std::round(asDouble * 10000.0) / 10000.0;
    default:
      // Any other type class returns the value unchanged.
      return value;
  }
}

Stored convertLiteral(std::string_view literal, const ColumnType& c) {
  std::string compact;
  // Blanks inside the literal are dropped, so "- 5" reads as "-5".
  for (char ch : literal)
    if (ch != ' ') compact += ch;
  WholeNumber w = parseWhole(compact);
  // A whole literal that fits int64 takes the integer path; "9223372036854775808" does not fit, so
  // for a non-decimal column it goes through a double.
  if (w.valid && !w.tooLarge && w.magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return convertNumber(valueOf(w), c);
  // An exact literal keeps its digits for a decimal column (1.005 rounds to 1.01).
  if (c.type->typeClass == TypeClass::Decimal && isDecimalText(compact, false))
    return decimalValue(compact, c, "Arithmetic overflow error converting numeric to data type numeric.");
  return convertNumber(toDouble(compact), c);
}

std::string storedText(const Stored& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  // SQLite reads "1e+20" and "2"; a whole double stays REAL through the column's affinity.
  return shortestDecimal(std::get<double>(value));
}

namespace {

// qrv_store(value, type, precision, scale), and qrv_cast(value, type, precision, scale, national)
// for CAST and CONVERT: the same conversions, text named nvarchar in the messages when `national`.
void storeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // qrv_cast is the five-argument form; its fifth argument selects the nvarchar wording.
  const bool cast = argc == 5;
  int kind = sqlite3_value_type(argv[0]);
  // NULL converts to NULL for every type.
  if (kind == SQLITE_NULL) return sqlite3_result_null(ctx);
  const unsigned char* name = sqlite3_value_text(argv[1]);
  ColumnType c;
  c.type = name ? tsql::findType(reinterpret_cast<const char*>(name)) : nullptr;
  c.precision = sqlite3_value_int(argv[2]);
  c.scale = sqlite3_value_int(argv[3]);
  // A missing or unknown type name passes the value through unconverted.
  if (!c.type) return sqlite3_result_value(ctx, argv[0]);
  try {
    Stored out;
    // Integer, real and text storage classes each map to a converter; anything else is a blob and
    // fails, with wording that depends on whether the call is a cast or a store.
    if (kind == SQLITE_INTEGER) {
      out = convertNumber(static_cast<std::int64_t>(sqlite3_value_int64(argv[0])), c);
    } else if (kind == SQLITE_FLOAT) {
      out = convertNumber(sqlite3_value_double(argv[0]), c);
    } else if (kind == SQLITE_TEXT) {
      const unsigned char* p = sqlite3_value_text(argv[0]);
      out = convertText(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(argv[0]))),
                        cast && sqlite3_value_int(argv[4]) != 0, c);
    } else if (cast) {
      throw SqlError("Unsupported T-SQL construct: CAST of binary data to " + typeName(c));
    } else {
      throw SqlError("Implicit conversion from data type varbinary to " + typeName(c) +
                     " is not allowed. Use the CONVERT function to run this query.");
    }
    if (const auto* i = std::get_if<std::int64_t>(&out)) sqlite3_result_int64(ctx, *i);
    else sqlite3_result_double(ctx, std::get<double>(out));
  } catch (const SqlError& e) {
    // A length of -1 tells SQLite the message is NUL-terminated.
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (const std::bad_alloc&) {
    // Out of memory is reported through SQLite rather than letting the exception cross SQLite's C
    // frames.
    sqlite3_result_error_nomem(ctx);
  }
}

}  // namespace

void registerStoreFunction(sqlite3* db) {
  for (auto [name, args] : {std::pair{"qrv_store", 4}, std::pair{"qrv_cast", 5}}) {
    // Marking both functions deterministic and innocuous lets SQLite use them in schema
    // expressions such as CHECK constraints and indexes.
    int rc = sqlite3_create_function(db, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                     storeFunction, nullptr, nullptr);
    if (rc != SQLITE_OK) throw SqlError(std::string("Could not register ") + name + ": " + sqlite3_errmsg(db));
  }
}

}  // namespace qrv::sql::sqlite
