// TfrmTSH204, "Database Listed Companies": adds, changes or deletes one company and branch
// registered inside a database.
#pragma once

#include <QDialog>
#include <string>

#include "session/context.h"
#include "register/register_records.h"

class QCheckBox;
class QPushButton;

namespace qrv {

class StatusBarWidget;
class UpperCaseEdit;

class TfrmTSH204 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTSH204(AppContext& ctx, QWidget* parent = nullptr);

  // Set by the caller before showing: the function (add, change, delete), the database's ids and
  // the company row's RecID (0 when adding).
  void setRecord(RecordFunction function, int custId, int serverId, int dbId, int recId);

  // Reads the company row (not when adding); in delete mode the fields are locked and F10 deletes.
  // A read failure is shown and leaves the window unable to save.
  void ExtractData();
  // F10: checks (not when deleting), then stores and closes; a failed store is shown and the
  // window stays open.
  void Save();
  CompanyRecord recordFromFields();
  // "History": every stored change of the company, newest first (not while adding one).
  void showHistory();

  bool loaded() const { return loaded_; }
  RecordFunction xFunction = kFunctionAdd;
  int xCustID = 0, xServerID = 0, xDBID = 0, xRecID = 0;
  std::string sDefault = "N";
  std::string xReturn = "CANCEL";

  StatusBarWidget* statusBar() const { return statusBar_; }
  QPushButton* saveButton() const { return btnSave_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* fieldOf(const std::string& column) const;

  AppContext& ctx_;
  bool shown_ = false;
  bool loaded_ = false;
  CompanyRecord loadedRecord_;  // the row as read, for the history of a change or deletion
  UpperCaseEdit* edCO_;
  UpperCaseEdit* edCOName_;
  UpperCaseEdit* edBranch_;
  UpperCaseEdit* edBRName_;
  QCheckBox* chkDefault_;
  QPushButton* btnSave_;
  QPushButton* btnHistory_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
