/*
 * Shows machine, user and database details from the session in read-only fields, with buttons and
 * keys for the maintenance commands. The two InfoField tables drive both the building and the
 * filling of the field groups. Each entry's name becomes a field's object name, and FormShow finds
 * that field again by name and writes the member the entry points to. The constructor builds the
 * layout and calls FormShow, and a refresh reruns it after reloading the settings.
 */
#include "app/windows/system_info_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/system_info.h"
#include "app/windows/form_fields.h"
#include "app/windows/look.h"
#include "app/windows/parameter_viewer_window.h"
#include "data/modules.h"
#include "common/windows/status_bar_widget.h"
#include "security/windows/password_windows.h"


namespace qrv {
namespace {

// One read-only field: its object name, its label, and a pointer to the SystemInfoFields member
// whose value it shows.
struct InfoField {
  const char* name;
  const char* label;
  std::string SystemInfoFields::*value;
};
// The order of each table is the order of the rows in its group.
constexpr InfoField kMachineFields[] = {
    {"edPCName", "Computer Name", &SystemInfoFields::computerName},
    {"edUser", "Logged in User", &SystemInfoFields::loggedInUser},
    {"edMACAddress", "MAC Address", &SystemInfoFields::macAddress},
    {"edUserGroup", "User  Group", &SystemInfoFields::userGroup},
    {"edIPAddress", "I.P. Address", &SystemInfoFields::ipAddress},
    {"edWindowsUser", "Windows User", &SystemInfoFields::windowsUser},
};
constexpr InfoField kDatabaseFields[] = {
    {"edDBHost", "Database Host", &SystemInfoFields::databaseHost},
    {"edDBName", "Database Name", &SystemInfoFields::databaseName},
    {"edTillHost", "Till DB Host", &SystemInfoFields::tillHost},
    {"edTillName", "Till DB Name", &SystemInfoFields::tillName},
};

// Each field is created through readOnlyField under the entry's name, which is what later lets
// field() find it.
QGroupBox* fieldGroup(const QString& title, const InfoField* fields, size_t count) {
  auto* group = new QGroupBox(title);
  group->setAccessibleName(title);
  auto* form = new QFormLayout(group);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setSpacing(kWindowSpacing);
  for (size_t i = 0; i < count; ++i) {
    QLineEdit* edit = readOnlyField(fields[i].name, fields[i].label);
    edit->setMinimumWidth(220);
    form->addRow(fields[i].label, edit);
  }
  return group;
}

}  // namespace

SystemInformationWindow::SystemInformationWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("frmSystemInfo");
  setWindowTitle("Machine & System Information");
  setAccessibleName("Machine & System Information");
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* body = new QHBoxLayout;
  body->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  body->setSpacing(kWindowSpacing * 2);
  outer->addLayout(body, 1);

  auto* left = new QVBoxLayout;
  left->setSpacing(kWindowSpacing);
  left->addWidget(fieldGroup("Machine", kMachineFields, std::size(kMachineFields)));
  left->addWidget(fieldGroup("Databases", kDatabaseFields, std::size(kDatabaseFields)));
  keepAlive_ = new QCheckBox("   Keep Alive");
  keepAlive_->setObjectName("chkKeepAlive");
  keepAlive_->setAccessibleName("Keep Alive");
  // Shows a setting; the user does not change it here.
  keepAlive_->setAttribute(Qt::WA_TransparentForMouseEvents);
  keepAlive_->setFocusPolicy(Qt::NoFocus);
  left->addWidget(keepAlive_);
  left->addStretch();
  body->addLayout(left, 1);

  auto* commands = new QVBoxLayout;
  commands->setSpacing(kWindowSpacing);
  auto* refresh = commandButton("btnRefresh", "Refresh Setting", "F5");
  auto* upgrade = commandButton("btnUpgrade", "Upgrade Local Database", "F7");
  auto* password = commandButton("btnPassword", "Change Password", "F9");
  // "&&" shows a single ampersand on the button instead of marking a mnemonic.
  auto* view = commandButton("btnViewParams", "View Params && Access Settngs", "Alt+5");
  auto* close = commandButton("btnClose", "  Close", "Esc");
  connect(refresh, &QPushButton::clicked, this, [this] { refreshSettings(); });
  connect(upgrade, &QPushButton::clicked, this, [this] { upgradeLocalDatabase(); });
  connect(password, &QPushButton::clicked, this, [this] { changePassword(); });
  connect(view, &QPushButton::clicked, this, [this] { viewParameters(); });
  // Close rejects the dialog, the same as Esc does through QDialog's own key handling.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The four commands stack at the top, and the stretch keeps Close apart at the bottom.
  for (QPushButton* b : {refresh, upgrade, password, view}) {
    b->setMinimumHeight(34);
    commands->addWidget(b);
  }
  commands->addStretch();
  close->setMinimumHeight(34);
  commands->addWidget(close);
  body->addLayout(commands);

  statusBar_ = new StatusBarWidget(ctx_, "StatusBar1", {"System Information", "", ""}, 1);
  outer->addWidget(statusBar_);
  // The fields are filled once here, before the window is shown.
  FormShow();
}

// findChild returns null when no QLineEdit has that name; FormShow relies on fieldGroup having
// created every name in the tables.
QLineEdit* SystemInformationWindow::field(const char* name) const { return findChild<QLineEdit*>(name); }

void SystemInformationWindow::FormShow() {
  // One snapshot of the session is written into all the fields, the checkbox and its caption, and
  // the version panel.
  const SystemInfoFields values = systemInfoFields(ctx_.session);
  for (const auto& f : kMachineFields) field(f.name)->setText(QString::fromStdString(values.*(f.value)));
  for (const auto& f : kDatabaseFields) field(f.name)->setText(QString::fromStdString(values.*(f.value)));
  keepAlive_->setChecked(values.keepAlive);
  keepAlive_->setText(QString::fromStdString(values.keepAliveCaption));
  statusBar_->setPanelText(2, QString::fromStdString("Version : " + ctx_.session.gVersion));
}

void SystemInformationWindow::refreshSettings() {
  // Reloads the settings into the session first, so the redisplay shows the new values.
  qrv::refreshSettings(ctx_);
  FormShow();
}

void SystemInformationWindow::upgradeLocalDatabase() {
  const bool ran = qrv::upgradeLocalDatabase(ctx_, [this](const std::string& kind, const std::string& text) {
    if (kind.empty())
      statusBar_->reset(1);
    else
      statusBar_->display(kind, text, 1);
  });
  // The window closes as Accepted only when the upgrade ran; otherwise it stays open with the
  // upgrade's last message in panel 1.
  if (ran) accept();
}

void SystemInformationWindow::changePassword() { showPasswordChange(ctx_, ctx_.session.gUserCode, this); }

void SystemInformationWindow::viewParameters() {
  TfrmQRV950 viewer(ctx_, this);
  viewer.exec();
}

void SystemInformationWindow::keyPressEvent(QKeyEvent* event) {
  // 5 without Alt falls through to the dialog's default handling, as does every key not listed,
  // Esc included.
  const bool alt = event->modifiers() & Qt::AltModifier;
  switch (event->key()) {
    case Qt::Key_F5:
      return refreshSettings();
    case Qt::Key_F7:
      return upgradeLocalDatabase();
    case Qt::Key_F9:
      return changePassword();
    case Qt::Key_5:
      if (alt) return viewParameters();
      break;
    default:
      break;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace qrv
