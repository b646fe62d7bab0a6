// Building write statements as text: quoted literals, the statement buffer and the record stamp
// (DTODate, DTOTime, DTOUser, DTOMacID) that every written row carries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/context.h"

namespace qrv {

// The value as a quoted SQL literal: single quotes around it, embedded single quotes doubled.
std::string QuotedStr(std::string_view value);

// The short form of QuotedStr for sources that write statements out in full (`using sqltext::q;`):
// a text, or a whole number's digits, quoted.
namespace sqltext {
inline std::string q(const std::string& value) { return QuotedStr(value); }
inline std::string q(std::int64_t value) { return QuotedStr(std::to_string(value)); }
}  // namespace sqltext

// The quoted literals joined by ", "; an empty list gives "".
std::string QuotedStrArray(const std::vector<std::string>& values);

// Empties statement buffer 1.
void sfg_ClearSQL(Session& s);

// Appends statement + " ;" to buffer 1; mode "NEW" (any case) empties the buffer first.
bool sfg_AddSQL(Session& s, const std::string& statement, const std::string& mode);

// The database server's current date, yyyy/mm/dd, from the common connection. A database failure
// is shown in the error window and then rethrown.
std::string sfg_GetServerDate(AppContext& ctx);

// The server's date moved by `days`, as yyyy/mm/dd. Every call asks the server.
std::string sfg_Date(AppContext& ctx, int days);

// A date text in compact form yyyymmdd; an empty text takes the server's date.
std::string sfg_DTOS(AppContext& ctx, const std::string& date);

// The stamp values closing an INSERT's value list: 'date','time','user','computer')
std::string sfg_AddDTO(AppContext& ctx);

// The stamp assignments closing an UPDATE's SET list.
std::string sfg_UpdateDTO(AppContext& ctx);

}  // namespace qrv
