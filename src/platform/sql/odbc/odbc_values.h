// How a buffered column value reads as text, integer or floating point.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sql/connection.h"

namespace qrv::sql::odbc {

// NULL reads as "", a floating-point value with up to 15 significant digits ("0.3", not
// "0.30000000000000004").
std::string valueText(const Value& value);
// NULL and a text that is no number read as 0; a fraction rounds to the nearest integer.
std::int64_t valueInteger(const Value& value);
// NULL and a text that is no number read as 0.0.
double valueReal(const Value& value);

}  // namespace qrv::sql::odbc
