// qrvadmin demo DIR [--fingerprint 01|02]: a complete workspace on the embedded databases, with
// data a new user can work with at once. The demo user signs in as DEMO with the password DEMO, or
// with the simulated finger DEMO-RIGHT-INDEX on a workspace set up for a fingerprint reader.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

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

const char* const kCO = "QRV";
const char* const kBranch = "HQ";
const char* const kSecondBranch = "JHB";
const char* const kUser = "DEMO";
const char* const kPassword = "DEMO";  // the sign-in windows take typed text in upper case
const char* const kGroup = "ADMIN";
const char* const kTech = "T01";
const char* const kFinger = "DEMO-RIGHT-INDEX";  // enrolled for DEMO with the simulated reader
const char* const kSampleFile = "finger.sample";

fs::path configFileOf(const fs::path& dir) {
  return dir / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf";
}

// `deviceCode` "01" or "02" sets the workstation up for a fingerprint reader (the simulated one);
// empty leaves it without.
void writeMachineConfig(const fs::path& dir, const std::string& deviceCode) {
  fs::path file = configFileOf(dir);
  std::string error;
  if (!openFolderBelow(dir.string(), fs::relative(file.parent_path(), dir).string(), true, error).valid())
    throw std::runtime_error(error);
  IniFile ini;
  ini.write("Common", "Connector", "SQLite");
  ini.write("Common", "DBName", "db/common.db");
  ini.write("Local", "Connector", "SQLite");
  ini.write("Local", "DBName", "db/till.db");
  ini.write("Till", "DBName", "db/till.db");
  ini.write("Till", "Company", kCO);
  ini.write("Till", "Branch", kBranch);
  ini.write(schema::kRegisterSection, "Connector", "SQLite");
  ini.write(schema::kRegisterSection, "Host", "");
  ini.write(schema::kRegisterSection, "User", "");
  ini.write(schema::kRegisterSection, "Pswd", "");
  ini.write(schema::kRegisterSection, "DBName", "db/register.db");
  ini.write("HelpDevice", "BDActive", deviceCode.empty() ? "N" : "Y");
  if (!deviceCode.empty()) {
    ini.write("HelpDevice", "BDDeviceCode", deviceCode);
    ini.write("HelpDevice", "Reader", "simulated");
    ini.write("HelpDevice", "SampleFile", kSampleFile);
  }
  if (!ini.save(file.string(), dir.string())) throw std::runtime_error("cannot write " + file.string());
}

std::string q(const std::string& v) { return QuotedStr(v); }
std::string values(std::initializer_list<std::string> list) { return "(" + QuotedStrArray(list) + ")"; }

// Batches of inserts, executed in one transaction per database.
class Batch {
 public:
  void add(const std::string& table, const std::string& columns, const std::string& row) {
    text_ += "INSERT INTO " + table + " (" + columns + ") VALUES " + row + " ;\n";
  }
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
  int roll(int n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<unsigned long long>(n));
  }

 private:
  unsigned long long state_ = 20251210;
};

void upgrade(AppContext& ctx, const std::string& database) {
  TtData spare(ctx.session, ctx.dialogs);
  TtData& target = schemaTarget(ctx, database, spare);
  schema::SchemaEngine engine(ctx, target);
  int failed = 0;
  engine.setObserver([&](const schema::ChangeStatement& c, bool ok) {
    if (!ok && ++failed <= 5) std::cerr << "  failed: " << c.operation << " " << c.object << ": " << ctx.session.gErrorMsg << "\n";
  });
  schema::upgradeDatabase(engine, database == "common"   ? schema::DatabaseKind::Common
                                  : database == "config" ? schema::DatabaseKind::Register
                                                         : schema::DatabaseKind::Till);
  std::cout << database << ": " << engine.changeCount() << " change statements";
  if (failed) std::cout << ", " << failed << " failed";
  std::cout << "\n";
  target.CloseDB_TIL();
}

void fillCommon(AppContext& ctx) {
  Batch b;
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
  const std::pair<const char*, std::pair<int, const char*>> params[] = {
      {"CO", {40, "2"}},  {"CO", {69, "FNB"}},     {"SYS", {99, "Quorvel"}}, {"SYS", {184, "N"}},
      {"SYS", {185, "30"}}, {"SYS", {238, "G"}},   {"GLG", {28, "N"}},       {"GLG", {29, "6"}},
      {"GLG", {30, "3"}},
  };
  for (const auto& p : params) {
    const std::string type = std::string(p.first) == "CO" ? "C" : "M";
    b.add("vcSysParmControl", "[Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]",
          values({"QUORVEL", type, p.first, std::to_string(p.second.first),
                  std::string(p.first) + " parameter " + std::to_string(p.second.first), p.second.second}));
  }
  const std::pair<const char*, std::pair<int, const char*>> rules[] = {
      {"TSH", {1, "Time Sheets - Change other technicians' entries"}},
      {"TSH", {2, "Time Sheets - Installation register"}},
      {"DEB", {44, "Debtors - Maintain contacts"}},
  };
  for (const auto& r : rules)
    b.add("vcSysAccess", "[Suite], [ModCode], [AccessNo], [AccessName]",
          values({"QUORVEL", r.first, std::to_string(r.second.first), r.second.second}));
  b.runOn(ctx.cData);
}

