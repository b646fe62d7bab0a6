// Time logging on a large site: each user action of the time logging window on the embedded
// database, beside the same statements run through the program's database layer and directly on
// SQLite in the same run.
//
// The site (bench/make_timesheet_site.sh builds it), at scale N (1 unless --scale says otherwise):
// the demo workspace with 50,000 x N debtors, 5,000 x N contacts (five each on one debtor in fifty),
// 20,000 x N service jobs (ten each on one debtor in twenty-five) and 1,000,000 x N time sheets of
// 20 x N technicians (50,000 each, about 27 a day over five years, one in ten still open).
//
// Actions: opening the window; saving a task (F10: the checks, the INSERT and the cleared form with
// its list and totals); the list of open tasks (F7) and of all tasks (F6, the technician's 50,000
// rows of which the grid reads what it shows); the day sum (F9, with the week's); a contact typed
// into the contact field and checked, the contact list of the "..." button, and the job list of
// "Link Job"; a debtor search by name; and in the week window: opening the week, saving a cell,
// copying last week with its hours, and the missing-day reminder's check at sign-in. Medians of
// several rounds, in milliseconds. What the run needs of the site (the demo user's technician, how
// many tasks it has) it reads from the site, so that it runs on a site of any scale.
//
// Usage: timesheet_bench --build-site DIR [--scale N]   (after `qrvadmin demo DIR`)
//        timesheet_bench DIR [ROUNDS]                  (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/grid_columns.h"
#include "common/helpers.h"
#include "common/lookup_catalog.h"
#include "common/windows/grid_model.h"
#include "common/windows/grid_view.h"
#include "bench_site.h"
#include "data/app_context.h"
#include "data/sql_builder.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "timesheet/debtor_lookup.h"
#include "timesheet/task_checks.h"
#include "timesheet/time_sheet.h"
#include "timesheet/windows/contact_selection_window.h"
#include "timesheet/windows/debtor_selection_window.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/job_selection_window.h"
#include "timesheet/task_actions.h"
#include "timesheet/week.h"
#include "timesheet/week_rows.h"
#include "timesheet/windows/my_week_window.h"
#include "timesheet/windows/time_logging_window.h"

namespace {

namespace fs = std::filesystem;
using namespace qrv;

// The site at scale 1; a larger scale multiplies debtors, contacts, jobs and technicians, each
// technician keeping the same tasks.
constexpr int kDebtors = 50000;
constexpr int kTechnicians = 20;
constexpr int kSheetsPerTechnician = 50000;
constexpr int kSheetsPerDay = 27;
constexpr int kContacts = 5000;
constexpr int kContactsPerDebtor = 5;
constexpr int kJobs = 20000;
constexpr int kJobsPerDebtor = 10;
constexpr int kBatch = 500;

// The debtors that have contacts (every 50th from the first) and jobs (every 25th from the first):
// the same spread at every scale.
constexpr int kContactDebtorStep = kDebtors / (kContacts / kContactsPerDebtor);
constexpr int kJobDebtorStep = kDebtors / (kJobs / kJobsPerDebtor);
int contactDebtor(int contact) { return 1 + contact / kContactsPerDebtor * kContactDebtorStep; }
int jobDebtor(int job) { return 1 + job / kJobsPerDebtor * kJobDebtorStep; }
// A debtor with both, for the contact and job actions.
constexpr int kLinkedDebtor = 1 + 85 * kContactDebtorStep;
static_assert((kLinkedDebtor - 1) % kJobDebtorStep == 0, "the linked debtor has jobs too");

using bench::Site;

// ---- the site

const char* const kTowns[] = {"Pretoria", "Durban", "Cape Town", "Polokwane", "Bloemfontein", "Nelspruit"};
const char* const kKinds[] = {"Trading", "Motors", "Foods", "Hardware", "Pharmacy", "Wholesalers", "Logistics", "Farms"};

std::string debtorAccount(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "S%07d", i);
  return text;
}

