// A program context with the tables of time logging on its main database (shaped by the table
// catalogue) and a small company of technicians, codes, debtors, contacts, jobs and time sheets.
// Company "01", branch "001" (also the stock and debtor branch), user "USR01" with technician "T01";
// the server's date is 2025/12/10.
#pragma once

#include <string>

#include "common/status_slots.h"
#include "support/app_fixture.h"

namespace qrv::test {

class TimesheetFixture : public AppFixture {
 public:
  TimesheetFixture();

  // Runs a statement on the main database.
  void run(const std::string& sql) { exec(ctx().gData, sql); }
  // The first column of the first row on the main database; "<none>" without a row.
  std::string value(const std::string& sql) { return scalar(ctx().gData, sql); }
  // Rows of a table on the main database.
  int count(const std::string& table, const std::string& where = "");

  // Adds a time sheet row of technician T01 and returns its RecID.
  std::int64_t addTimeSheet(const std::string& account, const std::string& dateStarted, double hours,
                            const std::string& notes, const std::string& techCode = "T01");
};

// What slot `slot` of a recording status bar (no button panels) shows now: "kind/message" while its
// panel is owner-drawn, "" after it was cleared or when it was never written.
std::string shownInSlot(const RecordingStatusBar& bar, const Session& s, int slot);

// Creates the tables of time logging (catalogue shapes) on a connection of the context.
void createTimesheetTables(DataModule& module);

}  // namespace qrv::test
