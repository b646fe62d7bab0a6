/*
 * Reads a buffered column value as text, integer or floating point, treating any alternative other
 * than an integer, double or string as NULL. Text is trimmed and parsed with from_chars, and an
 * integer read falls back to the floating-point parse.
 */
#include "platform/sql/odbc/odbc_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace qrv::sql::odbc {
namespace {

// Only spaces and tabs are trimmed, so a newline makes the text no number.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// from_chars does not depend on the locale, so a decimal point always reads as one.
bool parseReal(std::string_view text, double& out) {
  text = trimmed(text);
  // from_chars refuses a leading '+', so "  +2.5 " reads as "2.5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be consumed: "12abc" fails and reads as 0.
  return ec == std::errc() && end == text.data() + text.size();
}

std::int64_t rounded(double d) {
  // NaN and infinities read as 0, since llround gives them no usable result.
  if (!std::isfinite(d)) return 0;
  return static_cast<std::int64_t>(std::llround(d));
}

}  // namespace

std::string valueText(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  return "";
}

std::int64_t valueInteger(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) return rounded(*d);
  if (const auto* s = std::get_if<std::string>(&value)) {
    std::string_view text = trimmed(*s);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t n = 0;
    // "3.7" stops at the '.', so it is parsed again as real and rounds to 4; llround takes "-2.5"
    // to -3.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) return n;
    double d = 0;
    return parseReal(*s, d) ? rounded(d) : 0;
  }
  return 0;
}

double valueReal(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* s = std::get_if<std::string>(&value)) {
    double d = 0;
    return parseReal(*s, d) ? d : 0.0;
  }
  return 0.0;
}

}  // namespace qrv::sql::odbc