void fillMain(AppContext& ctx, DataModule& main) {
  Batch b;
  Dice dice;
  const LocalTime now = ctx.clock.now();
  const std::string today = dateText(now.year, now.month, now.day);
  const std::string stampCols = ", [DTODate], [DTOTime], [DTOUser], [DTOMacID]";
  auto stamp = [&] { return ", " + q(today) + ", '08:00:00', " + q(kUser) + ", 'DEMO-PC'"; };

  b.add("SYSCompany", "[CO], [COName], [COBusAddress1], [COPhone], [COEmail], [ShortName]",
        values({kCO, "Quorvel Demo Company", "1 Main Road", "011 555 0100", "info@demo.example", "Quorvel Demo"}));
  b.add("SYSBranch",
        "[CO], [Branch], [BRName], [ShortName], [BRBusAddress1], [BRTel], [BREmail], [TradingBranch], [BranchCategory], "
        "[BranchType], [Online], [DisplaySeq]",
        values({kCO, kBranch, "Head Office", "Head Office", "1 Main Road", "011 555 0100", "hq@demo.example", "Y", "H",
                "S", "Y", "1"}));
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
  for (int year = now.year - 1; year <= now.year + 4; ++year)
    for (int month = 1; month <= 12; ++month) {
      const std::string from = dateText(year, month, 1), to = dateText(year, month, daysInMonth(year, month));
      b.add("SYSAP", "[CO], [AP], [FromDate], [ToDate], [YearEnd], [YearEndRun], [APActive], [APOpen], [GLYear]",
            values({kCO, std::to_string(++ap), from, to, month == 12 ? "Y" : "N", "", "Y", "Y", std::to_string(year)}));
    }
  b.add("SYSUserGroup",
        "[CO], [UserGroup], [GroupDesc], [GroupType], [AllowViewCost], [AllowViewProfit], [ProfitCalcCost], [PswdExp], "
        "[PswdExpDays]",
        values({kCO, kGroup, "Administrators", "A", "Y", "Y", "N", "N", "0"}));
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
  b.add("SYSUserComp", "[UserCode], [CO], [Branch], [ModCode]", values({kUser, kCO, kBranch, "TSH"}));
  b.add("SYSUserComp", "[UserCode], [CO], [Branch], [ModCode]", values({kUser, kCO, kSecondBranch, "TSH"}));
  for (int no : {1, 2})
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
  // The technician of the demo user, with billing codes, categories, lines of business and projects.
  b.add("SVMTechMaster", "[CO], [Branch], [TechCode], [TechName], [QuorvelUserCode], [Status]" + stampCols,
        "(" + QuotedStrArray({kCO, kBranch, kTech, "Demo Technician", kUser, "A"}) + stamp() + ")");
  const char* lobs[][2] = {{"SUP", "Support"}, {"DEV", "Development"}, {"TRN", "Training"}};
  for (auto& l : lobs) {
    b.add("SYSCodeMaster", "[CO], [CodeType], [Code], [Description], [UserFld3]", values({kCO, "SVMLOB", l[0], l[1], "Y"}));
    b.add("SVMLineOfBusMst", "[CO], [BusLineCode], [Description]" + stampCols, "(" + QuotedStrArray({kCO, l[0], l[1]}) + stamp() + ")");
  }
  const char* bills[][2] = {{"STD", "Standard rate"}, {"AH", "After hours"}, {"NC", "No charge"}};
  for (auto& c : bills) {
    b.add("SYSCodeMaster", "[CO], [CodeType], [Code], [Description], [UserFld3]", values({kCO, "SVMBIL", c[0], c[1], "Y"}));
    b.add("SVMTechBillCodes", "[CO], [Branch], [TechCode], [BillCode]" + stampCols,
          "(" + QuotedStrArray({kCO, kBranch, kTech, c[0]}) + stamp() + ")");
  }
  const char* cats[][3] = {{"INST", "Installation", "SUP"}, {"CALL", "Support call", "SUP"}, {"UPG", "Upgrade", "SUP"},
                           {"CODE", "Programming", "DEV"},  {"TEST", "Testing", "DEV"},      {"CLASS", "Class room", "TRN"}};
  for (auto& c : cats)
    b.add("SVMTimeSheetCats", "[CO], [CatCode], [Description], [BusLineCode]" + stampCols,
          "(" + QuotedStrArray({kCO, c[0], c[1], c[2]}) + stamp() + ")");
  const char* projects[][2] = {{"P001", "Cloud migration"}, {"P002", "Point of sale roll-out"}, {"P003", "Year-end support"}};
  for (auto& p : projects)
    b.add("SVMProjectMst", "[CO], [Branch], [ProjCode], [ProjName], [Status]" + stampCols,
          "(" + QuotedStrArray({kCO, kBranch, p[0], p[1], "O"}) + stamp() + ")");
  // Debtors with contacts.
  const char* first[] = {"Anna", "Ben", "Carla", "David", "Elsa", "Frank", "Grace", "Hugo", "Ivy", "Jack"};
  const char* last[] = {"Naidoo", "Smith", "Botha", "Dlamini", "Pillay", "Jacobs", "Mokoena", "vd Merwe"};
  const char* kinds[] = {"Trading", "Motors", "Foods", "Hardware", "Pharmacy", "Wholesalers", "Logistics", "Farms"};
  const char* towns[] = {"Pretoria", "Durban", "Cape Town", "Polokwane", "Bloemfontein", "Nelspruit"};
  const int debtors = 300;
  for (int i = 1; i <= debtors; ++i) {
    char account[16];
    std::snprintf(account, sizeof account, "D%05d", i);
    std::string name = std::string(towns[i % 6]) + " " + kinds[i % 8] + " " + std::to_string(i);
    std::string cell = "08" + std::to_string(2000000 + i * 37);
    b.add("DEBMaster",
          "[CO], [Branch], [Account], [DebtorType], [Name], [TradeName], [BusAddress1], [BusAddress2], [Telephone], "
          "[CellPhone], [Email], [Contact], [AccountType], [Status], [CreditLimit], [CRMAccNo]" + stampCols,
          "(" + QuotedStrArray({kCO, kBranch, account, "D", name, name, std::to_string(i) + " Church Street", towns[i % 6],
                                "012 555 " + std::to_string(1000 + i), cell, "accounts@d" + std::to_string(i) + ".example",
                                std::string(first[i % 10]) + " " + last[i % 8], "01", "A",
                                std::to_string(5000 * (1 + i % 5)), "CRM" + std::to_string(i)}) +
              stamp() + ")");
    for (int k = 1; k <= 1 + i % 2; ++k) {
      std::string fn = first[(i + k) % 10];
      b.add("DEBContacts",
            "[CO], [Branch], [DebtorType], [Account], [Title], [Name], [Surname], [CellPhone], [EMail], [MailStmt], "
            "[MailInv], [MailOTP], [SMSOTP], [Status], [PrtySeq], [SMSTxans], [SMSMarketing]" + stampCols,
            "(" + QuotedStrArray({kCO, kBranch, "D", account, k == 1 ? "Mr" : "Ms", fn, last[(i + k) % 8],
                                  "08" + std::to_string(3000000 + i * 41 + k), fn + "@d" + std::to_string(i) + ".example",
                                  "Y", "Y", "N", "N", "A", std::to_string(k), "Y", "N"}) +
                stamp() + ")");
    }
  }
  // Service jobs and six weeks of time sheets of the demo technician.
  for (int job = 1; job <= 30; ++job) {
    char account[16];
    std::snprintf(account, sizeof account, "D%05d", 1 + dice.roll(debtors));
    b.add("SVMJobHeader",
          "[CO], [Branch], [JobNo], [Account], [Name], [Status], [Priority], [Description], [DateLogged], [TimeLogged], "
          "[TechCode]" + stampCols,
          "(" + QuotedStrArray({kCO, kBranch, std::to_string(1000 + job), account, "Job customer", std::to_string(1 + dice.roll(6)),
                                "Normal", "Service call " + std::to_string(job), today, "08:30:00", kTech}) +
              stamp() + ")");
  }
  for (int back = 42; back >= 1; --back) {
    std::string day = addDaysToDateText(today, -back);
    for (int n = 0; n < 3; ++n) {
      char account[16];
      std::snprintf(account, sizeof account, "D%05d", 1 + dice.roll(debtors));
      auto& cat = cats[dice.roll(6)];
      int quarters = 1 + dice.roll(12);
      b.add("SVMTimeSheet",
            "[CO], [Branch], [Notes], [DateLogged], [TimeLogged], [Account], [Name], [Contact], [Cellphone], [TechCode], "
            "[BillCode], [Category], [DateStarted], [TimeStarted], [DateComplete], [TimeComplete], [JobNo], [TotalHours], "
            "[Hours], [LOB], [JobType], [TicketNo], [MondayTaskID], [ProjCode]" + stampCols,
            "(" + QuotedStrArray({kCO, kBranch, std::string(cat[1]) + " for the customer", day, "17:00:00", account,
                                  "Customer " + std::string(account), "", "", kTech, bills[dice.roll(3)][0], cat[0], day,
                                  "", "", "", "0", "", std::to_string(quarters * 0.25).substr(0, 4), cat[2], "",
                                  std::to_string(dice.roll(3) ? 0 : 5000 + back), "0", projects[dice.roll(3)][0]}) +
                stamp() + ")");
    }
  }
  b.runOn(main);
}

