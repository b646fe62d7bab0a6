// The T-SQL data types the program declares and converts to, with what each reader of a type needs
// to know: the parser (which types take a length), the translator (CAST), the embedded backend's
// column declarations and value conversions, and its catalogue views (lengths and precisions as
// SQL Server reports them). One table, so that the readers cannot disagree.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qrv::sql::tsql {

enum class TypeClass {
  Character,  // char, varchar, text and their national forms
  Binary,     // binary, varbinary, image
  Integer,    // tinyint, smallint, int, bigint
  Bit,
  Decimal,    // decimal, numeric: precision and scale per column
  Money,      // money, smallmoney
  Float,      // float, real
  DateTime,   // kept as text in the program's formats
  Other,      // sql_variant, uniqueidentifier
};

// How the embedded database stores the type (its column affinity).
enum class Storage { Text, Integer, Real, Blob };

struct TypeTraits {
  std::string_view name;  // lower case, as recorded in the catalogue
  TypeClass typeClass = TypeClass::Other;
  bool sized = false;      // declared with (n) or (max); n is 1 when left out
  bool allowsMax = false;  // (max) is allowed
  bool national = false;   // two bytes a character
  bool precisionArgs = false;  // takes an optional (p[, s]) or (n) that the parser reads
  Storage storage = Storage::Text;
  std::optional<int> fixedLength;    // the declared length recorded for an unsized character or binary type
  int storageLength = 8;             // syscolumns.length of a type without a declared length
  std::optional<int> numericPrecision, numericRadix, numericScale, datetimePrecision;
  std::string_view characterSet;     // INFORMATION_SCHEMA.COLUMNS.CHARACTER_SET_NAME
  std::int64_t minValue = 0, maxValue = 0;  // Integer and Bit: the range a value must fit
};

// The traits of a type named without regard to case; nullptr when the type is unknown.
const TypeTraits* findType(std::string_view name);

// Every known type, in the table's order.
const std::vector<TypeTraits>& allTypes();

// Where the embedded database keeps a column of the type: decimal and numeric with scale 0 are
// whole numbers.
Storage storageOf(const TypeTraits& type, int scale);

// True for the types whose quoted values SQL Server converts to a number on write.
bool isNumeric(const TypeTraits& type);

}  // namespace qrv::sql::tsql
