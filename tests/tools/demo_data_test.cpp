// The demo workspace as its user meets it: signed in through the program's own sign-in in either
// branch, every record a window shows passes the checks that window makes before it saves, each
// branch has what a task needs, the demo user's grid holds a week of tasks, and a task can be logged
// through the save path in both branches.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/signin.h"
#include "app/startup.h"
#include "common/helpers.h"
#include "common/lookups.h"
#include "common/status_slots.h"
#include "data/app_context.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "messaging/phone_number.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "session/dialog_port.h"
#include "support/demo_workspace.h"
#include "support/temp_dir.h"
#include "support/timesheet_fixture.h"
#include "timesheet/debtor_contacts.h"
#include "timesheet/debtor_lookup.h"
#include "timesheet/task_checks.h"
#include "timesheet/time_sheet.h"

namespace qrv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The program signed in on the demo workspace as DEMO / DEMO in company QRV and `branch`.
class SignedIn {
 public:
  SignedIn(const fs::path& workspace, const std::string& branch) : clock_(makeSystemClock()) {
    ctx_ = std::make_unique<OwningAppContext>(dialogs_, *clock_);
    const std::string dir = workspace.string() + "/";
    ctx_->systemRoot = dir;
    sfg_InitGlobalVars(*ctx_, ProgramLocation{dir, "qrvTSH"});
    std::string problem;
    if (!sfg_ReadSysReg(*ctx_, &problem)) throw std::runtime_error(problem);
    ctx_->cData.ConnectDB_Common();
    SysLogIn login(*ctx_);
    signedIn_ = login.sli_LogIn("DEMO", "DEMO", 1, "QRV", branch);
    error_ = ctx_->session.gErrorMsg;
  }
  bool ok() const { return signedIn_; }
  const std::string& error() const { return error_; }
  AppContext& ctx() { return *ctx_; }
  Session& session() { return ctx_->session; }
  RecordingDialogPort& dialogs() { return dialogs_; }
  std::string today() const {
    const LocalTime t = clock_->now();
    return dateText(t.year, t.month, t.day);
  }

 private:
  RecordingDialogPort dialogs_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<OwningAppContext> ctx_;
  bool signedIn_ = false;
  std::string error_;
};

// Every row of a statement on the main database, as column name -> text.
using Row = std::map<std::string, std::string>;
std::vector<Row> rowsOf(AppContext& ctx, const std::string& sql, const std::vector<std::string>& columns) {
  std::vector<Row> rows;
  auto rs = ctx.gData.query(sql);
  while (rs->next()) {
    Row row;
    for (const std::string& c : columns) row[c] = rs->isNull(c) ? std::string() : rs->text(c);
    rows.push_back(row);
  }
  return rows;
}

// The entry of a single-column list whose code part is `code`; empty when none.
std::string entryOf(const std::vector<std::string>& entries, const std::string& code) {
  const int i = sfg_FindComboIndex(code, entries, true);
  return i < 0 ? std::string() : entries[static_cast<std::size_t>(i)];
}

bool hasCode(const ColumnList& rows, const std::string& code) {
  return std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return !r.empty() && trimText(r[0]) == code; });
}

const char* const kBranches[] = {"HQ", "JHB"};

class DemoData : public ::testing::Test {
 protected:
  // A copy of the demo workspace (made once per build and day: making it is the slow part).
  static void SetUpTestSuite() {
    const test::DemoWorkspace& demo = test::madeDemoWorkspace(QRVADMIN);
    made = demo.exitCode == 0;
    dir = new TempDir;
    workspace = new fs::path(dir->path() / "demo");
    if (made) test::copyDemoWorkspace(demo, *workspace);
  }
  static void TearDownTestSuite() {
    delete workspace;
    delete dir;
  }
  void SetUp() override { ASSERT_TRUE(made) << test::madeDemoWorkspace(QRVADMIN).err; }

  // The lists of the time logging window for the signed-in branch, as the window loads them.
  struct Lists {
    ComboList technicians, lobs, projects;
    ColComboList billCodes;  // of the default technician
    std::map<std::string, ColComboList> categories;  // by line of business
  };
  static Lists listsOf(AppContext& ctx, const std::string& techCode) {
    Lists l;
    sld_LoadCombo(ctx, "SVMTechMaster", l.technicians, "*BLANK*", "", "", "");
    sld_LoadCombo(ctx, "SysCodeMaster", l.lobs, "N", "SVMLOB", "", "");
    sld_LoadCombo(ctx, "SVMProjectMst", l.projects, "*BLANK*", "", "", "");
    sld_LoadColCombo(ctx, "SVMTECHBILLCODES", l.billCodes, "N", techCode, "", "ORDER BY T1.Code");
    for (const std::string& lob : l.lobs.items) {
      const std::string code = sfg_StripCode(lob, '-', "Y");
      sld_LoadColCombo(ctx, "SVMTIMESHEETCATS", l.categories[code], "N", code, "", "");
    }
    return l;
  }

