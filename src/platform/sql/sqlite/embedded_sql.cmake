# The SQL files of the embedded backend (src/platform/sql/sqlite/*.sql) become data inside the core
# library, as byte arrays in a generated source, regenerated when a file changes.
file(GLOB QRV_SQLITE_SQL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/sql/sqlite/*.sql)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QRV_SQLITE_SQL_FILES})
set(QRV_SQLITE_SQL_ARRAYS "")
set(QRV_SQLITE_SQL_ENTRIES "")
set(QRV_SQLITE_SQL_INDEX 0)
foreach(f ${QRV_SQLITE_SQL_FILES})
  get_filename_component(QRV_SQLITE_SQL_NAME ${f} NAME)
  file(READ ${f} QRV_SQLITE_SQL_HEX HEX)
  string(REGEX REPLACE "(..)" "0x\\1," QRV_SQLITE_SQL_HEX "${QRV_SQLITE_SQL_HEX}")
  string(APPEND QRV_SQLITE_SQL_ARRAYS
         "const unsigned char sql${QRV_SQLITE_SQL_INDEX}[] = {${QRV_SQLITE_SQL_HEX}0};\n")
  string(APPEND QRV_SQLITE_SQL_ENTRIES
         "    {\"${QRV_SQLITE_SQL_NAME}\", {reinterpret_cast<const char*>(sql${QRV_SQLITE_SQL_INDEX}), sizeof(sql${QRV_SQLITE_SQL_INDEX}) - 1}},\n")
  math(EXPR QRV_SQLITE_SQL_INDEX "${QRV_SQLITE_SQL_INDEX} + 1")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/sqlite_embedded_sql.cpp @ONLY CONTENT
"// Generated from src/platform/sql/sqlite/*.sql by CMake. Do not edit.
#include <string_view>
#include <utility>
#include \"platform/sql/sqlite/sqlite_catalogue.h\"
namespace {
@QRV_SQLITE_SQL_ARRAYS@
const std::pair<std::string_view, std::string_view> kEmbeddedSqlFiles[] = {
@QRV_SQLITE_SQL_ENTRIES@    {\"\", {}}};
}  // namespace
namespace qrv::sql::sqlite {
std::string_view embeddedSql(std::string_view fileName) {
  for (const auto& f : kEmbeddedSqlFiles)
    if (!f.first.empty() && f.first == fileName) return f.second;
  return {};
}
}  // namespace qrv::sql::sqlite
")
target_sources(qrvcore PRIVATE ${CMAKE_BINARY_DIR}/generated/sqlite_embedded_sql.cpp)
