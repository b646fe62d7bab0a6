/*
 * Handles the rows of a technician's week beyond its own tasks. Rows are matched by weekRowKey
 * throughout: findWeekRow and addWeekRows use it to skip rows already present and keep the week's
 * order, and parseWeekRows to drop repeats. Starred rows round-trip through one session-file line
 * via weekRowsText and parseWeekRows, with percent escapes for the separators. The read functions
 * query SVMTimeSheet for the session's company and stock branch and turn result sets into WeekRow
 * or TimeSheetRow values; copiedCellTask turns a stored task into a new cell task through
 * newCellTask.
 */
#include "timesheet/week_rows.h"

#include <cmath>
#include <map>

#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"

namespace qrv {
namespace {

using sqltext::q;

// "%" itself is escaped too, so a field holding the text "%7C" reads back as that text and not as
// "|". Example: "a|b;c%" becomes "a%7Cb%3Bc%25".
std::string encodeField(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '%')
      out += "%25";
    else if (c == '|')
      out += "%7C";
    else if (c == ';')
      out += "%3B";
    else
      out += c;
  }
  return out;
}

// Any other escape, including a "%" with fewer than two characters after it, returns false and
// makes parseWeekRows drop the whole row.
bool decodeField(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const std::string code = text.substr(i + 1, 2);
    if (code == "25")
      out += '%';
    else if (code == "7C" || code == "7c")
      out += '|';
    else if (code == "3B" || code == "3b")
      out += ';';
    else
      return false;
    // Skips the two code characters; the loop's ++i then moves past the last of them.
    i += 2;
  }
  return true;
}

// Empty parts are kept: "a||b" gives three parts and "" gives one empty part, so field counts stay
// exact.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

// A linear scan that recomputes the key of every row on each call.
int findWeekRow(const Week& week, const WeekRow& row) {
  const std::string key = weekRowKey(row);
  for (std::size_t i = 0; i < week.rows.size(); ++i)
    if (weekRowKey(week.rows[i]) == key) return static_cast<int>(i);
  return -1;
}

// Only the identifying fields and the name are taken from each incoming row; its hours and task
// keys are not copied.
int addWeekRows(Week& week, const std::vector<WeekRow>& rows) {
  int added = 0;
  for (const WeekRow& row : rows) {
    if (findWeekRow(week, row) >= 0) continue;
    WeekRow empty;
    empty.account = row.account;
    empty.name = row.name;
    empty.billCode = row.billCode;
    empty.category = row.category;
    empty.lob = row.lob;
    empty.projCode = row.projCode;
    empty.jobNo = row.jobNo;
    const std::string key = weekRowKey(empty);
    auto at = week.rows.begin();
    while (at != week.rows.end() && weekRowKey(*at) < key) ++at;
    week.rows.insert(at, std::move(empty));
    ++added;
  }
  return added;
}

std::string weekRowCodes(const WeekRow& row) {
  std::string text;
  for (const std::string& code : {row.billCode, row.category, row.lob, row.projCode}) {
    const std::string trimmed = trimText(code);
    if (trimmed.empty()) continue;
    if (!text.empty()) text += " / ";
    text += trimmed;
  }
  // Codes "CONSULT", "", "SOFT", "" with job 12 give "CONSULT / SOFT / Job 12"; with no codes it
  // is "Job 12".
  if (row.jobNo != 0) text += (text.empty() ? "Job " : " / Job ") + std::to_string(row.jobNo);
  return text;
}

// ---- starred rows

std::string weekFavouritesKey(const Session& s) { return "TSH021-FAVOURITES-" + trimText(s.gUserCode); }

std::string weekRowsText(const std::vector<WeekRow>& rows) {
  std::string text;
  for (const WeekRow& row : rows) {
    if (!text.empty()) text += ";";
    // Fields are trimmed before writing, so leading and trailing blanks are not kept; the job is
    // written as plain digits.
    text += encodeField(trimText(row.account)) + "|" + encodeField(trimText(row.name)) + "|" +
            encodeField(trimText(row.billCode)) + "|" + encodeField(trimText(row.category)) + "|" +
            encodeField(trimText(row.lob)) + "|" + encodeField(trimText(row.projCode)) + "|" +
            std::to_string(row.jobNo);
  }
  return text;
}

