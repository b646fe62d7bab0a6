#include "app/windows/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cctype>
#include <optional>

#include "app/open_forms.h"
#include "app/startup.h"
#include "app/windows/branch_change_window.h"
#include "app/windows/main_area.h"
#include "app/windows/module_switch_window.h"
#include "app/windows/open_forms_window.h"
#include "app/windows/signin_chooser.h"
#include "app/windows/system_info_window.h"
#include "common/helpers.h"
#include "common/version_check.h"
#include "common/windows/status_bar_widget.h"
#include "common/windows/working_window.h"
#include "data/catalog.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "platform/wait_hook.h"
#include "security/parameters.h"

namespace qrv {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// A toolbar picture from the desktop's icon theme (Adwaita when no theme is set), else the style's.
QIcon themedIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style) {
  // The style's own icon only when the theme has none: the style reads every size of its picture
  // as the icon is made, which is a good part of the start-up when done for every button.
  if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  return style->standardIcon(fallback);
}

// Tile and cascade have no theme picture: small window frames, side by side or stepped.
QIcon windowsIcon(bool tiled) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(31, 78, 121), 1.5));
  auto frame = [&](QRectF r) {
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setBrush(QColor(31, 78, 121));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
  };
  if (tiled) {
    frame({2.5, 3.5, 9, 17});
    frame({12.5, 3.5, 9, 17});
  } else {
    frame({2.5, 2.5, 13, 11});
    frame({6.5, 6.5, 13, 11});
    frame({10.5, 10.5, 11, 11});
  }
  return QIcon(pm);
}

// The pause after asking a child to close: the window keeps painting, input waits.
void pauseWithoutInput(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The empty child that stands in for a working window not built into this program yet.
class PlaceholderWindow : public WorkingWindow {
 public:
  PlaceholderWindow(const QString& code, const QString& title) : WorkingWindow(code) {
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(title);
    text->setAlignment(Qt::AlignCenter);
    text->setAccessibleName(title);
    layout->addWidget(text);
    setAccessibleName(title);
  }
};

struct ToolbarCode {
  const char* command;
  int code;
};
constexpr ToolbarCode kToolbarCodes[] = {
    {"PRINT", kCmdPrint},         {"GRIDCUSTOM", kCmdGridCustom}, {"GRIDEXCEL", kCmdGridExcel},
    {"GRIDRESTORE", kCmdGridRestore}, {"GRIDGROUP", kCmdGridGroup}, {"GRIDCOLSORT", kCmdGridColSort},
};

// Working windows open this many pixels below the top of the working area.
constexpr int kChildTop = 10;

// The style of the working windows' frames: the application's, except that a maximised working
// window keeps its own title bar in the working area. Otherwise the frame's title would take the
// form "frame - [child]", to which the desktop adds the program's name once more.
class SubWindowStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Workspace_FillSpaceOnMaximize) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// A window's remembered state: maximised or not, and where it stands when not maximised.
struct WindowState {
  bool maximised = false;
  QRect normal;
};

// The session file key of a window's state for a user: "Window." code "." user, each part trimmed,
// with any byte other than a letter or digit written as "_" and two hex digits.
std::string windowStateKey(const std::string& code, const std::string& user) {
  std::string key = "Window";
  for (const std::string* part : {&code, &user}) {
    key += '.';
    for (unsigned char c : trimText(*part)) {
      if (std::isalnum(c)) {
        key += static_cast<char>(c);
      } else {
        static const char hex[] = "0123456789ABCDEF";
        key += '_';
        key += hex[c >> 4];
        key += hex[c & 15];
      }
    }
  }
  return key;
}

// "Y" or "N" for maximised, then left, top, width and height: "N,40,30,900,600".
std::string formatWindowState(const WindowState& state) {
  const QRect& r = state.normal;
  return QString("%1,%2,%3,%4,%5")
      .arg(state.maximised ? "Y" : "N")
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .toStdString();
}

// Nothing for a value that cannot be read (none kept, an old or damaged one).
std::optional<WindowState> parseWindowState(const std::string& text) {
  const QStringList parts = QString::fromStdString(text).split(',');
  if (parts.size() != 5) return std::nullopt;
  const QString flag = parts[0].trimmed();
  if (flag != "Y" && flag != "N") return std::nullopt;
  int numbers[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    numbers[i] = parts[i + 1].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return WindowState{flag == "Y", QRect(numbers[0], numbers[1], numbers[2], numbers[3])};
}

// A window's normal place kept as its frame's property while it is neither maximised nor minimised
// (a working window does not keep it otherwise).
constexpr const char* kNormalGeometry = "qrvNormalGeometry";

}  // namespace

frmMAIN000::frmMAIN000(AppContext& ctx, std::vector<std::string> args, TfrmCMN999::ForcedChange forcedChange,
                       QWidget* parent)
    : QMainWindow(parent),
      ctx_(ctx),
      login_(ctx),
      args_(std::move(args)),
      forcedChange_(std::move(forcedChange)),
      closePause_(pauseWithoutInput) {
  setObjectName("frmMAIN000");
  setWindowTitle("QUORVEL : Time Sheets");
  setAccessibleName("QUORVEL : Time Sheets");

  // The window's parts are built when first wanted, at the latest as it appears: until the
  // sign-in is over nobody sees them, and the start-up's connections go first.

  subWindowStyle_ = new SubWindowStyle(QStyleFactory::create(QApplication::style()->name()));
  subWindowStyle_->setParent(this);

  timer1_.setSingleShot(true);
  timer1_.setInterval(500);
  connect(&timer1_, &QTimer::timeout, this, [this] { ShowMDIChild("TSH000", "QUORVEL : Time Sheets"); });
  resize(1100, 720);
  // The birthday greetings of a sign-in go out on a thread of their own and are recorded here.
  login_.postToUserThread = [this](std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
  };
}

