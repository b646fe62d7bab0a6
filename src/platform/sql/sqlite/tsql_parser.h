// Turns a T-SQL batch into a plan: splits it into statements (each ending with ";", or where
// IF/ELSE or the next data change begins), translates queries and data changes, and parses schema
// statements into commands for the schema store.
#pragma once

#include <memory>
#include <string_view>

#include "platform/sql/sqlite/tsql_plan.h"

namespace qrv::sql::tsql {

// Throws SqlError for syntax the layer does not know ("Unsupported T-SQL construct: ...").
std::unique_ptr<Plan> parseBatch(std::string_view batch);

}  // namespace qrv::sql::tsql
