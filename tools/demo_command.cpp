// qrvadmin demo DIR [--fingerprint 01|02]: a complete workspace on the embedded databases, with
// data a new user can work with at once. The demo user signs in as DEMO with the password DEMO, or
// with the simulated finger DEMO-RIGHT-INDEX on a workspace set up for a fingerprint reader.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin_context.h"
#include "app/startup.h"
#include "commands.h"
#include "common/helpers.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/fingerprint/simulated_reader.h"
#include "platform/ini.h"
#include "platform/private_files.h"
#include "schema/register_settings.h"
#include "schema/upgrade.h"
#include "workspace.h"

namespace qrv::admin {

namespace {

namespace fs = std::filesystem;

// The same company and first-branch codes go into the [Till] keys of the machine configuration,
// the company, branch and user rows of the main database, and the closing message.
const char* const kCO = "QRV";
const char* const kBranch = "HQ";
// The second branch gets its own technicians, projects and jobs, and the demo user is granted the
// time sheets there too.
const char* const kSecondBranch = "JHB";
const char* const kUser = "DEMO";
const char* const kPassword = "DEMO";  // the sign-in windows take typed text in upper case
const char* const kGroup = "ADMIN";
// T01 is the demo user's technician code in both branches.
const char* const kTech = "T01";
// simulatedTemplate turns this name into the text stored in both finger tables. The closing
// message tells the user to write this name into the sample file.
const char* const kFinger = "DEMO-RIGHT-INDEX";  // enrolled for DEMO with the simulated reader
// A name relative to the workspace, written into the HelpDevice section; runDemo prints its full
// path.
const char* const kSampleFile = "finger.sample";

// The same path decides whether a folder already holds a workspace and where the machine
// configuration is written.
fs::path configFileOf(const fs::path& dir) {
  return dir / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf";
}

// `deviceCode` "01" or "02" sets the workstation up for a fingerprint reader (the simulated one);
// empty leaves it without.
void writeMachineConfig(const fs::path& dir, const std::string& deviceCode) {
  fs::path file = configFileOf(dir);
  std::string error;
  // The folders from the workspace down to MSHelp16 are got ready through openFolderBelow, with a
  // path relative to dir. On failure its error text is thrown and no file is written.
  if (!openFolderBelow(dir.string(), fs::relative(file.parent_path(), dir).string(), true, error).valid())
    throw std::runtime_error(error);
  IniFile ini;
  // Every database is an embedded one named by a path relative to the workspace; the till and
  // local connections share db/till.db.
  ini.write("Common", "Connector", "SQLite");
  ini.write("Common", "DBName", "db/common.db");
  ini.write("Local", "Connector", "SQLite");
  ini.write("Local", "DBName", "db/till.db");
  ini.write("Till", "DBName", "db/till.db");
  ini.write("Till", "Company", kCO);
  ini.write("Till", "Branch", kBranch);
  ini.write(schema::kRegisterSection, "Connector", "SQLite");
  // Host, user and password are written empty, since an embedded register database needs none of
  // them.
  ini.write(schema::kRegisterSection, "Host", "");
  ini.write(schema::kRegisterSection, "User", "");
  ini.write(schema::kRegisterSection, "Pswd", "");
  ini.write(schema::kRegisterSection, "DBName", "db/register.db");
  // Without a device code the reader is switched off, and the device keys are not written at all.
  ini.write("HelpDevice", "BDActive", deviceCode.empty() ? "N" : "Y");
  if (!deviceCode.empty()) {
    ini.write("HelpDevice", "BDDeviceCode", deviceCode);
    ini.write("HelpDevice", "Reader", "simulated");
    ini.write("HelpDevice", "SampleFile", kSampleFile);
  }
  if (!ini.save(file.string(), dir.string())) throw std::runtime_error("cannot write " + file.string());
}

std::string q(const std::string& v) { return QuotedStr(v); }
// values wraps the quoted list in parentheses for a row without audit columns. Rows with them are
// built as "(" + QuotedStrArray(...) + stamp() + ")", so the stamp's four values land inside the
// same parentheses.
std::string values(std::initializer_list<std::string> list) { return "(" + QuotedStrArray(list) + ")"; }

// Batches of inserts, executed in one transaction per database.
class Batch {
 public:
  // Nothing runs here. Each row becomes one INSERT ending in " ;" on its own line, appended to the
  // text that runOn sends.
  void add(const std::string& table, const std::string& columns, const std::string& row) {
    text_ += "INSERT INTO " + table + " (" + columns + ") VALUES " + row + " ;\n";
  }
  // Sends the whole text as a single execute between begin and commit, so a database's rows are
  // committed together. Clearing afterwards lets the same Batch start again empty.
  void runOn(DataModule& module) {
    sql::Connection& c = module.connection();
    c.begin();
    c.execute(text_);
    c.commit();
    text_.clear();
  }

 private:
  std::string text_;
};

// A small deterministic generator, so that every demo workspace holds the same data.
class Dice {
 public:
  // Each call advances a 64-bit linear congruential state, with unsigned arithmetic wrapping
  // modulo 2^64. It maps the state's bits from 33 upward onto 0..n-1, so n must be at least 1.
  int roll(int n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<unsigned long long>(n));
  }