void frmMAIN000::buildMenu() {
  QMenu* master = menuBar()->addMenu("       Master Files           ");
  master->setObjectName("mnuMasterFiles");
  master->menuAction()->setObjectName("mnuMasterFiles");
  // The Ctrl key asks for a second window of the kind, so each entry answers with and without it.
  QAction* tasks = master->addAction("&Task Logging", this, [this] { ShowMDIChild("TSH000", "QUORVEL : Time Sheets"); });
  tasks->setObjectName("MNU110_AccountMaster1");
  tasks->setShortcuts({QKeySequence("Alt+1"), QKeySequence("Ctrl+Alt+1")});
  QAction* week = master->addAction("&My Week", this, [this] { ShowMDIChild("TSH010", "QUORVEL : My Week"); });
  week->setObjectName("MNU115_MyWeek");
  week->setShortcuts({QKeySequence("Alt+3"), QKeySequence("Ctrl+Alt+3")});
  QAction* reports = master->addAction("Time &Reports", this, [this] { ShowMDIChild("TSH300", "QUORVEL : Time Reports"); });
  reports->setObjectName("MNU130_TimeReports");
  reports->setShortcuts({QKeySequence("Alt+4"), QKeySequence("Ctrl+Alt+4")});
  QAction* servers = master->addAction("Quorvel Licnesed Servers", this,
                                       [this] { ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers"); });
  servers->setObjectName("MNU120_QuorvelLicnesedServers1");
  servers->setShortcuts({QKeySequence("Alt+2"), QKeySequence("Ctrl+Alt+2")});
  // The register's one search from anywhere: the register (opened or brought forward) with the
  // focus in its search field.
  QAction* find = master->addAction("Find in Register", this, [this] {
    ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers", false);
    if (WorkingWindow* child = activeChild(); child && child->formCode() == "TSH200")
      QMetaObject::invokeMethod(child, "focusFind");
  });
  find->setObjectName("MNU121_FindInRegister");
  find->setShortcut(QKeySequence("Ctrl+Shift+R"));
  QMenu* exitMenu = menuBar()->addMenu("     E&xit          ");
  exitMenu->menuAction()->setObjectName("mnuExit");
  QAction* exit = exitMenu->addAction("&Exit", this, [this] {
    // A working window that keeps typed work keeps the program open.
    if (smdi_Close_ALL_MDIForms()) close();
  });
  exit->setObjectName("MNU991_Exit2");
  exit->setShortcut(QKeySequence("Ctrl+Q"));

  // The two shortcut actions of the window: the module switch and the branch change.
  auto* swop = new QAction("Swop Modules", this);
  swop->setObjectName("acSwopModules");
  swop->setShortcut(QKeySequence("Alt+F10"));
  connect(swop, &QAction::triggered, this, [this] { swopModules(); });
  addAction(swop);
  auto* company = new QAction("Switch between Company and/or Branch", this);
  company->setObjectName("acSwopCompany");
  company->setShortcut(QKeySequence("Alt+F12"));
  connect(company, &QAction::triggered, this, [this] { changeCompanyBranch(); });
  addAction(company);
}

void frmMAIN000::buildToolBar() {
  toolBar_ = addToolBar("Main");
  toolBar_->setObjectName("MainToolBar");
  toolBar_->setAccessibleName("Main Toolbar");
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(24, 24));
  const QStyle* st = style();
  auto add = [&](const char* name, const QIcon& icon, const QString& hint, auto handler,
                 const QKeySequence& key = {}) {
    QAction* a = toolBar_->addAction(icon, hint, this, handler);
    a->setObjectName(name);
    a->setToolTip(key.isEmpty() ? hint : hint + "  (" + key.toString(QKeySequence::NativeText) + ")");
    if (!key.isEmpty()) a->setShortcut(key);
    if (QWidget* button = toolBar_->widgetForAction(a)) {
      button->setObjectName(name);
      button->setAccessibleName(hint);
    }
    return a;
  };
  add("btnQrvMenu", themedIcon("go-home", QStyle::SP_DirHomeIcon, st), "Switch to the QUORVEL Menu",
      [this] { bringWindowToFront(desktop_, "QUORVEL : Main Menu"); });
  add("btnSwopModules", themedIcon("system-run", QStyle::SP_ArrowRight, st), "[Alt-F10] - Swop Modules",
      [this] { swopModules(); });
  add("btnMyWeek", themedIcon("x-office-calendar", QStyle::SP_FileDialogContentsView, st), "[Alt-3] - My Week",
      [this] { ShowMDIChild("TSH010", "QUORVEL : My Week"); });
  add("btnTimeReports", themedIcon("x-office-presentation", QStyle::SP_FileDialogInfoView, st), "[Alt-4] - Time Reports",
      [this] { ShowMDIChild("TSH300", "QUORVEL : Time Reports"); });
  toolBar_->addSeparator();
  add("btnMainPrint", themedIcon("document-print", QStyle::SP_FileIcon, st), "Print Screen/Grid",
      [this] { ButtonControl("PRINT"); }, QKeySequence("Ctrl+P"));
  add("btnMainGridCustom", themedIcon("document-properties", QStyle::SP_FileDialogDetailedView, st),
      "Customise Grid Settings", [this] { ButtonControl("GRIDCUSTOM"); });
  add("btnMainGridExcel", themedIcon("x-office-spreadsheet", QStyle::SP_DialogSaveButton, st),
      "Export Grid to Excel", [this] { ButtonControl("GRIDEXCEL"); }, QKeySequence("Ctrl+E"));
  add("btnMainGridRestore", themedIcon("edit-undo", QStyle::SP_BrowserReload, st), "Restore Grid after Search",
      [this] { ButtonControl("GRIDRESTORE"); });
  add("btnMainGridGroupBox", themedIcon("preferences-system-windows", QStyle::SP_FileDialogListView, st),
      "Enable/Disable Group Box", [this] { ButtonControl("GRIDGROUP"); });
  add("btnMainGridColSort", themedIcon("view-sort-ascending", QStyle::SP_ArrowDown, st),
      "Enable/Disable Column Sorting", [this] { ButtonControl("GRIDCOLSORT"); });
  toolBar_->addSeparator();
  add("btnMainForms", themedIcon("window-new", QStyle::SP_FileDialogDetailedView, st), "Show/Select an Open Form",
      [this] { showOpenForms(); }, QKeySequence("Ctrl+Shift+F"));
  add("btnMainTile", windowsIcon(true), "Tile Open Forms", [this] { mdi_->tileSubWindows(); });
  add("btnMainCascade", windowsIcon(false), "Cascade Open Forms", [this] { mdi_->cascadeSubWindows(); });
  toolBar_->addSeparator();
  add("btnDBReconnect", themedIcon("network-transmit-receive", QStyle::SP_BrowserReload, st),
      "Re-Connect to the Database", [this] { reconnect(); });
  add("btnSystemInfo", themedIcon("dialog-information", QStyle::SP_MessageBoxInformation, st),
      "Machine & System Information", [this] { showSystemInformation(); }, QKeySequence("Ctrl+I"));
  add("btnTeamViewer", themedIcon("preferences-desktop-remote-desktop", QStyle::SP_DialogHelpButton, st),
      "Quorvel TeamViewer Quick Support", [this] { startSuiteProgram(ctx_, desktop_, "qrvHELP", {}); });
  toolBar_->addSeparator();
  add("btnMainClose", themedIcon("application-exit", QStyle::SP_DialogCloseButton, st), "Exit from the System",
      [this] { close(); });
}

void frmMAIN000::buildWindow() {
  if (mdi_) return;
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mdi_ = new MainArea;
  layout->addWidget(mdi_, 1);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { childActivated(w); });
  buildGate(layout);

  branchColour_ = new QLabel;
  branchColour_->setObjectName("pnlBranchColor");
  branchColour_->setAccessibleName("Branch Colour");
  branchColour_->setAlignment(Qt::AlignCenter);
  branchColour_->setMinimumHeight(22);
  branchColour_->hide();
  layout->addWidget(branchColour_);

  headOfficeBar_ = new StatusBarWidget(ctx_, "HeadOfficeBar", {"H e a d    O f f i c e"}, 0);
  QLabel* headOffice = headOfficeBar_->panel(0);
  headOffice->setAlignment(Qt::AlignCenter);
  QFont bold = headOffice->font();
  bold.setBold(true);
  headOffice->setFont(bold);
  QPalette blue = headOffice->palette();
  blue.setColor(QPalette::WindowText, QColor(31, 78, 121));
  headOffice->setPalette(blue);
  headOfficeBar_->hide();
  layout->addWidget(headOfficeBar_);

  companyBar_ = new StatusBarWidget(ctx_, "CompanyStatusBar", {"Company", "", "", "Branch", "", ""}, 2);
  companyBar_->setToolTip("Press [Alt-F12] to Switch between Company and/or Branch");
  companyBar_->installEventFilter(this);
  for (int i = 0; i < companyBar_->panelCount(); ++i) companyBar_->panel(i)->installEventFilter(this);
  layout->addWidget(companyBar_);
  setCentralWidget(central);

  statusBar1_ = new StatusBarWidget(ctx_, "StatusBar1", {"", "", "", "", "", ""}, 5);
  setStatusBar(statusBar1_);
  noticeButton_ = new QPushButton;
  noticeButton_->setObjectName("btnSessionNotice");
  noticeButton_->setFlat(true);
  noticeButton_->setCursor(Qt::PointingHandCursor);
  // It reads as a link (a colour and the underline, not colour alone) with the warning sign.
  noticeButton_->setStyleSheet("QPushButton { color: #1f4e79; text-decoration: underline; border: none; padding: 0 6px; }");
  noticeButton_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
  noticeButton_->setIconSize(QSize(16, 16));
  // The notice never widens the window: it arrives after the window has taken its size (and its
  // maximised state, which a window manager drops when a growing minimum resizes the window).
  noticeButton_->setMinimumWidth(24);
  noticeButton_->setFocusPolicy(Qt::NoFocus);
  noticeButton_->hide();
  connect(noticeButton_, &QPushButton::clicked, this, [this] {
    if (!notice_.formCode.empty()) openFormOnDay(notice_.formCode, notice_.date);
  });
  statusBar1_->insertWidget(0, noticeButton_);

  buildMenu();
  buildToolBar();
  // Every command of the menu, the toolbar and the window's own keys needs a session, except those
  // that lead to one or out of the program. The grid and print buttons follow the active child.
  auto collect = [this](QAction* a) {
    static const QStringList withoutSession = {"MNU991_Exit2", "btnMainClose", "btnDBReconnect"};
    static const QStringList byMask = {"btnMainPrint",       "btnMainGridCustom",   "btnMainGridExcel",
                                       "btnMainGridRestore", "btnMainGridGroupBox", "btnMainGridColSort"};
    if (a->isSeparator() || withoutSession.contains(a->objectName()) || byMask.contains(a->objectName())) return;
    sessionCommands_.push_back(a);
  };
  for (QAction* menu : menuBar()->actions())
    if (menu->menu())
      for (QAction* item : menu->menu()->actions()) collect(item);
  for (QAction* a : toolBar_->actions()) collect(a);
  for (QAction* a : actions()) collect(a);
  smdi_SetMainButtons("NNNNNNNNNN");
  applySessionGate();
}

