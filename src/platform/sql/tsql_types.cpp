/*
 * Builds, on first use, the one table of T-SQL type traits. Small builders fill the fields shared
 * by each family (character, binary, integer, money and float, date and time), and buildTable
 * lists the types, then adds those whose traits fit no builder. allTypes keeps the result in a
 * function-local static that is never changed, so the pointers findType hands out stay valid for
 * the rest of the run. storageOf and isNumeric read only a type's class and storage fields.
 */
#include "platform/sql/tsql_types.h"

#include <limits>

#include "platform/text.h"

namespace qrv::sql::tsql {
namespace {

// Sets only the name and class; the other fields keep the struct's defaults: Text storage,
// storageLength 8, no precisions.
TypeTraits base(std::string_view name, TypeClass c) {
  TypeTraits t;
  t.name = name;
  t.typeClass = c;
  return t;
}

// `fixed` is the length recorded for an unsized type, and giving it makes storageLength 16 instead
// of 8: text gets fixedLength 2147483647 and storageLength 16.
TypeTraits character(std::string_view name, bool sized, bool allowsMax, bool national, std::optional<int> fixed) {
  TypeTraits t = base(name, TypeClass::Character);
  t.sized = sized;
  t.allowsMax = allowsMax;
  t.national = national;
  t.storage = Storage::Text;
  t.fixedLength = fixed;
  t.storageLength = fixed ? 16 : 8;
  t.characterSet = national ? "UNICODE" : "iso_1";
  return t;
}

TypeTraits binary(std::string_view name, bool sized, bool allowsMax, std::optional<int> fixed) {
  TypeTraits t = base(name, TypeClass::Binary);
  t.sized = sized;
  t.allowsMax = allowsMax;
  t.storage = Storage::Blob;
  t.fixedLength = fixed;
  t.storageLength = fixed ? 16 : 8;
  return t;
}

// Integers count precision in decimal digits with radix 10 and scale 0; min and max bound the
// values, 0 to 255 for tinyint.
TypeTraits integer(std::string_view name, int bytes, int precision, std::int64_t min, std::int64_t max) {
  TypeTraits t = base(name, TypeClass::Integer);
  t.storage = Storage::Integer;
  t.storageLength = bytes;
  t.numericPrecision = precision;
  t.numericRadix = 10;
  t.numericScale = 0;
  t.minValue = min;
  t.maxValue = max;
  return t;
}

// Serves money, with radix 10 and scale 4, and float and real, with radix 2 and no scale; both are
// stored as Real.
TypeTraits approximate(std::string_view name, TypeClass c, int bytes, int precision, int radix,
                       std::optional<int> scale) {
  TypeTraits t = base(name, c);
  t.storage = Storage::Real;
  t.storageLength = bytes;
  t.numericPrecision = precision;
  t.numericRadix = radix;
  t.numericScale = scale;
  return t;
}

// `precision` is the number of fractional-second digits recorded; precisionArgs says whether the
// parser reads a (n) after the name.
TypeTraits dateTime(std::string_view name, int precision, bool precisionArgs) {
  TypeTraits t = base(name, TypeClass::DateTime);
  t.storage = Storage::Text;
  t.datetimePrecision = precision;
  t.precisionArgs = precisionArgs;
  return t;
}

std::vector<TypeTraits> buildTable() {
  constexpr std::int64_t kBigMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kBigMax = std::numeric_limits<std::int64_t>::max();
  std::vector<TypeTraits> t = {
      character("char", true, false, false, std::nullopt),
      character("varchar", true, true, false, std::nullopt),
      character("nchar", true, false, true, std::nullopt),
      character("nvarchar", true, true, true, std::nullopt),
      character("text", false, false, false, 2147483647),
      character("ntext", false, false, true, 1073741823),
      binary("binary", true, false, std::nullopt),
      binary("varbinary", true, true, std::nullopt),
      binary("image", false, false, 2147483647),
      integer("tinyint", 1, 3, 0, 255),
      integer("smallint", 2, 5, -32768, 32767),
      integer("int", 4, 10, -2147483648LL, 2147483647LL),
      integer("bigint", 8, 19, kBigMin, kBigMax),
      approximate("money", TypeClass::Money, 8, 19, 10, 4),
      approximate("smallmoney", TypeClass::Money, 4, 10, 10, 4),
      approximate("float", TypeClass::Float, 8, 53, 2, std::nullopt),
      approximate("real", TypeClass::Float, 4, 24, 2, std::nullopt),
      dateTime("datetime", 3, false),
      dateTime("smalldatetime", 0, false),
      dateTime("date", 0, false),
      dateTime("time", 7, true),
      dateTime("datetime2", 7, true),
      dateTime("datetimeoffset", 7, true),
  };
  // sysname is nvarchar(128) under another name.
  TypeTraits sysname = character("sysname", false, false, true, std::nullopt);
  // Built unsized, then given the length of nvarchar(128): 128 characters and 256 bytes at two
  // bytes a character.
  sysname.fixedLength = 128;
  sysname.storageLength = 256;
  t.push_back(sysname);
  TypeTraits bit = base("bit", TypeClass::Bit);
  bit.storage = Storage::Integer;
  bit.storageLength = 1;
  bit.minValue = 0;
  bit.maxValue = 1;
  t.push_back(bit);
  // No precision or scale is fixed here, since each column declares its own; the Real storage is
  // overridden by storageOf when the scale is 0.
  for (std::string_view name : {"decimal", "numeric"}) {
    TypeTraits d = base(name, TypeClass::Decimal);
    d.precisionArgs = true;
    d.storage = Storage::Real;
    d.numericRadix = 10;
    t.push_back(d);
  }
  // float(n) takes a mantissa size that changes nothing the program can see.
  for (TypeTraits& x : t)
    if (x.name == "float") x.precisionArgs = true;
  TypeTraits uid = base("uniqueidentifier", TypeClass::Other);
  uid.storage = Storage::Text;
  t.push_back(uid);
  TypeTraits variant = base("sql_variant", TypeClass::Other);
  variant.storage = Storage::Blob;
  t.push_back(variant);
  return t;
}

}  // namespace

const std::vector<TypeTraits>& allTypes() {
  static const std::vector<TypeTraits> table = buildTable();
  return table;
}

// Linear scan of the 29 entries; names are unique, so the first case-insensitive match is the only
// one.
const TypeTraits* findType(std::string_view name) {
  for (const TypeTraits& t : allTypes())
    if (equalsNoCase(t.name, name)) return &t;
  return nullptr;
}

Storage storageOf(const TypeTraits& type, int scale) {
  // Only decimal and numeric depend on scale: decimal(10,0) is stored as Integer and decimal(10,2)
  // as Real; for every other class the scale is ignored.
  if (type.typeClass == TypeClass::Decimal) return scale == 0 ? Storage::Integer : Storage::Real;
  return type.storage;
}

bool isNumeric(const TypeTraits& type) {
  switch (type.typeClass) {
    case TypeClass::Integer:
    case TypeClass::Bit:
    case TypeClass::Decimal:
    case TypeClass::Money:
    case TypeClass::Float:
      return true;
    default:
      return false;
  }
}

}  // namespace qrv::sql::tsql
