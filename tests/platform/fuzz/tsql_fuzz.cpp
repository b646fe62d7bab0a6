// libFuzzer target for the T-SQL front end: the lexer, the parser and the translator of the
// embedded backend, and the ODBC backend's parameter rewrite over the same lexer. Any input ends in
// a plan, a rewritten text or a SqlError; anything else (a crash, another exception, a sanitizer
// report, an input that takes too long or too much memory) is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sql/connection.h"
#include "platform/sql/odbc/odbc_parameters.h"
#include "platform/sql/sqlite/tsql_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    qrv::sql::tsql::parseBatch(text);
  } catch (const qrv::sql::SqlError&) {
  }
  try {
    qrv::sql::odbc::rewriteNamedParameters(text);
  } catch (const qrv::sql::SqlError&) {
  }
  return 0;
}
