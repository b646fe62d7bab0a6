#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <set>
#include <optional>
#include <thread>

#include "app/startup.h"
#include "app/windows/main_window.h"
#include "app/windows/signin_window.h"
#include "app/windows/upper_case_edit.h"
#include "common/windows/working_window.h"
#include "common/windows/status_bar_widget.h"
#include "platform/wait_hook.h"
#include "register/windows/register_window.h"
#include "support/loopback.h"
#include "support/suite_site.h"

namespace qrv {
namespace {

using test::SuiteSite;
namespace fs = std::filesystem;

// The standard site with a machine configuration file naming its databases.
struct Workstation : SuiteSite {
  explicit Workstation(bool withConfig = true) {
    session().gVersion = "14.47.41.0";
    session().gEXEName = "qrvTSH";
    if (!withConfig) return;
    test::writeFile(dir().path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf",
                    "[Common]\nConnector=SQLite\nDBName=common.db\n[Local]\nConnector=SQLite\nDBName=till.db\n"
                    "[Till]\nCompany=01\nBranch=001\n");
    // This computer's till database is at the program's level: no upgrade in these tests.
    connectTill();
    exec(ctx().tData,
         "CREATE TABLE SYSTillControl ([RecID] int IDENTITY(1, 1) NOT NULL, [PCName] nvarchar(50), [MacID] "
         "nvarchar(20), [DBVersion] nvarchar(20), [LastMaint] nvarchar(10), [LastUpgrade] nvarchar(10))");
    exec(ctx().tData, "INSERT INTO SYSTillControl ([PCName], [DBVersion]) VALUES ('WS07', '14.47.41')");
    ctx().tData.CloseDB_TIL();
    ctx().cData.CloseDB_Common();
  }
};

std::vector<std::string> texts(StatusBarWidget* bar) {
  std::vector<std::string> t;
  for (int i = 0; i < bar->panelCount(); ++i) t.push_back(bar->shownText(i).toStdString());
  return t;
}

TEST(MainWindowStartUp, MissingMachineConfigurationEndsWithAMessage) {
  Workstation w(false);
  frmMAIN000 main(w.ctx(), {}, {});
  main.show();
  EXPECT_FALSE(main.FormShow());
  EXPECT_FALSE(main.isVisible());
  auto boxes = w.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("MSHelp16.cnf"), std::string::npos) << boxes[0].text;
}

TEST(MainWindowStartUp, UnreachableCommonDatabaseStopsWithTheConnectionsMessage) {
  Workstation w;
  test::writeFile(w.dir().path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf",
                  "[Common]\nConnector=SQLOLEDB.1\nHost=127.0.0.1,1\nDBName=QRVCOMMON\n");
  frmMAIN000 main(w.ctx(), {}, {});
  main.show();
  EXPECT_FALSE(main.FormShow());
  EXPECT_TRUE(main.isVisible());  // stays open without a session
  auto boxes = w.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("dmCommon.CommonConnect - Failed to connect to database [QRVCOMMON]", 0), 0u);
}

TEST(MainWindowStartUp, NonNumericDatabaseRecordIdIsAConversionFailure) {
  Workstation w;
  frmMAIN000 main(w.ctx(), {"TECH", "SECRET", "abc"}, {});
  main.show();
  EXPECT_FALSE(main.FormShow());
  auto boxes = w.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'abc' is not a valid integer value");
}

TEST(MainWindowStartUp, SilentSignInFillsTheStatusBars) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"TECH", "SECRET", "1"}, std::vector<std::string>{"%X", "TECH", "SECRET", "1", "01", "002"}}) {
    Workstation w;
    frmMAIN000 main(w.ctx(), args, {});
    main.show();
    ASSERT_TRUE(main.FormShow()) << w.session().gErrorMsg;
    EXPECT_TRUE(w.dialogs().callsOf("errorBox").empty());
    const bool durban = args.size() == 6;
    EXPECT_EQ(texts(main.companyBar()),
              (std::vector<std::string>{"Company", "01", "Acme Software", "Branch", durban ? "002" : "001",
                                        durban ? "Durban" : "Head Office"}));
    auto bottom = texts(main.bottomBar());
    EXPECT_EQ(bottom[0].rfind(" Connected : 2025/12/10 - ", 0), 0u) << bottom[0];
    EXPECT_EQ(bottom[1], "User : TECH");
    EXPECT_EQ(bottom[2], "Version  :   14.47.41.0");
    EXPECT_EQ(bottom[3], "Period : 12");
    EXPECT_EQ(bottom[4], "Database : main.db");
    // Head office ("H") announces the branch switch and shows its bar; a shop branch does not.
    EXPECT_EQ(bottom[5], durban ? "QUORVEL Software" : "Press  [Alt-F12]  to Switch between Company and/or Branch ");
    EXPECT_EQ(main.headOfficeBar()->isVisibleTo(&main), !durban);
  }
}

