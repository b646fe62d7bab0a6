// The module switch: the module list, the hand-over arguments, and activating or starting a program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/module_switch.h"
#include "app/support/switch_workspace.h"

namespace qrv {
namespace {

// A desktop with fixed windows that records what was activated and started.
struct FakeDesktop {
  // The window list is returned as-is to the code under test on each enumeration.
  std::vector<TopLevelWindow> windows;
  bool startSucceeds = true;
  // These hold the activated window handles, then each started program with its arguments, in call
  // order.
  std::vector<unsigned long> activated;
  std::vector<std::pair<std::string, std::vector<std::string>>> started;

  // The three callbacks list windows, activate a window and start a program. They capture this, so
  // the FakeDesktop must outlive the port. Activation always reports success, while starting
  // reports startSucceeds.
  DesktopPort port() {
    return {[this] { return windows; },
            [this](unsigned long h) {
              activated.push_back(h);
              return true;
            },
            [this](const std::string& program, const std::vector<std::string>& args) {
              started.emplace_back(program, args);
              return startSucceeds;
            }};
  }
};

class ModuleSwitchTest : public ::testing::Test {
 protected:
  // Runs after the members are built. The password and database record id become the second and
  // third hand-over arguments.
  void SetUp() override {
    s.gUserPswd = "SECRET";
    s.gDBaseRecID = 4;
  }
  test::SwitchWorkspace w;
  Session& s = w.session();
  FakeDesktop desktop;
};

// EOD is left out because Swop is 'N'. DEB comes before STK by code even though STK was inserted
// first. DEB has no menu row, so its title is empty.
TEST_F(ModuleSwitchTest, ModulesThatMaySwitchInCodeOrderWithTheirMenuTitles) {
  w.common("INSERT INTO vcModules VALUES ('QUORVEL', 'STK', 'Stock', 'qrvSTK.exe', 'Y')");
  w.common("INSERT INTO vcModules VALUES ('QUORVEL', 'EOD', 'End of Day', 'qrvEOD', 'N')");
  w.common("INSERT INTO vcModules VALUES ('QUORVEL', 'DEB', 'Debtors', 'qrvDEB', 'Y')");
  w.common("INSERT INTO vcMainMenu VALUES ('QUORVEL', 'qrvSTK', 'STK', 'QUORVEL : Stock Control', 2)");
  const auto modules = loadSwopModules(w.ctx());
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(modules[0].code, "DEB");
  EXPECT_EQ(modules[0].name, "Debtors");
  EXPECT_EQ(modules[0].exeName, "qrvDEB");
  EXPECT_EQ(modules[0].title, "");  // no menu entry
  EXPECT_EQ(modules[1].code, "STK");
  EXPECT_EQ(modules[1].title, "QUORVEL : Stock Control");
  EXPECT_TRUE(w.dialogs().calls.empty());
}

// A failed menu read still returns the module, with an empty title, and raises 100033. A failed
// module read returns nothing and raises 100032.
TEST_F(ModuleSwitchTest, ReadFailuresShowTheirErrorWindowsAndKeepWhatWasRead) {
  w.common("INSERT INTO vcModules VALUES ('QUORVEL', 'DEB', 'Debtors', 'qrvDEB', 'Y')");
  w.common("DROP TABLE vcMainMenu");
  auto modules = loadSwopModules(w.ctx());
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].title, "");
  auto errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.errorNumber, "100033");
  EXPECT_EQ(errors[0].error.message.rfind("\rSQL Error on Table: vcMainMenu :-\r", 0), 0u);
  EXPECT_EQ(errors[0].error.programName, "CMN998");
  EXPECT_EQ(errors[0].error.routine, "GetExeDesc");

  w.dialogs().calls.clear();
  w.common("DROP TABLE vcModules");
  EXPECT_TRUE(loadSwopModules(w.ctx()).empty());
  errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.errorNumber, "100032");
  EXPECT_EQ(errors[0].error.message.rfind("\rSQL Error on Table: SysModules :-\r", 0), 0u);
  EXPECT_EQ(errors[0].error.routine, "BuildGrid");
}

// The order is user code, password, gDBaseRecID as text, company, then branch. A password with a
// space stays a single element rather than being split.
TEST_F(ModuleSwitchTest, HandOverArgumentsAreTheFiveSignInValuesEachWhole) {
  s.gUserPswd = "TWO WORDS";
  EXPECT_EQ(handOverArguments(s), (std::vector<std::string>{"USR01", "TWO WORDS", "4", "01", "001"}));
}

// Window 12's lower-case title matches the module title regardless of case. It is activated and no
// new process is started.
TEST_F(ModuleSwitchTest, ARunningProgramIsBroughtToTheFrontNotStartedAgain) {
  desktop.windows = {{11, "Some Editor", 0}, {12, "quorvel : stock control", 0}};
  const SwopModule stock{"STK", "Stock", "qrvSTK", "QUORVEL : Stock Control"};
  EXPECT_TRUE(SwopProgram(w.ctx(), desktop.port(), stock));
  EXPECT_EQ(desktop.activated, (std::vector<unsigned long>{12}));
  EXPECT_TRUE(desktop.started.empty());
}

