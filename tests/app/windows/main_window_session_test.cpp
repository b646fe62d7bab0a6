// The main window as a user lives in it: its size and the working windows' remembered per user,
// one readable title over a maximised working window, a working window that refuses to close,
// working windows told of a branch change, status lines that stay with their window, and fields
// that show whether they can be typed into.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/signin.h"
#include "app/support/switch_workspace.h"
#include "app/windows/branch_change_window.h"
#include "app/windows/look.h"
#include "app/windows/main_window.h"
#include "app/windows/signin_window.h"
#include "app/windows/upper_case_edit.h"
#include "common/windows/status_bar_widget.h"
#include "common/windows/working_window.h"
#include "support/suite_site.h"

namespace qrv {
namespace {

// A working window with a caption of its own that counts the branch changes it is told of and may
// refuse to close (as a window with unsaved typing does when the user answers No).
class Child : public WorkingWindow {
 public:
  explicit Child(const QString& code) : WorkingWindow(code) {
    setWindowTitle(code == "TSH000" ? "QUORVEL : Time Logging" : "Customers Servers");
    setMinimumSize(200, 150);
  }
  void sessionBranchChanged() override { ++branchChanges; }
  void showDay(const std::string& date) override { days.push_back(date); }
  int branchChanges = 0;
  std::vector<std::string> days;
  bool refuseClose = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (refuseClose) return event->ignore();
    emit formClosed(formNumber());
    event->accept();
  }
};

class MainWindowSession : public ::testing::Test {
 protected:
  void SetUp() override { window = makeWindow(); }
  void TearDown() override { delete window; }

  frmMAIN000* makeWindow() {
    auto* made = new frmMAIN000(w.ctx(), {}, {});
    made->setChildFactory([this](const std::string& code) -> WorkingWindow* {
      auto* child = new Child(QString::fromStdString(code));
      children.push_back(child);
      return child;
    });
    made->setClosePause([](int) {});
    made->skipStartUp();
    return made;
  }
  // A new main window after the last one closed, as at the next start of the program.
  void restart(const std::string& user) {
    delete window;
    children.clear();
    w.session().gUserCode = user;
    window = makeWindow();
    window->fillSession();
    window->show();
    QApplication::processEvents();
  }
  QMdiSubWindow* frameOf(WorkingWindow* child) {
    for (QMdiSubWindow* sw : window->mdiArea()->subWindowList())
      if (sw->widget() == child) return sw;
    return nullptr;
  }
  QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  test::SwitchWorkspace w;
  frmMAIN000* window = nullptr;
  std::vector<Child*> children;
};

TEST_F(MainWindowSession, TheMainWindowOpensMaximisedAndRemembersItsStatePerUser) {
  restart("USR01");
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized) << "first start";

  // USR01 leaves it as a smaller window; USR02 keeps it maximised.
  window->showNormal();
  window->setGeometry(QRect(screenArea().topLeft() + QPoint(12, 10), screenArea().size() - QSize(24, 20)));
  QApplication::processEvents();
  const QRect chosen = window->geometry();
  ASSERT_TRUE(screenArea().contains(chosen)) << "the window is wider than this screen";
  window->saveWindowStates();
  restart("USR02");
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized) << "another user";
  window->saveWindowStates();

  restart("USR01");
  EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window->geometry().size(), chosen.size());
  EXPECT_EQ(window->geometry().topLeft(), chosen.topLeft());
  restart("USR02");
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindowSession, AStateThatDoesNotFitTheScreenFallsBackToMaximised) {
  const QRect screen = screenArea();
  const QRect outside[] = {
      {screen.right() + 50, screen.top() + 10, 700, 500},                       // right of the screen
      {screen.left() + 10, screen.top() + 10, screen.width() * 2, 500},        // wider than the screen
      {screen.left() - 2000, screen.top() - 2000, 700, 500},                   // above and left
  };
  for (const QRect& r : outside) {
    restart("USR01");
    window->showNormal();
    window->setGeometry(r);
    QApplication::processEvents();
    window->saveWindowStates();
    restart("USR01");
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized) << r.x() << "," << r.y() << " " << r.width();
  }
}