std::string debtorName(int i) { return std::string(kTowns[i % 6]) + " " + kKinds[(i / 6) % 8] + " " + std::to_string(i); }

std::string technician(int t) {
  char text[16];
  std::snprintf(text, sizeof text, "T%02d", t);
  return text;
}

// Multi-row INSERTs of `rows` rows each, in one transaction.
void insertRows(sql::Connection& c, const std::string& head, int count, const std::function<std::string(int)>& row) {
  c.begin();
  std::string batch;
  for (int i = 0; i < count; ++i) {
    batch += (batch.empty() ? head + " VALUES " : std::string(",")) + row(i);
    if ((i + 1) % kBatch == 0 || i + 1 == count) {
      c.execute(batch);
      batch.clear();
    }
  }
  c.commit();
}

// Progress of a long build: each stage's rows, time and rate as it ends.
class Progress {
 public:
  Progress() : start_(std::chrono::steady_clock::now()) {}
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  template <class F>
  void stage(const std::string& what, int rows, F&& f) {
    const double before = seconds();
    f();
    const double took = seconds() - before;
    std::printf("%-40s %10d rows %8.1f s %9.0f rows/s   (%.0f s in all)\n", what.c_str(), rows, took,
                took > 0 ? rows / took : 0.0, seconds());
    std::fflush(stdout);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

const char* const kFirstNames[kContactsPerDebtor] = {"Thabo", "Anna", "Pieter", "Lerato", "Johan"};

std::string contactName(int contact) { return kFirstNames[contact % kContactsPerDebtor]; }

void buildSite(const fs::path& dir, int scale) {
  Site site(dir);
  sql::Connection& c = site.ctx().gData.connection();
  const std::string today = site.today();
  std::mt19937 dice(20251210);
  const int debtors = kDebtors * scale, technicians = kTechnicians * scale;
  const int contacts = kContacts * scale, jobs = kJobs * scale;
  Progress progress;
  std::printf("scale %d: %d debtors, %d contacts, %d jobs, %d technicians with %d time sheets each\n", scale,
              debtors, contacts, jobs, technicians, kSheetsPerTechnician);

  progress.stage("technicians and their billing codes", (technicians - 1) * 4, [&] {
    insertRows(c, "INSERT INTO SVMTechMaster ([CO], [Branch], [TechCode], [TechName], [QuorvelUserCode], [Status])",
               technicians - 1, [](int i) {
                 const int t = i + 2;  // T01 is the demo user's
                 return "('QRV', 'HQ', " + QuotedStr(technician(t)) + ", 'Technician " + std::to_string(t) +
                        "', 'USER" + std::to_string(t) + "', 'A')";
               });
    insertRows(c, "INSERT INTO SVMTechBillCodes ([CO], [Branch], [TechCode], [BillCode])", (technicians - 1) * 3,
               [](int i) {
                 static const char* codes[] = {"STD", "AH", "NC"};
                 return "('QRV', 'HQ', " + QuotedStr(technician(i / 3 + 2)) + ", '" + codes[i % 3] + "')";
               });
  });
  progress.stage("debtors", debtors, [&] {
    insertRows(c,
               "INSERT INTO DEBMaster ([CO], [Branch], [Account], [DebtorType], [Name], [TradeName], [LegalName], "
               "[Telephone], [CellPhone], [Contact], [Status], [CRMAccNo], [DefBranch])",
               debtors, [&](int i) {
                 const char* status = i % 50 == 0 ? "X" : i % 20 == 0 ? "C" : "O";
                 const std::string name = debtorName(i);
                 return "('QRV', 'HQ', " + QuotedStr(debtorAccount(i)) + ", 'D', " + QuotedStr(name) + ", " +
                        QuotedStr(name + " Trade") + ", " + QuotedStr(name + " (Pty) Ltd") + ", '012 555 " +
                        std::to_string(1000 + i % 9000) + "', '082" + std::to_string(1000000 + i) +
                        "', 'Contact " + std::to_string(i) + "', '" + status + "', 'CRM" + std::to_string(i) +
                        "', 'HQ')";
               });
  });
  progress.stage("contacts", contacts, [&] {
    insertRows(c,
               "INSERT INTO DEBContacts ([CO], [Branch], [DebtorType], [Account], [Title], [Name], [Surname], "
               "[CellPhone], [EMail], [Status], [PrtySeq], [DTODate], [DTOTime], [DTOUser], [DTOMacID])",
               contacts, [&](int k) {
                 const int debtor = contactDebtor(k);
                 const std::string name = contactName(k);
                 return "('QRV', 'HQ', 'D', " + QuotedStr(debtorAccount(debtor)) + ", 'Mx', " + QuotedStr(name) +
                        ", 'Surname " + std::to_string(debtor) + "', '083" + std::to_string(1000000 + k) + "', " +
                        QuotedStr(lowerAscii(name) + "." + std::to_string(k) + "@site.example") + ", 'A', " +
                        std::to_string(1 + k % kContactsPerDebtor) + ", " + QuotedStr(today) +
                        ", '08:00:00', 'DEMO', 'SITE')";
               });
  });
  progress.stage("service jobs", jobs, [&] {
    // Statuses as jobs go: most open (below 6) at several priorities, some done (7).
    static const char* const statuses[kJobsPerDebtor] = {"1", "0", "5", "1", "9", "7", "1", "7", "0", "7"};
    insertRows(c,
               "INSERT INTO SVMJobHeader ([CO], [Branch], [JobNo], [Account], [Name], [Status], [Priority], "
               "[Description], [DateLogged], [TimeLogged], [LogMethod], [TechCode], [Contact], [ContactPhone], "
               "[DateStarted], [TimeStarted], [DateComplete], [TimeComplete], [DTODate], [DTOTime], [DTOUser], "
               "[DTOMacID])",
               jobs, [&](int k) {
                 const int debtor = jobDebtor(k);
                 const std::string status = statuses[k % kJobsPerDebtor];
                 const std::string day = addDaysToDateText(today, -(k % 700));
                 const bool done = status == "7";
                 return "('QRV', 'HQ', " + std::to_string(500001 + k) + ", " + QuotedStr(debtorAccount(debtor)) +
                        ", " + QuotedStr(debtorName(debtor)) + ", '" + status + "', 'NORMAL', 'Service job " +
                        std::to_string(500001 + k) + "', " + QuotedStr(day) + ", '09:00:00', 'PHONE', " +
                        QuotedStr(technician(1 + k % technicians)) + ", " +
                        QuotedStr(contactName(k) + " Surname " + std::to_string(debtor)) + ", '0831234567', " +
                        QuotedStr(day) + ", '10:00:00', " + (done ? QuotedStr(day) : "''") + ", " +
                        (done ? "'16:30:00'" : "''") + ", " + QuotedStr(day) + ", '09:00:00', 'DEMO', 'SITE')";
               });
  });
  for (int t = 1; t <= technicians; ++t) {
    progress.stage("time sheets of " + technician(t) + " (" + std::to_string(t) + " of " +
                       std::to_string(technicians) + ")",
                   kSheetsPerTechnician, [&] {
      insertRows(c,
                 "INSERT INTO SVMTimeSheet ([CO], [Branch], [Notes], [DateLogged], [TimeLogged], [Account], [Name], "
                 "[Contact], [Cellphone], [TechCode], [BillCode], [Category], [DateStarted], [TimeStarted], "
                 "[DateComplete], [TimeComplete], [JobNo], [TotalHours], [Hours], [LOB], [JobType], [TicketNo], "
                 "[MondayTaskID], [ProjCode], [DTODate], [DTOTime], [DTOUser], [DTOMacID])",
                 kSheetsPerTechnician, [&](int k) {
                   const std::string day = addDaysToDateText(today, -(k / kSheetsPerDay));
                   const int debtor = 1 + static_cast<int>(dice() % debtors);
                   const bool open = k % 10 == 0;
                   return "('QRV', 'HQ', 'Task " + std::to_string(k) + " of the day for the customer', " +
                          QuotedStr(day) + ", '17:00:00', " + QuotedStr(debtorAccount(debtor)) + ", " +
                          QuotedStr(debtorName(debtor)) + ", '', '', " + QuotedStr(technician(t)) +
                          ", 'STD', 'CODE', " + QuotedStr(day) + ", '', " + (open ? "''" : QuotedStr(day)) + ", " +
                          (open ? "''" : "'18:00:00'") + ", '0', '', '" + shortestNumberText(0.25 * (1 + k % 12)) +
                          "', 'DEV', '', '0', '0', '', " + QuotedStr(day) + ", '17:00:00', 'DEMO', 'SITE')";
                 });
    });
  }
  std::printf("site ready in %.0f s: %d debtors, %d contacts, %d jobs, %d time sheets of %d technicians\n",
              progress.seconds(), debtors, contacts, jobs, technicians * kSheetsPerTechnician, technicians);
}

// ---- reading the same statements through the program's layer and directly on SQLite

// Reads up to `limit` rows (every column as text); the number read.
int readLayer(AppContext& ctx, const std::string& sql, int limit) {
  auto rs = ctx.gData.query(sql);
  int n = 0;
  while (n < limit && rs->next()) {
    for (int c = 0; c < rs->columnCount(); ++c) (void)rs->text(c);
    ++n;
  }
  return n;
}

// The direct side works on its own copy of the main database. The window keeps its grid's cursor
// open, and with it the snapshot it began with: a write by another connection in the meantime
// would make the window's next save find the database locked.
class DirectSqlite {
 public:
  explicit DirectSqlite(const fs::path& file) {
    const fs::path copy = fs::path(file).replace_filename("main-direct.db");
    copyDatabase(file, copy);
    if (sqlite3_open_v2(copy.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + copy.string());
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA cache_size=-32768");  // the page cache the layer gives its connections
    // The character columns declare the layer's collation; SQLite needs it to read them at all.
    sql::sqlite::registerTextRules(db_);
  }
  ~DirectSqlite() { sqlite3_close(db_); }

  // Page by page, as SQLite's backup does it (the file alone would miss what the log still holds).
  static void copyDatabase(const fs::path& from, const fs::path& to) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    const int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(target);
    if (backup) sqlite3_backup_finish(backup);
    const std::string error = sqlite3_errmsg(target);
    sqlite3_close(source);
    sqlite3_close(target);
    if (rc != SQLITE_DONE) throw std::runtime_error("cannot copy " + from.string() + ": " + error);
  }

  // The statement in SQLite's own dialect: no table hints, LIMIT instead of TOP.
  static std::string dialect(std::string sql) {
    for (auto at = sql.find(" WITH (NOLOCK)"); at != std::string::npos; at = sql.find(" WITH (NOLOCK)"))
      sql.erase(at, 14);
    const std::string top = "SELECT TOP(500)";
    if (sql.rfind(top, 0) == 0) sql = "SELECT" + sql.substr(top.size()) + " LIMIT 500";
    return sql;
  }

  int read(const std::string& tsql, int limit) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = dialect(tsql);
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
    int n = 0;
    while (n < limit && sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) (void)sqlite3_column_text(st, c);
      ++n;
    }
    sqlite3_finalize(st);
    return n;
  }

