// Contacts of a debtor (DEBContacts): the record class that builds the store statement, the checks of
// the contact maintenance window, the next priority sequence and the load and delete statements.
#pragma once

#include <cstdint>
#include <string>

#include "session/context.h"

namespace qrv {

inline constexpr const char* kContactModule = "DEB119A";

// One contact row as a statement is built from it. Fields carry the column names with the prefix z.
class TDebContacts {
 public:
  void Prepare() { InitVars(); }
  void InitVars();
  // Checks the key fields and fills an empty stamp; false when a key field is blank (the code and
  // message of the last failed check remain).
  bool ValidateData(AppContext& ctx);
  // The statement that updates the row of company, branch, account and priority sequence when it
  // exists and inserts it (values cut to their column widths) otherwise.
  std::string Build_SQL() const;
  // "0" with zReturnSQL set, or zErrorCode + " - " + zErrorMessage.
  std::string GenerateSQL(AppContext& ctx);
  // The change of one existing contact, by its key: the same columns as the update of Build_SQL.
  // (Build_SQL finds the row by priority sequence, which two contacts may share: 0 for contacts
  // made elsewhere.)
  std::string updateByRecIDStatement(std::int64_t recId) const;

  std::string zCO, zBranch, zDebtorType, zAccount, zTitle, zName, zSurname, zBirthday, zDesignation, zResTelCode1,
      zResTelPhone1, zResTelCode2, zResTelPhone2, zBizTelCode1, zBizTelPhone1, zCellPhone, zBizFaxCode1, zBizFax,
      zDepartment, zEMail, zWebsite, zDTODate, zDTOTime, zDTOUser, zDTOMacID, zTelPhone, zFax, zMailStmt, zMailInv,
      zMailOTP, zSMSOTP, zStatus, zSMSTxans, zSMSMarketing, zWhatsAppStmt, zWhatsAppTxans, zWhatsAppOTP,
      zWhatsAppMarketing;
  std::int64_t zPrtySeq = 0;
  std::string zErrorCode, zErrorMessage, zReturnSQL;

 private:
  // "UPDATE DEBContacts SET " and every assignment, without a condition.
  std::string updateSet() const;
};

// The two patterns of the contact checks, matched on characters (code points), not bytes; a text
// that is not valid UTF-8 does not match.
bool isValidContactEmail(const std::string& email);
bool isValidContactCellphone(const std::string& cellphone);

// What the maintenance window's fields hold when a contact is checked.
struct ContactForm {
  std::string title, name, surname, email, cellphone, birthday;
  bool mailStmt = false, mailInv = false, mailOTP = false;
  bool smsOTP = false, smsTxans = false, smsMarketing = false;
  bool whatsAppOTP = false, whatsAppStmt = false, whatsAppTxans = false, whatsAppMarketing = false;
};

enum class ContactField { None, Title, Name, EMail, CellPhone, Birthday };

struct ContactCheck {
  bool passed = true;
  std::string message;
  ContactField focus = ContactField::None;
};

// Checks 2 to 7 of the maintenance window (the ones that need no database), in their order, then
// the birth date: empty, or a day of the calendar as yyyy/mm/dd.
ContactCheck checkContactForm(const ContactForm& form, std::int64_t prtySeq);

// The next priority sequence of the account's contacts (1 for the first). A failure shows the error
// window (routine "Get_NextPrtySeq") and gives 2.
std::int64_t Get_NextPrtySeq(AppContext& ctx, const std::string& account);
std::string nextPrtySeqStatement(const Session& s, const std::string& account);
// The duplicate test of a priority sequence (a row found means the sequence is taken).
std::string prtySeqDuplicateStatement(const Session& s, const std::string& account, std::int64_t prtySeq);

// Loading one contact by key, and deleting it.
std::string contactLoadStatement(std::int64_t recId);
std::string contactDeleteStatement(std::int64_t recId);

}  // namespace qrv