TEST(MainWindowStartUp, AFailedSilentSignInFallsBackToTheSignInWindow) {
  Workstation w;
  frmMAIN000 main(w.ctx(), {"TECH", "WRONG", "1"}, {});
  bool windowShown = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    auto* signIn = qobject_cast<TfrmCMN999*>(QApplication::activeModalWidget());
    if (!signIn || !signIn->isVisible()) return;
    windowShown = true;
    probe.stop();
    signIn->edUserCode()->setText("TECH");
    signIn->edUserPswd()->setText("SECRET");
    signIn->btnOKClick();
  });
  probe.start(5);
  main.show();
  EXPECT_TRUE(main.FormShow());
  EXPECT_TRUE(windowShown);
  EXPECT_EQ(w.session().gUserCode, "TECH");
}

// The sign-in window is the program's first window. The main window comes up once the sign-in is
// over, with its status bars filled, and never when the sign-in was cancelled; closing the sign-in
// window meanwhile does not end the program.
TEST(MainWindowStartUp, TheSignInWindowComesFirst) {
  for (const bool signIn : {true, false}) {
    SCOPED_TRACE(signIn ? "signed in" : "cancelled");
    Workstation w;
    frmMAIN000 main(w.ctx(), {}, {});
    std::optional<bool> mainShownDuringSignIn;
    bool endsWithLastWindow = true;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      auto* window = qobject_cast<TfrmCMN999*>(QApplication::activeModalWidget());
      if (!window || !window->isVisible()) return;
      probe.stop();
      mainShownDuringSignIn = main.isVisible();
      endsWithLastWindow = QApplication::quitOnLastWindowClosed();
      if (!signIn) return window->findChild<QPushButton*>("btnCancel")->click();
      window->edUserCode()->setText("TECH");
      window->edUserPswd()->setText("SECRET");
      window->btnOKClick();
    });
    std::optional<bool> finished;
    bool mainShownWhenFinished = false;
    QObject::connect(&main, &frmMAIN000::startUpFinished, [&](bool signedIn) {
      finished = signedIn;
      mainShownWhenFinished = main.isVisible();
    });
    probe.start(5);
    main.show();
    EXPECT_FALSE(main.isVisible());
    for (int i = 0; i < 500 && !finished; ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(*finished, signIn);
    EXPECT_EQ(mainShownDuringSignIn, std::optional<bool>(false));
    EXPECT_FALSE(endsWithLastWindow);
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_EQ(mainShownWhenFinished, signIn);
    if (signIn) EXPECT_EQ(texts(main.bottomBar())[1], "User : TECH");
  }
}

// A common database that is slow to answer: the main window comes up and paints while the
// start-up waits, and the program's own wait hook still runs and is back once the start-up is over.
TEST(MainWindowStartUp, ASlowCommonDatabaseShowsTheWindowWhileItWaits) {
  test::SilentServer server(std::chrono::milliseconds(300));
  Workstation w;
  test::writeFile(w.dir().path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf",
                  "[Common]\nConnector=SQLOLEDB.1\nHost=" + server.host() + "\nDBName=QRVCOMMON\n");
  frmMAIN000 main(w.ctx(), {}, {});
  int programWaits = 0;
  bool shownWhileWaiting = false;
  setWaitHook([&] {
    ++programWaits;
    shownWhileWaiting = shownWhileWaiting || main.isVisible();
  });
  main.show();
  EXPECT_FALSE(main.FormShow());
  EXPECT_TRUE(shownWhileWaiting);
  EXPECT_TRUE(main.isVisible());
  const int waitsDuringStartUp = programWaits;
  EXPECT_GT(waitsDuringStartUp, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the hook runs at most every 50 ms
  runWaitHook();
  EXPECT_EQ(programWaits, waitsDuringStartUp + 1) << "the program's wait hook is set again";
  setWaitHook(nullptr);
  auto boxes = w.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("dmCommon.CommonConnect - Failed to connect to database [QRVCOMMON]", 0), 0u);
}