std::vector<WeekRow> parseWeekRows(const std::string& text) {
  std::vector<WeekRow> rows;
  // A blank line yields no rows instead of one empty item.
  if (trimText(text).empty()) return rows;
  for (const std::string& item : split(text, ';')) {
    const std::vector<std::string> f = split(item, '|');
    // A count other than seven means the item is not a well-formed row; only that item is skipped,
    // not the whole line.
    if (f.size() != 7) continue;
    WeekRow row;
    if (!decodeField(f[0], row.account) || !decodeField(f[1], row.name) || !decodeField(f[2], row.billCode) ||
        !decodeField(f[3], row.category) || !decodeField(f[4], row.lob) || !decodeField(f[5], row.projCode))
      continue;
    if (trimText(row.account).empty()) continue;
    const std::string job = trimText(f[6]);
    // At most 18 digits keeps stoll within the int64 range; a blank, signed or non-numeric job
    // drops the row.
    if (job.empty() || job.size() > 18 || job.find_first_not_of("0123456789") != std::string::npos) continue;
    row.jobNo = std::stoll(job);
    // The same row twice (typed by hand into the file) shows once.
    bool seen = false;
    // Compared by weekRowKey, so two rows that differ only in case or trailing blanks count as the
    // same and the first is kept.
    for (const WeekRow& other : rows) seen = seen || weekRowKey(other) == weekRowKey(row);
    if (!seen) rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<WeekRow> readWeekFavourites(const Session& s, const std::function<std::string(const std::string&)>& read) {
  return parseWeekRows(read(weekFavouritesKey(s)));
}

void writeWeekFavourites(const Session& s, const std::vector<WeekRow>& rows,
                         const std::function<void(const std::string&, const std::string&)>& write) {
  write(weekFavouritesKey(s), weekRowsText(rows));
}

// ---- rows of the last weeks

std::string weekRowsStatement(const Session& s, const std::string& techCode, const std::string& fromDate,
                              const std::string& toDate) {
  // Grouped by the six key columns only; the names are not grouped but taken by MAX, so each row
  // gets a single name even when its tasks differ.
  std::string sql = "SELECT T.[Account], MAX(T.[Name]) AS [Name], MAX(D.[Name]) AS [DebtorName], T.[BillCode],";
  sql += " T.[Category], T.[LOB], T.[ProjCode], T.[JobNo]";
  sql += technicianTasksSource(s, techCode, fromDate, toDate);
  sql += "\n GROUP BY T.[Account], T.[BillCode], T.[Category], T.[LOB], T.[ProjCode], T.[JobNo]";
  sql += "\n ORDER BY T.[Account], T.[BillCode], T.[Category], T.[LOB], T.[ProjCode], T.[JobNo]";
  return sql;
}

std::vector<WeekRow> readRecentRows(AppContext& ctx, const std::string& techCode, const std::string& monday) {
  // Twenty-eight days back to the Sunday before: a monday of 2025/12/08 reads 2025/11/10 to
  // 2025/12/07.
  return readWeekRows(ctx, techCode, addDaysToDateText(monday, -28), addDaysToDateText(monday, -1));
}

std::vector<WeekRow> readLastWeekRows(AppContext& ctx, const std::string& techCode, const std::string& monday) {
  return readWeekRows(ctx, techCode, addDaysToDateText(monday, -7), addDaysToDateText(monday, -1));
}

std::vector<WeekRow> readWeekRows(AppContext& ctx, const std::string& techCode, const std::string& fromDate,
                                  const std::string& toDate) {
  std::vector<WeekRow> rows;
  auto rs = ctx.gData.query(weekRowsStatement(ctx.session, techCode, fromDate, toDate));
  while (rs->next()) {
    WeekRow row;
    row.account = rs->text("Account");
    // A NULL debtor name falls back to the largest task name of the group.
    row.name = rs->isNull("DebtorName") ? rs->text("Name") : rs->text("DebtorName");
    row.billCode = rs->text("BillCode");
    row.category = rs->text("Category");
    row.lob = rs->text("LOB");
    row.projCode = rs->text("ProjCode");
    row.jobNo = rs->integer("JobNo");
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string lastRowDescriptionStatement(const Session& s, const std::string& techCode, const WeekRow& row) {
  // A code that was never filled in may be NULL on file, where the row shows it empty.
  auto is = [](const char* column, const std::string& value) {
    // An empty code on the row matches both NULL and an empty text on file; JobNo 0 likewise
    // matches a NULL job.
    return std::string(" AND ISNULL([") + column + "], '') = " + q(value);
  };
  // Date then key descending picks the latest task, and of two on the same date the one with the
  // higher key.
  return "SELECT TOP 1 [Notes] FROM SVMTimeSheet WITH (NOLOCK) WHERE [CO] = " + q(s.gCO) + " AND [Branch] = " +
         q(s.gStkBranch) + " AND [TechCode] = " + q(techCode) + " AND [Account] = " + q(row.account) +
         is("BillCode", row.billCode) + is("Category", row.category) + is("LOB", row.lob) +
         is("ProjCode", row.projCode) + " AND ISNULL([JobNo], 0) = " + std::to_string(row.jobNo) +
         " ORDER BY [DateStarted] DESC, [RecID] DESC";
}

std::string lastRowDescription(AppContext& ctx, const std::string& techCode, const WeekRow& row) {
  auto rs = ctx.gData.query(lastRowDescriptionStatement(ctx.session, techCode, row));
  // No matching task gives empty text.
  return rs->next() ? rs->text("Notes") : std::string();
}

// ---- last week's tasks

std::string periodTasksStatement(const Session& s, const std::string& techCode, const std::string& fromDate,
                                 const std::string& toDate) {
  // Both dates are included, compared as text, with every column selected for readTimeSheetRow.
  return "SELECT * FROM SVMTimeSheet WITH (NOLOCK) WHERE [CO] = " + q(s.gCO) + " AND [Branch] = " + q(s.gStkBranch) +
         " AND [TechCode] = " + q(techCode) + " AND [DateStarted] >= " + q(fromDate) + " AND [DateStarted] <= " +
         q(toDate) + " ORDER BY [DateStarted], [RecID]";
}

std::vector<TimeSheetRow> readPeriodTasks(AppContext& ctx, const std::string& techCode, const std::string& fromDate,
                                          const std::string& toDate) {
  std::vector<TimeSheetRow> tasks;
  auto rs = ctx.gData.query(periodTasksStatement(ctx.session, techCode, fromDate, toDate));
  while (rs->next()) tasks.push_back(readTimeSheetRow(*rs));
  return tasks;
}

CellTask copiedCellTask(const TimeSheetRow& task, const std::string& techCode, const std::string& date) {
  WeekRow row;
  row.account = task.Account;
  row.name = task.Name;
  row.billCode = task.BillCode;
  row.category = task.Category;
  row.lob = task.LOB;
  row.projCode = task.ProjCode;
  row.jobNo = task.JobNo;
  // Hours become quarters by rounding: 1.5 gives 6 and 1.3 (5.2 quarters) gives 5.
  CellTask cell = newCellTask(row, techCode, date, static_cast<int>(std::lround(task.Hours * 4)), task.Notes);
  // These fields are not part of a WeekRow, so newCellTask cannot carry them; they are set on the
  // form afterwards.
  cell.form.ticketNo = task.TicketNo;
  cell.form.mondayTaskID = task.MondayTaskID;
  cell.form.contact = task.Contact;
  cell.form.contactPhone = task.Cellphone;
  return cell;
}

}  // namespace qrv
