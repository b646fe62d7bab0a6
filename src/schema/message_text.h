// Filling the schema code's message patterns, which carry only %s.
#pragma once

#include <initializer_list>
#include <string>

namespace qrv::schema {

// The pattern with each %s replaced by the next value, in order; a %s beyond the values is kept.
std::string fillMessage(const char* pattern, std::initializer_list<std::string> values);

}  // namespace qrv::schema