void frmMAIN000::buildGate(QVBoxLayout* layout) {
  gate_ = new QFrame;
  gate_->setObjectName("pnlNoSession");
  gate_->setAccessibleName("Not Signed In");
  gate_->setAutoFillBackground(true);
  QPalette area = gate_->palette();
  area.setColor(QPalette::Window, QColor(226, 232, 240));
  gate_->setPalette(area);
  auto* column = new QVBoxLayout(gate_);
  column->setSpacing(12);
  column->addStretch(2);
  auto* heading = new QLabel("Not signed in");
  heading->setObjectName("lblNoSession");
  heading->setAlignment(Qt::AlignCenter);
  QFont large = heading->font();
  large.setBold(true);
  large.setPointSizeF(large.pointSizeF() * 1.5);
  heading->setFont(large);
  column->addWidget(heading);
  gateText_ = new QLabel;
  gateText_->setObjectName("lblNoSessionReason");
  gateText_->setAlignment(Qt::AlignCenter);
  gateText_->setWordWrap(true);
  gateText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(gateText_);
  auto* hint = new QLabel("Nothing can be opened until a user signs in.");
  hint->setAlignment(Qt::AlignCenter);
  column->addWidget(hint);
  gateSignIn_ = new QPushButton("&Sign In");
  gateSignIn_->setObjectName("btnSignIn");
  gateSignIn_->setAccessibleName("Sign In");
  gateSignIn_->setToolTip("Sign in again (Re-Connect first when the database could not be reached)");
  gateSignIn_->setMinimumWidth(120);
  connect(gateSignIn_, &QPushButton::clicked, this, [this] { signInAgain(); });
  column->addWidget(gateSignIn_, 0, Qt::AlignHCenter);
  column->addStretch(3);
  gate_->hide();
  layout->addWidget(gate_, 1);
}

