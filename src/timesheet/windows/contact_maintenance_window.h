// TfrmDEB119A, "Debtors : Contacts Maintenance": adds (1), changes (2) or deletes (3) one contact of a
// debtor. F10 saves after the checks and a confirmation and closes the window; a save that fails
// keeps the window open with what was typed.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "session/context.h"
#include "timesheet/debtor_contacts.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qrv {

class StatusBarWidget;

class TfrmDEB119A : public QDialog {
  Q_OBJECT
 public:
  TfrmDEB119A(AppContext& ctx, int function, std::int64_t recId, const std::string& account,
              const std::string& debtorName, QWidget* parent = nullptr);

  const int xFunction;
  const std::int64_t xRecID;
  std::int64_t sPrtySeq = 0;
  bool xUpdated = false;

  // Runs when the window shows: access rule, defaults of a new contact, loading, delete mode.
  void FormShow();
  // F10: checks, confirmation, the statement, and closing.
  void SaveClick();
  // The window's checks (not in delete mode); false with the message in message slot 1.
  bool Validation();

  // Controls by their field, for the window's tests.
  QLineEdit* field(const QString& column) const;
  QCheckBox* option(const QString& column) const;
  QGroupBox* communicationGroup() const { return grpCommunication_; }
  QPushButton* saveButton() const { return btnSave_; }
  StatusBarWidget* statusBar() const { return statusBar_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ExtractData();
  void lockField(QLineEdit* edit);
  ContactForm contactForm() const;
  bool fail(const std::string& message, QWidget* focus);
  void fillRecord(TDebContacts& record) const;

  AppContext& ctx_;
  std::string account_;
  bool shown_ = false;
  QLineEdit *edAccount_, *edDebtorName_;
  QLineEdit *edTitle_, *edName_, *edSurname_, *edBirthday_, *edDesignation_, *edCellPhone_, *edBizTelPhone1_,
      *edTelPhone_, *edEMail_, *edFax_, *edDepartment_, *edWebsite_, *edResTelPhone1_, *edResTelPhone2_;
  QLineEdit *edDTODate_, *edDTOTime_, *edDTOMacID_, *edDTOUser_;
  QCheckBox *cbMailStmt_, *cbMailInv_, *cbMailOTP_, *cbSMSOTP_, *cbSMSTxans_, *cbSMSMarketing_, *cbWhatsAppOTP_,
      *cbWhatsAppTxans_, *cbWhatsAppStmt_, *cbWhatsAppMarketing_;
  QGroupBox* grpCommunication_;
  QPushButton* btnSave_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