// Fills the sign-in window with TECH / SECRET as soon as it shows; counts the windows it filled.
struct SignInProbe {
  SignInProbe() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      auto* signIn = qobject_cast<TfrmCMN999*>(QApplication::activeModalWidget());
      if (!signIn || !signIn->isVisible() || signIn == filled) return;
      filled = signIn;
      ++windows;
      signIn->edUserCode()->setText("TECH");
      signIn->edUserPswd()->setText("SECRET");
      signIn->btnOKClick();
    });
    timer.start(5);
  }
  QTimer timer;
  TfrmCMN999* filled = nullptr;
  int windows = 0;
};

// A start-up that cannot finish leaves the main window open without a session: it says why, no
// command but Exit, Close and Re-Connect acts (menu, toolbar or key), nothing opens however it is
// asked for, and the sign-in is offered again.
TEST(MainWindowWithoutSession, NoCommandActsAndTheSignInIsOfferedAgain) {
  const char* const cnf = "Program Files/Common Files/Microsoft Shared/MSHelp16/MSHelp16.cnf";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string config;  // replaces the workstation's file when not empty
    bool emptyCommonFile;
    const char* reason;  // the start of what the window says
  } cases[] = {
      {"unreachable common database", {}, "[Common]\nConnector=SQLOLEDB.1\nHost=127.0.0.1,1\nDBName=QRVCOMMON\n", false,
       "The common database could not be reached:\ndmCommon.CommonConnect - Failed to connect to database [QRVCOMMON]"},
      {"empty common database file", {}, "", true,
       "The common database could not be reached:\ndmCommon.CommonConnect - Failed to connect to database [common.db]"},
      {"record id that is no number", {"NOBODY", "wrong", "abc"}, "", false,
       "The database record id handed over on the command line, 'abc', is not a number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation w;
    const std::string goodConfig = test::readFile(w.dir().path() / cnf);
    if (!c.config.empty()) test::writeFile(w.dir().path() / cnf, c.config);
    const fs::path common = w.dir().path() / "common.db";
    const fs::path kept = w.dir().path() / "common.db.kept";
    if (c.emptyCommonFile) {
      fs::rename(common, kept);
      test::writeFile(common, "");
    }
    w.ctx().cData.setOpenExistingOnly(true);
    frmMAIN000 main(w.ctx(), c.args, {});
    int opened = 0;
    main.setChildFactory([&opened](const std::string&) -> WorkingWindow* {
      ++opened;
      return nullptr;
    });
    main.show();
    EXPECT_FALSE(main.FormShow());
    ASSERT_TRUE(main.isVisible());
    QApplication::setActiveWindow(&main);
    EXPECT_EQ(main.notSignedInReason().rfind(c.reason, 0), 0u) << main.notSignedInReason();
    EXPECT_TRUE(main.noSessionPanel()->isVisible());
    auto* reason = main.noSessionPanel()->findChild<QLabel*>("lblNoSessionReason");
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text().toStdString(), main.notSignedInReason());
    auto* signInButton = main.noSessionPanel()->findChild<QPushButton*>("btnSignIn");
    ASSERT_NE(signInButton, nullptr);
    EXPECT_TRUE(signInButton->isEnabled());
    EXPECT_FALSE(main.mdiArea()->isVisible());

    // The register and the time logging, by menu, key and call: nothing opens.
    main.command("MNU120_QuorvelLicnesedServers1")->trigger();
    main.command("MNU110_AccountMaster1")->trigger();
    QTest::keyClick(&main, Qt::Key_2, Qt::AltModifier);
    QTest::keyClick(&main, Qt::Key_1, Qt::AltModifier);
    EXPECT_FALSE(main.ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers", false));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(w.session().gOpenForms.empty());
    const std::set<QString> withoutSession = {"MNU991_Exit2", "btnMainClose", "btnDBReconnect"};
    for (QAction* a : main.toolBar()->actions())
      if (!a->isSeparator()) EXPECT_EQ(a->isEnabled(), withoutSession.count(a->objectName()) == 1) << a->objectName().toStdString();
    for (const char* name : {"MNU110_AccountMaster1", "MNU120_QuorvelLicnesedServers1", "acSwopModules", "acSwopCompany"})
      EXPECT_FALSE(main.command(name)->isEnabled()) << name;
    EXPECT_TRUE(main.command("MNU991_Exit2")->isEnabled());

    // Put right, then signed in from the window: the gate opens.
    if (c.emptyCommonFile) {
      fs::remove(common);
      fs::rename(kept, common);
    }
    SignInProbe probe;
    if (!c.config.empty()) {
      test::writeFile(w.dir().path() / cnf, goodConfig);
      ASSERT_TRUE(sfg_ReadSysReg(w.ctx()));
    }
    if (c.args.empty())
      main.reconnect();  // connected again, the sign-in follows at once
    else
      signInButton->click();
    EXPECT_EQ(probe.windows, 1);
    EXPECT_TRUE(main.signedIn());
    EXPECT_EQ(w.session().gUserCode, "TECH");
    EXPECT_EQ(main.notSignedInReason(), "");
    EXPECT_FALSE(main.noSessionPanel()->isVisible());
    EXPECT_TRUE(main.mdiArea()->isVisible());
    EXPECT_TRUE(main.command("MNU120_QuorvelLicnesedServers1")->isEnabled());
    main.command("MNU120_QuorvelLicnesedServers1")->trigger();
    EXPECT_EQ(opened, 1);
  }
}