QAction* frmMAIN000::command(const QString& name) {
  buildWindow();
  for (QAction* a : findChildren<QAction*>())
    if (a->objectName() == name) return a;
  return nullptr;
}

QMdiArea* frmMAIN000::mdiArea() { return part(mdi_); }
bool frmMAIN000::mainImageShown() { return part(mdi_)->imageShown(); }

void frmMAIN000::reconnect() {
  buildWindow();
  if (signingIn_) return;
  Session& s = ctx_.session;
  try {
    ctx_.cData.CloseDB_Common();
    ctx_.gData.CloseDB_QRV();
    ctx_.cData.ConnectDB_Common();
    // Without a session there is no main database yet: the sign-in that follows opens it.
    if (signedIn_) ctx_.gData.ConnectDB_QRV(s.gDBConnector, s.gDBHost, s.gDBDBase, s.gDBUser, s.gDBPswd, "N");
  } catch (const std::exception& e) {
    ctx_.dialogs.errorBox(e.what());
    if (!signedIn_) withoutSession("The common database could not be reached:\n" + std::string(e.what()));
    return;
  }
  if (signedIn_) {
    statusBar1_->setPanelText(0, q(" Connected : " + sfg_Date(ctx_, 0) + " - " + sfg_Time(ctx_.clock)));
    return;
  }
  // Connected again: the sign-in is offered at once.
  statusBar1_->reset(1);
  signInAgain();
}

void frmMAIN000::setVisible(bool visible) {
  if (visible && started_) buildWindow();
  if (!visible || started_) return QMainWindow::setVisible(visible);
  // From the event loop, so that whoever showed the window goes on first.
  if (startPending_) return;
  startPending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (started_) return;
    signedIn_ = FormShow();
    emit startUpFinished(signedIn_);
  });
}

void frmMAIN000::appear() {
  if (!closing_ && !isVisible()) setVisible(true);
}