 private:
  // A fixed seed gives the same sequence on every run. The sequence is used up in the order
  // demoTasks makes its calls, so one roll added or removed anywhere changes every task after it.
  unsigned long long state_ = 20251210;
};

// ---- The demo's master data and the generators of its debtors, jobs and tasks ----------------------

struct Technician {
  const char* branch;
  const char* code;
  const char* name;
  const char* userCode;  // the suite user the technician signs in as; empty for technicians without one
  const char* cell;
  const char* email;
  // demoTasks draws from this list, and fillMain writes it to SVMTechBillCodes; every code must be
  // one of kBillCodes.
  std::vector<const char*> billCodes;
  int tasksPerDay;  // on each working day of the three weeks
};

// The demo user is technician T01 in both branches; the others sign in elsewhere (no user here).
const Technician kTechnicians[] = {
    {kBranch, kTech, "Demo Technician", kUser, "0825550100", "demo@demo.example", {"AH", "NC", "STD", "TRV"}, 4},
    {kBranch, "T02", "Sipho Mokoena", "", "0835550102", "sipho@demo.example", {"AH", "STD", "TRV"}, 3},
    {kBranch, "T03", "Lerato Naidoo", "", "0845550103", "lerato@demo.example", {"CON", "NC", "STD"}, 2},
    {kSecondBranch, kTech, "Demo Technician", kUser, "0825550100", "demo@demo.example", {"AH", "CON", "NC", "STD"}, 2},
    {kSecondBranch, "T04", "Thabo Dlamini", "", "0725550104", "thabo@demo.example", {"AH", "CON", "STD"}, 3},
    {kSecondBranch, "T05", "Karen Botha", "", "0765550105", "karen@demo.example", {"NC", "STD", "TRV"}, 2},
};

struct Code {
  const char* code;
  const char* description;
};
// Written as SYSCodeMaster rows of type SVMBIL. A technician uses only the codes in its own
// billCodes.
const Code kBillCodes[] = {{"STD", "Standard rate"}, {"AH", "After hours"}, {"NC", "No charge"},
                           {"TRV", "Travel time"},   {"CON", "Contract hours"}};
// Each line of business is written twice: as a SYSCodeMaster row of type SVMLOB and as an
// SVMLineOfBusMst row.
const Code kLinesOfBusiness[] = {{"SUP", "Support"}, {"DEV", "Development"}, {"TRN", "Training"}};

struct Category {
  const char* code;
  const char* description;
  // A code from kLinesOfBusiness. It becomes the category's [BusLineCode] and the [LOB] of every
  // task of the category.
  const char* lob;
  // demoTasks picks one of these with a roll over the vector's size, so it must never be empty.
  std::vector<const char*> notes;  // what a task of the category says it did
};
const Category kCategories[] = {
    {"INST", "Installation", "SUP",
     {"Installed the point of sale software on two new tills", "Set up the new back-office server",
      "Installed the label printer and its driver"}},
    {"CALL", "Support call", "SUP",
     {"Receipt printer stopped printing: cleared the queue and reset the port",
      "Month-end statements would not e-mail: corrected the mail settings", "User locked out: reset the password"}},
    {"UPG", "Upgrade", "SUP",
     {"Upgraded the database to the new version", "Upgraded the tills to the latest release"}},
    {"REMOTE", "Remote support", "SUP",
     {"Remote session: stock take import failed on a column width", "Remote session: checked the nightly backups"}},
    {"CODE", "Programming", "DEV",
     {"Custom invoice layout with the branch logo", "Export of the sales journal for the accountants"}},
    {"DESIGN", "Design", "DEV", {"Designed the loyalty card changes with the customer"}},
    {"TEST", "Testing", "DEV", {"Tested the new invoice layout with the customer", "Tested the stock import"}},
    {"CLASS", "Class room", "TRN", {"Class room training of the cashiers", "Trained the new storeman on receiving"}},
    {"ONLINE", "Online training", "TRN", {"Online training: month-end procedures"}},
};

struct Project {
  // Only technicians of the same branch draw this project; each branch has three.
  const char* branch;
  const char* code;
  const char* name;
};
const Project kProjects[] = {
    {kBranch, "P001", "Cloud migration"},           {kBranch, "P002", "Point of sale roll-out"},
    {kBranch, "P003", "Year-end support"},          {kSecondBranch, "P101", "Warehouse scanners"},
    {kSecondBranch, "P102", "Branch network upgrade"}, {kSecondBranch, "P103", "Staff training programme"},
};

struct DebtorContact {
  std::string title, name, surname, birthday, designation, department, cell, email;
};

struct Debtor {
  // The number from 1 to kDebtorCount from which demoDebtors derives every other field.
  int number = 0;
  std::string account, name, town, telephone, domain;
  // One to three contacts. The first is the primary one, whose name and cell number go on the
  // DEBMaster row.
  std::vector<DebtorContact> contacts;
};

// Example: "Cape Town" gives "capetown", which is used in domains and e-mail addresses.
std::string lowerNoSpaces(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A South African cell number: ten digits, a mobile prefix and seven more.
std::string cellNumber(int prefix, int number) {
  static const char* const prefixes[] = {"082", "083", "084", "072", "073", "076", "079", "061"};
  char text[16];
  std::snprintf(text, sizeof text, "%s%07d", prefixes[prefix % 8], number % 10000000);
  return text;
}

// demoJobs uses only the first 60 debtors for HQ and 30 for JHB, and demoTasks the first 60; each
// loop is also bounded by the debtor count.
const int kDebtorCount = 300;

std::vector<Debtor> demoDebtors() {
  static const char* const first[] = {"Anna", "Ben", "Carla", "David", "Elsa", "Frank", "Grace", "Hugo", "Ivy", "Jack"};
  static const char* const last[] = {"Naidoo", "Smith", "Botha", "Dlamini", "Pillay", "Jacobs", "Mokoena", "vd Merwe"};
  static const char* const kinds[] = {"Trading", "Motors", "Foods", "Hardware", "Pharmacy", "Wholesalers", "Logistics", "Farms"};
  static const char* const towns[] = {"Pretoria", "Durban", "Cape Town", "Polokwane", "Bloemfontein", "Nelspruit"};
  static const char* const designations[] = {"Owner", "IT Manager", "Accountant", "Office Manager", "Store Manager",
                                             "Financial Director", "Buyer"};
  static const char* const departments[] = {"Management", "IT", "Finance", "Administration", "Operations", "Procurement"};
  std::vector<Debtor> debtors;
  for (int i = 1; i <= kDebtorCount; ++i) {
    Debtor d;
    d.number = i;
    char account[16];
    // %05d keeps accounts five digits wide up to 99999, so they sort in number order as text.
    std::snprintf(account, sizeof account, "D%05d", i);
    d.account = account;
    d.town = towns[i % 6];
    d.name = d.town + " " + kinds[i % 8] + " " + std::to_string(i);
    d.telephone = "012 555 " + std::to_string(1000 + i);
    d.domain = lowerNoSpaces(d.town) + lowerNoSpaces(kinds[i % 8]) + std::to_string(i) + ".example";
    for (int k = 0; k < 1 + i % 3; ++k) {
      DebtorContact c;
      c.name = first[(i + k) % 10];
      c.surname = last[(i + k) % 8];
      // The Ms/Mr choice uses the same index as the first name, so a given first name always gets
      // the same title.
      c.title = k == 0 ? "MAIN" : (((i + k) % 10) % 2 == 0 ? "Ms" : "Mr");  // the primary contact is MAIN
      // Years run from 1958 to 1997 and months from 1 to 12. Days go only up to 28, which exist in
      // every month.
      c.birthday = dateText(1958 + (i * 7 + k) % 40, 1 + (i + 5 * k) % 12, 1 + (i * 3 + k) % 28);
      c.designation = designations[(i + k) % 7];
      c.department = departments[(i + 2 * k) % 6];
      c.cell = cellNumber(i + k, 2000000 + i * 3571 + k * 131);
      c.email = lowerNoSpaces(c.name) + "." + lowerNoSpaces(c.surname) + "@" + d.domain;
      d.contacts.push_back(c);
    }
    debtors.push_back(d);
  }
  return debtors;
}

struct Job {
  std::string branch;
  int jobNo = 0;
  // An index into the debtors vector, not the account number: index 0 is account D00001.
  std::size_t debtor = 0;
  std::string status, priority, description, dateLogged, timeLogged, logMethod, techCode;
  bool started = false;
};

// Status 0, 1 and 5 are open jobs (low, normal, high), 7 a finished one.
std::vector<Job> demoJobs(const std::vector<Debtor>& debtors, const std::string& today) {
  static const char* const problems[] = {"Tills offline after a power failure", "Slow month-end reports",
                                         "New branch server", "Printer set-up for the warehouse",
                                         "Backup failures", "Price file import", "Stock take preparation"};
  // Cycled by (debtor + n) % 5, so of every five jobs, two have status 1, one 5, one 0 and one 7.
  static const char* const statuses[] = {"1", "5", "0", "1", "7"};
  std::vector<Job> jobs;
  struct BranchJobs {
    const char* branch;
    int firstJobNo;
    std::size_t accounts;
  };
  for (const BranchJobs& branch : {BranchJobs{kBranch, 1001, 60}, BranchJobs{kSecondBranch, 2001, 30}}) {
    int jobNo = branch.firstJobNo;
    std::vector<const Technician*> techs;
    for (const Technician& t : kTechnicians)
      if (std::string(t.branch) == branch.branch) techs.push_back(&t);
    for (std::size_t debtor = 0; debtor < branch.accounts && debtor < debtors.size(); ++debtor)
      for (std::size_t n = 0; n <= debtor % 2; ++n) {
        Job j;
        j.branch = branch.branch;
        j.jobNo = jobNo++;
        j.debtor = debtor;
        j.status = statuses[(debtor + n) % 5];
        j.priority = j.status == "5" ? "High" : j.status == "0" ? "Low" : "Normal";
        j.description = problems[(debtor * 3 + n) % 7];
        // (debtor * 5 + n * 3) % 20 lies in 0..19, so a job is logged between 2 and 21 days before
        // today.
        j.dateLogged = addDaysToDateText(today, -static_cast<int>(2 + (debtor * 5 + n * 3) % 20));
        char time[32];
        // The hour runs from 08 to 15 by debtor. The minutes are 00 for a debtor's first job and
        // 15 for its second.
        std::snprintf(time, sizeof time, "%02d:%02d:00", 8 + static_cast<int>(debtor % 8), static_cast<int>(n * 15 % 60));
        j.timeLogged = time;
        j.logMethod = debtor % 3 == 0 ? "E-mail" : "Phone";
        // The modulo needs at least one technician in the branch; each branch has three in
        // kTechnicians.
        j.techCode = techs[(debtor + n) % techs.size()]->code;
        // A low-priority job (status 0) counts as not started, and fillMain writes it with no
        // start time.
        j.started = j.status != "0";
        jobs.push_back(j);
      }
  }
  return jobs;
}

struct Task {
  std::string branch, techCode, day, timeLogged, notes, billCode, hours, projCode;
  const Category* category = nullptr;
  std::size_t debtor = 0, contact = 0;
  std::int64_t jobNo = 0, ticketNo = 0, mondayTaskID = 0;
  bool closed = false;
};

// Reads the year from the first four characters, the month from positions 5-6 and the day from
// 8-9, so the date text must have that layout. Saturday and Sunday are the days off.
bool isWorkingDay(const std::string& date) {
  namespace chr = std::chrono;
  const chr::year_month_day ymd{chr::year{std::stoi(date.substr(0, 4))},
                                chr::month{static_cast<unsigned>(std::stoi(date.substr(5, 2)))},
                                chr::day{static_cast<unsigned>(std::stoi(date.substr(8, 2)))}};
  const chr::weekday wd{chr::sys_days{ymd}};
  return wd != chr::Saturday && wd != chr::Sunday;
}

// The tasks of every technician on the working days of the three weeks before `today`, on the
// first sixty accounts, each with one of the account's contacts, a billing code of the technician,
// a job of the account in the branch where there is an open one, and now and then a ticket, a Monday
// task or a project.
std::vector<Task> demoTasks(const std::vector<Debtor>& debtors, const std::vector<Job>& jobs, const std::string& today) {
  Dice dice;
  std::vector<Task> tasks;
  const std::size_t accounts = std::min<std::size_t>(60, debtors.size());
  for (const Technician& tech : kTechnicians) {
    std::vector<const Project*> projects;
    for (const Project& p : kProjects)
      if (std::string(p.branch) == tech.branch) projects.push_back(&p);
    // Oldest day first, down to yesterday; today never gets a task.
    for (int back = 21; back >= 1; --back) {
      const std::string day = addDaysToDateText(today, -back);
      if (!isWorkingDay(day)) continue;
      for (int n = 0; n < tech.tasksPerDay; ++n) {
        Task t;
        t.branch = tech.branch;
        t.techCode = tech.code;
        t.day = day;
        char time[32];
        // The n-th task of a day is logged at 9, 11, 13 or 15 o'clock, at 0, 15, 30 or 45 minutes
        // past.
        std::snprintf(time, sizeof time, "%02d:%02d:00", 9 + 2 * n, 15 * dice.roll(4));
        t.timeLogged = time;
        // The account is rolled first, then the contact among that account's one to three, so the
        // contact index always fits.
        t.debtor = static_cast<std::size_t>(dice.roll(static_cast<int>(accounts)));
        t.contact = static_cast<std::size_t>(dice.roll(static_cast<int>(debtors[t.debtor].contacts.size())));
        t.category = &kCategories[dice.roll(static_cast<int>(std::size(kCategories)))];
        t.notes = t.category->notes[static_cast<std::size_t>(dice.roll(static_cast<int>(t.category->notes.size())))];
        t.billCode = tech.billCodes[static_cast<std::size_t>(dice.roll(static_cast<int>(tech.billCodes.size())))];
        char hours[32];
        // 0.25 * (2..10) gives 0.5 to 2.5 hours. %g prints them without trailing zeros, for
        // example "1.25" or "2".
        std::snprintf(hours, sizeof hours, "%g", 0.25 * (2 + dice.roll(9)));  // half an hour to two and a half
        t.hours = hours;
        // Only jobs of the same branch and account whose status compares below "6" as text (0, 1
        // and 5) qualify. The coin is tossed only for those, and the last job it picks stays.
        for (const Job& j : jobs)
          if (j.branch == t.branch && j.debtor == t.debtor && j.status < "6" && dice.roll(2) == 0) t.jobNo = j.jobNo;
        if (dice.roll(3) == 0) t.ticketNo = 5000 + dice.roll(900);
        if (dice.roll(4) == 0) t.mondayTaskID = 180000 + dice.roll(9000);
        // Every branch has projects, so this roll never gets a zero count.
        if (dice.roll(3) == 0) t.projCode = projects[static_cast<std::size_t>(dice.roll(static_cast<int>(projects.size())))]->code;
        // Days more than a week back are closed; the last seven days stay open.
        t.closed = back > 7;
        tasks.push_back(t);
      }
    }
  }
  return tasks;
}

void upgrade(AppContext& ctx, const std::string& database) {
  // target may refer to spare, so spare is declared here to outlive the engine and the close at
  // the end.
  TtData spare(ctx.session, ctx.dialogs);
  TtData& target = schemaTarget(ctx, database, spare);
  schema::SchemaEngine engine(ctx, target);
  int failed = 0;
  // Counts every failed statement but prints at most five, each with the session's current error
  // message.
  engine.setObserver([&](const schema::ChangeStatement& c, bool ok) {
    if (!ok && ++failed <= 5) std::cerr << "  failed: " << c.operation << " " << c.object << ": " << ctx.session.gErrorMsg << "\n";
  });
  // "common" gets the common schema and "config" the register schema. Any other name, main as well
  // as till, gets the till schema.
  schema::upgradeDatabase(engine, database == "common"   ? schema::DatabaseKind::Common
                                  : database == "config" ? schema::DatabaseKind::Register
                                                         : schema::DatabaseKind::Till);
  // Prints, for example, "till: 12 change statements, 1 failed" on one line.
  std::cout << database << ": " << engine.changeCount() << " change statements";
  if (failed) std::cout << ", " << failed << " failed";
  std::cout << "\n";
  // Closes the connection that target holds before target and spare go out of scope.
  target.CloseDB_TIL();
}

void fillCommon(AppContext& ctx) {
  Batch b;
  // The suite's only database row, with [DBDBase] relative to the workspace.
  // openWorkspaceConnection reads it for "main" to open the main database.
  b.add("vcSettings",
        "[Suite], [DisplaySeq], [DisplayName], [SvrCatCode], [DBConnector], [DBHost], [DBDBase], [DBUser], [DBPswd], "
        "[DBOnAzure], [DefCO], [DefBranch], [DefHQBranch], [VReportPath]",
        values({"QUORVEL", "1", "Quorvel Demo", "", "SQLite", "", "db/main.db", "", "", "N", kCO, kBranch, kBranch,
                "Reports/"}));
  b.add("vcMainMenu", "[Suite], [PgmName], [MenuCode], [DisplayName], [DisplaySeq]",
        values({"QUORVEL", "qrvTSH", "TSH", "QUORVEL : Time Sheets", "1"}));
  b.add("vcMainMenu", "[Suite], [PgmName], [MenuCode], [DisplayName], [DisplaySeq]",
        values({"QUORVEL", "qrvEOD", "EOD", "QUORVEL : End of Day", "2"}));
  b.add("vcModules", "[Suite], [ModCode], [ModName], [EXEName], [Swop]", values({"QUORVEL", "TSH", "Time Sheets", "qrvTSH", "Y"}));
  b.add("vcModules", "[Suite], [ModCode], [ModName], [EXEName], [Swop]", values({"QUORVEL", "EOD", "End of Day", "qrvEOD", "N"}));
  b.add("vcErrorMessages", "[Suite], [ErrorNo], [Message], [Comment]",
        values({"QUORVEL", "1", "The record could not be saved.", "Check the entry and try again."}));
  // Each row's name is built from module and number, for example "SYS parameter 185" with the
  // default "30".
  const std::pair<const char*, std::pair<int, const char*>> params[] = {
      {"CO", {40, "2"}},  {"CO", {69, "FNB"}},     {"SYS", {99, "Quorvel"}}, {"SYS", {184, "N"}},
      {"SYS", {185, "30"}}, {"SYS", {238, "G"}},   {"GLG", {28, "N"}},       {"GLG", {29, "6"}},
      {"GLG", {30, "3"}},
  };
  for (const auto& p : params) {
    // CO parameters are of type C; those of every other module are of type M.
    const std::string type = std::string(p.first) == "CO" ? "C" : "M";
    b.add("vcSysParmControl", "[Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]",
          values({"QUORVEL", type, p.first, std::to_string(p.second.first),
                  std::string(p.first) + " parameter " + std::to_string(p.second.first), p.second.second}));
  }
  // fillMain grants the ADMIN group every one of these rules: TSH 1 to 6 and DEB 44.
  const std::pair<const char*, std::pair<int, const char*>> rules[] = {
      {"TSH", {1, "Time Sheets - Change other technicians' entries"}},
      {"TSH", {2, "Time Sheets - Installation register"}},
      {"TSH", {3, "Time Sheets - Delete other technicians' tasks"}},
      {"TSH", {4, "Time Sheets - Change tasks dated before the lock date"}},
      {"TSH", {5, "Time Sheets - Reveal register passwords"}},
      {"TSH", {6, "Time Sheets - Report other technicians' hours"}},
      {"DEB", {44, "Debtors - Maintain contacts"}},
  };
  for (const auto& r : rules)
    b.add("vcSysAccess", "[Suite], [ModCode], [AccessNo], [AccessName]",
          values({"QUORVEL", r.first, std::to_string(r.second.first), r.second.second}));
  // cData must already be connected to the common database; runDemo connects it just before.
  b.runOn(ctx.cData);
}

void fillMain(AppContext& ctx, DataModule& main) {
  Batch b;
  const LocalTime now = ctx.clock.now();
  // The demo's dates follow the context's clock, so jobs and tasks always fall in the weeks just
  // before the day the workspace was made.
  const std::string today = dateText(now.year, now.month, now.day);
  const std::string stampCols = ", [DTODate], [DTOTime], [DTOUser], [DTOMacID]";
  // The four values for stampCols: today at 08:00, by the demo user, from a fixed machine ID.
  auto stamp = [&] { return ", " + q(today) + ", '08:00:00', " + q(kUser) + ", 'DEMO-PC'"; };
  // The same audit columns, dated to the day and time a job or task was logged.
  auto stampOn = [&](const std::string& day, const std::string& time) {
    return ", " + q(day) + ", " + q(time) + ", " + q(kUser) + ", 'DEMO-PC'";
  };

  b.add("SYSCompany", "[CO], [COName], [COBusAddress1], [COPhone], [COEmail], [ShortName]",
        values({kCO, "Quorvel Demo Company", "1 Main Road", "011 555 0100", "info@demo.example", "Quorvel Demo"}));
  b.add("SYSBranch",
        "[CO], [Branch], [BRName], [ShortName], [BRBusAddress1], [BRTel], [BREmail], [TradingBranch], [BranchCategory], "
        "[BranchType], [Online], [DisplaySeq]",
        values({kCO, kBranch, "Head Office", "Head Office", "1 Main Road", "011 555 0100", "hq@demo.example", "Y", "H",
                "S", "Y", "1"}));
  // HQ shares everything with itself. JHB keeps its own STK and PUR entries and shares the rest
  // with HQ.
  b.add("SYSBRShare", "[CO], [Branch], [SHSTK], [SHCRD], [SHDEB], [SHGLG], [SHPUR], [SHVIP]",
        values({kCO, kBranch, kBranch, kBranch, kBranch, kBranch, kBranch, kBranch}));
  // A second branch the demo user may switch to (and back from: its category allows the change).
  b.add("SYSBranch",
        "[CO], [Branch], [BRName], [ShortName], [BRBusAddress1], [BRTel], [BREmail], [TradingBranch], [BranchCategory], "
        "[BranchType], [Online], [DisplaySeq]",
        values({kCO, kSecondBranch, "Johannesburg Branch", "Johannesburg", "5 Commissioner Street", "011 555 0200",
                "jhb@demo.example", "Y", "T", "S", "Y", "2"}));
  b.add("SYSBRShare", "[CO], [Branch], [SHSTK], [SHCRD], [SHDEB], [SHGLG], [SHPUR], [SHVIP]",
        values({kCO, kSecondBranch, kSecondBranch, kBranch, kBranch, kBranch, kSecondBranch, kBranch}));
  // Monthly periods, open and active, from January last year to December four years ahead.
  int ap = 0;
  // Six years of twelve periods: AP 1 is January of last year and AP 72 is December four years on.
  // Only December is a year end.
  for (int year = now.year - 1; year <= now.year + 4; ++year)
    for (int month = 1; month <= 12; ++month) {
      // daysInMonth gives each period its true last day, February of a leap year included.
      const std::string from = dateText(year, month, 1), to = dateText(year, month, daysInMonth(year, month));
      b.add("SYSAP", "[CO], [AP], [FromDate], [ToDate], [YearEnd], [YearEndRun], [APActive], [APOpen], [GLYear]",
            values({kCO, std::to_string(++ap), from, to, month == 12 ? "Y" : "N", "", "Y", "Y", std::to_string(year)}));
    }
  b.add("SYSUserGroup",
        "[CO], [UserGroup], [GroupDesc], [GroupType], [AllowViewCost], [AllowViewProfit], [ProfitCalcCost], [PswdExp], "
        "[PswdExpDays]",
        values({kCO, kGroup, "Administrators", "A", "Y", "Y", "N", "N", "0"}));
  // [BioID] 1 is the key of the SYSBiometricDetl row below. The password is stored as written in
  // kPassword.
  b.add("SYSUser",
        "[UserCode], [UserPswd], [UserName], [Status], [DefCO], [PswdDate], [DefBranch], [DefTillNo], [UserGroup], "
        "[Supervisor], [SuperCardNo], [AllowViewCost], [AllowViewProfit], [UseSession], [EMail], [CellNo], [UserID], "
        "[BioID]",
        values({kUser, kPassword, "Demo User", "A", kCO, today, kBranch, "999", kGroup, "Y", "", "Y", "Y", "N",
                "demo@demo.example", "0825550100", "1", "1"}));
  // The demo user's finger for both reader makes: by user code, and by the user's BioID.
  const std::string finger = fingerprint::simulatedTemplate(kFinger);
  b.add("SYSUserBiometrics", "[UserCode], [FPDescription], [FPMask], [FPData]", values({kUser, "Right index", "2", finger}));
  b.add("SYSBiometricDetl", "[BioID], [FPMask], [FPDescription], [FPData]", values({"1", "2", "Right index", finger}));
  // The time sheets module is granted in both branches, so the user can switch between them.
  b.add("SYSUserComp", "[UserCode], [CO], [Branch], [ModCode]", values({kUser, kCO, kBranch, "TSH"}));
  b.add("SYSUserComp", "[UserCode], [CO], [Branch], [ModCode]", values({kUser, kCO, kSecondBranch, "TSH"}));
  // Grants ADMIN the six TSH rules that fillCommon lists.
  for (int no : {1, 2, 3, 4, 5, 6})
    b.add("SYSGrpAccess", "[CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]",
          values({kCO, kGroup, "TSH", std::to_string(no), "", "Y"}));
  b.add("SYSGrpAccess", "[CO], [UserGroup], [ModCode], [AccessNo], [AccessName], [Options]",
        values({kCO, kGroup, "DEB", "44", "", "Y"}));
  b.add("SYSParameter", "[CO], [Branch], [ModCode], [UserCode], [ParamNo], [ParamName], [ParamValue], [ParamType]",
        values({kCO, "", "", "", "40", "Cost decimals", "2", "C"}));
  b.add("SYSCurrencyMst", "[CCYCode], [CCYName], [CCYFactor], [CCYSymbol], [CCYNumCode]", values({"ZAR", "South African Rand", "M", "R", "710"}));
  b.add("GLGBankMaster", "[CO], [BankCode], [BankName], [BranchName], [BranchCode], [BankAccNo], [BankAccName]" + stampCols,
        "(" + QuotedStrArray({kCO, "FNB", "First Demo Bank", "Main Road", "250655", "62000000001", "Quorvel Demo Company"}) +
            stamp() + ")");
  // Technicians of both branches (the demo user is T01 in each), their billing codes, the company's
  // lines of business and categories, and each branch's projects.
  for (const Technician& t : kTechnicians)
    b.add("SVMTechMaster", "[CO], [Branch], [TechCode], [TechName], [QuorvelUserCode], [CellNo], [EMail], [Status]" + stampCols,
          "(" + QuotedStrArray({kCO, t.branch, t.code, t.name, t.userCode, t.cell, t.email, "A"}) + stamp() + ")");
  for (const Code& c : kBillCodes)
    b.add("SYSCodeMaster", "[CO], [CodeType], [Code], [Description], [UserFld3]", values({kCO, "SVMBIL", c.code, c.description, "Y"}));
  // T01 appears once per branch, so its bill codes are written for each branch separately.
  for (const Technician& t : kTechnicians)
    for (const char* code : t.billCodes)
      b.add("SVMTechBillCodes", "[CO], [Branch], [TechCode], [BillCode]" + stampCols,
            "(" + QuotedStrArray({kCO, t.branch, t.code, code}) + stamp() + ")");
  for (const Code& l : kLinesOfBusiness) {
    b.add("SYSCodeMaster", "[CO], [CodeType], [Code], [Description], [UserFld3]", values({kCO, "SVMLOB", l.code, l.description, "Y"}));
    b.add("SVMLineOfBusMst", "[CO], [BusLineCode], [Description]" + stampCols,
          "(" + QuotedStrArray({kCO, l.code, l.description}) + stamp() + ")");
  }
  for (const Category& c : kCategories)
    b.add("SVMTimeSheetCats", "[CO], [CatCode], [Description], [BusLineCode]" + stampCols,
          "(" + QuotedStrArray({kCO, c.code, c.description, c.lob}) + stamp() + ")");
  for (const Project& p : kProjects)
    b.add("SVMProjectMst", "[CO], [Branch], [ProjCode], [ProjName], [Status]" + stampCols,
          "(" + QuotedStrArray({kCO, p.branch, p.code, p.name, "O"}) + stamp() + ")");

  // Debtors with one to three contacts each: ten-digit cell numbers and e-mail addresses that the
  // contact window takes as they are, birthdays, designations; the first contact is the primary one.
  const std::vector<Debtor> debtors = demoDebtors();
  // All 300 debtors are in HQ. The DEBMaster row takes its cell number and contact name from the
  // first contact. Its credit limit is 5000 * (1 + number % 5), for example 10000 for D00001.
  for (const Debtor& d : debtors) {
    const DebtorContact& main = d.contacts.front();
    b.add("DEBMaster",
          "[CO], [Branch], [Account], [DebtorType], [Name], [TradeName], [BusAddress1], [BusAddress2], [Telephone], "
          "[CellPhone], [Email], [Contact], [AccountType], [Status], [CreditLimit], [CRMAccNo]" + stampCols,
          "(" + QuotedStrArray({kCO, kBranch, d.account, "D", d.name, d.name, std::to_string(d.number) + " Church Street",
                                d.town, d.telephone, main.cell, "accounts@" + d.domain, main.name + " " + main.surname,
                                "01", "A", std::to_string(5000 * (1 + d.number % 5)), "CRM" + std::to_string(d.number)}) +
              stamp() + ")");
    // Contact k gets priority k + 1. Only the first carries the website and statements by mail,
    // only the second SMSOTP, and only the third WhatsAppTxans.
    for (std::size_t k = 0; k < d.contacts.size(); ++k) {
      const DebtorContact& c = d.contacts[k];
      b.add("DEBContacts",
            "[CO], [Branch], [DebtorType], [Account], [Title], [Name], [Surname], [Birthday], [Designation], "
            "[BizTelPhone1], [CellPhone], [Department], [EMail], [Website], [MailStmt], [MailInv], [MailOTP], [SMSOTP], "
            "[Status], [PrtySeq], [SMSTxans], [SMSMarketing], [WhatsAppStmt], [WhatsAppTxans], [WhatsAppOTP], "
            "[WhatsAppMarketing]" + stampCols,
            "(" + QuotedStrArray({kCO, kBranch, "D", d.account, c.title, c.name, c.surname, c.birthday, c.designation,
                                  d.telephone, c.cell, c.department, c.email, k == 0 ? "www." + d.domain : "",
                                  k == 0 ? "Y" : "N", "Y", "N", k == 1 ? "Y" : "N", "A", std::to_string(k + 1),
                                  "Y", "N", "N", k == 2 ? "Y" : "N", "N", "N"}) +
                stamp() + ")");
    }
  }

  // Service jobs of both branches, on the first accounts, so that the job window has something to
  // show for them; status 7 is done (the job window lists statuses below 6).
  const std::vector<Job> jobs = demoJobs(debtors, today);
  // Each job names the account's first contact and its cell. [DateStarted] is always the day
  // logged, the start time is set only for a started job, and the completion date and 16:30 only
  // for status 7.
  for (const Job& j : jobs) {
    const DebtorContact& c = debtors[j.debtor].contacts.front();
    const bool done = j.status == "7";
    b.add("SVMJobHeader",
          "[CO], [Branch], [JobNo], [Account], [Name], [Status], [Priority], [Description], [DateLogged], [TimeLogged], "
          "[LogMethod], [TechCode], [Contact], [ContactPhone], [DateStarted], [TimeStarted], [DateComplete], "
          "[TimeComplete]" + stampCols,
          "(" + QuotedStrArray({kCO, j.branch, std::to_string(j.jobNo), debtors[j.debtor].account, debtors[j.debtor].name,
                                j.status, j.priority, j.description, j.dateLogged, j.timeLogged, j.logMethod, j.techCode,
                                c.name + " " + c.surname, c.cell, j.dateLogged, j.started ? "10:00:00" : "",
                                done ? j.dateLogged : "", done ? "16:30:00" : ""}) +
              stampOn(j.dateLogged, j.timeLogged) + ")");
  }

  // Three weeks of working days of each technician, up to yesterday. The tasks of the last seven
  // days are open; older ones are closed (completed at the end of their day).
  for (const Task& t : demoTasks(debtors, jobs, today)) {
    // t.debtor is below sixty and t.contact below the account's contact count, both as demoTasks
    // rolled them.
    const Debtor& d = debtors[t.debtor];
    const DebtorContact& c = d.contacts[t.contact];
    // A task with no job, ticket or task ID gets "0" in that column. A closed task completes at
    // 17:30 on its own day, and TotalHours is left empty.
    b.add("SVMTimeSheet",
          "[CO], [Branch], [Notes], [DateLogged], [TimeLogged], [Account], [Name], [Contact], [Cellphone], [TechCode], "
          "[BillCode], [Category], [DateStarted], [TimeStarted], [DateComplete], [TimeComplete], [JobNo], [TotalHours], "
          "[Hours], [LOB], [JobType], [TicketNo], [MondayTaskID], [ProjCode]" + stampCols,
          "(" + QuotedStrArray({kCO, t.branch, t.notes, t.day, t.timeLogged, d.account, d.name, c.name, c.cell, t.techCode,
                                t.billCode, t.category->code, t.day, "", t.closed ? t.day : "", t.closed ? "17:30:00" : "",
                                std::to_string(t.jobNo), "", t.hours, t.category->lob, "", std::to_string(t.ticketNo),
                                std::to_string(t.mondayTaskID), t.projCode}) +
              stampOn(t.day, t.timeLogged) + ")");
  }
  // The whole main fill goes in one transaction: over 1300 INSERT statements, counting 300
  // debtors, 600 contacts, 135 jobs, 240 tasks and 72 periods.
  b.runOn(main);
}

void fillRegister(AppContext& ctx) {
  Batch b;
  const std::string today = workstationDate(ctx.clock);
  // Three customers, each with two servers, each server holding one database of two companies: 3 +
  // 6 + 6 + 12 = 27 rows.
  const char* customers[][3] = {{"1", "Acme Retail", "D00001"}, {"2", "Bright Pharmacies", "D00002"}, {"3", "Coastal Foods", "D00003"}};
  for (auto& c : customers) {
    b.add("CustMst", "[CustID], [Name], [Status], [DEBAccount]", values({c[0], c[1], "A", c[2]}));
    for (int server = 1; server <= 2; ++server) {
      b.add("ServerMst",
            "[CO], [CustID], [ServerID], [Description], [ServerType], [OperatingSystem], [Memory], [SQLVersion], [SQLPort], [DBCount]",
            values({kCO, c[0], std::to_string(server), std::string(c[1]) + (server == 1 ? " head office" : " cloud"),
                    server == 1 ? "L" : "C", "WINDOWS SERVER 2022", "32", "2019", "1433", "1"}));
      b.add("DatabaseMst",
            "[CO], [CustID], [ServerID], [DBID], [CustNo], [DBName], [DBLocation], [RegName], [RegLocation], [FixedUsers], "
            "[AppUsers], [OfflineTills], [CompanyCnt], [SQLPort], [SvrHQBranch], [SvrICHQServer], [SvrICStoreSvr], [SvrECommerce]",
            values({kCO, c[0], std::to_string(server), "1", c[2], "QUORVEL-" + std::to_string(server),
                    server == 1 ? "LOCAL SERVER" : "CLOUD SERVER (VPN)", c[1], "Head office", "10", "5", "2", "2", "1433",
                    "Y", "N", "N", "N"}));
      for (int co = 1; co <= 2; ++co)
        b.add("DatabaseCO", "[CustID], [ServerID], [DBID], [Default], [CO], [COName], [Branch], [BRName]",
              values({c[0], std::to_string(server), "1", co == 1 ? "Y" : "N", "C0" + std::to_string(co),
                      std::string(c[1]) + " " + std::to_string(co), "HQ", "Head Office"}));
    }
  }
  // cfgData must hold the register connection; runDemo opens it with connectRegister just before.
  b.runOn(ctx.cfgData);
}

// The workspace folder and its db folder, private to the user when this command makes them (a
// folder that is already there keeps its mode: what the command writes into it is private anyway).
void makeWorkspaceFolder(const fs::path& dir) {
  // Only a folder this command makes gets the private mode. Parent folders come from
  // create_directories with the process's default modes.
  if (!fs::exists(dir)) {
    fs::create_directories(dir.parent_path());
    // EEXIST is accepted in case the folder appeared between the exists check and mkdir. The chmod
    // that follows is needed because mkdir's mode is reduced by the umask.
    if (::mkdir(dir.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot make the folder " + dir.string() + ": " + std::strerror(errno));
    ::chmod(dir.c_str(), kPrivateFolderMode);  // whatever the umask left of it
  }
  std::string error;
  // The db folder is got ready below the workspace through openFolderBelow, and its error text is
  // thrown on failure.
  if (!openFolderBelow(dir.string(), "db", true, error).valid()) throw std::runtime_error(error);
}

// The suite's end-of-day program is not part of this project. The program looks for the suite's
// programs in its own folder first, which on a workspace is the workspace: a stand-in there lets the
// first sign-in of a day start "the end of day" (which has nothing to do on a demo) instead of
// warning at every sign-in that qrvEOD is not installed.
void writeEndOfDayStandIn(const fs::path& dir) {
  std::string error;
  // A failure in opening, writing or fchmod ends up in error. Each later step runs only while
  // error is still empty.
  FileDescriptor fd = openFileBelow(dir.string(), (dir / "qrvEOD").string(), error);
  if (fd.valid())
    error = writeAll(fd.get(),
                     "#!/bin/sh\n# Stand-in for the suite's end-of-day program on a demo workspace: nothing to do.\n"
                     "exit 0\n");
  // 0700 lets only the owner read and run the script. The mode is set on the open descriptor.
  if (error.empty() && ::fchmod(fd.get(), 0700) != 0) error = std::strerror(errno);
  if (!error.empty()) throw std::runtime_error("cannot write the end-of-day stand-in: " + error);
}

int runDemo(const std::string& folder, const std::string& deviceCode) {
  // An absolute path, so messages and the workspace context name the full folder.
  const fs::path dir = fs::absolute(folder);
  // A configuration file or a non-empty db folder counts as a workspace; an empty db folder does
  // not.
  if (fs::exists(configFileOf(dir)) || (fs::exists(dir / "db") && !fs::is_empty(dir / "db"))) {
    std::cerr << "qrvadmin demo: " << dir.string()
              << " already holds a workspace; it is left as it is (choose another folder or remove it first)\n";
    // Exit code 1 marks a refused run, not a usage error.
    return 1;
  }
  makeWorkspaceFolder(dir);
  writeMachineConfig(dir, deviceCode);
  writeEndOfDayStandIn(dir);

  // Reads the configuration written just above. Made any earlier, it would throw for lack of the
  // file.
  WorkspaceContext workspace(dir.string());
  AppContext& ctx = workspace.context();
  // Order matters here. Common is upgraded, connected and filled first, because the main
  // connection is chosen from the vcSettings row that fillCommon writes.
  upgrade(ctx, "common");
  ctx.cData.ConnectDB_Common();
  fillCommon(ctx);
  upgrade(ctx, "main");
  upgrade(ctx, "till");
  // Opened only after fillCommon, since chooseMainDatabase reads vcSettings for it.
  DataModule& main = openWorkspaceConnection(ctx, "main");
  fillMain(ctx, main);
  // The register database is upgraded, then connected from the machine configuration, before
  // fillRegister writes to cfgData.
  upgrade(ctx, "config");
  schema::connectRegister(ctx, machineConfigFile(ctx.systemRoot));
  fillRegister(ctx);
  std::cout << "Demo workspace ready in " << dir.string() << "\n"
            << "Sign in as " << kUser << " with the password " << kPassword << " (company " << kCO << ", branch "
            << kBranch << ").\n";
  if (!deviceCode.empty())
    std::cout << "The workstation has a simulated fingerprint reader (device code " << deviceCode
              << "): to place DEMO's finger, write " << kFinger << " into " << (dir / kSampleFile).string() << "\n";
  // An exception thrown by any step above leaves runDemo without reaching this return.
  return 0;
}

}  // namespace

void addDemoCommand(CLI::App& app, int& exitCode) {
  // The option targets are shared pointers captured by the callback, so they outlive this
  // function. exitCode is captured by reference and must outlive the parse.
  auto dir = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand(
      "demo",
      "Creates a complete workspace in DIR on the embedded databases (common, main, till and register, with demo "
      "data); refuses a folder that already holds one. Sign in as DEMO with the password DEMO.");
  auto deviceCode = std::make_shared<std::string>();
  // A missing DIR is a usage error, reported before the callback runs.
  cmd->add_option("DIR", *dir, "the folder of the new workspace")->required();
  cmd->add_option("--fingerprint", *deviceCode,
                  "also set the workstation up for a fingerprint sign-in with the simulated reader: 01 "
                  "(DigitalPersona window) or 02 (ZKTeco window)")
      ->check(CLI::IsMember({"01", "02"}));
  // Runs only once the arguments have parsed; runDemo's result becomes the program's exit code.
  cmd->callback([dir, deviceCode, &exitCode] { exitCode = runDemo(*dir, *deviceCode); });
}

}  // namespace qrv::admin