  void exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string text = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(text + " in " + sql);
    }
  }

 private:
  sqlite3* db_ = nullptr;
};

// One statement of an action and how many of its rows the program reads.
struct Statement {
  std::string text;
  int rows;
  bool write = false;
};

constexpr int kAll = 1 << 30;

// ---- measuring

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <class F>
double millis(F&& f) {
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e6;
}

struct Result {
  std::string action;
  double window, layer, direct;
};

class Bench {
 public:
  Bench(const fs::path& dir, int rounds) : site_(dir), direct_(site_.mainDatabase()), rounds_(rounds) {}

  void run() {
    lastSiteTask_ = lastTask();
    AppContext& ctx = site_.ctx();
    Session& s = ctx.session;
    const std::string today = site_.today();
    const auto week = weekOfDate(today);
    const std::string tech = Get_Default_Tech(ctx);
    // What the site holds, read from it: the labels say what was measured at this site's size.
    const auto count = [&](const std::string& sql) {
      auto rs = ctx.gData.query(sql);
      return rs->next() ? rs->text(0) : std::string("?");
    };
    const std::string where = " WHERE [CO] = " + QuotedStr(s.gCO) + " AND [Branch] = " + QuotedStr(s.gStkBranch);
    const std::string techTasks =
        count("SELECT COUNT(*) FROM SVMTimeSheet WITH (NOLOCK)" + where + " AND [TechCode] = " + QuotedStr(tech));
    std::printf("site: %s debtors, %s technicians, %s tasks of %s\n\n",
                count("SELECT COUNT(*) FROM DEBMaster WITH (NOLOCK)" + where).c_str(),
                count("SELECT COUNT(*) FROM SVMTechMaster WITH (NOLOCK)" + where).c_str(), techTasks.c_str(),
                tech.c_str());
    const Statement daySum{sumHoursStatement(s, tech, today), kAll};
    const Statement weekSum{periodHoursStatement(s, tech, week.first, week.second), kAll};
    const int batch = GridModel::kBatchRows;
    const Statement gridAll{timeSheetListStatement(s, tech, "Y"), batch};
    const Statement gridOpen{timeSheetListStatement(s, tech, "N"), batch};
    const std::vector<Statement> listsOnOpen = {
        {sld_LoadComboSQL(s, "SVMTechMaster", "", "", ""), kAll},
        {sld_LoadComboSQL(s, "SysCodeMaster", "SVMLOB", "", ""), kAll},
        {sld_LoadComboSQL(s, "SVMProjectMst", "", "", ""), kAll},
        {defaultTechStatement(s), 1},
        {sld_LoadComboSQL(s, "SVMTechBillCodes", tech, "", "ORDER BY T1.Code"), kAll},
    };

    // Opening the window.
    std::vector<Statement> open = listsOnOpen;
    open.insert(open.end(), {gridAll, daySum, weekSum});
    measure("open the window", open, [&] {
      auto w = std::make_unique<TfrmTSH000>(ctx);
      w->show();
      QApplication::processEvents();
    });

    // One window for the other actions, as a technician keeps it open.
    TfrmTSH000 w(ctx);
    w.show();
    QApplication::processEvents();

    // Saving a task: the checks, the INSERT, and the cleared form with its list and totals.
    const std::string account = debtorAccount(4242);
    TaskForm form;
    form.account = account;
    form.name = debtorName(4242);
    form.dateStarted = today;
    form.notes = "Bench task";
    TaskState state;
    state.sDateLogged = today;
    state.sTimeLogged = "12:00:00";
    state.sTechCode = tech;
    state.sBillCode = "STD";
    state.sCategory = "CODE";
    state.sLOB = "DEV";
    state.sHours = 1.5;
    std::vector<Statement> save = {{debtorAccountStatement(s, account), 1},
                                   {taskInsertStatement(ctx, form, state), 0, true},
                                   {sld_LoadComboSQL(s, "SVMTechBillCodes", tech, "", "ORDER BY T1.Code"), kAll},
                                   {sld_LoadComboSQL(s, "SVMTimeSheetCats", "DEV", "", ""), kAll},
                                   gridAll,
                                   daySum,
                                   weekSum};
    measure(
        "save a task (F10)", save, [&] { w.saveClick(); },
        [&] {
          w.accountField()->setFullText(QString::fromStdString(account));
          w.edAccountKeyPress();
          w.billCodeList()->setCurrentIndex(0);
          w.lobList()->setCurrentIndex(0);
          w.cmbLOBChange();
          w.categoryList()->setCurrentIndex(0);
          w.hoursList()->setCurrentIndex(1);
          w.minutesList()->setCurrentIndex(2);
          w.notesField()->setPlainText("Bench task");
        });

    measure("list open tasks (F7)", {gridOpen, daySum, weekSum}, [&] { w.showOpenClick(); });
    measure("list all tasks (F6), " + techTasks + " rows", {gridAll, daySum, weekSum}, [&] { w.showAllClick(); });
    measure("day sum (F9, with the week)", {daySum, weekSum}, [&] { w.dxSumHoursClick(); },
            [&] { w.grid()->setCurrentRow(0); });
    measureContactAndJob();

    // A debtor search by name: a prefix that a handful of the 50,000 names start with.
    const std::string name = debtorName(12345);
    const std::string prefix = name.substr(0, name.size() - 2);
    const DebtorSearch search = debtorSearch(kSearchName, prefix);
    TfrmQRV002 debtors(ctx);
    debtors.show();
    QApplication::processEvents();
    int found = 0;
    measure("search a debtor by name (" + prefix + ")", {{debtorListStatement(s, search.condition), kAll}},
            [&] {
              debtors.openSearch(kSearchName);
              debtors.searchText()->setText(QString::fromStdString(prefix));
              debtors.btnSearchClick();
              found = debtors.grid()->model()->rowCount();
            });
    std::printf("(the debtor search found %d rows)\n\n", found);
    measureWeek(tech, today);
    report();
    // The tasks the run wrote (saved, copied, through the window and through the layer) are taken
    // away again, so that the next run finds the site as this one did.
    takeAwayWrittenTasks();
    // A failure would have been shown to a user; here it must not pass unseen.
    for (const auto& call : site_.dialogs().calls)
      if (call.kind == "errorBox" || call.kind == "errorWindow")
        std::printf("FAILURE shown: %s\n", call.text.c_str());
  }