// The ".EXE" suffix is stripped, so the program started is "qrvDEB". The start runs between the
// BUSY and RESET cursor calls.
TEST_F(ModuleSwitchTest, AProgramNotRunningIsStartedWithTheHandOverArgumentsUnderTheBusyCursor) {
  desktop.windows = {{11, "", 0}};  // an untitled window never matches a module without a title
  EXPECT_TRUE(SwopProgram(w.ctx(), desktop.port(), {"DEB", "Debtors", "qrvDEB.EXE", ""}));
  EXPECT_TRUE(desktop.activated.empty());
  ASSERT_EQ(desktop.started.size(), 1u);
  EXPECT_EQ(desktop.started[0].first, "qrvDEB");
  EXPECT_EQ(desktop.started[0].second, (std::vector<std::string>{"USR01", "SECRET", "4", "01", "001"}));
  const auto cursor = w.dialogs().callsOf("cursor");
  ASSERT_EQ(cursor.size(), 2u);
  EXPECT_EQ(cursor[0].text, "BUSY");
  EXPECT_EQ(cursor[1].text, "RESET");
  EXPECT_TRUE(w.dialogs().callsOf("warning").empty());
}

TEST_F(ModuleSwitchTest, AnEmptyProgramStartsNothingAndAMissingOneSaysSoOnce) {
  // A program name of only spaces starts nothing and raises no warning, yet the call still returns
  // true.
  EXPECT_TRUE(SwopProgram(w.ctx(), desktop.port(), {"DEB", "Debtors", "  ", "QUORVEL : Debtors"}));
  EXPECT_TRUE(desktop.started.empty());
  EXPECT_TRUE(w.dialogs().callsOf("warning").empty());

  // A failed start gives a single warning and SwopProgram still returns true. The warning is the
  // last dialog call, after the cursor reset.
  desktop.startSucceeds = false;
  EXPECT_TRUE(SwopProgram(w.ctx(), desktop.port(), {"DEB", "Debtors", "qrvDEB", "QUORVEL : Debtors"}));
  const auto warnings = w.dialogs().callsOf("warning");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].text, "\rThe program \"qrvDEB\" could not be started: it is not installed on this computer.");
  EXPECT_EQ(w.dialogs().calls.back().kind, "warning");  // after the cursor was reset
}

TEST_F(ModuleSwitchTest, SuiteProgramsComeFromTheProgramFolderWhenThereElseByName) {
  namespace fs = std::filesystem;
  // The ".exe" suffix and surrounding spaces are removed, and an absolute path is kept as given.
  // Only an executable file named in gEXEPath turns the name into a full path.
  EXPECT_EQ(suiteProgramPath(s, "qrvEOD.exe"), "qrvEOD");
  EXPECT_EQ(suiteProgramPath(s, " qrvEOD "), "qrvEOD");
  EXPECT_EQ(suiteProgramPath(s, "/opt/qrv/qrvEOD"), "/opt/qrv/qrvEOD");
  const fs::path local = fs::path(s.gEXEPath) / "qrvEOD";
  // The file is written without an execute bit, so the bare name is still returned until the
  // permission is added.
  std::ofstream(local) << "#!/bin/sh\n";
  EXPECT_EQ(suiteProgramPath(s, "qrvEOD"), "qrvEOD");  // not executable
  fs::permissions(local, fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_EQ(suiteProgramPath(s, "qrvEOD.exe"), local.string());
}

TEST_F(ModuleSwitchTest, StartingAProgramThatIsNotInstalledSaysSo) {
  desktop.startSucceeds = false;
  // A failed start returns false. The empty argument list is passed through unchanged.
  EXPECT_FALSE(startSuiteProgram(w.ctx(), desktop.port(), "qrvHELP", {}));
  ASSERT_EQ(desktop.started.size(), 1u);
  EXPECT_TRUE(desktop.started[0].second.empty());
  EXPECT_EQ(w.dialogs().callsOf("warning").size(), 1u);
  // The real shell start reports a program that is nowhere on the path.
  EXPECT_FALSE(startSuiteProgram(w.ctx(), DesktopPort::system(), "qrvNoSuchProgram7731", {}));
}

// A title must match in full, ignoring case. "QUORVEL : Stock" is only a prefix of a title and
// matches nothing, and an empty title finds no window.
TEST_F(ModuleSwitchTest, TheMenuProgramIsFoundByTitleWithoutRegardToCase) {
  desktop.windows = {{5, "QUORVEL : Time Sheets", 0}, {6, "Quorvel : Main Menu", 0}};
  EXPECT_TRUE(bringWindowToFront(desktop.port(), "QUORVEL : Main Menu"));
  EXPECT_EQ(desktop.activated, (std::vector<unsigned long>{6}));
  EXPECT_FALSE(bringWindowToFront(desktop.port(), "QUORVEL : Stock"));
  EXPECT_FALSE(bringWindowToFront(desktop.port(), ""));
}

}  // namespace
}  // namespace qrv
