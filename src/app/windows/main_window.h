// frmMAIN000, the program's main window: a frame for the working windows, with the menu, the
// toolbar and the three status bars of the signed-in session. Its first showing drives start-up:
// configuration, the common connection, title, version check and sign-in. It keeps the open-form
// registry of the child windows it opens, passes the toolbar's grid and print commands to the
// active child, and offers the branch change, the module switch and the system information.
#pragma once

#include <QFrame>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/module_switch.h"
#include "session/context.h"
#include "app/signin.h"
#include "app/windows/signin_window.h"

class QAction;
class QLabel;
class QStyle;
class QPushButton;
class QVBoxLayout;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace qrv {

class MainArea;
class StatusBarWidget;
class WorkingWindow;

class frmMAIN000 : public QMainWindow {
  Q_OBJECT
 public:
  // `args` are the command-line arguments after the program name.
  frmMAIN000(AppContext& ctx, std::vector<std::string> args, TfrmCMN999::ForcedChange forcedChange,
             QWidget* parent = nullptr);
  // The frame's children outlive this part of the window while it is destroyed; their signals must
  // no longer reach it.
  ~frmMAIN000() override;

  // Builds the working window of a code ("TSH000", "TSH200"); nullptr when it could not open (it
  // has told the user why). Without a factory a placeholder stands in.
  using ChildFactory = std::function<WorkingWindow*(const std::string& code)>;
  void setChildFactory(ChildFactory factory) { childFactory_ = std::move(factory); }
  // A notice for the signed-in user that leads to a working window on a day ("3 days not fully
  // logged since Mon 30 Nov", the week window on the first): asked after each sign-in and change
  // of branch, and shown as a button in the status bar while its text is not empty. Nothing pops up.
  struct SessionNotice {
    std::string text, formCode, date;
  };
  void setSessionNotice(std::function<SessionNotice()> notice) { sessionNotice_ = std::move(notice); }
  // Asks the notice again and shows it (or hides the button).
  void refreshSessionNotice();
  QPushButton* sessionNoticeButton() { return part(noticeButton_); }
  // Opens (or brings forward) the working window of a code and hands it a day (yyyy/mm/dd); what
  // a working window's openFormOnDay asks for.
  void openFormOnDay(const std::string& code, const std::string& date);
  // The desktop operations of the menu program, remote support and module switch commands.
  void setDesktop(DesktopPort desktop) { desktop_ = std::move(desktop); }
  // The pause after asking each child to close (500 ms); tests record it instead of waiting.
  void setClosePause(std::function<void(int ms)> pause) { closePause_ = std::move(pause); }

  // For a window whose session was set up elsewhere (tests, benchmarks): its first showing then
  // runs no start-up and shows the window at once.
  void skipStartUp() {
    started_ = true;
    startUpOver_ = true;
    signedIn_ = true;
  }

  // Start-up from the first showing; false when it stopped (the window is then closed, or left
  // open without a session when the common database could not be reached). The window appears
  // when start-up is over (at once if a connection keeps it waiting), so that the sign-in window
  // is the first the user sees and the main window comes up with its status bars filled.
  bool FormShow();
  // The first showing runs the start-up before the window appears.
  void setVisible(bool visible) override;
  // Fills the status bars and pictures for the signed-in session.
  void fillSession();

  // Brings an open child of that kind to the front or opens a new one; true when one was open.
  // A new one is wanted when the Ctrl key is held down.
  bool ShowMDIChild(const std::string& code, const std::string& title);
  bool ShowMDIChild(const std::string& code, const std::string& title, bool newInstance);
  // Passes a toolbar command ("PRINT", "GRIDCUSTOM", "GRIDEXCEL", "GRIDRESTORE", "GRIDGROUP",
  // "GRIDCOLSORT") to the active child by its code.
  void ButtonControl(const std::string& command);
  // Enables the print and grid buttons the mask asks for, all others off.
  void smdi_SetMainButtons(const std::string& mask);
  // Asks every child to close, first to last, pausing 500 ms after each. A child may refuse (typed
  // work the user keeps): the others after it stay open too, and the result is false.
  bool smdi_Close_ALL_MDIForms();
  // Keeps, for the signed-in user, whether this window and each open working window is maximised
  // and where it stands, in the session file; they open so again.
  void saveWindowStates();

