/*
 * Builds the column lists of the register's grids and turns a register result set into grid rows
 * that use them. Each list except the search hits ends with the hidden "RecID" key from rowKey;
 * the search hits end with a hidden "Hit" column instead. customerRows and serverRows wrap
 * ResultSetRows in DisplayRows, so the stored status and server type codes pass through
 * customerStatusText and serverTypeText on their way to the grid. databaseRows and companyRows
 * hand the stored values straight to ResultSetRows. Each row builder calls its own column
 * function, so the grid and its rows read the same fields.
 */
#include "register/register_columns.h"

#include "register/register_lists.h"

namespace qrv {
namespace {

// visible defaults to true; only hidden columns such as the row key pass false.
GridColumn column(const char* title, const char* field, ColumnKind kind, int width, bool visible = true) {
  GridColumn c;
  c.title = title;
  c.field = field;
  c.kind = kind;
  c.width = width;
  c.visible = visible;
  return c;
}

// The row key every register grid carries for its record window; never shown.
GridColumn rowKey() { return column("Rec ID", "RecID", ColumnKind::Integer, 60, false); }

}  // namespace

std::vector<GridColumn> customerColumns() {
  return {column("Status", "Status", ColumnKind::Text, 90), column("Customer ID.", "CustID", ColumnKind::Integer, 100),
          column("Name", "Name", ColumnKind::Text, 380), rowKey()};
}

std::vector<GridColumn> serverColumns() {
  return {column("Server I.D.", "ServerID", ColumnKind::Integer, 80),
          column("Server Description", "Description", ColumnKind::Text, 300),
          column("Server Type", "ServerType", ColumnKind::Text, 90),
          column("Databases", "DBCount", ColumnKind::Integer, 80),
          column("Users", "FixedUsers", ColumnKind::Integer, 70), rowKey()};
}

std::vector<GridColumn> databaseColumns() {
  return {column("Server ID", "ServerID", ColumnKind::Integer, 70),
          column("Customer No.", "CustNo", ColumnKind::Text, 100),
          column("Registered Name", "RegName", ColumnKind::Text, 200),
          column("Registered Location", "RegLocation", ColumnKind::Text, 160),
          column("DB Name", "DBName", ColumnKind::Text, 160),
          column("Users", "FixedUsers", ColumnKind::Integer, 60),
          column("Apps", "AppUsers", ColumnKind::Integer, 60),
          column("OTL", "OfflineTills", ColumnKind::Integer, 60), rowKey()};
}

std::vector<GridColumn> companyColumns() {
  return {column("Default", "Default", ColumnKind::Text, 60), column("Company", "CO", ColumnKind::Text, 90),
          column("Company Name", "COName", ColumnKind::Text, 220), column("Branch", "Branch", ColumnKind::Text, 90),
          column("Branch Name", "BRName", ColumnKind::Text, 220), rowKey()};
}

// A hit has no RecID of its own: the hidden "Hit" column, only 10 wide, holds its number instead.
std::vector<GridColumn> searchHitColumns() {
  return {column("Kind", "Kind", ColumnKind::Text, 80), column("Customer", "Customer", ColumnKind::Text, 200),
          column("Name", "Name", ColumnKind::Text, 220), column("Details", "Details", ColumnKind::Text, 280),
          column("Hit", "Hit", ColumnKind::Integer, 10, false)};
}

std::unique_ptr<GridRowSource> customerRows(std::unique_ptr<sql::ResultSet> results) {
  // The same column list goes to both ResultSetRows and DisplayRows, so both work on one set of
  // fields.
  const auto columns = customerColumns();
  // The display map is keyed by the field name: here "Status" is both the field and the title.
  return std::make_unique<DisplayRows>(std::make_unique<ResultSetRows>(std::move(results), columns), columns,
                                       std::vector<std::pair<std::string, DisplayRows::Display>>{
                                           {"Status", customerStatusText}});
}

std::unique_ptr<GridRowSource> serverRows(std::unique_ptr<sql::ResultSet> results) {
  const auto columns = serverColumns();
  // The key is the field "ServerType", not the title "Server Type", so a stored "L" shows as
  // "Local" and an unknown code shows unchanged.
  return std::make_unique<DisplayRows>(std::make_unique<ResultSetRows>(std::move(results), columns), columns,
                                       std::vector<std::pair<std::string, DisplayRows::Display>>{
                                           {"ServerType", serverTypeText}});
}

std::unique_ptr<GridRowSource> databaseRows(std::unique_ptr<sql::ResultSet> results) {
  // No display map: every field shows exactly what is stored.
  return std::make_unique<ResultSetRows>(std::move(results), databaseColumns());
}

std::unique_ptr<GridRowSource> companyRows(std::unique_ptr<sql::ResultSet> results) {
  return std::make_unique<ResultSetRows>(std::move(results), companyColumns());
}

}  // namespace qrv
