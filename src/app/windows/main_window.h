// frmMAIN000, the program's main window: a frame for the working windows, with the menu, the
// toolbar and the three status bars of the signed-in session. Its first showing drives start-up:
// configuration, the common connection, title, version check and sign-in.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "session/context.h"
#include "app/signin.h"
#include "app/windows/signin_window.h"

class QLabel;
class QMdiArea;
class QToolBar;

namespace qrv {

class StatusBarWidget;

class frmMAIN000 : public QMainWindow {
  Q_OBJECT
 public:
  // `args` are the command-line arguments after the program name.
  frmMAIN000(AppContext& ctx, std::vector<std::string> args, TfrmCMN999::ForcedChange forcedChange,
             QWidget* parent = nullptr);

  // Start-up from the first showing; false when it stopped (the window is then closed, or left
  // open without a session when the common database could not be reached).
  bool FormShow();
  // Fills the status bars and pictures for the signed-in session.
  void fillSession();
  // Brings an open child of that kind to the front or opens a new one; true when one was open.
  bool ShowMDIChild(const std::string& code, const std::string& title);

  bool signedIn() const { return signedIn_; }
  StatusBarWidget* companyBar() const { return companyBar_; }
  StatusBarWidget* bottomBar() const { return statusBar1_; }
  StatusBarWidget* headOfficeBar() const { return headOfficeBar_; }
  QMdiArea* mdiArea() const { return mdi_; }
  SysLogIn& login() { return login_; }

 signals:
  // Emitted when start-up ends, signed in or not.
  void startUpFinished(bool signedIn);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenu();
  void buildToolBar();
  void reconnect();

  AppContext& ctx_;
  SysLogIn login_;
  std::vector<std::string> args_;
  TfrmCMN999::ForcedChange forcedChange_;
  bool started_ = false;
  bool signedIn_ = false;
  QMdiArea* mdi_;
  QToolBar* toolBar_ = nullptr;
  QLabel* branchColour_;
  StatusBarWidget* headOfficeBar_;
  StatusBarWidget* companyBar_;
  StatusBarWidget* statusBar1_;
  QTimer timer1_;
};

}  // namespace qrv
