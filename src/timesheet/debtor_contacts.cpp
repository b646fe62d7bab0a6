/*
 * Prepares debtor contact records for the DEBContacts table and checks contact form input. A
 * TDebContacts is filled field by field after InitVars; GenerateSQL then validates company and
 * branch, stamps missing audit fields and stores an insert-or-update statement in zReturnSQL,
 * returning "0" or an error code with its message. Free functions build the statements for the
 * next priority sequence, the duplicate check, loading and deleting by record id. checkContactForm
 * applies the form rules in a fixed order and stops at the first failure; email and cellphone
 * patterns are matched on decoded code points, so malformed UTF-8 always fails them.
 */
#include "timesheet/debtor_contacts.h"

#include <optional>
#include <regex>

#include "common/audit.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"

namespace qrv {
namespace {

using sqltext::q;

// UTF-8 to code points (wchar_t holds a whole code point on the platforms the program runs on).
// Strict: overlong forms, surrogates and cut sequences give nothing.
std::optional<std::wstring> codePoints(const std::string& text) {
  // Decoded values go up to 0x10FFFF, which needs a 32-bit wchar_t; the build stops otherwise.
  static_assert(sizeof(wchar_t) >= 4, "a wchar_t must hold any code point");
  std::wstring out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0, min = 0;
    // The lead byte gives the number of continuation bytes, the payload bits and the smallest
    // value that length may encode; e.g. 0xC3 gives one extra byte, payload 3 and minimum 0x80.
    if (b0 < 0x80) extra = 0, cp = b0, min = 0;
    else if ((b0 & 0xE0) == 0xC0) extra = 1, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) extra = 2, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0) extra = 3, cp = b0 & 0x07, min = 0x10000;
    else return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      // A sequence cut short by the end of the text fails rather than reading past it.
      if (i + k >= text.size()) return std::nullopt;
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (below the length's minimum, e.g. 0xC0 0x80 decoding to 0), values
    // past the last code point and surrogate values.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out += static_cast<wchar_t>(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

bool matchesOnCodePoints(const std::string& text, const std::wregex& pattern) {
  const auto points = codePoints(text);
  // regex_match needs the whole text to fit the pattern, not just a part of it.
  return points && std::regex_match(*points, pattern);
}

}  // namespace

void TDebContacts::InitVars() {
  zCO.clear();
  zBranch.clear();
  // Fields with defaults go back to them: debtor type "D", all option flags "N", status "A" and
  // sequence 0.
  zDebtorType = "D";
  // Clears the text fields through a list of pointers; a field left out of this list keeps its
  // previous value across records.
  for (std::string* f : {&zAccount, &zTitle, &zName, &zSurname, &zBirthday, &zDesignation, &zResTelCode1,
                         &zResTelPhone1, &zResTelCode2, &zResTelPhone2, &zBizTelCode1, &zBizTelPhone1, &zCellPhone,
                         &zBizFaxCode1, &zBizFax, &zDepartment, &zEMail, &zWebsite, &zDTODate, &zDTOTime, &zDTOUser,
                         &zDTOMacID, &zTelPhone, &zFax})
    f->clear();
  zMailStmt = zMailInv = zMailOTP = zSMSOTP = "N";
  zStatus = "A";
  zPrtySeq = 0;
  zSMSTxans = zSMSMarketing = zWhatsAppStmt = zWhatsAppTxans = zWhatsAppOTP = zWhatsAppMarketing = "N";
  zReturnSQL.clear();
}

bool TDebContacts::ValidateData(AppContext& ctx) {
  zErrorCode.clear();
  zErrorMessage.clear();
  if (isBlank(zCO)) {
    zErrorCode = "1";
    zErrorMessage = "Company Code is Blank";
  }
  // Both checks always run; when both are blank the branch error wins because it is set last.
  if (isBlank(zBranch)) {
    zErrorCode = "2";
    zErrorMessage = "Branch Code is Blank";
  }
  // Only empty audit fields are filled, and this happens even when validation fails, so a later
  // call sees the stamped values.
  if (zDTODate.empty()) zDTODate = sfg_Date(ctx, 0);
  if (zDTOTime.empty()) zDTOTime = sfg_Time(ctx.clock);
  if (zDTOUser.empty()) zDTOUser = "SYSTEM";
  if (zDTOMacID.empty()) zDTOMacID = "0000000000";
  // Success is judged by the error code alone.
  return zErrorCode.empty();
}

std::string TDebContacts::updateSet() const {
  std::string sql = "UPDATE DEBContacts SET ";
  const std::pair<const char*, const std::string*> assignments[] = {
      {"[Title] = ", &zTitle},           {"[Name] = ", &zName},
      {"[Surname] = ", &zSurname},       {"[Birthday] = ", &zBirthday},
      {"[Designation] = ", &zDesignation}, {"[ResTelPhone1] = ", &zResTelPhone1},
      {"[ResTelPhone2] = ", &zResTelPhone2}, {"[BizTelPhone1] = ", &zBizTelPhone1},
      {"[CellPhone] = ", &zCellPhone},   {"[BizFax] = ", &zBizFax},
      {"[Department] = ", &zDepartment}, {"[EMail] = ", &zEMail},
      {"[Website] = ", &zWebsite},       {"[DTODate] = ", &zDTODate},
      {"[DTOTime] = ", &zDTOTime},       {"[DTOUser] = ", &zDTOUser},
      {"[DTOMacID] = ", &zDTOMacID},     {"[TelPhone] = ", &zTelPhone},
      {"[Fax] = ", &zFax},               {"[MailStmt] = ", &zMailStmt},
      {"[MailInv] = ", &zMailInv},       {"[MailOTP] = ", &zMailOTP},
      {"[SMSOTP] = ", &zSMSOTP},         {"[Status] = ", &zStatus},
      {"[SMSTxans] = ", &zSMSTxans},     {"[SMSMarketing] = ", &zSMSMarketing},
      {"[WhatsAppStmt] = ", &zWhatsAppStmt}, {"[WhatsAppTxans] = ", &zWhatsAppTxans},
      {"[WhatsAppOTP] = ", &zWhatsAppOTP},
  };
  // Each pair adds column = quoted value and a comma; the last column follows the loop so no
  // trailing comma remains. Unlike the insert, values here are not cut to width, and company,
  // branch, account, debtor type, sequence and the code columns are not written.
  for (const auto& [column, value] : assignments) sql += column + q(*value) + ",";
  sql += "[WhatsAppMarketing] = " + q(zWhatsAppMarketing);
  return sql;
}

std::string TDebContacts::Build_SQL() const {
  // The key finds a row by company, branch, account and priority sequence and serves both the
  // existence test and the update's WHERE.
  const std::string key = " WHERE CO = " + q(zCO) + " AND Branch = " + q(zBranch) + " AND Account = " + q(zAccount) +
                          " AND PrtySeq = " + q(zPrtySeq);
  // The statement other programs of the suite send for a contact, byte for byte.
  std::string sql = "IF EXISTS ( SELECT RECID FROM DEBContacts" + key + " ) ";
  sql += updateSet();
  sql += key;

  sql += " ELSE INSERT INTO DEBContacts ( ";
  sql += "[CO], [Branch], [DebtorType], [Account], [Title], [Name], [Surname], [Birthday],  ";
  sql += "[Designation], [ResTelCode1], [ResTelPhone1], [ResTelCode2], [ResTelPhone2],  ";
  sql += "[BizTelCode1], [BizTelPhone1], [CellPhone], [BizFaxCode1], [BizFax], [Department],  ";
  sql += "[EMail], [Website], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [TelPhone],  ";
  sql += "[Fax], [MailStmt], [MailInv], [MailOTP], [SMSOTP], [Status], [PrtySeq],  ";
  sql += "[SMSTxans], [SMSMarketing], [WhatsAppStmt], [WhatsAppTxans], [WhatsAppOTP],  ";
  sql += "[WhatsAppMarketing]   ";
  sql += " ) VALUES ( ";
  // Each value cut to its column's width in characters.
  const std::pair<std::string, std::size_t> values[] = {
      {zCO, 10},          {zBranch, 10},       {zDebtorType, 1},     {zAccount, 10},      {zTitle, 10},
      {zName, 50},        {zSurname, 50},      {zBirthday, 10},      {zDesignation, 20},  {zResTelCode1, 5},
      {zResTelPhone1, 20}, {zResTelCode2, 5},  {zResTelPhone2, 20},  {zBizTelCode1, 5},   {zBizTelPhone1, 20},
      {zCellPhone, 20},   {zBizFaxCode1, 5},   {zBizFax, 20},        {zDepartment, 20},   {zEMail, 70},
      {zWebsite, 1024},   {zDTODate, 10},      {zDTOTime, 8},        {zDTOUser, 10},      {zDTOMacID, 20},
      {zTelPhone, 20},    {zFax, 20},          {zMailStmt, 1},       {zMailInv, 1},       {zMailOTP, 1},
      {zSMSOTP, 1},       {zStatus, 1},        {std::to_string(zPrtySeq), 20}, {zSMSTxans, 1}, {zSMSMarketing, 1},
      {zWhatsAppStmt, 1}, {zWhatsAppTxans, 1}, {zWhatsAppOTP, 1},    {zWhatsAppMarketing, 1},
  };
  // The values pair each insert column, in the column list's order, with its width; both lists
  // hold 39 entries, so a new column must go into both at the same place.
  const std::size_t count = std::size(values);
  // A comma follows each value but the last, which closes the list; e.g. a 12-character account is
  // kept to its first 10 characters.
  for (std::size_t i = 0; i < count; ++i)
    sql += q(leftCharacters(values[i].first, values[i].second)) + (i + 1 < count ? "," : ")");
  return sql;
}

std::string TDebContacts::updateByRecIDStatement(std::int64_t recId) const {
  // Updates the row found by record id instead of the contact key, with the same SET list.
  return updateSet() + " WHERE RecID = " + q(recId);
}

std::string TDebContacts::GenerateSQL(AppContext& ctx) {
  // On failure returns code and message joined by " - ", e.g. "2 - Branch Code is Blank", and
  // leaves zReturnSQL as it was.
  if (!ValidateData(ctx)) return zErrorCode + " - " + zErrorMessage;
  zReturnSQL = Build_SQL();
  return "0";
}

bool isValidContactEmail(const std::string& email) {
  static const std::wregex pattern(L"^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$");
  return matchesOnCodePoints(email, pattern);
}

bool isValidContactCellphone(const std::string& cellphone) {
  // Accepts ten digits grouped three, three and four, the first group optionally bracketed, with
  // at most one separator from the set between groups; e.g. 012-345-6789 matches and 012 345 6789
  // does not.
  static const std::wregex pattern(L"^\\(?([0-9]{3})\\)?[-.\u25CF]?([0-9]{3})[-.\u25CF]?([0-9]{4})$");
  return matchesOnCodePoints(cellphone, pattern);
}

ContactCheck checkContactForm(const ContactForm& f, std::int64_t prtySeq) {
  auto failed = [](const char* message, ContactField field) { return ContactCheck{false, message, field}; };
  // Only sequence 1 may take the title MAIN; the title is trimmed before comparing.
  if (prtySeq != 1 && trimText(f.title) == "MAIN")
    return failed("Title: MAIN is Reserved for the Primary Contact", ContactField::Title);
  // Name or surname alone is enough; text of blanks only counts as empty.
  if ((trimText(f.name) + trimText(f.surname)).empty()) return failed("Enter the Contacts Name", ContactField::Name);
  // Formats are checked only for values given, and untrimmed, so surrounding spaces fail the
  // pattern.
  if (!f.email.empty() && !isValidContactEmail(f.email))
    return failed("Enter a Valid Email Address", ContactField::EMail);
  if (!f.cellphone.empty() && !isValidContactCellphone(f.cellphone))
    return failed("Enter a Valid Cellphone Number", ContactField::CellPhone);
  // Mail options need an email and the SMS and WhatsApp options a cellphone; formats were checked
  // above, so only emptiness is left here.
  if ((f.mailStmt || f.mailInv || f.mailOTP) && f.email.empty())
    return failed("A Valid Email Address must be entered if Mail Options are selected", ContactField::EMail);
  if ((f.smsOTP || f.whatsAppOTP || f.whatsAppStmt || f.whatsAppTxans || f.whatsAppMarketing) && f.cellphone.empty())
    return failed("A Valid Cell Phone Number must be entered for the Options selected", ContactField::CellPhone);
  // A birth date is optional; one that is given is a day of the calendar (not 2026/02/30).
  if (!f.birthday.empty() && !isCalendarDate(f.birthday))
    return failed("Enter a Valid Birth Date (yyyy/mm/dd)", ContactField::Birthday);
  // A default ContactCheck is returned when every rule passes.
  return {};
}

std::string nextPrtySeqStatement(const Session& s, const std::string& account) {
  // Scoped by the session's company and debtor branch, the same scope as the duplicate check
  // below.
  return "SELECT MAX(PrtySeq) AS MaxSeq \n FROM DEBContacts\n WHERE CO = " + q(s.gCO) + "\n AND Branch = " +
         q(s.gDebBranch) + "\n AND Account = " + q(account);
}

std::int64_t Get_NextPrtySeq(AppContext& ctx, const std::string& account) {
  try {
    // The next sequence is the highest stored plus one: with 1 and 3 stored it gives 4, with none
    // it gives 1; gaps are never reused.
    auto rs = ctx.gData.query(nextPrtySeqStatement(ctx.session, account));
    // A NULL maximum (no contacts yet) reads as 0.
    return (rs->next() ? rs->integer("MaxSeq") : 0) + 1;
  } catch (const sql::SqlError& e) {
    // A query failure is shown in the System Error window and 2 is returned instead of the error
    // passing to the caller.
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: DEBContacts :-\r") + e.what(), kContactModule,
                 "Get_NextPrtySeq");
    return 2;
  }
}

std::string prtySeqDuplicateStatement(const Session& s, const std::string& account, std::int64_t prtySeq) {
  // Selects any row already holding this sequence for the account, under the session's company and
  // debtor branch.
  return "SELECT RECID FROM DebContacts WHERE CO = " + q(s.gCO) + " AND Branch = " + q(s.gDebBranch) +
         " AND Account = " + q(account) + " AND PrtySeq = " + q(prtySeq);
}

std::string contactLoadStatement(std::int64_t recId) {
  // NOLOCK reads without shared locks, so the row may reflect changes not yet committed.
  return "SELECT * FROM DEBContacts WITH (NOLOCK)  WHERE RECID = " + q(recId);
}

// Deletes by record id alone, with no company or branch condition.
std::string contactDeleteStatement(std::int64_t recId) { return "DELETE FROM DEBContacts WHERE RecID = " + q(recId); }

}  // namespace qrv