frmMAIN000::~frmMAIN000() {
  // The working windows go while this window is still whole, so that what they signal as they go
  // (the registry entry, the mask) still finds it.
  if (mdi_) disconnect(mdi_, nullptr, this, nullptr);
  delete takeCentralWidget();
  mdi_ = nullptr;
}

bool frmMAIN000::FormShow() {
  started_ = true;
  // Until this window is up, the windows of the start-up are the only ones: closing them must not
  // end the program.
  const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
  // A connection that keeps the start-up waiting shows this window, which paints while it waits.
  const std::function<void()> waiting = waitHook();
  setWaitHook([this, waiting] {
    appear();
    if (waiting) waiting();
  });
  const auto restore = qScopeGuard([&] {
    setWaitHook(waiting);
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
  });
  const bool signedIn = runStartUp();
  startUpOver_ = true;
  if (!closing_) applySessionGate();
  appear();
  return signedIn;
}

bool frmMAIN000::runStartUp() {
  Session& s = ctx_.session;
  s.gSuite = "QUORVEL";
  s.gModCode = "TSH";
  readCommandLineSignIn(s, args_);
  std::string problem;
  if (!sfg_ReadSysReg(ctx_, &problem)) {
    ctx_.dialogs.errorBox(!problem.empty() ? problem + "\rThe program cannot start without it."
                                           : "The machine configuration file was not found:\r" +
                                                 (ctx_.systemRoot +
                                                  "Program Files/Common Files/Microsoft Shared/MSHelp16/MSHelp16.cnf") +
                                                 "\rThe program cannot start without it.");
    close();
    return false;
  }
  return openSession(true);
}

namespace {

// The database record id of the command line as a number; false when the text is not one.
bool recordIdOf(const std::string& text, int& recId) {
  size_t used = 0;
  try {
    recId = std::stoi(trimText(text), &used);
  } catch (const std::exception&) {
    return false;
  }
  return used > 0 && used == trimText(text).size();
}

}  // namespace

bool frmMAIN000::openSession(bool firstStart) {
  Session& s = ctx_.session;
  try {
    if (!ctx_.cData.connected() && !ctx_.cData.ConnectDB_Common()) {
      if (firstStart) {
        close();
        return false;
      }
      return withoutSession("The common database could not be reached.");
    }
  } catch (const std::exception& e) {
    ctx_.dialogs.errorBox(e.what());
    bottomBar()->display("Error", "Not connected to the common database", 1);
    return withoutSession("The common database could not be reached:\n" + std::string(e.what()));
  }
  try {
    s.gEXETitle = slc_GetEXETitle(ctx_, s.gEXEName);
    QApplication::setApplicationDisplayName(QString::fromStdString(s.gEXETitle));
    if (!sfg_CheckEXEVersion(ctx_)) {
      close();
      return false;
    }

    bool signedIn = false;
    // The values handed over on the command line are tried once; a second sign-in asks the user.
    if (!commandLineTried_ && !isBlank(s.gCmdUserCode) && !isBlank(s.gCmdPassword) && !isBlank(s.gCmdDBRecID)) {
      commandLineTried_ = true;
      int recId = 0;
      if (!recordIdOf(s.gCmdDBRecID, recId)) {
        ctx_.dialogs.errorBox("'" + s.gCmdDBRecID + "' is not a valid integer value");
        return withoutSession("The database record id handed over on the command line, '" + s.gCmdDBRecID +
                              "', is not a number.");
      }
      try {
        signedIn = login_.sli_LogIn(s.gCmdUserCode, s.gCmdPassword, recId, s.gCmdCompany, s.gCmdBranch);
      } catch (const ConnectError& e) {
        ctx_.dialogs.errorBox(e.what());
      } catch (const sql::SqlError&) {
        // Shown where it happened; the sign-in windows follow.
      }
    }
    if (!signedIn) signedIn = slif_Show_LogInForm(ctx_, login_, forcedChange_, this);
    if (!signedIn) {
      ctx_.dialogs.setCursor("RESET");
      if (firstStart) {
        close();
        return false;
      }
      return withoutSession("The sign-in was cancelled.");
    }
  } catch (const std::exception& e) {
    ctx_.dialogs.setCursor("RESET");
    ctx_.dialogs.errorBox(e.what());
    return withoutSession("The sign-in could not be completed:\n" + std::string(e.what()));
  }
  fillSession();
  timer1_.start();
  return true;
}

bool frmMAIN000::withoutSession(const std::string& reason) {
  signedIn_ = false;
  gateReason_ = reason;
  applySessionGate();
  return false;
}

void frmMAIN000::signInAgain() {
  if (signedIn_ || signingIn_ || closing_ || !started_ || !startUpOver_) return;
  signingIn_ = true;
  applySessionGate();
  const bool signedIn = openSession(false);
  signingIn_ = false;
  if (!closing_) applySessionGate();
  if (signedIn) emit sessionOpened();
}

