/*
 * Builds SQL text for writes: quoted literals, the session's statement buffer gSQL, and the
 * four-value record stamp. Each stamp or date call queries the database server for the date, while
 * the time comes from the context clock.
 */
#include "data/sql_builder.h"

#include "data/modules.h"
#include "platform/text.h"
#include "session/error_window.h"

namespace qrv {

// Doubling each embedded quote keeps the value one literal: O'Neil becomes 'O''Neil'. The reserve
// covers a value without quotes, and each doubled quote may still grow the string.
std::string QuotedStr(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::string QuotedStrArray(const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += QuotedStr(values[i]);
  }
  return out;
}

void sfg_ClearSQL(Session& s) { s.gSQL.clear(); }

bool sfg_AddSQL(Session& s, const std::string& statement, const std::string& mode) {
  // Any other mode, including an empty one, appends to what is already queued.
  if (equalsNoCase(mode, "NEW")) s.gSQL.clear();
  s.gSQL.push_back(statement + " ;");
  return true;
}

std::string sfg_GetServerDate(AppContext& ctx) {
  std::string result = "Not Found";
  try {
    auto rs = ctx.cData.query("SELECT current_timestamp as SDate");
    if (rs->next()) {
      std::string stamp = rs->text("SDate");
      // Keeps the text before the first space, the date part of the timestamp; with no space, find
      // gives npos and the whole text is kept.
      result = stamp.substr(0, stamp.find(' '));
    }
  } catch (const sql::SqlError& e) {
    showSystemError(ctx, "999999", std::string("SQL Error on Table: XXXXX :-\r") + e.what(), kQueryUnit, "");
    throw;
  }
  return result;
}

std::string sfg_Date(AppContext& ctx, int days) { return addDaysToDateText(sfg_GetServerDate(ctx), days); }

std::string sfg_DTOS(AppContext& ctx, const std::string& date) {
  return dateTextToCompact(date.empty() ? sfg_Date(ctx, 0) : date);
}

std::string sfg_AddDTO(AppContext& ctx) {
  const Session& s = ctx.session;
  return QuotedStr(sfg_Date(ctx, 0)) + "," + QuotedStr(sfg_Time(ctx.clock)) + "," + QuotedStr(s.gUserCode) + "," +
         QuotedStr(s.gPCName) + ")";
}

std::string sfg_UpdateDTO(AppContext& ctx) {
  const Session& s = ctx.session;
  return "[DTODate]  = " + QuotedStr(sfg_Date(ctx, 0)) + "," + "[DTOTime]  = " + QuotedStr(sfg_Time(ctx.clock)) +
         "," + "[DTOUser]  = " + QuotedStr(s.gUserCode) + "," + "[DTOMacID] = " + QuotedStr(s.gPCName);
}

}  // namespace qrv