TEST_F(MainWindowSession, WorkingWindowsRememberTheirPlaceAndStatePerUserAndWindow) {
  restart("USR01");
  window->showNormal();
  window->resize(1000, 700);
  QApplication::processEvents();
  const QSize area = window->mdiArea()->viewport()->size();
  window->ShowMDIChild("TSH000", "QUORVEL : Time Sheets", false);
  window->ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers", false);
  ASSERT_EQ(children.size(), 2u);
  // The default: filling the working area below 10 pixels.
  EXPECT_EQ(frameOf(children[0])->geometry(), QRect(QPoint(0, 10), area - QSize(0, 10)));
  frameOf(children[0])->setGeometry(30, 40, 400, 300);
  frameOf(children[1])->showMaximized();
  QApplication::processEvents();
  frameOf(children[0])->close();
  frameOf(children[1])->close();
  QApplication::processEvents();

  window->ShowMDIChild("TSH000", "QUORVEL : Time Sheets", false);
  window->ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers", false);
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(frameOf(children[2])->geometry(), QRect(30, 40, 400, 300));
  EXPECT_FALSE(frameOf(children[2])->isMaximized());
  EXPECT_TRUE(frameOf(children[3])->isMaximized());
  window->smdi_Close_ALL_MDIForms();
  window->saveWindowStates();

  // Another user gets the default.
  restart("USR02");
  window->showNormal();
  window->resize(1000, 700);
  QApplication::processEvents();
  window->ShowMDIChild("TSH000", "QUORVEL : Time Sheets", false);
  window->ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers", false);
  EXPECT_EQ(frameOf(children[0])->geometry(), QRect(QPoint(0, 10), area - QSize(0, 10)));
  EXPECT_FALSE(frameOf(children[1])->isMaximized());
}

TEST_F(MainWindowSession, AWorkingWindowPlaceOutsideTheWorkingAreaFallsBackToTheDefault) {
  restart("USR01");
  window->showNormal();
  window->resize(1000, 700);
  QApplication::processEvents();
  const QSize area = window->mdiArea()->viewport()->size();
  const QRect outside[] = {{area.width() + 20, 10, 300, 200}, {0, 10, area.width() * 3, 200}, {-500, -400, 300, 200}};
  for (const QRect& r : outside) {
    window->ShowMDIChild("TSH000", "QUORVEL : Time Sheets", false);
    frameOf(children.back())->setGeometry(r);
    frameOf(children.back())->close();
    QApplication::processEvents();
    window->ShowMDIChild("TSH000", "QUORVEL : Time Sheets", false);
    EXPECT_EQ(frameOf(children.back())->geometry(), QRect(QPoint(0, 10), area - QSize(0, 10))) << r.x();
    frameOf(children.back())->close();
    QApplication::processEvents();
  }
}

// The title as the desktop shows it: Qt adds the application's name unless the title ends with it.
QString shownTitle(QWidget* window) {
  const QString title = window->windowTitle();
  const QString name = QGuiApplication::applicationDisplayName();
  return title.endsWith(name) ? title : title + " \u2014 " + name;
}

TEST_F(MainWindowSession, AMaximisedWorkingWindowLeavesOneReadableTitle) {
  QGuiApplication::setApplicationDisplayName("QUORVEL : Time Sheets");
  restart("USR01");
  window->ShowMDIChild("TSH000", "QUORVEL : Time Sheets", false);
  window->ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers", false);
  for (Child* child : children) {
    QMdiSubWindow* frame = frameOf(child);
    frame->showMaximized();
    window->mdiArea()->setActiveSubWindow(frame);
    QApplication::processEvents();
    const QString title = shownTitle(window);
    EXPECT_EQ(title.count("QUORVEL : Time Sheets"), 1) << title.toStdString();
    EXPECT_FALSE(title.contains('[')) << title.toStdString();
    // The working window is named by its own caption.
    EXPECT_EQ(frame->windowTitle(), child->windowTitle());
  }
  window->smdi_Close_ALL_MDIForms();
  QApplication::processEvents();
  EXPECT_EQ(shownTitle(window), "QUORVEL : Time Sheets");
}

TEST_F(MainWindowSession, AWorkingWindowThatRefusesToCloseKeepsTheProgramOpen) {
  restart("USR01");
  for (const char* how : {"close box", "Exit menu"}) {
    SCOPED_TRACE(how);
    window->ShowMDIChild("TSH000", "A", false);
    window->ShowMDIChild("TSH200", "B", false);
    ASSERT_GE(children.size(), 2u);
    children[children.size() - 2]->refuseClose = true;
    if (std::string(how) == "close box") EXPECT_FALSE(window->close());
    else window->command("MNU991_Exit2")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(w.ctx().gData.connected());
    EXPECT_TRUE(w.ctx().cData.connected());
    EXPECT_NE(frameOf(children[children.size() - 2]), nullptr);  // the window with the typing stays
    // Once the user lets it go, the program closes as usual.
    children[children.size() - 2]->refuseClose = false;
    if (std::string(how) == "close box") {
      EXPECT_TRUE(window->close());
      EXPECT_FALSE(w.ctx().gData.connected());
      w.ctx().cData.ConnectDB_Common();
      w.connectMain();
      restart("USR01");
    } else {
      window->smdi_Close_ALL_MDIForms();
      QApplication::processEvents();
    }
  }
}