  static TempDir* dir;
  static fs::path* workspace;
  static bool made;
};
TempDir* DemoData::dir = nullptr;
fs::path* DemoData::workspace = nullptr;
bool DemoData::made = false;

// The demo user signs in to either branch with the demo's password.
TEST_F(DemoData, TheDemoUserSignsInToEitherBranch) {
  for (const char* branch : kBranches) {
    SCOPED_TRACE(branch);
    SignedIn s(*workspace, branch);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s.session().gBranch, branch);
    EXPECT_EQ(s.session().gStkBranch, branch);  // tasks are stored under the branch itself
  }
}

// Every contact is one the contact window saves again as it stands (a change that touches nothing
// else is not refused), with a cell number that the SMS sending takes; so are the debtors' own cell
// numbers and the technicians'.
TEST_F(DemoData, EveryContactPassesTheContactWindowsChecks) {
  SignedIn s(*workspace, "HQ");
  ASSERT_TRUE(s.ok()) << s.error();
  const std::vector<std::string> columns = {"Account",  "Title",    "Name",         "Surname",     "Birthday",
                                            "CellPhone", "EMail",   "PrtySeq",      "MailStmt",    "MailInv",
                                            "MailOTP",  "SMSOTP",   "SMSTxans",     "SMSMarketing", "WhatsAppOTP",
                                            "WhatsAppStmt", "WhatsAppTxans", "WhatsAppMarketing"};
  const auto contacts = rowsOf(s.ctx(), "SELECT * FROM DEBContacts", columns);
  ASSERT_GE(contacts.size(), 300u);
  std::set<std::string> accountsWithPrimary;
  for (const Row& c : contacts) {
    SCOPED_TRACE(c.at("Account") + " " + c.at("Name") + " " + c.at("CellPhone"));
    ContactForm f;
    f.title = c.at("Title");
    f.name = c.at("Name");
    f.surname = c.at("Surname");
    f.email = c.at("EMail");
    f.cellphone = c.at("CellPhone");
    f.birthday = c.at("Birthday");
    auto yes = [&](const char* column) { return c.at(column) == "Y"; };
    f.mailStmt = yes("MailStmt");
    f.mailInv = yes("MailInv");
    f.mailOTP = yes("MailOTP");
    f.smsOTP = yes("SMSOTP");
    f.smsTxans = yes("SMSTxans");
    f.smsMarketing = yes("SMSMarketing");
    f.whatsAppOTP = yes("WhatsAppOTP");
    f.whatsAppStmt = yes("WhatsAppStmt");
    f.whatsAppTxans = yes("WhatsAppTxans");
    f.whatsAppMarketing = yes("WhatsAppMarketing");
    const ContactCheck check = checkContactForm(f, std::stoll(c.at("PrtySeq")));
    EXPECT_TRUE(check.passed) << check.message;
    EXPECT_TRUE(sysc_ValidatePhoneNumber(f.cellphone));
    EXPECT_FALSE(f.email.empty());
    EXPECT_FALSE(f.birthday.empty());
    if (c.at("PrtySeq") == "1") accountsWithPrimary.insert(c.at("Account"));
  }
  const auto debtors = rowsOf(s.ctx(), "SELECT Account, CellPhone FROM DEBMaster", {"Account", "CellPhone"});
  EXPECT_EQ(accountsWithPrimary.size(), debtors.size()) << "every debtor has a primary contact";
  for (const Row& d : debtors) EXPECT_TRUE(sysc_ValidatePhoneNumber(d.at("CellPhone"))) << d.at("Account");
  for (const Row& t : rowsOf(s.ctx(), "SELECT TechCode, CellNo FROM SVMTechMaster", {"TechCode", "CellNo"}))
    EXPECT_TRUE(sysc_ValidatePhoneNumber(t.at("CellNo"))) << t.at("TechCode");
}

