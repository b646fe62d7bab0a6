/*
 * Prepares audit records for the SYSAUDIT table. Callers reset the session's saud_ fields with
 * saud_InitAuditFields, fill them, then call saud_Write_Audit. That function checks the required
 * fields and copies them, together with the company, date, time, user and computer name, into a
 * TSysAudit row, which builds its own INSERT statement. The statement is not executed here: it is
 * left in saud_ReturnSQL, and any failure reason goes in saud_ReturnMsg.
 */
#include "common/audit.h"

#include <charconv>

#include "common/helpers.h"
#include "data/sql_builder.h"

namespace qrv {
namespace {

}  // namespace

void saud_InitAuditFields(Session& s) {
  s.saud_Branch.clear();
  // The module code is reset to the session's current module rather than cleared; saud_ReturnSQL
  // is left as it was.
  s.saud_ModCode = s.gModCode;
  s.saud_FormCode.clear();
  s.saud_Account.clear();
  s.saud_FieldName.clear();
  s.saud_FieldDesc.clear();
  s.saud_StockCode.clear();
  s.saud_LinkCode.clear();
  s.saud_Description1.clear();
  s.saud_OldText.clear();
  s.saud_NewText.clear();
  s.saud_OldValue = 0;
  s.saud_NewValue = 0;
  s.saud_ReturnMsg.clear();
}

bool saud_Write_Audit(AppContext& ctx) {
  Session& s = ctx.session;
  // Branch, module and form are checked in that order, and only the first blank one is reported.
  if (isBlank(s.saud_Branch)) {
    s.saud_ReturnMsg = "Branch Code Blank";
    return false;
  }
  if (isBlank(s.saud_ModCode)) {
    s.saud_ReturnMsg = "Module Code Blank";
    return false;
  }
  if (isBlank(s.saud_FormCode)) {
    s.saud_ReturnMsg = "Form Code Blank";
    return false;
  }
  TSysAudit row;
  row.Prepare();
  row.zCO = s.gCO;
  row.zBranch = s.saud_Branch;
  row.zMODCode = s.saud_ModCode;
  row.zFormCode = s.saud_FormCode;
  row.zAccount = s.saud_Account;
  // These lengths apply first; the wider limits in Build_Insert_SQL then leave the copied text
  // unchanged.
  row.zStockCode = leftCharacters(s.saud_StockCode, 25);
  row.zLinkCode = leftCharacters(s.saud_LinkCode, 25);
  row.zDescription1 = leftCharacters(s.saud_Description1, 50);
  row.zFieldName = leftCharacters(s.saud_FieldName, 30);
  row.zFieldDesc = leftCharacters(s.saud_FieldDesc, 50);
  row.zOldText = leftCharacters(s.saud_OldText, 50);
  row.zNewText = leftCharacters(s.saud_NewText, 50);
  row.zOldValue = s.saud_OldValue;
  row.zNewValue = s.saud_NewValue;
  row.zDTODate = sfg_Date(ctx, 0);
  row.zDTOTime = sfg_Time(ctx.clock);
  row.zDTOUser = s.gUserCode;
  row.zDTOMacID = s.gPCName;

  std::string result;
  row.GenerateSQL(result);
  // GenerateSQL answers "0" on success and "code - message" otherwise, and that text becomes the
  // return message.
  if (result == "0") {
    s.saud_ReturnSQL = row.zReturnSQL;
    return true;
  }
  s.saud_ReturnMsg = result;
  return false;
}

void TSysAudit::InitVars() {
  // zErrorCode and zErrorMessage are not in this list; GenerateSQL clears them itself.
  for (std::string* f : {&zCO, &zBranch, &zMODCode, &zFormCode, &zAccount, &zStockCode, &zLinkCode, &zDescription1,
                         &zFieldName, &zFieldDesc, &zOldText, &zNewText, &zDTODate, &zDTOTime, &zDTOUser, &zDTOMacID,
                         &zReturnSQL})
    f->clear();
  zOldValue = 0;
  zNewValue = 0;
  zFoundRecID = 0;
}

bool TSysAudit::ValidateData() {
  struct Check {
    const std::string* field;
    const char* code;
    const char* message;
  };
  const Check checks[] = {
      {&zCO, "1", "Company Code is Blank"},          {&zBranch, "2", "Branch Code is Blank"},
      {&zMODCode, "3", "Module Code is Blank"},      {&zDTODate, "4", "TimeStamp DATE is Blank"},
      {&zDTOTime, "5", "TimeStamp TIME is Blank"},   {&zDTOUser, "6", "TimeStamp User is Blank"},
      {&zDTOMacID, "7", "TimeStamp MacID is Blank"},
  };
  // Every check runs, so when several fields are blank the last one wins: a blank company and
  // branch report code 2.
  bool valid = true;
  for (const Check& c : checks) {
    if (!isBlank(*c.field)) continue;
    zErrorCode = c.code;
    zErrorMessage = c.message;
    valid = false;
  }
  return valid;
}

// The 18 values follow the order of the 18 columns in the statement.
std::string TSysAudit::Build_Insert_SQL() const {
  const std::string values[] = {
      zCO,
      zBranch,
      zMODCode,
      zFormCode,
      zAccount,
      zStockCode,
      zLinkCode,
      leftCharacters(zDescription1, 50),
      leftCharacters(zFieldName, 50),
      leftCharacters(zFieldDesc, 200),
      leftCharacters(zOldText, 200),
      leftCharacters(zNewText, 200),
      shortestDecimal(zOldValue),
      shortestDecimal(zNewValue),
      leftCharacters(zDTODate, 10),
      leftCharacters(zDTOTime, 8),
      zDTOUser,
      zDTOMacID,
  };
  std::string sql =
      "INSERT INTO SYSAUDIT ( [CO], [Branch], [ModCode], [FormCode], [Account], [StockCode], [LinkCode], "
      "[Description1],  [FieldName], [Fielddesc], [Oldtext], [Newtext], [OldValue], [NewValue], [DTODate],  "
      "[DTOTime], [DTOUser], [DTOMacID]    ) VALUES ( ";
  constexpr std::size_t count = sizeof values / sizeof values[0];
  // Each value is quoted, numbers included, and followed by a comma, except the last, which is
  // followed by the closing bracket.
  for (std::size_t i = 0; i < count; ++i) sql += QuotedStr(values[i]) + (i + 1 < count ? "," : ")");
  return sql;
}

void TSysAudit::GenerateSQL(std::string& result) {
  zErrorCode.clear();
  zErrorMessage.clear();
  if (!ValidateData()) {
    result = zErrorCode + " - " + zErrorMessage;
    return;
  }
  zReturnSQL = Build_Insert_SQL();
  result = "0";
}

}  // namespace qrv
