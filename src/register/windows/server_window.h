// TfrmTSH202, "Server Information": one server of a customer, with its log-in details for the
// server itself, remote desktop, TeamViewer, AnyDesk and NinjaOne. Passwords stay masked until the
// user asks to see them.
#pragma once

#include <QDialog>
#include <string>

#include "session/context.h"
#include "register/register_records.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qrv {

namespace regform {
class PasswordBox;
}
class StatusBarWidget;

class TfrmTSH202 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTSH202(AppContext& ctx, QWidget* parent = nullptr);

  // Set by the caller before showing: the customer and the RecID of the server row.
  void setRecord(int custId, const std::string& custName, int recId);

  // Reads the server row into the fields. A read failure is shown and leaves the fields empty and
  // the window unable to save (it would overwrite the row with blanks).
  void ExtractData();
  // F10: checks, then stores the server. Closes when stored; a failed store is shown and the window
  // stays open with the user's entries.
  void Save();
  // The record as the fields hold it.
  ServerRecord recordFromFields() const;
  // "History": every stored change of the server, newest first. "Who Saw This": every reveal of
  // its passwords.
  void showHistory();
  void showWhoSaw();

  bool loaded() const { return loaded_; }
  // "OK" after a save, "CANCEL" otherwise.
  std::string xReturn = "CANCEL";
  std::string sServerType;

  StatusBarWidget* statusBar() const { return statusBar_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* fieldOf(const std::string& column) const;

  AppContext& ctx_;
  int xRecID_ = 0;
  int xCustID_ = 0;
  bool shown_ = false;
  bool loaded_ = false;
  ServerRecord loadedRecord_;
  QLineEdit* edCustID_;
  QLineEdit* edCustName_;
  QLineEdit* edServerID_;
  QLineEdit* edDescription_;
  QComboBox* cmbServerType_;
  QLineEdit* edOperatingSystem_;
  QSpinBox* edMemory_;
  QLineEdit* edSQLVersion_;
  QSpinBox* edSQLPort_;
  QSpinBox* edDBCount_;
  QLineEdit* edSvrUserCode_;
  regform::PasswordBox* edSvrPassword_;
  QLineEdit* edRDPUserCode_;
  regform::PasswordBox* edRDPPswd_;
  QLineEdit* edTeamViewerID_;
  regform::PasswordBox* edTeamViewerPswd_;
  QLineEdit* edAnyDeskID_;
  regform::PasswordBox* edAnyDeskPswd_;
  QLineEdit* edNinjaSvrName_;
  QLineEdit* edNinjaName_;
  QPushButton* btnSave_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
