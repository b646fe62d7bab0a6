// The installation register as lists: customers, the servers of a customer with the users of their
// databases, the databases of a server and the companies inside a database. The statements that
// read them and the texts the lists show. Every read runs on the register connection (cfgData).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qrv {

// ---- Display values

// "A", "I", "S" as "Active", "InActive", "Suspended"; any other stored value unchanged.
std::string customerStatusText(std::string_view stored);
// "L", "C", "A" as "Local", "Cloud", "Azure"; any other stored value unchanged.
std::string serverTypeText(std::string_view stored);

// The entries of the server type list ("L - Local Server", ...); the code is the part before " - ".
const std::vector<std::string>& serverTypeEntries();
// The database locations, stored as they are shown ("LOCAL SERVER", ...).
const std::vector<std::string>& databaseLocations();

// ---- Customer list and its searches

enum class CustomerSearch { Name, Account };

// The label of the search panel: "Name" or "Quorvel Acc.No.".
std::string customerSearchLabel(CustomerSearch search);

// The condition a search adds to the customer list: the text trimmed and matched anywhere in the
// name or the suite account, ordered by that column. An empty text gives "" (every customer).
std::string customerSearchCondition(CustomerSearch search, std::string_view text);

// "SELECT * FROM CustMst " and the condition, or " ORDER BY Name " when there is none.
std::string customerListSql(std::string_view condition);

// ---- Servers and databases of a customer

// The servers of a customer in server order, each with FixedUsers: the sum of the fixed users of
// its databases (NULL for a server without databases).
std::string customerServersSql(int custId);

// The databases of a customer, only those of `serverId` when it is greater than 0.
std::string serverDatabasesSql(int custId, int serverId);

// ---- One row of a record window

std::string serverRecordSql(int recId);
std::string databaseRecordSql(int recId);
std::string companyRecordSql(int recId);

// The companies and branches registered inside one database, by company code.
std::string databaseCompaniesSql(int custId, int serverId, int dbId);

// ---- Read failures

// "SQL Error on Table: <table> :-", a carriage return and the database's message.
std::string tableReadErrorText(std::string_view table, std::string_view message);
// "SQL Error Reading : <table>", a carriage return and the database's message.
std::string listReadErrorText(std::string_view table, std::string_view message);

}  // namespace qrv