// Each branch has what the time logging window needs: the demo user's technician, other
// technicians, billing codes of that technician, lines of business with their categories, projects,
// and open jobs for the first account.
TEST_F(DemoData, EachBranchHasWhatATaskNeeds) {
  for (const char* branch : kBranches) {
    SCOPED_TRACE(branch);
    SignedIn s(*workspace, branch);
    ASSERT_TRUE(s.ok()) << s.error();
    const std::string tech = Get_Default_Tech(s.ctx());
    EXPECT_EQ(tech, "T01");
    const Lists l = listsOf(s.ctx(), tech);
    EXPECT_GE(l.technicians.items.size(), 4u);  // the blank entry and three technicians
    EXPECT_FALSE(entryOf(l.technicians.items, tech).empty());
    EXPECT_GE(l.billCodes.rows.size(), 3u);
    EXPECT_GE(l.lobs.items.size(), 3u);
    for (const auto& [lob, categories] : l.categories) EXPECT_GE(categories.rows.size(), 2u) << lob;
    EXPECT_GE(l.projects.items.size(), 3u);
    // Every technician of the branch has billing codes of its own.
    for (const std::string& entry : l.technicians.items) {
      if (isBlank(entry)) continue;
      ColComboList codes;
      sld_LoadColCombo(s.ctx(), "SVMTECHBILLCODES", codes, "N", sfg_StripCode(entry, '-', "Y"), "", "");
      EXPECT_GE(codes.rows.size(), 2u) << entry;
    }
    const auto jobs = rowsOf(s.ctx(), jobListStatement(s.session(), "D00001"), {"JobNo"});
    EXPECT_FALSE(jobs.empty());
  }
}

// The demo user's grid in the head office holds the last seven days' tasks, at least fifteen, on
// several accounts; the day total of the last working day counts them.
TEST_F(DemoData, TheDemoUserHasAWeekOfTasks) {
  SignedIn s(*workspace, "HQ");
  ASSERT_TRUE(s.ok()) << s.error();
  const std::string tech = Get_Default_Tech(s.ctx());
  const std::string weekAgo = addDaysToDateText(s.today(), -7);
  const auto rows = rowsOf(s.ctx(), timeSheetListStatement(s.session(), tech, "Y"),
                           {"Account", "DateStarted", "Hours", "DateComplete"});
  std::set<std::string> accounts, days;
  int lastWeek = 0;
  for (const Row& r : rows)
    if (r.at("DateStarted") >= weekAgo && r.at("DateStarted") < s.today()) {
      ++lastWeek;
      accounts.insert(r.at("Account"));
      days.insert(r.at("DateStarted"));
      EXPECT_EQ(r.at("DateComplete"), "") << "the last week's tasks are open";
    }
  EXPECT_GE(lastWeek, 15);
  EXPECT_GE(accounts.size(), 5u);
  EXPECT_EQ(days.size(), 5u) << "the working days of the week";
  // Nothing is logged today yet: the demo's first task of the day is the user's own.
  EXPECT_DOUBLE_EQ(Sum_Hours(s.ctx(), tech, s.today()), 0.0);
  EXPECT_GT(Sum_Hours(s.ctx(), tech, *days.rbegin()), 0.0);
  // "Show Open" lists the last week's tasks, not the closed ones before them.
  const auto open = rowsOf(s.ctx(), timeSheetListStatement(s.session(), tech, "N"), {"DateStarted"});
  EXPECT_EQ(static_cast<int>(open.size()), lastWeek);
  EXPECT_LT(open.size(), rows.size());
}

