// The columns of the register's grids and the rows they show: stored codes (customer status,
// server type) turned into their display texts on the way from the result set to the grid.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/grid_columns.h"
#include "common/grid_rows.h"

namespace qrv {

// Customer list: "Status", "Customer ID.", "Name" (and the row key, not shown).
std::vector<GridColumn> customerColumns();
// Servers of a customer: "Server I.D.", "Server Description", "Server Type", "Databases", "Users".
std::vector<GridColumn> serverColumns();
// Databases: "Server ID", "Customer No.", "Registered Name", "Registered Location", "DB Name",
// "Users", "Apps", "OTL".
std::vector<GridColumn> databaseColumns();
// Companies of a database: "Default", "Company", "Company Name", "Branch", "Branch Name".
std::vector<GridColumn> companyColumns();
// Hits of the register's one search: "Kind", "Customer", "Name", "Details" (and the hit's number,
// not shown).
std::vector<GridColumn> searchHitColumns();

// The grid rows of a register read: the customer list shows status texts, the servers their type
// texts; the other lists show what is stored. A field the result set lacks throws sql::SqlError.
std::unique_ptr<GridRowSource> customerRows(std::unique_ptr<sql::ResultSet> results);
std::unique_ptr<GridRowSource> serverRows(std::unique_ptr<sql::ResultSet> results);
std::unique_ptr<GridRowSource> databaseRows(std::unique_ptr<sql::ResultSet> results);
std::unique_ptr<GridRowSource> companyRows(std::unique_ptr<sql::ResultSet> results);

}  // namespace qrv
