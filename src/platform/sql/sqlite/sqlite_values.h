// Values written to number columns, converted as SQL Server converts them on write: quoted text
// into an int, bigint, float ... column becomes a number or fails the statement with SQL Server's
// message ('' stores 0 in int and float columns, '32.5' is no int, '1,5' is no float).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/sql/tsql_types.h"

namespace qrv::sql::sqlite {

// A column's type as the conversions need it.
struct ColumnType {
  const tsql::TypeTraits* type = nullptr;
  int precision = 0;  // decimal and numeric
  int scale = 0;
};

// What is stored: a whole number or a floating-point one.
using Stored = std::variant<std::int64_t, double>;

// Text written to the column; `national` when it is nvarchar (N'...'). Throws SqlError.
Stored convertText(std::string_view text, bool national, const ColumnType& column);
// A number written to the column (whole numbers of an int column are range-checked, fractions cut
// off as SQL Server does). Throws SqlError.
Stored convertNumber(const Stored& value, const ColumnType& column);
// A numeric literal as the lexer reads it ("12", "-3.5", "1e3"). Throws SqlError.
Stored convertLiteral(std::string_view literal, const ColumnType& column);

// The stored value as SQLite text.
std::string storedText(const Stored& value);

// Registers qrv_store(value, type, precision, scale), the run-time form of the conversions for
// values that are no literal (parameters, expressions), and qrv_cast(value, type, precision, scale,
// national), the same conversions for CAST and CONVERT to a number type. Throws SqlError when SQLite
// refuses one.
void registerStoreFunction(sqlite3* db);

}  // namespace qrv::sql::sqlite