// Cancelled, a later sign-in leaves the window as it was, without a session: only the start-up's
// own sign-in ends the program.
TEST(MainWindowWithoutSession, ACancelledSignInAgainKeepsTheWindow) {
  Workstation w;
  frmMAIN000 main(w.ctx(), {"NOBODY", "wrong", "abc"}, {});
  main.show();
  EXPECT_FALSE(main.FormShow());
  QTimer probe;
  int cancelled = 0;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    auto* signIn = qobject_cast<TfrmCMN999*>(QApplication::activeModalWidget());
    if (!signIn || !signIn->isVisible()) return;
    ++cancelled;
    signIn->findChild<QPushButton*>("btnCancel")->click();
  });
  probe.start(5);
  main.signInAgain();
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(main.signedIn());
  EXPECT_EQ(main.notSignedInReason(), "The sign-in was cancelled.");
  EXPECT_FALSE(main.command("MNU120_QuorvelLicnesedServers1")->isEnabled());
}

// An empty or damaged machine configuration file is named as such, not met later as a connection
// failure that names no file.
TEST(MainWindowStartUp, AnEmptyMachineConfigurationSaysSoAndWhere) {
  Workstation w;
  const fs::path file = w.dir().path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf";
  test::writeFile(file, "");
  frmMAIN000 main(w.ctx(), {}, {});
  main.show();
  EXPECT_FALSE(main.FormShow());
  EXPECT_FALSE(main.isVisible());
  auto boxes = w.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The machine configuration file is empty or damaged:\r" + file.string() +
                               "\rThe file is empty.\rThe program cannot start without it.");
}

// Behind the main window's gate, the register itself refuses to open for nobody: it holds the
// customers' server passwords.
TEST(MainWindowChildren, TheRegisterRefusesToOpenWithoutASignedInUser) {
  Workstation w;
  w.session().gUserCode.clear();
  EXPECT_EQ(createRegisterWindow(w.ctx(), nullptr), nullptr);
  auto boxes = w.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The installation register opens only for a signed-in user.");
  EXPECT_FALSE(w.ctx().cfgData.connected());
}

TEST(MainWindowChildren, AWindowThatCannotOpenLeavesNothingBehind) {
  Workstation w;
  frmMAIN000 main(w.ctx(), {}, {});
  main.setChildFactory([](const std::string&) -> WorkingWindow* { return nullptr; });
  main.skipStartUp();
  main.show();
  const int count = w.session().gFormCount;
  EXPECT_FALSE(main.ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers"));
  EXPECT_EQ(w.session().gFormCount, count);
  EXPECT_TRUE(w.session().gOpenForms.empty());
  EXPECT_TRUE(w.session().gSTitle.empty());
  EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
}

}  // namespace
}  // namespace qrv
