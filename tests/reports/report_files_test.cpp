// Saved reports, the days not fully logged, the rights check and the exported files read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/sql_builder.h"
#include "reports/days_logged.h"
#include "reports/report_export.h"
#include "reports/report_rights.h"
#include "reports/saved_reports.h"
#include "schema/catalogue.h"
#include "support/temp_dir.h"
#include "support/timesheet_fixture.h"

namespace qrv {
namespace {

using test::TimesheetFixture;

TEST(SavedReports, ChoicesSurviveTheSessionFileAndNamesStayInOrder) {
  // A map serves as the session file through the read and write callbacks; read gives an empty
  // string for a key never written.
  std::map<std::string, std::string> file;
  const SessionRead read = [&](const std::string& k) { return file.count(k) ? file[k] : std::string(); };
  const SessionWrite write = [&](const std::string& k, const std::string& v) { file[k] = v; };
  ReportChoice c;
  c.period = {PeriodKind::Custom, "2025/11/01", "2025/11/30", 0};
  c.first = Grouping::Technician;
  c.second = Grouping::Month;
  // The filter values contain semicolons and equals signs, which separate fields in the choice
  // text parsed further down, plus commas and percent signs, so saving must keep them intact.
  c.filter = {{"T01", "T;2"}, {"ACC,001", "100%=X"}, {"STD"}};
  c.rounding = {RoundingScope::PerGroup, RoundingMode::Down, 6};
  c.view = ReportView::DaysNotFullyLogged;
  // The name itself contains a semicolon and must still come back whole in the list of names.
  EXPECT_TRUE(saveReport(read, write, "Monthly; office", c));
  ReportChoice other;
  other.period.kind = PeriodKind::AccountingPeriod;
  other.period.ap = 12;
  EXPECT_TRUE(saveReport(read, write, "Billing", other));
  // A name of only blanks is refused.
  EXPECT_FALSE(saveReport(read, write, "   ", other));
  EXPECT_TRUE(saveReport(read, write, "Monthly; office", c));  // replaced, not listed twice
  // Names keep the order of their first save, and saving again under an existing name replaces its
  // choice in place.
  EXPECT_EQ(savedReportNames(read), (std::vector<std::string>{"Monthly; office", "Billing"}));

  const auto back = openSavedReport(read, "Monthly; office");
  ASSERT_TRUE(back);
  // choiceText compares the whole choice as text; the filter lists and the rounding step are then
  // checked one by one.
  EXPECT_EQ(choiceText(*back), choiceText(c));
  EXPECT_EQ(back->filter.accounts, c.filter.accounts);
  EXPECT_EQ(back->filter.techCodes, c.filter.techCodes);
  EXPECT_EQ(back->rounding.minutes, 6);
  EXPECT_EQ(openSavedReport(read, "Billing")->period.ap, 12);
  EXPECT_FALSE(openSavedReport(read, "Nothing"));

  // Deleting removes the name from the list and the choice itself, so opening it fails afterwards.
  deleteSavedReport(read, write, "Monthly; office");
  EXPECT_EQ(savedReportNames(read), (std::vector<std::string>{"Billing"}));
  EXPECT_FALSE(openSavedReport(read, "Monthly; office"));
  // Text that is not a saved report, and unknown values, fall back to the defaults.
  EXPECT_FALSE(choiceFromText("garbage"));
  const auto odd = choiceFromText("first=nonsense;minutes=7;second=customer");
  ASSERT_TRUE(odd);
  // first=nonsense falls back to the default first grouping, Customer; second then names the same
  // grouping and is dropped, and an unaccepted step of 7 gives the default 15.
  EXPECT_EQ(odd->first, Grouping::Customer);
  EXPECT_EQ(odd->second, Grouping::None);  // the same grouping twice is one grouping
  EXPECT_EQ(odd->rounding.minutes, 15);
}

class ReportDataTest : public ::testing::Test {
 protected:
  ReportDataTest() {
    // Creates the audit table from the catalogue's column list, so the rights check has a table to
    // write its over-ride rows to.
    f.run(schema::createTableText("SYSAudit", schema::suiteCatalogue().find("SYSAudit")->columns));
    // Four tasks go to T01, the default technician as the matrix rows show, and one goes to T02;
    // the Saturday task on 2025/12/06 falls after the request's last day.
    f.addTimeSheet("ACC001", "2025/12/01", 8, "full day");
    f.addTimeSheet("ACC001", "2025/12/02", 4, "half day");
    f.addTimeSheet("ACC002", "2025/12/02", 3.75, "most of the rest");
    f.addTimeSheet("ACC002", "2025/12/06", 2, "a Saturday");
    f.addTimeSheet("ACC002", "2025/12/03", 9, "long day", "T02");
  }
  // The request runs from Saturday 2025/11/29 to Friday 2025/12/05, so the weekend at its start
  // must not become columns.
  ReportRequest request() {
    ReportRequest r;
    r.co = "01";
    r.branch = "001";
    r.from = "2025/11/29";  // a Saturday
    r.to = "2025/12/05";
    return r;
  }
  TimesheetFixture f;
};

TEST_F(ReportDataTest, DaysNotFullyLoggedAgainstEachTechniciansTargets) {
  const auto techs = readReportTechnicians(f.ctx().gData.connection(), "01", "001");
  ASSERT_EQ(techs.size(), 2u);
  EXPECT_EQ(techs[0].userCode, "USR01");
  // The callback gives each user's week targets in quarter hours, Monday first; any other user
  // gets a default WeekTargets, which the T02 row shows is 8 hours a day.
  const auto matrix = readDaysLogged(f.ctx().gData.connection(), request(), techs, [](const std::string& user) {
    WeekTargets t;
    if (user == "USR01") t.quarters = {32, 30, 32, 32, 16, 0, 0};  // 7.5 on Tuesday, 4 on Friday
    return t;
  });
  // Only weekdays become columns; the Saturday and Sunday at the start of the period are left out.
  EXPECT_EQ(matrix.days, (std::vector<std::string>{"2025/12/01", "2025/12/02", "2025/12/03", "2025/12/04", "2025/12/05"}));
  ASSERT_EQ(matrix.rows.size(), 2u);
  const DaysLoggedRow& t01 = matrix.rows[0];
  EXPECT_EQ(t01.label, "T01 - Anna Tech");
  // Tuesday adds tasks for two customers: 4 + 3.75 = 7.75.
  EXPECT_EQ(t01.hours, (std::vector<double>{8, 7.75, 0, 0, 0}));
  EXPECT_FALSE(t01.isShort(0));
  EXPECT_FALSE(t01.isShort(1));  // 7.75 against 7.5
  EXPECT_TRUE(t01.isShort(2));
  EXPECT_EQ(t01.shortDays, 3);
  // Wednesday to Friday have nothing logged, so their whole targets count as short hours: 8 + 8 +
  // 4.
  EXPECT_DOUBLE_EQ(t01.shortHours, 8 + 8 + 4);
  // A technician with one long day and nothing else: the other days are short of the default 8.
  const DaysLoggedRow& t02 = matrix.rows[1];
  EXPECT_EQ(t02.shortDays, 4);
  // Wednesday's 9 hours exceed 8, so it is the one day that is not short.
  EXPECT_FALSE(t02.isShort(2));

  DaysLoggedSheet sheet(matrix);
  // Column 0 holds the label; each day's title gives the weekday and the day/month.
  EXPECT_EQ(sheet.sheetColumns()[1].title, "Mon 01/12");
  EXPECT_EQ(sheet.sheetRowCount(), 2);
  // Column 6 follows the label and the five day columns and holds the count of short days.
  EXPECT_EQ(std::get<std::int64_t>(sheet.sheetCell(0, 6)), 3);
}

// Own hours always; other technicians' with rule TSH 6 as every rule works, an over-ride that lets
// them through audited.
TEST_F(ReportDataTest, OtherTechniciansHoursNeedTheRuleOrAnOverRide) {
  // Each case gives the own technician, the technicians chosen, the access rule and the
  // supervisor's answers; an empty chosen list asks for every technician.
  const struct {
    const char* name;
    const char* own;
    std::vector<std::string> chosen;
    const char* rule;
    std::vector<bool> supervisor;
    bool allowed;
    bool accessWindow;
    int audits;
  } cases[] = {
      {"own only, no rule", "T01", {"T01"}, nullptr, {}, true, false, 0},
      {"all, no rule", "T01", {}, nullptr, {}, false, true, 0},
      {"another, rule N", "T01", {"T02"}, "N", {}, false, true, 0},
      {"own and another, rule Y", "T01", {"T01", "T02"}, "Y", {}, true, false, 0},
      {"all, over-ride granted", "T01", {}, "S", {true}, true, false, 1},
      {"all, over-ride refused", "T01", {}, "G", {false}, false, true, 0},
      {"no technician, own blank", "", {""}, nullptr, {}, false, true, 0},
  };
  // Rules, logged dialog calls and supervisor answers are reset for each case, and audit rows are
  // counted as a difference because they pile up across cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session& s = f.session();
    s.gAccessRules.clear();
    if (c.rule) s.gAccessRules.append({"TSH", 6, c.rule, "Report other technicians' hours"});
    f.dialogs().calls.clear();
    f.dialogs().supervisorAnswers = c.supervisor;
    const int before = f.count("SYSAudit");
    const ReportScope scope = checkReportScope(f.ctx(), c.own, c.chosen);
    EXPECT_EQ(scope.allowed, c.allowed);
    // A refusal always carries a message, and an allowed scope never does.
    EXPECT_EQ(scope.message.empty(), c.allowed);
    if (c.allowed) EXPECT_EQ(scope.techCodes.size(), c.chosen.size());
    // Each refusal shows the access window once; the cases with rule S and with rule G each prompt
    // a supervisor once, and only the granted prompt writes an audit row.
    EXPECT_EQ(f.dialogs().callsOf("access").size(), c.accessWindow ? 1u : 0u);
    EXPECT_EQ(f.dialogs().callsOf("supervisor").size(), c.supervisor.size());
    EXPECT_EQ(f.count("SYSAudit") - before, c.audits);
    if (c.audits) EXPECT_EQ(f.value("SELECT MAX(Description1) FROM SYSAudit"), "Time Report Over-Ride");
  }
}

// Runs a Python snippet on a file and gives what it prints.
std::string python(const std::string& script, const std::string& path) {
  // The snippet and the path are each wrapped in single quotes on the shell line, so the snippet
  // uses only double quotes; stderr is merged so that Python errors appear in the failure message.
  const std::string cmd = "/usr/bin/python3 -c '" + script + "' '" + path + "' 2>&1";
  std::string out;
  // If the process cannot start, the result is empty, and the checks below then fail with nothing
  // found.
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

TEST_F(ReportDataTest, ExportedWorkbookKeepsNumbersSubtotalsAndTheChart) {
  // Gives one task billing code AH, so the exported report holds more than one billing code.
  f.run("UPDATE SVMTimeSheet SET BillCode = 'AH' WHERE Notes = 'half day'");
  ReportRequest r = request();
  r.first = Grouping::Technician;
  r.second = Grouping::Customer;
  // Each task is rounded up to 30 minutes: 8, 4 and 9 stay as they are, and 3.75 becomes 4.
  r.rounding = {RoundingScope::PerTask, RoundingMode::Up, 30};
  const TimeReport report = runTimeReport(f.ctx().gData.connection(), r);
  ASSERT_FALSE(report.empty());
  test::TempDir dir;
  const std::string xlsx = (dir.path() / "report.xlsx").string();
  // The header lines written above the table; "From - To" is literal period text that is checked
  // on the way back.
  ReportHead head{"QUORVEL : Time Reports", "01 - Demo", "001 - Head Office", "From - To", groupingText(r),
                  filterText(r.filter), roundingText(r.rounding), "2025/12/10"};
  // An empty string means the file was written; otherwise the string gives the reason it was not.
  ASSERT_EQ(writeReportXlsx(report, head, xlsx), "");
  // openpyxl reads the workbook back and prints the subtotal and total rows with hours and rounded
  // hours, whether the hours cell holds a number, the chart count and the first eight cells of
  // column A, which hold the header lines.
  const std::string rows = python(
      "import sys, openpyxl\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "ws = wb[\"Time Report\"]\n"
      "for row in ws.iter_rows(values_only=True):\n"
      "    if row[1] in (\"Subtotal\",) or row[0] == \"Total\":\n"
      "        print(row[0], row[1], row[2], \"%.2f %.2f\" % (row[3], row[4]), isinstance(row[3], (int, float)))\n"
      "print(\"charts\", len(ws._charts))\n"
      "print([c.value for c in ws[\"A\"][:8]])\n",
      xlsx);
  // T01: 8 + 4 + 3.75 (rounded 8 + 4 + 4), T02: 9; numbers come back as numbers.
  EXPECT_NE(rows.find("T01 - Anna Tech Subtotal 3 15.75 16.00 True"), std::string::npos) << rows;
  EXPECT_NE(rows.find("T02 - Ben Tech Subtotal 1 9.00 9.00 True"), std::string::npos) << rows;
  // The total row's second cell is empty, so Python prints None for it.
  EXPECT_NE(rows.find("Total None 4 24.75 25.00 True"), std::string::npos) << rows;
  EXPECT_NE(rows.find("charts 1"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Period: From - To"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Company: 01 - Demo"), std::string::npos) << rows;

  const std::string csv = (dir.path() / "report.csv").string();
  ASSERT_EQ(writeReportCsv(report, csv), "");
  std::ifstream in(csv, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The CSV has an empty second column on the total row and writes 25 without decimals.
  EXPECT_NE(text.str().find("Total,,4,24.75,25"), std::string::npos) << text.str();
  // A folder that is not there: the reason, and no file.
  EXPECT_NE(writeReportXlsx(report, head, (dir.path() / "no" / "r.xlsx").string()), "");
}

}  // namespace
}  // namespace qrv