// Every stored task, of every technician in both branches, loads into the time logging window's
// form and passes the checks of a save as it stands: its codes are in the lists the window offers
// for its technician and line of business, its hours are quarter hours, its job belongs to its
// account and its contact to the account's contacts.
TEST_F(DemoData, EveryStoredTaskPassesTheTaskChecks) {
  for (const char* branch : kBranches) {
    SCOPED_TRACE(branch);
    SignedIn s(*workspace, branch);
    ASSERT_TRUE(s.ok()) << s.error();
    const Lists l = listsOf(s.ctx(), "T01");
    int checked = 0;
    for (const std::string& techEntry : l.technicians.items) {
      if (isBlank(techEntry)) continue;
      const std::string tech = sfg_StripCode(techEntry, '-', "Y");
      ColComboList billCodes;
      sld_LoadColCombo(s.ctx(), "SVMTECHBILLCODES", billCodes, "N", tech, "", "");
      auto rs = s.ctx().gData.query(timeSheetListStatement(s.session(), tech, "Y"));
      while (rs->next()) {
        const TimeSheetRow row = readTimeSheetRow(*rs);
        SCOPED_TRACE(tech + " " + row.DateStarted + " " + row.Account + " " + row.Category);
        EXPECT_TRUE(hasCode(billCodes.rows, row.BillCode)) << row.BillCode;
        ASSERT_EQ(l.categories.count(row.LOB), 1u) << row.LOB;
        EXPECT_TRUE(hasCode(l.categories.at(row.LOB).rows, row.Category));
        if (!row.ProjCode.empty()) {
          EXPECT_FALSE(entryOf(l.projects.items, row.ProjCode).empty()) << row.ProjCode;
        }
        EXPECT_TRUE(sysc_ValidatePhoneNumber(row.Cellphone)) << row.Cellphone;
        EXPECT_FALSE(rowsOf(s.ctx(), debtorContactStatement(s.session(), row.Account, row.Contact), {"Name"}).empty())
            << row.Contact;

        TaskForm form;
        form.account = row.Account;
        form.name = row.Name;
        form.techEntry = techEntry;
        form.lobEntry = entryOf(l.lobs.items, row.LOB);
        form.projEntry = row.ProjCode.empty() ? "" : entryOf(l.projects.items, row.ProjCode);
        form.billCode = row.BillCode;
        form.category = row.Category;
        form.dateStarted = row.DateStarted;
        form.ticketNo = row.TicketNo;
        form.mondayTaskID = row.MondayTaskID;
        form.jobNo = row.JobNo;
        const auto [hh, mm] = listCodesOfHours(row.Hours);
        form.hoursEntry = entryOf(hoursListEntries(), hh);
        form.minutesEntry = entryOf(minutesListEntries(), mm);
        form.contact = row.Contact;
        form.contactPhone = row.Cellphone;
        form.notes = row.Notes;
        TaskState state;
        RecordingStatusBar bar;
        TaskField focus = TaskField::None;
        EXPECT_TRUE(Validation(s.ctx(), bar, form, state, focus)) << test::shownInSlot(bar, s.session(), 1);
        // Not even a warning: a linked job is one of the task's account.
        EXPECT_EQ(test::shownInSlot(bar, s.session(), 1), "");
        EXPECT_DOUBLE_EQ(state.sHours, row.Hours);
        EXPECT_EQ(form.name, row.Name) << "the task shows the account's own name";
        ++checked;
      }
    }
    EXPECT_GE(checked, 60) << "tasks of several technicians";
    EXPECT_TRUE(s.dialogs().calls.empty()) << s.dialogs().calls.front().text;
  }
}

// In each branch a new task goes through the checks and the save of the time logging window and is
// stored under that branch, where the demo user's grid lists it.
TEST_F(DemoData, ATaskIsLoggedInEachBranch) {
  for (const char* branch : kBranches) {
    SCOPED_TRACE(branch);
    SignedIn s(*workspace, branch);
    ASSERT_TRUE(s.ok()) << s.error();
    TaskState state;
    state.sDefaultTechCode = state.sTechCode = Get_Default_Tech(s.ctx());
    const Lists l = listsOf(s.ctx(), state.sTechCode);
    ASSERT_FALSE(l.billCodes.rows.empty());
    ASSERT_FALSE(l.lobs.items.empty());
    const std::string lob = sfg_StripCode(l.lobs.items.front(), '-', "Y");
    ASSERT_FALSE(l.categories.at(lob).rows.empty());

    TaskForm form;
    form.account = "d00001";
    form.techEntry = entryOf(l.technicians.items, state.sTechCode);
    form.lobEntry = l.lobs.items.front();
    form.billCode = l.billCodes.rows.front()[0];
    form.category = l.categories.at(lob).rows.front()[0];
    form.dateStarted = s.today();
    form.hoursEntry = "01 - hour";
    form.minutesEntry = "30 - Mins";
    form.notes = std::string("Demo task in ") + branch;
    RecordingStatusBar bar;
    TaskField focus = TaskField::None;
    ASSERT_TRUE(Validation(s.ctx(), bar, form, state, focus)) << test::shownInSlot(bar, s.session(), 1);
    ASSERT_TRUE(storeTask(s.ctx(), form, state));
    const auto stored = rowsOf(s.ctx(),
                               "SELECT Branch, Account, TechCode, Hours FROM SVMTimeSheet WHERE Notes = " +
                                   QuotedStr(form.notes),
                               {"Branch", "Account", "TechCode", "Hours"});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("Branch"), branch);
    EXPECT_EQ(stored[0].at("Account"), "D00001");
    EXPECT_EQ(stored[0].at("TechCode"), "T01");
    EXPECT_DOUBLE_EQ(Sum_Hours(s.ctx(), "T01", s.today()), 1.5);
    const auto listed = rowsOf(s.ctx(), timeSheetListStatement(s.session(), "T01", "N"), {"Notes"});
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front().at("Notes"), form.notes) << "the new task heads the grid";
  }
}

}  // namespace
}  // namespace qrv