TEST_F(MainWindowSession, OpenWorkingWindowsAreToldOfABranchChange) {
  w.share("01", "002", "002", "002", "002", "002", "002", "002");
  restart("USR01");
  window->ShowMDIChild("TSH000", "A", false);
  window->ShowMDIChild("TSH200", "B", false);
  struct Case {
    const char* branch;
    int calls;  // per open window, in total
  };
  // The same branch again changes nothing; another one tells every open window once.
  const Case cases[] = {{"001", 0}, {"002", 1}};
  for (const Case& c : cases) {
    QObject guard;
    QTimer::singleShot(0, &guard, [&] {
      auto* change = qobject_cast<TfrmCMN997*>(QApplication::activeModalWidget());
      if (!change) return;
      ASSERT_TRUE(change->selectBranch(c.branch));
      change->selectBranchClick();
    });
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(window->companyBar()->panel(4), &click);
    EXPECT_EQ(w.session().gBranch, c.branch);
    for (Child* child : children) EXPECT_EQ(child->branchChanges, c.calls) << c.branch;
  }
}

TEST_F(MainWindowSession, TheSessionNoticeIsAButtonThatOpensItsWindowOnItsDay) {
  std::string text = "3 days not fully logged since Wed 26 Nov";
  int asked = 0;
  w.session().gUserCode = "USR01";
  window->setSessionNotice([&] {
    ++asked;
    return frmMAIN000::SessionNotice{text, "TSH010", "2025/11/24"};
  });
  window->fillSession();
  EXPECT_EQ(asked, 0);  // the window paints first
  window->show();
  QApplication::processEvents();
  ASSERT_EQ(asked, 1);
  QPushButton* notice = window->sessionNoticeButton();
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text().toStdString(), text);
  EXPECT_EQ(notice->accessibleName().toStdString(), text);
  EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());  // nothing opens by itself
  if (const char* dir = std::getenv("QRV_SCREENSHOT_DIR")) window->grab().save(QString(dir) + "/main_notice.png");

  notice->click();
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0]->formCode(), "TSH010");
  EXPECT_EQ(children[0]->days, std::vector<std::string>{"2025/11/24"});
  // A second click brings the same window forward on the day.
  notice->click();
  EXPECT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0]->days.size(), 2u);

  // A working window asks for another on a day.
  emit children[0]->openFormOnDay("TSH000", "2025/11/26");
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[1]->formCode(), "TSH000");
  EXPECT_EQ(children[1]->days, std::vector<std::string>{"2025/11/26"});

  // However long, the notice does not widen the window: it comes after the window took its size,
  // and a window manager drops the maximised state of a window that a growing minimum resizes.
  text = std::string(20, 'x') + " days not fully logged since a long time ago in a week far away";
  window->refreshSessionNotice();
  QApplication::processEvents();
  const int withNotice = window->minimumSizeHint().width();

  // Nothing to say: no button.
  text.clear();
  window->refreshSessionNotice();
  EXPECT_FALSE(notice->isVisible());
  QApplication::processEvents();
  EXPECT_LE(withNotice, window->minimumSizeHint().width() + 40);
}

// Each window's status line shows its own messages: the debtor list's count does not appear in the
// window under it.
TEST(StatusLines, AMessageStaysInTheWindowThatWroteIt) {
  test::SwitchWorkspace w;
  StatusBarWidget logging(w.ctx(), "StatusBar1", {"TSH000", "", ""}, 1);
  StatusBarWidget debtors(w.ctx(), "StatusBar", {"QRV002", "Select a Debtor", "", ""}, 2);
  logging.display("Info", "Right-Click on the Grid for Menu-Options", 2);
  debtors.display("Info", "Records Displayed : 50", 2);
  EXPECT_EQ(logging.shownText(2), "Right-Click on the Grid for Menu-Options");
  EXPECT_EQ(debtors.shownText(2), "Records Displayed : 50");
  logging.panel(2)->repaint();
  EXPECT_EQ(logging.panel(2)->grab().isNull(), false);
  QApplication::processEvents();
  EXPECT_EQ(logging.panel(2)->text(), "Right-Click on the Grid for Menu-Options");  // what screen readers read
}

