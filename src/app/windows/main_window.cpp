#include "app/windows/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/open_forms.h"
#include "app/startup.h"
#include "app/windows/signin_chooser.h"
#include "common/helpers.h"
#include "common/version_check.h"
#include "common/windows/status_bar_widget.h"
#include "data/catalog.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/desktop.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "security/parameters.h"

namespace qrv {

frmMAIN000::frmMAIN000(AppContext& ctx, std::vector<std::string> args, TfrmCMN999::ForcedChange forcedChange,
                       QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), login_(ctx), args_(std::move(args)), forcedChange_(std::move(forcedChange)) {
  setObjectName("frmMAIN000");
  setWindowTitle("QUORVEL : Time Sheets");
  setAccessibleName("QUORVEL : Time Sheets");

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mdi_ = new QMdiArea;
  mdi_->setObjectName("mdiArea");
  mdi_->setAccessibleName("Open Forms Area");
  mdi_->setBackground(QColor(226, 232, 240));
  layout->addWidget(mdi_, 1);

  branchColour_ = new QLabel;
  branchColour_->setObjectName("pnlBranchColor");
  branchColour_->setAccessibleName("Branch Colour");
  branchColour_->setAlignment(Qt::AlignCenter);
  branchColour_->setMinimumHeight(22);
  branchColour_->hide();
  layout->addWidget(branchColour_);

  headOfficeBar_ = new StatusBarWidget(ctx_, "HeadOfficeBar", {"H e a d    O f f i c e"}, 0);
  headOfficeBar_->panel(0)->setAlignment(Qt::AlignCenter);
  headOfficeBar_->panel(0)->setStyleSheet("font-weight: bold; color: rgb(31, 78, 121);");
  headOfficeBar_->hide();
  layout->addWidget(headOfficeBar_);

  companyBar_ = new StatusBarWidget(ctx_, "CompanyStatusBar", {"Company", "", "", "Branch", "", ""}, 2);
  companyBar_->setToolTip("Press [Alt-F12] to Switch between Company and/or Branch");
  layout->addWidget(companyBar_);
  setCentralWidget(central);

  statusBar1_ = new StatusBarWidget(ctx_, "StatusBar1", {"", "", "", "", "", ""}, 5);
  setStatusBar(statusBar1_);

  buildMenu();
  buildToolBar();

  timer1_.setSingleShot(true);
  timer1_.setInterval(500);
  connect(&timer1_, &QTimer::timeout, this, [this] { ShowMDIChild("TSH000", "QUORVEL : Time Sheets"); });
  resize(1100, 720);
}

void frmMAIN000::buildMenu() {
  QMenu* master = menuBar()->addMenu("       Master Files           ");
  QAction* tasks = master->addAction("&Task Logging", this, [this] { ShowMDIChild("TSH000", "QUORVEL : Time Sheets"); });
  tasks->setObjectName("MNU110_AccountMaster1");
  tasks->setShortcut(QKeySequence("Ctrl+T"));
  QAction* servers = master->addAction("Quorvel Licnesed Servers", this,
                                       [this] { ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers"); });
  servers->setObjectName("MNU120_QuorvelLicnesedServers1");
  QMenu* exitMenu = menuBar()->addMenu("     E&xit          ");
  QAction* exit = exitMenu->addAction("&Exit", this, [this] { close(); });
  exit->setObjectName("MNU991_Exit2");
}

void frmMAIN000::buildToolBar() {
  toolBar_ = addToolBar("Main");
  toolBar_->setObjectName("MainToolBar");
  toolBar_->setAccessibleName("Main Toolbar");
  toolBar_->setMovable(false);
  QStyle* st = style();
  auto add = [&](const char* name, QStyle::StandardPixmap icon, const QString& hint, auto handler) {
    QAction* a = toolBar_->addAction(st->standardIcon(icon), hint, this, handler);
    a->setObjectName(name);
    a->setToolTip(hint);
    return a;
  };
  add("btnQrvMenu", QStyle::SP_DesktopIcon, "Switch to the QUORVEL Menu", [this] {
    for (const auto& w : listTopLevelWindows())
      if (equalsNoCase(w.title, "QUORVEL : Main Menu")) {
        qrv::activateWindow(w.handle);
        return;
      }
  });
  toolBar_->addSeparator();
  add("btnMainForms", QStyle::SP_FileDialogDetailedView, "Show/Select an Open Form", [this] {
    if (auto* w = mdi_->activeSubWindow()) w->raise();
  });
  add("btnMainTile", QStyle::SP_TitleBarNormalButton, "Tile Open Forms", [this] { mdi_->tileSubWindows(); });
  add("btnMainCascade", QStyle::SP_TitleBarShadeButton, "Cascade Open Forms", [this] { mdi_->cascadeSubWindows(); });
  toolBar_->addSeparator();
  add("btnDBReconnect", QStyle::SP_BrowserReload, "Re-Connect to the Database", [this] { reconnect(); });
  add("btnTeamViewer", QStyle::SP_DialogHelpButton, "Quorvel TeamViewer Quick Support",
      [] { startProgram("qrvHELP", {}); });
  toolBar_->addSeparator();
  add("btnMainClose", QStyle::SP_DialogCloseButton, "Exit from the System", [this] { close(); });
}

void frmMAIN000::reconnect() {
  Session& s = ctx_.session;
  try {
    ctx_.cData.CloseDB_Common();
    ctx_.gData.CloseDB_QRV();
    ctx_.cData.ConnectDB_Common();
    ctx_.gData.ConnectDB_QRV(s.gDBConnector, s.gDBHost, s.gDBDBase, s.gDBUser, s.gDBPswd, "N");
  } catch (const std::exception& e) {
    ctx_.dialogs.errorBox(e.what());
  }
}

void frmMAIN000::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (started_) return;
  // After the window has painted once, so that the user sees the program come up.
  QTimer::singleShot(0, this, [this] {
    if (started_) return;
    signedIn_ = FormShow();
    emit startUpFinished(signedIn_);
  });
}

bool frmMAIN000::FormShow() {
  started_ = true;
  Session& s = ctx_.session;
  s.gSuite = "QUORVEL";
  s.gModCode = "TSH";
  readCommandLineSignIn(s, args_);
  if (!sfg_ReadSysReg(ctx_)) {
    ctx_.dialogs.errorBox("The machine configuration file was not found:\r" +
                          (ctx_.systemRoot + "Program Files/Common Files/Microsoft Shared/MSHelp16/MSHelp16.cnf") +
                          "\rThe program cannot start without it.");
    close();
    return false;
  }
  try {
    if (!ctx_.cData.ConnectDB_Common()) {
      close();
      return false;
    }
  } catch (const std::exception& e) {
    // The window stays open without a session: the user reads the message and exits.
    ctx_.dialogs.errorBox(e.what());
    statusBar1_->display("Error", "Not connected to the common database", 1);
    return false;
  }
  try {
    s.gEXETitle = slc_GetEXETitle(ctx_, s.gEXEName);
    QApplication::setApplicationDisplayName(QString::fromStdString(s.gEXETitle));
    if (!sfg_CheckEXEVersion(ctx_)) {
      close();
      return false;
    }

    bool signedIn = false;
    if (!isBlank(s.gCmdUserCode) && !isBlank(s.gCmdPassword) && !isBlank(s.gCmdDBRecID)) {
      int recId = 0;
      size_t used = 0;
      try {
        recId = std::stoi(trimText(s.gCmdDBRecID), &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used == 0 || used != trimText(s.gCmdDBRecID).size())
        throw std::invalid_argument("'" + s.gCmdDBRecID + "' is not a valid integer value");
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
      close();
      return false;
    }
  } catch (const std::invalid_argument& e) {
    ctx_.dialogs.errorBox(e.what());
    return false;
  } catch (const std::exception& e) {
    ctx_.dialogs.errorBox(e.what());
    return false;
  }
  fillSession();
  timer1_.start();
  return true;
}

void frmMAIN000::fillSession() {
  const Session& s = ctx_.session;
  auto q = [](const std::string& t) { return QString::fromStdString(t); };
  companyBar_->setPanelText(1, q(s.gCO));
  companyBar_->setPanelText(2, q(s.gCOName));
  companyBar_->setPanelText(4, q(s.gBranch));
  companyBar_->setPanelText(5, q(s.gBRName));
  statusBar1_->setPanelText(0, q(" Connected : " + sfg_Date(ctx_, 0) + " - " + sfg_Time(ctx_.clock)));
  statusBar1_->setPanelText(1, q("User : " + s.gUserCode));
  statusBar1_->setPanelText(2, q("Version  :   " + s.gVersion));
  statusBar1_->setPanelText(3, q("Period : " + std::to_string(s.gAP)));
  statusBar1_->setPanelText(4, q("Database : " + trimText(s.gDBDBase)));
  statusBar1_->setPanelText(5, s.gBRCategory == "H" || s.gBRCategory == "T"
                                   ? "Press  [Alt-F12]  to Switch between Company and/or Branch "
                                   : "QUORVEL Software");
  headOfficeBar_->setVisible(s.gBRCategory == "H");
  if (sfqrv_GetParam(s, "CO", 85) == "Y") {
    branchColour_->setText(q(s.gBRName));
    QColor colour(q(s.gBRStatusBarColor).toLower());
    if (!colour.isValid()) colour = QColor(31, 78, 121);
    branchColour_->setStyleSheet(QString("background-color: %1; color: %2; font-weight: bold;")
                                     .arg(colour.name(), colour.lightness() < 128 ? "white" : "black"));
    branchColour_->show();
  }
}

bool frmMAIN000::ShowMDIChild(const std::string& code, const std::string& title) {
  if (code != "TSH000" && code != "TSH200") return false;
  const bool newInstance = QApplication::keyboardModifiers() & Qt::ControlModifier;
  if (!newInstance)
    for (QMdiSubWindow* w : mdi_->subWindowList())
      if (w->property("formCode").toString().toStdString() == code) {
        w->move((mdi_->width() - w->width()) / 2, 10);
        w->showNormal();
        mdi_->setActiveSubWindow(w);
        return true;
      }
  Session& s = ctx_.session;
  s.gFormCount += 1;
  s.gSTitle = title;
  // The working windows are built in their own subsystems; until one exists its place shows a
  // plain child with the window's title.
  auto* child = new QLabel(QString::fromStdString(title));
  child->setAlignment(Qt::AlignCenter);
  child->setAccessibleName(QString::fromStdString(title));
  QMdiSubWindow* w = mdi_->addSubWindow(child);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWindowTitle(QString::fromStdString(title));
  w->setProperty("formCode", QString::fromStdString(code));
  w->setToolTip(QString::number(s.gFormCount));
  w->resize(820, 520);
  w->move((mdi_->width() - w->width()) / 2, 10);
  w->show();
  smdi_Add_FormGrid(s, code);
  const int number = s.gFormCount;
  connect(w, &QObject::destroyed, this, [this, number] { smdi_Delete_FormGrid(ctx_.session, std::to_string(number)); });
  return false;
}

void frmMAIN000::closeEvent(QCloseEvent* event) {
  for (QMdiSubWindow* w : mdi_->subWindowList()) {
    w->close();
    QApplication::processEvents();
  }
  ctx_.gData.Close_Query_QRV();
  ctx_.cData.CloseDB_Common();
  ctx_.gData.CloseDB_QRV();
  event->accept();
}

}  // namespace qrv