// The one gate of the window: without a signed-in session no command acts but those that lead to
// a session or out of the program, and the working area says why instead of offering work.
void frmMAIN000::applySessionGate() {
  buildWindow();
  for (QAction* a : sessionCommands_) a->setEnabled(signedIn_);
  if (!signedIn_) {
    smdi_SetMainButtons("NNNNNNNNNN");
    gateText_->setText(q(gateReason_.empty() ? std::string("The program is starting.") : gateReason_));
  }
  // While the start-up or a sign-in runs there is nothing to offer yet.
  gateSignIn_->setEnabled(!signedIn_ && startUpOver_ && !signingIn_);
  gate_->setVisible(!signedIn_);
  mdi_->setVisible(signedIn_);
}

void frmMAIN000::fillSession() {
  buildWindow();
  const Session& s = ctx_.session;
  signedIn_ = true;
  gateReason_.clear();
  applySessionGate();
  writeCompanyBar();
  statusBar1_->setPanelText(0, q(" Connected : " + sfg_Date(ctx_, 0) + " - " + sfg_Time(ctx_.clock)));
  statusBar1_->setPanelText(1, q("User : " + s.gUserCode));
  statusBar1_->setPanelText(2, q("Version  :   " + s.gVersion));
  statusBar1_->setPanelText(4, q("Database : " + trimText(s.gDBDBase)));
  writeBranchBars();
  const bool switchAllowed = isBlank(s.gSvrCatCode);
  command("btnSwopModules")->setEnabled(switchAllowed);
  command("acSwopModules")->setEnabled(switchAllowed);
  mdi_->setImageShown(sfqrv_GetParam(s, "SYS", 161) != "N");
  if (placedFor_ != s.gUserCode) restoreMainState();
  // After the window has painted: the notice reads the user's tasks.
  QTimer::singleShot(0, this, [this] { refreshSessionNotice(); });
}

void frmMAIN000::refreshSessionNotice() {
  buildWindow();
  notice_ = signedIn_ && sessionNotice_ ? sessionNotice_() : SessionNotice{};
  noticeButton_->setText(q(notice_.text));
  noticeButton_->setAccessibleName(q(notice_.text.empty() ? std::string("Session Notice") : notice_.text));
  noticeButton_->setToolTip(notice_.text.empty() ? QString() : "Click to open the first such day");
  noticeButton_->setVisible(!notice_.text.empty());
}

void frmMAIN000::openFormOnDay(const std::string& code, const std::string& date) {
  const std::string title = code == "TSH010" ? "QUORVEL : My Week" : "QUORVEL : Time Sheets";
  ShowMDIChild(code, title, false);
  if (WorkingWindow* child = activeChild(); child && child->formCode() == q(code) && !date.empty())
    child->showDay(date);
}

