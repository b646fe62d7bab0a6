// TfrmTSH203, "Database Information": one database of a customer's server. It changes the
// database's location, SQL port and active services, and lists the companies and branches
// registered inside it, which TfrmTSH204 adds, changes and deletes.
#pragma once

#include <QDialog>
#include <string>

#include "session/context.h"
#include "register/register_records.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qrv {

namespace regform {
class PasswordBox;
}
class GridView;
class StatusBarWidget;

class TfrmTSH203 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTSH203(AppContext& ctx, QWidget* parent = nullptr);

  // Set by the caller before showing: the customer and the RecID of the database row.
  void setRecord(int custId, const std::string& custName, int recId);

  // Reads the database row into the fields, then lists its companies. A read failure is shown and
  // leaves the window unable to save.
  void ExtractData();
  void BuildGrid();
  // F10: stores location, port and services and closes; a failed store is shown and the window
  // stays open.
  void Save();
  // Insert / Enter or double click / Delete: the company window in add, change or delete mode
  // (change and delete only with a current company row); the list is rebuilt afterwards.
  void AddCompany();
  void UpdateCompany();
  void DeleteCompany();

  // The change the fields hold.
  DatabaseChange changeFromFields();
  // "History": every stored change of the database, newest first. "Who Saw This": every reveal of
  // its password.
  void showHistory();
  void showWhoSaw();

  bool loaded() const { return loaded_; }
  std::string xReturn = "CANCEL";
  std::string sDBLocation;
  std::string sSvrHQBranch = "N", sSvrICHQServer = "N", sSvrICStoreSvr = "N", sSvrECommerce = "N";

  GridView* companyGrid() const { return grid_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void openCompany(RecordFunction function, int recId);

  AppContext& ctx_;
  int xRecID_ = 0;
  int xCustID_ = 0;
  bool shown_ = false;
  bool loaded_ = false;
  DatabaseRecord record_;
  QLineEdit* edCustID_;
  QLineEdit* edCustName_;
  QLineEdit* edServerID_;
  QLineEdit* edDBID_;
  QLineEdit* edDBName_;
  QLineEdit* edCustNo_;
  QLineEdit* edFixedUsers_;
  QLineEdit* edAppUsers_;
  QLineEdit* edOfflineTills_;
  QLineEdit* edQrvChatUsers_;
  QLineEdit* edYellowfinUsers_;
  QLineEdit* edCompanyCnt_;
  QLineEdit* edRegName_;
  QLineEdit* edRegLocation_;
  QLineEdit* edDBUser_;
  regform::PasswordBox* edDBPswd_;
  QComboBox* cmbDBLocation_;
  QSpinBox* edSQLPort_;
  QCheckBox* chkHQBranch_;
  QCheckBox* chkICHQServer_;
  QCheckBox* chkICStoreSvr_;
  QCheckBox* chkECommerce_;
  GridView* grid_;
  QPushButton* btnSave_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