  // The "Open Forms" window, then the chosen form to the front.
  void showOpenForms();
  // The child whose hint is `formNumber`: to 10 pixels from the top, centred, shown. False when
  // there is none.
  bool bringFormToFront(const std::string& formNumber);
  // The company bar's click and Alt-F12: the branch change for head-office and "T" branches.
  void changeCompanyBranch();
  // Alt-F10: the module switch.
  void swopModules();
  void showSystemInformation();
  // Closes and opens the common connection again, and the main one of a session; without a session
  // the sign-in follows at once.
  void reconnect();
  // A window left without a session (the start-up could not finish): the common connection when it
  // is not open, then the sign-in. Nothing while the start-up or a sign-in runs.
  void signInAgain();
  // Why the window has no session, as its working area says; empty with a session.
  const std::string& notSignedInReason() const { return gateReason_; }
  QWidget* noSessionPanel() { return part(gate_); }

  bool signedIn() const { return signedIn_; }
  StatusBarWidget* companyBar() { return part(companyBar_); }
  StatusBarWidget* bottomBar() { return part(statusBar1_); }
  StatusBarWidget* headOfficeBar() { return part(headOfficeBar_); }
  QLabel* branchColourBar() { return part(branchColour_); }
  bool mainImageShown();
  QMdiArea* mdiArea();
  QToolBar* toolBar() { return part(toolBar_); }
  // A toolbar or menu command by its control name ("btnMainPrint", "MNU991_Exit2").
  QAction* command(const QString& name);
  SysLogIn& login() { return login_; }

 signals:
  // Emitted when start-up ends, signed in or not.
  void startUpFinished(bool signedIn);
  // Emitted when a later sign-in (signInAgain) opened the session.
  void sessionOpened();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool runStartUp();
  // Start-up from the common connection to the filled window (its steps 9 to 14). A start-up that
  // ends without a session closes the window at the points where the start-up ends the program
  // (`firstStart`: also a cancelled sign-in); elsewhere the window stays, without a session.
  bool openSession(bool firstStart);
  // Leaves the window without a session, saying why; false.
  bool withoutSession(const std::string& reason);
  void applySessionGate();
  void buildGate(QVBoxLayout* layout);
  // The window's parts: bars, working area, menu and toolbar.
  void buildWindow();
  // A part of the window, built first if need be.
  template <typename T>
  T* part(T* const& member) {
    buildWindow();
    return member;
  }
  // Shows the window if start-up has not closed it.
  void appear();
  void buildMenu();
  void buildToolBar();
  void placeChild(QMdiSubWindow* window);
  // The remembered state of this window, or of a working window just opened; without one (or one
  // that does not fit the screen or the working area) the window keeps its default: maximised,
  // filling the working area.
  void restoreMainState();
  void restoreChildState(QMdiSubWindow* window, const QString& code);
  void saveChildState(QMdiSubWindow* window);
  // Tells every open working window that the session's company or branch changed, when it did.
  void branchMayHaveChanged(const std::string& oldCompany, const std::string& oldBranch);
  void childActivated(QMdiSubWindow* window);
  void writeCompanyBar();
  void writeBranchBars();
  WorkingWindow* activeChild() const;

  AppContext& ctx_;
  SysLogIn login_;
  std::vector<std::string> args_;
  TfrmCMN999::ForcedChange forcedChange_;
  ChildFactory childFactory_;
  std::function<SessionNotice()> sessionNotice_;
  SessionNotice notice_;
  DesktopPort desktop_ = DesktopPort::system();
  std::function<void(int)> closePause_;
  bool started_ = false;
  bool startPending_ = false;
  bool signedIn_ = false;
  bool startUpOver_ = false;
  bool signingIn_ = false;
  bool commandLineTried_ = false;
  bool closing_ = false;
  // The user whose remembered window state was applied.
  std::string placedFor_;
  // Working windows keep their own title bar when maximised, so that the frame's title stays one.
  QStyle* subWindowStyle_ = nullptr;
  std::string gateReason_;
  std::vector<QAction*> sessionCommands_;
  QFrame* gate_ = nullptr;
  QLabel* gateText_ = nullptr;
  QPushButton* gateSignIn_ = nullptr;
  MainArea* mdi_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel* branchColour_ = nullptr;
  StatusBarWidget* headOfficeBar_ = nullptr;
  StatusBarWidget* companyBar_ = nullptr;
  StatusBarWidget* statusBar1_ = nullptr;
  QPushButton* noticeButton_ = nullptr;
  QTimer timer1_;
};

}  // namespace qrv