void frmMAIN000::restoreMainState() {
  const Session& s = ctx_.session;
  placedFor_ = s.gUserCode;
  const std::optional<WindowState> state =
      parseWindowState(sfg_ReadSession_INIFile(s, windowStateKey("MAIN000", s.gUserCode)));
  // The place must lie on the desktop as it is now (a screen may have gone or shrunk since).
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->availableVirtualGeometry() : QRect();
  const bool fits = state && desktop.contains(state->normal);
  if (!fits) {
    setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  setWindowState(windowState() & ~Qt::WindowMaximized);
  setGeometry(state->normal);
  if (state->maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void frmMAIN000::saveWindowStates() {
  const Session& s = ctx_.session;
  if (!signedIn_ || isBlank(s.gUserCode)) return;
  try {
    sfg_WriteSession_INIFile(s, windowStateKey("MAIN000", s.gUserCode),
                             formatWindowState({isMaximized(), isMaximized() ? normalGeometry() : geometry()}));
    if (mdi_)
      for (QMdiSubWindow* w : mdi_->subWindowList()) saveChildState(w);
  } catch (const std::exception&) {
    // A session file that cannot be written costs only the remembered places.
  }
}

void frmMAIN000::restoreChildState(QMdiSubWindow* w, const QString& code) {
  const Session& s = ctx_.session;
  const std::optional<WindowState> state =
      parseWindowState(sfg_ReadSession_INIFile(s, windowStateKey(code.toStdString(), s.gUserCode)));
  if (!state) return;
  // The place must lie in the working area as it is now; otherwise the default place stays.
  const QRect area(QPoint(0, 0), mdi_->viewport()->size());
  const QSize least = w->minimumSizeHint();
  if (area.contains(state->normal) && state->normal.width() >= least.width() &&
      state->normal.height() >= least.height())
    w->setGeometry(state->normal);
  if (state->maximised) w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

void frmMAIN000::saveChildState(QMdiSubWindow* w) {
  const Session& s = ctx_.session;
  auto* child = qobject_cast<WorkingWindow*>(w->widget());
  if (!child || !signedIn_ || isBlank(s.gUserCode)) return;
  const QRect normal = w->property(kNormalGeometry).toRect();
  try {
    sfg_WriteSession_INIFile(s, windowStateKey(child->formCode().toStdString(), s.gUserCode),
                             formatWindowState({w->isMaximized(), normal.isValid() ? normal : w->geometry()}));
  } catch (const std::exception&) {
  }
}

void frmMAIN000::writeCompanyBar() {
  const Session& s = ctx_.session;
  companyBar_->setPanelText(1, q(s.gCO));
  companyBar_->setPanelText(2, q(s.gCOName));
  companyBar_->setPanelText(4, q(s.gBranch));
  companyBar_->setPanelText(5, q(s.gBRName));
}

// What depends on the session's branch: the period, the branch change hint, the head-office bar
// and the branch colour bar.
void frmMAIN000::writeBranchBars() {
  const Session& s = ctx_.session;
  statusBar1_->setPanelText(3, q("Period : " + std::to_string(s.gAP)));
  statusBar1_->setPanelText(5, s.gBRCategory == "H" || s.gBRCategory == "T"
                                   ? "Press  [Alt-F12]  to Switch between Company and/or Branch "
                                   : "QUORVEL Software");
  headOfficeBar_->setVisible(s.gBRCategory == "H");
  if (sfqrv_GetParam(s, "CO", 85) == "Y") {
    branchColour_->setText(q(s.gBRName));
    QColor colour(q(s.gBRStatusBarColor).trimmed().toLower());
    if (!colour.isValid()) colour = QColor(31, 78, 121);
    branchColour_->setStyleSheet(QString("background-color: %1; color: %2; font-weight: bold;")
                                     .arg(colour.name(), colour.lightness() < 128 ? "white" : "black"));
    branchColour_->show();
  } else {
    branchColour_->hide();
  }
}

bool frmMAIN000::ShowMDIChild(const std::string& code, const std::string& title) {
  return ShowMDIChild(code, title, QApplication::keyboardModifiers() & Qt::ControlModifier);
}

bool frmMAIN000::ShowMDIChild(const std::string& code, const std::string& title, bool newInstance) {
  buildWindow();
  // No working window opens without a signed-in session, however it is asked for.
  if (!signedIn_) return false;
  if (code != "TSH000" && code != "TSH010" && code != "TSH200" && code != "TSH300") return false;
  if (!newInstance)
    for (QMdiSubWindow* w : mdi_->subWindowList())
      if (auto* child = qobject_cast<WorkingWindow*>(w->widget()); child && child->formCode() == q(code)) {
        // A maximised window stays maximised; others come to their place.
        if (!w->isMaximized()) {
          placeChild(w);
          w->showNormal();
        }
        mdi_->setActiveSubWindow(w);
        return true;
      }
  Session& s = ctx_.session;
  s.gFormCount += 1;
  s.gSTitle = title;
  WorkingWindow* child = nullptr;
  if (childFactory_) {
    child = childFactory_(code);
    // The window could not open (it has said why): nothing is registered.
    if (!child) {
      s.gFormCount -= 1;
      s.gSTitle.clear();
      return false;
    }
  } else {
    child = new PlaceholderWindow(q(code), q(title));
  }
  const int number = s.gFormCount;
  child->setFormNumber(number);
  QMdiSubWindow* w = mdi_->addSubWindow(child);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setStyle(subWindowStyle_);
  // The frame shows the window's own caption ("QUORVEL : Time Logging"), else the title it was
  // opened with; the registry keeps that title.
  w->setWindowTitle(child->windowTitle().isEmpty() ? q(title) : child->windowTitle());
  w->setWindowIcon(themedIcon(code == "TSH000"   ? "appointment-new"
                              : code == "TSH010" ? "x-office-calendar"
                              : code == "TSH300" ? "x-office-presentation"
                                                 : "network-server",
                              QStyle::SP_FileIcon, style()));
  // A working window fills the working area below its 10 pixels from the top, so that its grid gets
  // the room (the user may still move and resize it). Where the area is smaller than the window
  // can be, a child that sized itself keeps its size and others get the usual working-window size.
  const QSize area = mdi_->viewport()->size() - QSize(0, kChildTop);
  const QSize least = w->minimumSizeHint();
  if (area.width() >= least.width() && area.height() >= least.height()) {
    w->resize(area);
  } else {
    const QSize body = child->testAttribute(Qt::WA_Resized) ? child->size() : QSize(820, 520);
    const int frame = w->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, w);
    const int titleBar = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
    w->resize(body.width() + 2 * frame, body.height() + titleBar + frame);
  }
  connect(child, &WorkingWindow::openFormOnDay, this,
          [this](const QString& form, const QString& date) { openFormOnDay(form.toStdString(), date.toStdString()); });
  connect(child, &WorkingWindow::toolbarMaskChanged, this, [this, child](const QString& mask) {
    if (activeChild() == child) smdi_SetMainButtons(mask.toStdString());
  });
  // The child drops its entry as it closes; the entry goes also when a child is freed without
  // saying so, so the registry never lists a window that is gone.
  connect(child, &WorkingWindow::formClosed, this,
          [this](int formNumber) { smdi_Delete_FormGrid(ctx_.session, std::to_string(formNumber)); });
  connect(w, &QObject::destroyed, this, [this, number] { smdi_Delete_FormGrid(ctx_.session, std::to_string(number)); });
  placeChild(w);
  restoreChildState(w, q(code));
  w->installEventFilter(this);
  if (!w->isMaximized()) w->setProperty(kNormalGeometry, w->geometry());
  w->show();
  smdi_Add_FormGrid(s, code);
  mdi_->setActiveSubWindow(w);
  return false;
}

void frmMAIN000::placeChild(QMdiSubWindow* w) { w->move(qMax(0, (mdi_->width() - w->width()) / 2), kChildTop); }

WorkingWindow* frmMAIN000::activeChild() const {
  QMdiSubWindow* w = mdi_ ? mdi_->currentSubWindow() : nullptr;
  return w ? qobject_cast<WorkingWindow*>(w->widget()) : nullptr;
}

void frmMAIN000::childActivated(QMdiSubWindow* w) {
  auto* child = w ? qobject_cast<WorkingWindow*>(w->widget()) : nullptr;
  smdi_SetMainButtons(child ? child->toolbarMask().toStdString() : "NNNNNNNNNN");
}

void frmMAIN000::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The main window itself becoming active clears the grid and print buttons; the active child, on
  // which those buttons act, then asks for its own again.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    smdi_SetMainButtons("NNNNNNNNNN");
    if (WorkingWindow* child = activeChild()) smdi_SetMainButtons(child->toolbarMask().toStdString());
  }
}

void frmMAIN000::smdi_SetMainButtons(const std::string& mask) {
  const ToolbarButtons b = toolbarButtonsOfMask(signedIn_ ? mask : "NNNNNNNNNN");
  command("btnMainPrint")->setEnabled(b.print);
  command("btnMainGridCustom")->setEnabled(b.gridCustom);
  command("btnMainGridExcel")->setEnabled(b.gridExcel);
  command("btnMainGridRestore")->setEnabled(b.gridRestore);
  command("btnMainGridGroupBox")->setEnabled(b.gridGroup);
  command("btnMainGridColSort")->setEnabled(b.gridColSort);
}

void frmMAIN000::ButtonControl(const std::string& commandName) {
  for (const auto& c : kToolbarCodes)
    if (commandName == c.command) {
      if (WorkingWindow* child = activeChild()) child->toolbarCommand(c.code);
      return;
    }
}

bool frmMAIN000::smdi_Close_ALL_MDIForms() {
  if (!mdi_) return true;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->close()) return false;
    closePause_(500);
  }
  return true;
}