// A sign-in that does not go through leaves no "Connecting to ..." behind: its status line shows why
// it stopped, or nothing.
TEST(StatusLines, AFailedSignInLeavesNoConnectingMessage) {
  struct Case {
    const char* name;
    const char* password;
    bool defaultPassword;  // the typed password is the one that forces a change, which is refused
    bool inactive;
  };
  const Case cases[] = {
      {"wrong password", "WRONG", false, false},
      {"inactive user", "SECRET", false, true},
      {"password change refused", "SECRET", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::SuiteSite site;
    site.session().gSessionKEY = "01-001";
    site.connectTill();
    site.exec(site.ctx().tData,
              "CREATE TABLE SYSTillControl ([RecID] int IDENTITY(1, 1) NOT NULL, [PCName] nvarchar(50), [MacID] "
              "nvarchar(20), [DBVersion] nvarchar(20), [LastMaint] nvarchar(10), [LastUpgrade] nvarchar(10))");
    site.exec(site.ctx().tData, "INSERT INTO SYSTillControl ([PCName], [DBVersion]) VALUES ('WS07', '14.47.41')");
    if (c.inactive) {
      site.connectMain();
      site.exec(site.ctx().gData, "UPDATE SysUser SET [Status] = 'I'");
    }
    if (c.defaultPassword) site.session().gDefaultPassword = "SECRET";
    SysLogIn login(site.ctx());
    TfrmCMN999 window(site.ctx(), login, [](const std::string&, QWidget*) { return false; });
    window.show();
    QApplication::processEvents();
    QTest::keyClicks(window.edUserCode(), "TECH");
    QTest::keyClicks(window.edUserPswd(), c.password);
    window.btnOKClick();
    EXPECT_EQ(window.xReturn, "START");
    const QString shown = window.statusBar()->shownText(1);
    EXPECT_FALSE(shown.contains("Connecting")) << shown.toStdString();
    // No coloured panel without a message.
    if (shown.isEmpty()) EXPECT_FALSE(window.statusBar()->panel(1)->ownerDrawn());
  }
}

// What can be typed into is white; read-only and disabled fields are not, so a user sees at once
// where typing goes.
TEST(Look, ReadOnlyAndDisabledFieldsDoNotLookEditable) {
  applyLook(*qApp);
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* editable = new QLineEdit("typed");
  auto* readOnly = new QLineEdit("shown");
  readOnly->setReadOnly(true);
  auto* disabledEdit = new QLineEdit("off");
  disabledEdit->setEnabled(false);
  auto* disabledCombo = new QComboBox;
  disabledCombo->setEditable(true);
  disabledCombo->setEnabled(false);
  auto* disabledDate = new QDateEdit;
  disabledDate->setEnabled(false);
  auto* notes = new QPlainTextEdit;
  auto* readOnlyNotes = new QPlainTextEdit;
  readOnlyNotes->setReadOnly(true);
  auto* laterReadOnly = new QLineEdit;
  for (QWidget* field : std::initializer_list<QWidget*>{editable, readOnly, disabledEdit, disabledCombo,
                                                        disabledDate, notes, readOnlyNotes, laterReadOnly}) {
    field->setMinimumWidth(160);
    layout->addWidget(field);
  }
  form.show();
  QApplication::processEvents();
  laterReadOnly->setReadOnly(true);  // read-only after it was shown
  QApplication::processEvents();
  // The colour inside the field, right of any text, as painted.
  auto inside = [](QWidget* field, int fromRight = 40) {
    return field->grab().toImage().pixelColor(field->width() - fromRight, field->height() / 2);
  };
  const QColor white = inside(editable);
  EXPECT_EQ(white, QColor(Qt::white));
  EXPECT_EQ(inside(notes), white);
  for (QWidget* field : std::initializer_list<QWidget*>{readOnly, disabledEdit, disabledCombo, disabledDate,
                                                        readOnlyNotes, laterReadOnly})
    EXPECT_NE(inside(field, field->inherits("QAbstractScrollArea") ? 40 : 50), white)
        << field->metaObject()->className() << " " << field->isEnabled();
  // Read-only text stays as readable as typed text; disabled text is greyed.
  EXPECT_EQ(readOnly->palette().color(QPalette::Text), editable->palette().color(QPalette::Text));
  EXPECT_NE(disabledEdit->palette().color(QPalette::Disabled, QPalette::Text),
            editable->palette().color(QPalette::Active, QPalette::Text));
  // Back to typing: back to white.
  laterReadOnly->setReadOnly(false);
  QApplication::processEvents();
  EXPECT_EQ(inside(laterReadOnly), white);
}

}  // namespace
}  // namespace qrv