 private:
  std::string lastTask() {
    auto rs = site_.ctx().gData.query("SELECT MAX(RecID) AS Last FROM SVMTimeSheet WITH (NOLOCK)");
    return rs->next() ? rs->text("Last") : "0";
  }

  void takeAwayWrittenTasks() {
    sql::Connection& c = site_.ctx().gData.connection();
    c.begin();
    c.execute("DELETE FROM SVMTimeSheet WHERE RecID > " + lastSiteTask_);
    c.commit();
  }

  // The contact field and the linked job of a task for a debtor with contacts and jobs: a contact
  // typed and checked as the field is left, the contact list of the "..." button, and the job list
  // of "Link Job" (each list as its window shows it, without waiting for a choice).
  void measureContactAndJob() {
    AppContext& ctx = site_.ctx();
    Session& s = ctx.session;
    const std::string account = debtorAccount(kLinkedDebtor);
    const std::string name = debtorName(kLinkedDebtor);
    const std::string contact = contactName(2);
    // A window of its own, so that the typed account and contact leave the other actions' form alone.
    TfrmTSH000 w(ctx);
    w.show();
    QApplication::processEvents();
    measure(
        "contact typed and checked (" + contact + ")", {{debtorContactStatement(s, account, contact), 1}},
        [&] { w.edContactExit(); },
        [&] {
          w.accountField()->setFullText(QString::fromStdString(account));
          w.nameField()->setText(QString::fromStdString(name));
          w.contactField()->setFullText(QString::fromStdString(contact));
        });
    int contacts = 0;
    measure("contact list of the account (...)", {{contactListStatement(s, account, ""), kAll}}, [&] {
      TfrmQRV002A list(ctx, &w);
      list.setAccount(account, name);
      list.show();
      QApplication::processEvents();
      contacts = list.grid()->model()->rowCount();
      list.close();
    });
    int jobs = 0;
    measure("job list of the account (Link Job)", {{jobListStatement(s, account), kAll}}, [&] {
      TfrmTSH001 list(ctx, &w);
      list.setAccount(account, name);
      list.show();
      QApplication::processEvents();
      jobs = list.grid()->model()->rowCount();
      list.close();
    });
    std::printf("(the contact field found %s, cell %s; the contact list showed %d contacts, the job list %d jobs)\n",
                w.contactField()->text().toStdString().c_str(), w.phoneField()->text().toStdString().c_str(), contacts,
                jobs);
  }