void frmMAIN000::showOpenForms() {
  TfrmCMN009 forms(ctx_.session.gOpenForms, this);
  forms.exec();
  if (!forms.xFormNo.empty()) bringFormToFront(forms.xFormNo);
}

bool frmMAIN000::bringFormToFront(const std::string& formNumber) {
  if (!mdi_) return false;
  for (QMdiSubWindow* w : mdi_->subWindowList())
    if (auto* child = qobject_cast<WorkingWindow*>(w->widget()); child && child->hint() == q(formNumber)) {
      if (!w->isMaximized()) {
        placeChild(w);
        w->showNormal();
      }
      mdi_->setActiveSubWindow(w);
      return true;
    }
  return false;
}

void frmMAIN000::changeCompanyBranch() {
  const Session& s = ctx_.session;
  if (!signedIn_ || (s.gBRCategory != "H" && s.gBRCategory != "T")) return;
  const std::string oldCompany = s.gCO;
  const std::string oldBranch = s.gBranch;
  TfrmCMN997 change(ctx_, login_, this);
  change.exec();
  writeCompanyBar();
  writeBranchBars();
  branchMayHaveChanged(oldCompany, oldBranch);
  if (s.gCO != oldCompany || s.gBranch != oldBranch) refreshSessionNotice();
}

void frmMAIN000::branchMayHaveChanged(const std::string& oldCompany, const std::string& oldBranch) {
  const Session& s = ctx_.session;
  if (!mdi_ || (s.gCO == oldCompany && s.gBranch == oldBranch)) return;
  // A window may close itself as it is told: the list is taken first and checked as it goes.
  QList<QPointer<QMdiSubWindow>> open;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) open.append(w);
  for (const QPointer<QMdiSubWindow>& w : open)
    if (w)
      if (auto* child = qobject_cast<WorkingWindow*>(w->widget())) child->sessionBranchChanged();
}

void frmMAIN000::swopModules() {
  if (!signedIn_ || !command("btnSwopModules")->isEnabled()) return;
  TfrmCMN998 modules(ctx_, desktop_, this);
  modules.exec();
}

void frmMAIN000::showSystemInformation() {
  if (!signedIn_) return;
  SystemInformationWindow info(ctx_, this);
  info.exec();
}

bool frmMAIN000::eventFilter(QObject* watched, QEvent* event) {
  if (auto* w = qobject_cast<QMdiSubWindow*>(watched); w && mdi_ && w->mdiArea() == mdi_) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !w->isMaximized() &&
        !w->isMinimized() && !w->isShaded())
      w->setProperty(kNormalGeometry, w->geometry());
    else if (event->type() == QEvent::Close)
      saveChildState(w);
    return QMainWindow::eventFilter(watched, event);
  }
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
      (watched == companyBar_ || watched->parent() == companyBar_)) {
    changeCompanyBranch();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmMAIN000::closeEvent(QCloseEvent* event) {
  if (closing_) return event->accept();
  closing_ = true;
  timer1_.stop();
  saveWindowStates();
  // A working window that keeps typed work (the user answered No) keeps the program open, with its
  // connections.
  if (!smdi_Close_ALL_MDIForms()) {
    closing_ = false;
    return event->ignore();
  }
  ctx_.gData.Close_Query_QRV();
  ctx_.cData.CloseDB_Common();
  ctx_.gData.CloseDB_QRV();
  event->accept();
}

}  // namespace qrv
