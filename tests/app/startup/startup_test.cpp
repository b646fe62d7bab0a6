/*
 * Tests the start-up routines: reading the machine configuration file into the Session, opening
 * embedded databases without creating them, the session files kept per key, the sign-in values on
 * the command line and hiding the password there, the global folders and defaults, and the
 * end-of-day claim. Each test builds its own AppFixture with a temporary folder as root, so
 * configuration files, session files and databases stay within that test. The EndOfDay fixture
 * adds the two tables the claim uses and puts a shell script on PATH that writes its arguments to
 * a marker file, so a test can see whether and how the end-of-day program was started.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "app/startup.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

namespace fs = std::filesystem;
using test::AppFixture;

// Writes a machine configuration file below `root` under the given program-files folder.
void writeConfig(const fs::path& root, const std::string& programFiles, const std::string& content) {
  test::writeFile(root / programFiles / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf", content);
}

// One fixture goes through three stages: nothing present, then only the folders, then a file with
// a Common host. Only the last returns true and fills gCmnHost.
TEST(MachineConfiguration, MissingFileOrFolderGivesFalse) {
  AppFixture f;
  EXPECT_FALSE(sfg_ReadSysReg(f.ctx()));
  fs::create_directories(f.dir().path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16");
  EXPECT_FALSE(sfg_ReadSysReg(f.ctx()));  // folders, no file
  writeConfig(f.dir().path(), "Program Files", "[Common]\nHost=A\n");
  EXPECT_TRUE(sfg_ReadSysReg(f.ctx()));
  EXPECT_EQ(f.session().gCmnHost, "A");
}

// Once a "Program Files (x86)" folder exists the file is looked for there alone: the copy in the
// plain folder is ignored, and the read fails until an x86 copy is written.
TEST(MachineConfiguration, TheX86FolderWinsWhenBothExist) {
  AppFixture f;
  writeConfig(f.dir().path(), "Program Files", "[Common]\nHost=plain\n");
  fs::create_directories(f.dir().path() / "Program Files (x86)");
  EXPECT_FALSE(sfg_ReadSysReg(f.ctx()));  // the file is looked for under (x86) only
  writeConfig(f.dir().path(), "Program Files (x86)", "[Common]\nHost=x86\n");
  EXPECT_TRUE(sfg_ReadSysReg(f.ctx()));
  EXPECT_EQ(f.session().gCmnHost, "x86");
}

// The file uses CRLF line endings, mixed-case names ("[local]", "host", "USER") and a blank before
// "=" in "BDActive =", and each still reaches its field. A value containing ";" stays whole, and "
// 01 " is trimmed to "01".
TEST(MachineConfiguration, ReadsEveryKeyIntoTheSession) {
  AppFixture f;
  writeConfig(f.dir().path(), "Program Files",
              "[Common]\r\nConnector=SQLite\r\nHost=cmnhost\r\nUser=cu\r\nPswd=c;p\r\nDBName=db/common.db\r\nSvrCat=ALL\r\n"
              "[local]\r\nhost=lochost\r\nUSER=lu\r\nPswd=lp\r\nDBName=db/till.db\r\n"
              "[Till]\r\nDBName=T\r\nCompany= 01 \r\nBranch=001\r\n"
              "[HelpDevice]\r\nBDActive =Y\r\nBDDeviceCode=DP\r\n"
              "[ODBC]\r\nDriver=ODBC Driver 18 for SQL Server\r\n[Security]\r\nUtilityUser=ADMIN\r\n");
  ASSERT_TRUE(sfg_ReadSysReg(f.ctx()));
  const Session& s = f.session();
  EXPECT_EQ(s.gCmnConnector, "SQLite");
  EXPECT_EQ(s.gCmnHost, "cmnhost");
  EXPECT_EQ(s.gCmnUser, "cu");
  EXPECT_EQ(s.gCmnPswd, "c;p");
  EXPECT_EQ(s.gCmnDBName, "db/common.db");
  EXPECT_EQ(s.gSvrCatCode, "");  // ALL means every category
  EXPECT_EQ(s.gLocHost, "lochost");
  EXPECT_EQ(s.gLocUser, "lu");
  EXPECT_EQ(s.gLocConnector, s.gDBConnector);  // empty connector takes the main one
  EXPECT_EQ(s.gTillDBName, "T");
  EXPECT_EQ(s.gCO, "01");
  EXPECT_EQ(s.gBDActive, "Y");
  EXPECT_EQ(s.gBDDeviceCode, "DP");
  // The machine key joins the Till section's company and branch with a dash.
  EXPECT_EQ(s.gSessionKEY, "01-001");
  EXPECT_EQ(s.gODBCDriver, "ODBC Driver 18 for SQL Server");
  EXPECT_EQ(s.gUtilityUserCode, "ADMIN");
}

// A file that is there but cannot serve says so and where it is, instead of ending in a connection
// failure that names no file.
TEST(MachineConfiguration, AnEmptyOrDamagedFileSaysSoAndWhere) {
  const struct {
    std::string content;
    const char* why;  // empty: the file serves
  } cases[] = {
      {"", "is empty."},
      {" \r\n\t\r\n", "is empty."},
      {"\xEF\xBB\xBF\r\n", "is empty."},
      {std::string("[Common]\0\0\x7F\x01", 12), "is damaged: it holds binary data, not settings."},
      {"[Local]\nHost=A\n", "is damaged: it has no section [Common] naming the common database."},
      {"Host=A\nDBName=B\n", "is damaged: it has no section [Common] naming the common database."},
      {"[common]\nHost=A\n", ""},
      {"\xEF\xBB\xBF [ Common ] \r\nHost=A\r\n", ""},
  };
  // The read returns true exactly when why is empty, and problem then holds the full text: a fixed
  // heading, the file path and the reason, separated by carriage returns. Content of blanks only
  // counts as empty, control bytes count as binary, and a file without a Common section counts as
  // damaged. The section name matches in any case and with blanks inside the brackets.
  for (const auto& c : cases) {
    AppFixture f;
    writeConfig(f.dir().path(), "Program Files", c.content);
    const std::string file =
        (f.dir().path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf").string();
    std::string problem;
    EXPECT_EQ(sfg_ReadSysReg(f.ctx(), &problem), *c.why == 0) << c.why;
    EXPECT_EQ(problem, *c.why ? "The machine configuration file is empty or damaged:\r" + file + "\rThe file " + c.why
                               : std::string());
  }
}

TEST(MachineConfiguration, AnUnreadableFileSaysWhy) {
  // File permissions do not stop the root user, so the test is skipped there instead of failing.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  AppFixture f;
  writeConfig(f.dir().path(), "Program Files", "[Common]\nHost=A\n");
  const fs::path file = f.dir().path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf";
  // With every permission removed the open fails, and the system's reason text follows "cannot be
  // read: " in the message.
  fs::permissions(file, fs::perms::none);
  std::string problem;
  EXPECT_FALSE(sfg_ReadSysReg(f.ctx(), &problem));
  EXPECT_EQ(problem, "The machine configuration file is empty or damaged:\r" + file.string() +
                         "\rThe file cannot be read: Permission denied.");
  fs::permissions(file, fs::perms::owner_all);
}

// The program opens the suite's embedded databases and never makes one: a missing or empty file is
// named in the connection's failure and stays as it was. qrvadmin, which makes databases, leaves
// the switch off and gets a new file.
TEST(SuiteDatabases, AMissingOrEmptyEmbeddedDatabaseIsNamedNotMade) {
  const struct {
    bool existingOnly;
    bool emptyFile;
    const char* failure;  // empty: it opens
  } cases[] = {
      {true, false, "\" does not exist."},
      {true, true, "\" is empty."},
      {false, false, ""},
      {false, true, ""},
  };
  // With setOpenExistingOnly(true), a missing or zero-byte file makes ConnectDB_Common throw a
  // ConnectError naming the full path and the reason. The file stays as it was (absent, or still
  // zero bytes) and the connection stays closed. With the switch off, both cases connect and the
  // file exists afterwards.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.existingOnly ? "existing only, " : "may make, ") + (c.emptyFile ? "empty" : "missing"));
    AppFixture f;
    const fs::path file = f.dir().path() / "db" / "main.db";
    fs::create_directories(file.parent_path());
    if (c.emptyFile) test::writeFile(file, "");
    Session& s = f.session();
    s.gCmnConnector = "SQLite";
    // The configured name is relative, and the expected path joins it to the fixture root, so the
    // database file is looked for below that folder.
    s.gCmnDBName = "db/main.db";
    f.ctx().cData.setOpenExistingOnly(c.existingOnly);
    std::string failure;
    try {
      f.ctx().cData.ConnectDB_Common();
    } catch (const ConnectError& e) {
      failure = e.what();
    }
    if (*c.failure) {
      EXPECT_NE(failure.find("The database file \"" + file.string() + c.failure), std::string::npos) << failure;
      EXPECT_EQ(fs::exists(file), c.emptyFile);
      if (c.emptyFile) EXPECT_EQ(fs::file_size(file), 0u);
      EXPECT_FALSE(f.ctx().cData.connected());
    } else {
      EXPECT_EQ(failure, "");
      EXPECT_TRUE(f.ctx().cData.connected());
      EXPECT_TRUE(fs::exists(file));
    }
  }
}

// Only "ALL" in capitals clears gSvrCatCode, with blanks around it trimmed; lower-case "all" and
// any other code such as "EU" are kept as written.
TEST(MachineConfiguration, ServerCategoryAllOnlyInCapitals) {
  for (auto [value, expected] : {std::pair{"ALL", ""}, std::pair{" ALL ", ""}, std::pair{"all", "all"},
                                 std::pair{"EU", "EU"}}) {
    AppFixture f;
    writeConfig(f.dir().path(), "Program Files", std::string("[Common]\nSvrCat=") + value + "\n");
    ASSERT_TRUE(sfg_ReadSysReg(f.ctx()));
    EXPECT_EQ(f.session().gSvrCatCode, expected) << value;
  }
}

// Without a Till section both parts of the machine key are empty, which leaves just "-". The file
// name holds the key, giving "qrvSSN--.ini" in the Session folder. Keys are found in any case and
// written under section [qrvTSH] exactly as given.
TEST(SessionFile, WithoutATillSectionTheMachineKeyIsADash) {
  AppFixture f;
  writeConfig(f.dir().path(), "Program Files", "[Common]\nHost=A\n");
  ASSERT_TRUE(sfg_ReadSysReg(f.ctx()));
  EXPECT_EQ(f.session().gSessionKEY, "-");
  sfg_WriteSession_INIFile(f.session(), "DBDisplayName", "Demo Company");
  EXPECT_TRUE(fs::exists(f.dir().path() / "Session" / "qrvSSN--.ini"));
  EXPECT_EQ(sfg_ReadSession_INIFile(f.session(), "dbdisplayname"), "Demo Company");
  EXPECT_EQ(test::readFile(f.dir().path() / "Session" / "qrvSSN--.ini"), "[qrvTSH]\nDBDisplayName=Demo Company\n");
}

// A session file belongs to a single key: values written under "01-001-USR01" cannot be seen under
// "01-002-USR01". The key is trimmed before use, and a missing file or a missing entry both read
// as an empty string.
TEST(SessionFile, EachKeyHasItsOwnFileAndMissingValuesAreEmpty) {
  AppFixture f;
  Session& s = f.session();
  EXPECT_EQ(sfg_ReadSession_INIFile(s, "TSH000-TECHCODE"), "");  // no file yet
  s.gSessionKEY = "01-001-USR01";
  sfg_WriteSession_INIFile(s, "TSH000-TECHCODE", "T1");
  sfg_WriteSession_INIFile(s, "TSH000-BILLCODE", "B1");
  s.gSessionKEY = "01-002-USR01";
  EXPECT_EQ(sfg_ReadSession_INIFile(s, "TSH000-TECHCODE"), "");
  s.gSessionKEY = " 01-001-USR01 ";  // the key is trimmed
  EXPECT_EQ(sfg_ReadSession_INIFile(s, "TSH000-TECHCODE"), "T1");
  EXPECT_EQ(sfg_ReadSession_INIFile(s, "TSH000-BILLCODE"), "B1");
  EXPECT_EQ(sfg_ReadSession_INIFile(s, "TSH000-LOB"), "");
}

// Arguments are read by position: user, password, record id, company, branch. A leading "%X" is
// skipped, missing trailing values stay empty, extra arguments are ignored, and a blank user code
// drops every value.
TEST(CommandLine, SignInValues) {
  const struct {
    std::vector<std::string> args;
    const char* user;
    const char* password;
    const char* recId;
    const char* company;
    const char* branch;
  } cases[] = {
      {{"U1", "P1", "3", "01", "001"}, "U1", "P1", "3", "01", "001"},
      {{"%X", "U1", "P1", "3", "01", "001"}, "U1", "P1", "3", "01", "001"},
      {{"%X", "U1", "P1"}, "U1", "P1", "", "", ""},
      {{"U1", "P1", "3"}, "U1", "P1", "3", "", ""},
      {{"  ", "P1", "3"}, "", "", "", "", ""},
      {{}, "", "", "", "", ""},
      {{"U1", "P1", "3", "01", "001", "extra", "more"}, "U1", "P1", "3", "01", "001"},
  };
  for (const auto& c : cases) {
    Session s;
    readCommandLineSignIn(s, c.args);
    EXPECT_EQ(s.gCmdUserCode, c.user);
    EXPECT_EQ(s.gCmdPassword, c.password);
    EXPECT_EQ(s.gCmdDBRecID, c.recId);
    EXPECT_EQ(s.gCmdCompany, c.company);
    EXPECT_EQ(s.gCmdBranch, c.branch);
  }
}

// The hand-over password is overwritten where the process list reads it; the other arguments,
// and what was read before, stay as they were.
TEST(CommandLine, ThePasswordIsHiddenInTheArgumentMemory) {
  const struct {
    std::vector<std::string> args;  // after the program name
    std::vector<std::string> after;
  } cases[] = {
      {{"U1", "SECRET", "3", "01", "001"}, {"U1", "xxxxxx", "3", "01", "001"}},
      {{"%X", "U1", "SECRET", "3"}, {"%X", "U1", "xxxxxx", "3"}},
      {{"U1", "P W"}, {"U1", "xxx"}},
      {{"U1"}, {"U1"}},
      {{"%X", "U1"}, {"%X", "U1"}},
      {{" ", "SECRET", "3"}, {" ", "SECRET", "3"}},  // no sign-in values: nothing is a password
      {{"", "SECRET", "3"}, {"", "SECRET", "3"}},
      {{}, {}},
  };
  // Each case builds a writable argv the way main receives it: the program name first and a null
  // at the end. The case reads the sign-in values, hides the password, and then reads again from
  // the changed arguments.
  for (const auto& c : cases) {
    std::vector<std::string> storage{"qrvTSH"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    Session read;
    readCommandLineSignIn(read, c.args);
    // Each character of the password is replaced in place by "x", so its length still shows ("P W"
    // becomes "xxx"); when no user code is present nothing changes.
    hideCommandLinePassword(static_cast<int>(storage.size()), argv.data());
    std::vector<std::string> after(argv.begin() + 1, argv.end() - 1);
    EXPECT_EQ(after, c.after);
    Session again;
    readCommandLineSignIn(again, after);
    // The password is not compared here, since it now reads as x's; user code and record id must
    // be unchanged.
    EXPECT_EQ(again.gCmdUserCode, read.gCmdUserCode);
    EXPECT_EQ(again.gCmdDBRecID, read.gCmdDBRecID);
  }
}

// sfg_InitGlobalVars takes the program's folder and name: the folder gets a trailing "/", the SQL
// path lies below it, and the key starts as "Default". The machine name is non-empty and at most
// 20 characters long. Six working folders must exist under the folder afterwards.
TEST(InitGlobalVars, FoldersAndDefaults) {
  AppFixture f;
  sfg_InitGlobalVars(f.ctx(), ProgramLocation{f.dir().path().string(), "qrvTSH"});
  const Session& s = f.session();
  EXPECT_EQ(s.gEXEPath, f.dir().path().string() + "/");
  EXPECT_EQ(s.gEXEName, "qrvTSH");
  EXPECT_EQ(s.gSQLPath, s.gEXEPath + "SQL/");
  EXPECT_EQ(s.gSessionKEY, "Default");
  EXPECT_EQ(s.gDBConnector, "SQLOLEDB.1");
  EXPECT_LE(s.gPCName.size(), 20u);
  EXPECT_FALSE(s.gPCName.empty());
  for (const char* folder : {"Temp", "SQL", "LOGS", "PDF", "Upgrades", "Session"})
    EXPECT_TRUE(fs::is_directory(f.dir().path() / folder)) << folder;
}

// The end-of-day claim, on a main database with the two tables it reads and writes. A stand-in
// qrvEOD on PATH records the arguments it was started with.
class EndOfDay : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both databases are connected before the tables are made, so the claim runs on an open main
    // connection.
    f.connectCommon();
    f.connectMain();
    f.exec(f.ctx().gData,
           "CREATE TABLE SYSEODLog (RecID int IDENTITY(1, 1) NOT NULL, CO nvarchar(10) NOT NULL, "
           "Branch nvarchar(10) NOT NULL, RunDate nvarchar(10) NOT NULL, MonthEnd nvarchar(1) NOT NULL, "
           "StartDate nvarchar(10) NOT NULL, StartTime nvarchar(10) NOT NULL, EndDate nvarchar(10) NOT NULL, "
           "EndTime nvarchar(10) NOT NULL, DTODate nvarchar(10) NOT NULL, DTOTime nvarchar(10) NOT NULL, "
           "DTOUser nvarchar(10) NOT NULL, DTOMacID nvarchar(20) NOT NULL, Status nvarchar(1) NOT NULL, "
           "LogData ntext NOT NULL)");
    f.exec(f.ctx().gData,
           "CREATE TABLE SYSAP (RecID int IDENTITY(1, 1) NOT NULL, CO nvarchar(10) NOT NULL, AP int NOT NULL, "
           "FromDate nvarchar(10) NOT NULL, ToDate nvarchar(10) NOT NULL, APActive nvarchar(1) NOT NULL, "
           "APOpen nvarchar(1) NOT NULL)");
    // A single period, January 2025, decides month end: a claimed day that is its last day counts
    // as a month end.
    f.exec(f.ctx().gData,
           "INSERT INTO SYSAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES "
           "('01', 1, '2025/01/01', '2025/01/31', 'Y', 'Y')");
    bin = f.dir().path() / "bin";
    marker = f.dir().path() / "eod-started";
    // The script writes to a ".tmp" file and then renames it, so eodArguments never reads a
    // half-written marker. It echoes its arguments, which the tests expect to be company and
    // branch: "01 001\n".
    test::writeFile(bin / "qrvEOD", "#!/bin/sh\necho \"$@\" > '" + marker.string() + ".tmp'\nmv '" +
                                        marker.string() + ".tmp' '" + marker.string() + "'\n");
    fs::permissions(bin / "qrvEOD", fs::perms::owner_all);
    oldPath = std::getenv("PATH");
    // The script's folder goes first on PATH, so this qrvEOD is found before any other; TearDown
    // puts the saved PATH back.
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

  // What the stand-in received; empty when it was not started within a few seconds.
  std::string eodArguments() {
    // Polls every 50 ms, up to 100 times (about five seconds), because the marker may appear only
    // after the claim has returned.
    for (int i = 0; i < 100 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return test::readFile(marker);
  }

  AppFixture f;
  fs::path bin, marker;
  std::string oldPath;
};

// At 2025/01/16 the first sign-in claims the day before, 2025/01/15, which is not the period's
// last day, so MonthEnd is "N". The row has Status "X", an empty StartDate and DTODate equal to
// the server date, and the program receives company and branch.
TEST_F(EndOfDay, FirstSignInOfTheDayClaimsYesterdayAndStartsTheProgram) {
  f.setServerNow("2025/01/16 08:00:00");
  EXPECT_TRUE(sfqrv_Check_EndOfDay_Run(f.ctx()));
  auto rs = f.ctx().gData.query("SELECT * FROM SYSEODLog");
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text("RunDate"), "2025/01/15");
  EXPECT_EQ(rs->text("MonthEnd"), "N");
  EXPECT_EQ(rs->text("Status"), "X");
  EXPECT_EQ(rs->text("DTODate"), "2025/01/16");
  EXPECT_EQ(rs->text("DTOTime"), "14:05:09");
  EXPECT_EQ(rs->text("DTOUser"), "USR01");
  EXPECT_EQ(rs->text("DTOMacID"), "WS07");
  EXPECT_EQ(rs->text("StartDate"), "");
  EXPECT_FALSE(rs->next());
  EXPECT_EQ(eodArguments(), "01 001\n");
}

// At 2025/02/01 the claimed day is 2025/01/31, the last day of period 1, so MonthEnd is "Y".
TEST_F(EndOfDay, TheDayAfterThePeriodEndIsAMonthEnd) {
  f.setServerNow("2025/02/01 08:00:00");
  EXPECT_TRUE(sfqrv_Check_EndOfDay_Run(f.ctx()));
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT MonthEnd FROM SYSEODLog"), "Y");
}

// The claimed day, 2026/06/30, lies in no period, and that counts as no month end.
TEST_F(EndOfDay, ADayWithoutAPeriodIsNoMonthEnd) {
  f.setServerNow("2026/07/01 08:00:00");
  EXPECT_TRUE(sfqrv_Check_EndOfDay_Run(f.ctx()));
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT MonthEnd FROM SYSEODLog"), "N");
}

// A claim already stored for 01/001 on that day makes the call return true without writing a row
// or starting the program; the 200 ms wait gives a wrongly started program time to leave its
// marker.
TEST_F(EndOfDay, AnExistingRowMeansNothingIsWrittenOrStarted) {
  f.setServerNow("2025/01/16 08:00:00");
  f.exec(f.ctx().gData,
         "INSERT INTO SYSEODLog (CO, Branch, RunDate, MonthEnd, StartDate, StartTime, EndDate, EndTime, DTODate, "
         "DTOTime, DTOUser, DTOMacID, Status, LogData) VALUES ('01', '001', '2025/01/15', 'N', '', '', '', '', "
         "'2025/01/16', '07:00:00', 'OTHER', 'WS01', 'X', '')");
  EXPECT_TRUE(sfqrv_Check_EndOfDay_Run(f.ctx()));
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT COUNT(*) FROM SYSEODLog"), "1");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(marker));
}

// The log table is rebuilt with three columns, so the insert fails: false is returned, an error
// box is shown, the failing statement goes to the SQL error file under gSQLPath, and the program
// is still started.
TEST_F(EndOfDay, AFailedInsertReturnsFalseAndStillStartsTheProgram) {
  f.setServerNow("2025/01/16 08:00:00");
  f.exec(f.ctx().gData, "DROP TABLE SYSEODLog");
  f.exec(f.ctx().gData, "CREATE TABLE SYSEODLog (CO nvarchar(10) NOT NULL, Branch nvarchar(10) NOT NULL, RunDate nvarchar(10) NOT NULL)");
  EXPECT_FALSE(sfqrv_Check_EndOfDay_Run(f.ctx()));
  EXPECT_EQ(f.dialogs().calls.at(0).kind, "errorBox");
  EXPECT_NE(test::readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT").find("INSERT INTO SYSEODLog ( "), std::string::npos);
  EXPECT_EQ(eodArguments(), "01 001\n");
}

// qrvEOD beside this program (and not on the path) is found, as the module switch finds the
// suite's programs.
TEST_F(EndOfDay, TheProgramBesideThisOneIsStarted) {
  f.setServerNow("2025/01/16 08:00:00");
  // The script moves into the fixture root and bin leaves PATH, so only the program's own folder
  // holds qrvEOD. It is found there, no warning is shown, and the claim stays.
  fs::rename(bin / "qrvEOD", f.dir().path() / "qrvEOD");
  setenv("PATH", "/usr/bin:/bin", 1);  // no qrvEOD there
  EXPECT_TRUE(sfqrv_Check_EndOfDay_Run(f.ctx()));
  EXPECT_EQ(eodArguments(), "01 001\n");
  EXPECT_TRUE(f.dialogs().callsOf("warning").empty());
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT COUNT(*) FROM SYSEODLog"), "1");
}

// A qrvEOD that cannot be started leaves no claim behind (it kept every later sign-in of the day
// from trying) and says so; the next sign-in claims the day and starts it.
TEST_F(EndOfDay, AProgramThatCannotStartReleasesTheClaimAndSaysSo) {
  // With qrvEOD nowhere to be found, the claim for branch 001 is removed, another branch's claim
  // for the same day stays, one warning names the program and the day left over, and false is
  // returned.
  f.setServerNow("2025/01/16 08:00:00");
  const std::string script = test::readFile(bin / "qrvEOD");
  fs::remove(bin / "qrvEOD");
  setenv("PATH", "/usr/bin:/bin", 1);  // no qrvEOD there
  f.exec(f.ctx().gData,
         "INSERT INTO SYSEODLog (CO, Branch, RunDate, MonthEnd, StartDate, StartTime, EndDate, EndTime, DTODate, "
         "DTOTime, DTOUser, DTOMacID, Status, LogData) VALUES ('01', '002', '2025/01/15', 'N', '', '', '', '', "
         "'2025/01/16', '07:00:00', 'OTHER', 'WS01', 'X', '')");  // another branch's claim stays
  EXPECT_FALSE(sfqrv_Check_EndOfDay_Run(f.ctx()));
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT COUNT(*) FROM SYSEODLog WHERE [Branch] = '001'"), "0");
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT COUNT(*) FROM SYSEODLog"), "1");
  const auto warnings = f.dialogs().callsOf("warning");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text,
            "\rThe end-of-day program qrvEOD could not be started: it is not installed on this computer.\r"
            "The end of day of 2025/01/15 is left for the next sign-in, which tries again.");
  EXPECT_FALSE(fs::exists(marker));

  // Once the script sits beside the program, the next call claims the day again and starts it.
  test::writeFile(f.dir().path() / "qrvEOD", script);  // installed now
  fs::permissions(f.dir().path() / "qrvEOD", fs::perms::owner_all);
  EXPECT_TRUE(sfqrv_Check_EndOfDay_Run(f.ctx()));
  EXPECT_EQ(eodArguments(), "01 001\n");
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT COUNT(*) FROM SYSEODLog WHERE [Branch] = '001'"), "1");
}

// With SYSEODLog missing, the lookup error is shown once with SFQRV-10 and routine
// End_Of_Day_Check, and the SqlError still reaches the caller.
TEST_F(EndOfDay, AFailedLookupIsShownAndPassedOn) {
  f.setServerNow("2025/01/16 08:00:00");
  f.exec(f.ctx().gData, "DROP TABLE SYSEODLog");
  EXPECT_THROW(sfqrv_Check_EndOfDay_Run(f.ctx()), sql::SqlError);
  ASSERT_EQ(f.dialogs().calls.size(), 1u);
  EXPECT_EQ(f.dialogs().calls[0].error.errorNumber, "SFQRV-10");
  EXPECT_EQ(f.dialogs().calls[0].error.routine, "End_Of_Day_Check");
  // rfind with position 0 returning 0 means the message begins with that text, which names the
  // table.
  EXPECT_EQ(f.dialogs().calls[0].error.message.rfind("\rSQL Error on Table: SYSEODLog :-\r", 0), 0u);
}

// Dropping SYSAP makes the period read fail in sld_GetPeriod; a single dialog carries SFQRV-14
// with that program name, and the exception still reaches the caller.
TEST_F(EndOfDay, AFailedPeriodLookupIsShownAndPassedOn) {
  f.setServerNow("2025/01/16 08:00:00");
  f.exec(f.ctx().gData, "DROP TABLE SYSAP");
  EXPECT_THROW(sfqrv_Check_EndOfDay_Run(f.ctx()), sql::SqlError);
  ASSERT_EQ(f.dialogs().calls.size(), 1u);
  EXPECT_EQ(f.dialogs().calls[0].error.errorNumber, "SFQRV-14");
  EXPECT_EQ(f.dialogs().calls[0].error.programName, "SysFuncQuorvel");
  EXPECT_EQ(f.dialogs().calls[0].error.routine, "sld_GetPeriod");
}

}  // namespace
}  // namespace qrv

namespace qrv {
namespace {

// The period read as a typed value, and the suite's routine over it that still fills the exchange
// fields; the end-of-day claim reads the typed value and leaves the exchange fields alone.
TEST_F(EndOfDay, ThePeriodIsReadTypedAndTheSuiteRoutineStillFillsTheExchangeFields) {
  // Period 2 is stored inactive but open, so the flags can be seen to come back exactly as stored.
  f.exec(f.ctx().gData,
         "INSERT INTO SYSAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES ('01', 2, '2025/02/01', '2025/02/28', 'N', 'Y')");
  Session& s = f.session();
  s.gSParam[7] = "left by an earlier call";
  // accountingPeriodOf returns the period as an optional record and leaves gSParam untouched; a
  // date outside every period gives an empty optional.
  const auto period = accountingPeriodOf(f.ctx(), "2025/02/10");
  ASSERT_TRUE(period.has_value());
  EXPECT_EQ(period->ap, 2);
  EXPECT_EQ(period->fromDate, "2025/02/01");
  EXPECT_EQ(period->toDate, "2025/02/28");
  EXPECT_EQ(period->apActive, "N");
  EXPECT_EQ(period->apOpen, "Y");
  EXPECT_EQ(s.gSParam[7], "left by an earlier call");
  EXPECT_FALSE(accountingPeriodOf(f.ctx(), "2024/12/31").has_value());

  // sfqrv_GetPeriod returns the period number and fills gSParam[0] to [3] with from, to, active
  // and open, clearing other slots such as [7]; a date outside every period returns 0 and leaves
  // gSParam[0] empty.
  EXPECT_EQ(sfqrv_GetPeriod(f.ctx(), "2025/02/10"), 2);
  EXPECT_EQ(s.gSParam[0], "2025/02/01");
  EXPECT_EQ(s.gSParam[1], "2025/02/28");
  EXPECT_EQ(s.gSParam[2], "N");
  EXPECT_EQ(s.gSParam[3], "Y");
  EXPECT_EQ(s.gSParam[7], "");
  EXPECT_EQ(sfqrv_GetPeriod(f.ctx(), "2024/12/31"), 0);
  EXPECT_EQ(s.gSParam[0], "");

  s.gSParam[5] = "kept";
  f.setServerNow("2025/02/01 08:00:00");
  // The claim at 2025/02/01 still gives MonthEnd "Y" and leaves gSParam[5] as it was, so it does
  // not fill the exchange fields.
  EXPECT_TRUE(sfqrv_Check_EndOfDay_Run(f.ctx()));
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT MonthEnd FROM SYSEODLog"), "Y");
  EXPECT_EQ(s.gSParam[5], "kept");
  // Waits for the started program, so its marker is written within this test.
  eodArguments();
}

}  // namespace
}  // namespace qrv