  // The week window on the same site: opening the week, a cell's hours changed, last week copied
  // with its hours (every task checked, one transaction), and the reminder's check at sign-in.
  void measureWeek(const std::string& tech, const std::string& today) {
    AppContext& ctx = site_.ctx();
    Session& s = ctx.session;
    const WeekDates dates = weekDates(today);
    const Statement weekTasks{weekTasksStatement(s, tech, dates[0], dates[6]), kAll};
    measure("open My Week", {{defaultTechStatement(s), 1}, weekTasks}, [&] {
      auto w = std::make_unique<TfrmTSH010>(ctx);
      w->show();
      QApplication::processEvents();
    });

    TfrmTSH010 week(ctx);
    week.show();
    QApplication::processEvents();
    // A cell of one task: its hours changed back and forth.
    int row = -1, day = -1;
    for (int r = 0; r < static_cast<int>(week.week().rows.size()) && row < 0; ++r)
      for (int d = 0; d < 7 && row < 0; ++d)
        if (week.week().rows[static_cast<std::size_t>(r)].taskCount(d) == 1) row = r, day = d;
    if (row >= 0) {
      const std::int64_t recID = week.week().rows[static_cast<std::size_t>(row)].recIDs[static_cast<std::size_t>(day)][0];
      const auto task = readTask(ctx, recID);
      CellTask cell = changedCellTask(*task, 7);
      const std::vector<Statement> save = {
          {"SELECT * FROM SVMTimeSheet WITH (NOLOCK) WHERE [CO] = " + QuotedStr(s.gCO) + " AND [RecID] = " +
               std::to_string(recID),
           1},
          {debtorAccountStatement(s, task->Account), 1},
          {taskUpdateStatement(ctx, cell.form, cell.state), 0, true},
          weekTasks};
      bool odd = false;
      measure("save a cell of My Week", save, [&] {
        odd = !odd;
        week.enterHours(row, day, odd ? "1.75" : "2");
      });
    } else {
      std::printf("(no cell of one task this week: the cell save is not measured)\n");
    }

    // Last week's tasks copied with their hours: every round asks and answers yes.
    std::vector<TimeSheetRow> last;
    last = readPeriodTasks(ctx, tech, addDaysToDateText(dates[0], -7), addDaysToDateText(dates[0], -1));
    std::vector<Statement> copy = {{periodTasksStatement(s, tech, addDaysToDateText(dates[0], -7),
                                                         addDaysToDateText(dates[0], -1)),
                                    kAll}};
    // The inserts go in one transaction, as the window writes them.
    Statement inserts{"", 0, true};
    for (const TimeSheetRow& t : last) {
      copy.push_back({debtorAccountStatement(s, t.Account), 1});
      CellTask cell = copiedCellTask(t, tech, addDaysToDateText(t.DateStarted, 7));
      cell.state.sDateLogged = today;
      cell.state.sTimeLogged = "12:00:00";
      cell.state.sTechCode = tech;
      cell.state.sBillCode = t.BillCode;
      cell.state.sCategory = t.Category;
      cell.state.sLOB = t.LOB;
      cell.state.sHours = t.Hours;
      inserts.text += (inserts.text.empty() ? "" : " ;\n") + taskInsertStatement(ctx, cell.form, cell.state);
    }
    copy.push_back(inserts);
    copy.push_back(weekTasks);
    // Each round starts from the same week: the copies of the round before are taken away again
    // on both sides (not timed), so that the week does not grow from round to round.
    const std::string baseline = lastTask();
    const std::string takeCopiesAway = "DELETE FROM SVMTimeSheet WHERE RecID > " + baseline;
    measure(
        "copy last week with hours (" + std::to_string(last.size()) + " tasks)", copy,
        [&] {
          site_.answerYes();
          week.copyLastWeekWithHours();
        },
        [&] {
          sql::Connection& c = ctx.gData.connection();
          c.begin();
          c.execute(takeCopiesAway);
          c.commit();
          direct_.exec("BEGIN; " + takeCopiesAway + "; COMMIT;");
          week.reload();
        });

    measure("missing-day reminder at sign-in",
            {{defaultTechStatement(s), 1},
             {dayHoursStatement(s, tech, lastWorkingDays(today).front(), lastWorkingDays(today).back()), kAll}},
            [&] { (void)signedInMissingDays(ctx); });
  }