void fillRegister(AppContext& ctx) {
  Batch b;
  const std::string today = workstationDate(ctx.clock);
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
  b.runOn(ctx.cfgData);
}

// The workspace folder and its db folder, private to the user when this command makes them (a
// folder that is already there keeps its mode: what the command writes into it is private anyway).
void makeWorkspaceFolder(const fs::path& dir) {
  if (!fs::exists(dir)) {
    fs::create_directories(dir.parent_path());
    if (::mkdir(dir.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot make the folder " + dir.string() + ": " + std::strerror(errno));
    ::chmod(dir.c_str(), kPrivateFolderMode);  // whatever the umask left of it
  }
  std::string error;
  if (!openFolderBelow(dir.string(), "db", true, error).valid()) throw std::runtime_error(error);
}

// The suite's end-of-day program is not part of this project. The program looks for the suite's
// programs in its own folder first, which on a workspace is the workspace: a stand-in there lets the
// first sign-in of a day start "the end of day" (which has nothing to do on a demo) instead of
// warning at every sign-in that qrvEOD is not installed.
void writeEndOfDayStandIn(const fs::path& dir) {
  std::string error;
  FileDescriptor fd = openFileBelow(dir.string(), (dir / "qrvEOD").string(), error);
  if (fd.valid())
    error = writeAll(fd.get(),
                     "#!/bin/sh\n# Stand-in for the suite's end-of-day program on a demo workspace: nothing to do.\n"
                     "exit 0\n");
  if (error.empty() && ::fchmod(fd.get(), 0700) != 0) error = std::strerror(errno);
  if (!error.empty()) throw std::runtime_error("cannot write the end-of-day stand-in: " + error);
}

int runDemo(const std::string& folder, const std::string& deviceCode) {
  const fs::path dir = fs::absolute(folder);
  if (fs::exists(configFileOf(dir)) || (fs::exists(dir / "db") && !fs::is_empty(dir / "db"))) {
    std::cerr << "qrvadmin demo: " << dir.string()
              << " already holds a workspace; it is left as it is (choose another folder or remove it first)\n";
    return 1;
  }
  makeWorkspaceFolder(dir);
  writeMachineConfig(dir, deviceCode);
  writeEndOfDayStandIn(dir);

  WorkspaceContext workspace(dir.string());
  AppContext& ctx = workspace.context();
  upgrade(ctx, "common");
  ctx.cData.ConnectDB_Common();
  fillCommon(ctx);
  upgrade(ctx, "main");
  upgrade(ctx, "till");
  DataModule& main = openWorkspaceConnection(ctx, "main");
  fillMain(ctx, main);
  upgrade(ctx, "config");
  schema::connectRegister(ctx, machineConfigFile(ctx.systemRoot));
  fillRegister(ctx);
  std::cout << "Demo workspace ready in " << dir.string() << "\n"
            << "Sign in as " << kUser << " with the password " << kPassword << " (company " << kCO << ", branch "
            << kBranch << ").\n";
  if (!deviceCode.empty())
    std::cout << "The workstation has a simulated fingerprint reader (device code " << deviceCode
              << "): to place DEMO's finger, write " << kFinger << " into " << (dir / kSampleFile).string() << "\n";
  return 0;
}

}  // namespace

void addDemoCommand(CLI::App& app, int& exitCode) {
  auto dir = std::make_shared<std::string>();
  CLI::App* cmd = app.add_subcommand(
      "demo",
      "Creates a complete workspace in DIR on the embedded databases (common, main, till and register, with demo "
      "data); refuses a folder that already holds one. Sign in as DEMO with the password DEMO.");
  auto deviceCode = std::make_shared<std::string>();
  cmd->add_option("DIR", *dir, "the folder of the new workspace")->required();
  cmd->add_option("--fingerprint", *deviceCode,
                  "also set the workstation up for a fingerprint sign-in with the simulated reader: 01 "
                  "(DigitalPersona window) or 02 (ZKTeco window)")
      ->check(CLI::IsMember({"01", "02"}));
  cmd->callback([dir, deviceCode, &exitCode] { exitCode = runDemo(*dir, *deviceCode); });
}

}  // namespace qrv::admin