  void measure(const std::string& action, const std::vector<Statement>& statements, const std::function<void()>& act,
               const std::function<void()>& prepare = {}) {
    std::vector<double> window, layer, direct;
    AppContext& ctx = site_.ctx();
    for (int round = 0; round < rounds_ + 1; ++round) {
      if (prepare) prepare();
      const double w = millis(act);
      const double l = millis([&] {
        for (const auto& st : statements) {
          if (!st.write) {
            readLayer(ctx, st.text, st.rows);
            continue;
          }
          sql::Connection& c = ctx.gData.connection();
          c.begin();
          c.execute(st.text + " ;");
          c.commit();
        }
      });
      const double d = millis([&] {
        for (const auto& st : statements) {
          if (!st.write) {
            direct_.read(st.text, st.rows);
            continue;
          }
          direct_.exec("BEGIN; " + st.text + " ; COMMIT;");
        }
      });
      if (round == 0) continue;  // the first round warms the caches
      window.push_back(w);
      layer.push_back(l);
      direct.push_back(d);
    }
    results_.push_back({action, median(window), median(layer), median(direct)});
    std::printf("%-46s %8.2f ms\n", action.c_str(), median(window));
    std::fflush(stdout);
  }

  void report() {
    std::printf("%-46s %10s %12s %12s %7s\n", "action", "window", "statements", "direct", "ratio");
    std::printf("%-46s %10s %12s %12s %7s\n", "", "(ms)", "layer (ms)", "SQLite (ms)", "");
    for (const auto& r : results_)
      std::printf("%-46s %10.2f %12.2f %12.2f %7.2f\n", r.action.c_str(), r.window, r.layer, r.direct,
                  r.direct > 0 ? r.layer / r.direct : 0.0);
  }

  Site site_;
  DirectSqlite direct_;
  int rounds_;
  std::string lastSiteTask_ = "0";
  std::vector<Result> results_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* const usage = "usage: timesheet_bench --build-site DIR [--scale N] | timesheet_bench DIR [ROUNDS]\n";
  if (argc >= 2 && std::string(argv[1]) == "--build-site") {
    int scale = 1;
    if (argc == 5 && std::string(argv[3]) == "--scale") scale = std::atoi(argv[4]);
    if ((argc != 3 && argc != 5) || scale < 1) {
      std::fprintf(stderr, "%s", usage);
      return 2;
    }
    try {
      buildSite(argv[2], scale);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "timesheet_bench: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "%s", usage);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 15;
  try {
    Bench(argv[1], rounds).run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "timesheet_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
