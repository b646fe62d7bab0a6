/*
 * Signs a user in to a company database and fills the Session with what the suite's programs need
 * afterwards. sli_LogIn runs the steps in a fixed order: the database's settings from vcSettings
 * on cData and the gData connection, then the user and group, and the user's right to the company
 * and branch. After that come the company, branch, accounting period, shared branches, parameters
 * and the menu program list. A refusing step sets gErrorMsg and returns false, which sli_LogIn
 * turns into gLoginResult "1". SQL errors are shown in the error window and most are rethrown. The
 * sli_ members carry the input and defaults between steps.
 */
#include "app/signin.h"

#include "app/startup.h"

#include <string_view>
#include <vector>

#include "common/helpers.h"
#include "common/lookups.h"
#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "security/access.h"
#include "security/parameters.h"

// The statement texts below are the suite's own; other programs' traces and the statement corpus
// compare them byte for byte, so their spacing stays as it is.

namespace qrv {
namespace {

// A column's text, empty when the table of this site has no such column: older suite databases
// lack some of the optional user and branch columns.
std::string col(const sql::ResultSet& rs, std::string_view name) {
  int i = rs.columnIndex(name);
  return i < 0 ? std::string() : rs.text(i);
}
double colReal(const sql::ResultSet& rs, std::string_view name) {
  int i = rs.columnIndex(name);
  // A missing numeric column counts as 0, as a missing text column counts as empty.
  return i < 0 ? 0.0 : rs.real(i);
}
int colInt(const sql::ResultSet& rs, std::string_view name) {
  int i = rs.columnIndex(name);
  return i < 0 ? 0 : static_cast<int>(rs.integer(i));
}

// The integer value of a parameter text, 0 when it is not a whole number.
int intValue(const std::string& text) {
  try {
    size_t used = 0;
    int v = std::stoi(trimText(text), &used);
    // The trimmed text must be used up completely: " 7 " gives 7, while "7a" and an empty text
    // give 0. A number outside int range throws and also gives 0.
    return used == trimText(text).size() ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

bool SysLogIn::fail() {
  // Every false return of sli_LogIn passes through here, so gLoginResult reads "1" whenever
  // sign-in is refused.
  ctx_.session.gLoginResult = "1";
  return false;
}

bool SysLogIn::sli_LogIn(const std::string& xUserCode, const std::string& xUserPswd, int xDBaseRecID,
                         const std::string& xCO, const std::string& xBranch) {
  Session& s = ctx_.session;
  s.gErrorMsg.clear();
  // Set to "0" first and changed to "1" by fail() or by the catch below, so a caller also sees a
  // failure after an exception.
  s.gLoginResult = "0";
  sli_UserCode = xUserCode;
  sli_UserPswd = xUserPswd;
  sli_DBaseRecID = xDBaseRecID;
  // Defaults from a previous call are cleared so none carry into this sign-in.
  sli_UDefCO.clear();
  sli_UDefBranch.clear();
  sli_DBDefCO.clear();
  sli_DBDefBranch.clear();
  sli_DBDefHQBranch.clear();
  try {
    if (!ctx_.tData.connected()) ctx_.tData.ConnectDB_TIL();
    if (!sli_DBConnect()) return fail();
    // The server process id can only be read once sli_DBConnect has connected gData.
    s.gDBSPID = ctx_.gData.QRV_GetSPID(ctx_);
    if (!sli_VerifyUser()) return fail();
    // A company and a branch must both be given to replace the database's defaults; one alone is
    // ignored. This must follow sli_DBConnect, which sets these members from vcSettings. It also
    // follows sli_VerifyUser, so the user group is looked up under the database's default company.
    if (!isBlank(xCO) && !isBlank(xBranch)) {
      sli_DBDefCO = xCO;
      sli_DBDefBranch = xBranch;
    }
    if (!sli_VerifyUserCompany()) return fail();
    if (!sli_QUORVEL_LogIn()) return fail();
    // Modules "MNU", "SYS" and "TSH" are let in without the sfqrv_CheckUserAccess check.
    if (s.gModCode != "MNU" && s.gModCode != "SYS" && s.gModCode != "TSH" &&
        !sfqrv_CheckUserAccess(ctx_, s.gModCode, 1, "N")) {
      s.gErrorMsg = "Access DENIED to this Module";
      return fail();
    }
    sfg_WriteSession_INIFile(s, "DBDisplayName", s.gDBDisplayName);
    // Example: company " 01 ", branch "HQ" and user "U1" give "01-HQ-U1"; the user code is not
    // trimmed.
    s.gSessionKEY = trimText(s.gCO) + "-" + trimText(s.gBranch) + "-" + s.gUserCode;
    // Its result does not affect sign-in, which returns true either way.
    sli_Process_Employee_Birthday_SMS();
    return true;
  } catch (...) {
    s.gLoginResult = "1";
    throw;
  }
}

// Selects a database by display name instead of record id. No row gives false with the session
// untouched; an SQL error is shown and rethrown.
bool SysLogIn::sli_VerifyDatabase(const std::string& xDBDisplayName) {
  Session& s = ctx_.session;
  try {
    auto rs = ctx_.cData.query("SELECT * FROM vcSettings WITH (NOLOCK) \n WHERE [DisplayName] = " +
                               QuotedStr(xDBDisplayName));
    if (!rs->next()) return false;
    s.gDBDBase = rs->text("DBDBase");
    s.gDBDisplayName = rs->text("DisplayName");
    s.gDBaseRecID = static_cast<int>(rs->integer("RecID"));
    s.gDBConnector = rs->text("DBConnector");
    s.gReportPath = col(*rs, "VReportPath");
    s.gSvrCatCode = col(*rs, "SvrCatCode");
    return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "900002", std::string("SQL Error on Table: vcSettings\r") + e.what(), "CMN999",
                 "VerifyDatabase");
    throw;
  }
}

bool SysLogIn::sli_DBConnect() {
  Session& s = ctx_.session;
  try {
    auto rs = ctx_.cData.query("SELECT * FROM vcSettings WITH (NOLOCK) \n WHERE [RecID] = " +
                               QuotedStr(std::to_string(sli_DBaseRecID)));
    if (!rs->next()) {
      s.gErrorMsg = "Database Settings NOT FOUND for : " + s.gDBDBase;
      return false;
    }
    s.gDBaseRecID = static_cast<int>(rs->integer("RecID"));
    s.gDBDisplayName = rs->text("DisplayName");
    s.gDBConnector = rs->text("DBConnector");
    s.gDBHost = rs->text("DBHost");
    s.gDBDBase = rs->text("DBDBase");
    s.gDBUser = rs->text("DBUser");
    s.gDBPswd = rs->text("DBPswd");
    s.gDBOnAzure = col(*rs, "DBOnAzure");
    s.gDBDefCO = rs->text("DefCO");
    s.gDBDefBranch = rs->text("DefBranch");
    s.gDBDefHQBranch = col(*rs, "DefHQBranch");
    // Later steps use these sli_ copies; sli_LogIn may replace the company and branch copies with
    // the values it was given.
    sli_DBDefCO = s.gDBDefCO;
    sli_DBDefBranch = s.gDBDefBranch;
    sli_DBDefHQBranch = s.gDBDefHQBranch;
    sli_DBDisplayName = s.gDBDisplayName;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "500004", std::string("SQL Error on Table: vcSettings\r") + e.what(), "SysLogIn",
                 "sli_GetCompanySettings");
    s.gErrorMsg = std::string("SQL Error read table : vcSettings\r") + e.what();
    throw;
  }
  if (onStep) onStep("Connecting to " + s.gDBDisplayName + " ...");
  // A failed connection gives a refusal without setting gErrorMsg here.
  return ctx_.gData.ConnectDB_QRV(s.gDBConnector, s.gDBHost, s.gDBDBase, s.gDBUser, s.gDBPswd, s.gDBOnAzure);
}

bool SysLogIn::sli_VerifyUser() {
  Session& s = ctx_.session;
  std::unique_ptr<sql::ResultSet> user;
  try {
    user = ctx_.gData.query("SELECT * FROM SysUser WITH (NOLOCK) \n WHERE [UserCode] = " + QuotedStr(sli_UserCode));
    if (!user->next()) {
      s.gErrorMsg = "The User Code is INVALID";
      return false;
    }
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error reading Table: SysUser\r") + e.what(),
                 ctx_.gData.unitName(), "sli_VerifyUser");
    return false;
  }
  s.gUserGroup = user->text("UserGroup");
  try {
    // The group is looked up under sli_DBDefCO, the company in force at this point, not the user's
    // own default company.
    auto group = ctx_.gData.query("SELECT * FROM SysUserGroup WITH (NOLOCK) \n WHERE [CO] = " +
                                  QuotedStr(sli_DBDefCO) + "\n AND [UserGroup] = " + QuotedStr(s.gUserGroup));
    if (!group->next()) {
      s.gErrorMsg = "User Group : [" + sli_DBDefCO + "] " + s.gUserGroup + " for User : " + sli_UserCode +
                    " WAS NOT FOUND";
      return false;
    }
    s.gAllowViewCost = col(*group, "AllowViewCost");
    s.gAllowViewProfit = col(*group, "AllowViewProfit");
    s.gProfitCalcCost = col(*group, "ProfitCalcCost");
    s.gAllowPswdExp = col(*group, "PswdExp");
    s.gPswdExpDays = colInt(*group, "PswdExpDays");
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error reading Table: SysUserGroup\r") + e.what(),
                 ctx_.gData.unitName(), "sli_VerifyUser");
    return false;
  }

  // The stored password as stored; the typed one without its outer blanks.
  if (user->text("UserPswd") != trimText(sli_UserPswd)) {
    s.gErrorMsg = "Password INVALID";
    // A wrong password and an inactive user each get a message box at once; only the password case
    // also sets gErrorMsg.
    ctx_.dialogs.errorBoxTitled("Log-in Process", "Password is INVALID");
    return false;
  }
  if (user->text("Status") != "A") {
    ctx_.dialogs.errorBoxTitled("Log-in Process", "The User as marked as INACTIVE");
    return false;
  }

  s.gUserCode = user->text("UserCode");
  s.gUserLogInCode = s.gUserCode;
  s.gUserName = col(*user, "UserName");
  // The password is kept as typed, blanks included, because handOverArguments passes gUserPswd on
  // to programs started by the switch.
  s.gUserPswd = sli_UserPswd;
  s.gDefWH = col(*user, "DefWH");
  s.gDefSalesRep = col(*user, "DefSalesRep");
  s.gDefAccount = col(*user, "DefAccount");
  s.gDefTillNo = col(*user, "DefTillNo");
  // A blank or missing till number falls back to "999".
  if (isBlank(s.gDefTillNo)) s.gDefTillNo = "999";
  s.gUserEMail = col(*user, "EMail");
  s.gUserCellNo = col(*user, "CellNo");
  s.gUserID = colInt(*user, "UserID");
  s.gSupervisor = col(*user, "Supervisor");
  s.gSuperCardNo = col(*user, "SuperCardNo");
  s.gAllowCash = col(*user, "AllowCash");
  s.gAllowCheques = col(*user, "AllowCheques");
  s.gAllowCreditCards = col(*user, "AllowCreditCards");
  s.gAllowVouchers = col(*user, "AllowVouchers");
  s.gAllowTransfers = col(*user, "AllowTransfers");
  // Columns with suffix 1 to 4 fill array slots 0 to 3.
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    s.gAllowTenderTypes[i] = col(*user, "AllowTenderType" + n);
    s.gTenderType[i] = col(*user, "TenderType" + n);
    s.gLimitTenderType[i] = colReal(*user, "LimitTenderType" + n);
    s.gTenderForm[i] = col(*user, "TenderForm" + n);
  }
  s.gLimitCash = colReal(*user, "LimitCash");
  s.gLimitCreditCards = colReal(*user, "LimitCreditCards");
  s.gLimitVouchers = colReal(*user, "LimitVouchers");
  s.gLimitTransfers = colReal(*user, "LimitTransfers");
  // The user's own view rights replace the group's.
  s.gAllowViewCost = col(*user, "AllowViewCost");
  s.gAllowViewProfit = col(*user, "AllowViewProfit");
  s.gProfitCalcCost = col(*user, "ProfitCalcCost");
  s.gPswdDate = col(*user, "PswdDate");
  s.gUseSession = col(*user, "UseSession");
  const std::string printer = col(*user, "DefaultPrinter");
  // A missing or empty printer column gives the text-only printer name.
  s.gDefaultPrinter = printer.empty() ? "Generic / Text Only" : printer;
  // The user's own default company and branch stay apart from the sign-in ones; in this file they
  // only select the cash-office row below.
  sli_UDefCO = col(*user, "DefCO");
  sli_UDefBranch = col(*user, "DefBranch");

  // Cleared first, so a user without a cash-office row gets blanks instead of values from an
  // earlier sign-in.
  s.gCOFTillNo.clear();
  s.gCOFName.clear();
  try {
    auto office = ctx_.gData.query("SELECT * FROM POSCOFTillMst WITH (NOLOCK) \n WHERE [CO] = " +
                                   QuotedStr(sli_UDefCO) + "\n AND [Branch] = " + QuotedStr(sli_UDefBranch) +
                                   "\n AND [VisUser] = " + QuotedStr(s.gUserCode));
    if (office->next()) {
      s.gCOFTillNo = office->text("COFTillNo");
      s.gCOFName = office->text("Name");
    }
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: POSCOFTillMst :-\r") + e.what(), "MAIN000",
                 "Get_CashOffice_Data");
    return false;
  }
  return true;
}

bool SysLogIn::sli_VerifyUserCompany() {
  Session& s = ctx_.session;
  // Module "UTL" skips the SysUserComp check and takes the company and branch in force: either the
  // database's defaults or the values given to sli_LogIn. gCmbCO and gCmbBranch are then left
  // unchanged.
  if (s.gModCode == "UTL") {
    s.gCO = sli_DBDefCO;
    s.gBranch = sli_DBDefBranch;
    return true;
  }
  try {
    auto rs = ctx_.gData.query(std::string("SELECT * FROM SysUserComp WITH (NOLOCK) ") + " WHERE [UserCode] = " +
                               QuotedStr(s.gUserCode) + " AND [CO] = " + QuotedStr(sli_DBDefCO) +
                               " AND [Branch] = " + QuotedStr(sli_DBDefBranch));
    if (!rs->next()) {
      s.gErrorMsg = "This User is NOT Allowed Access to :-\rCompany : " + sli_DBDefCO + " - Branch : " + sli_DBDefBranch;
      return false;
    }
    // The stored spelling replaces the requested one, and the combo values start from it.
    s.gCO = rs->text("CO");
    s.gBranch = rs->text("Branch");
    s.gCmbCO = s.gCO;
    s.gCmbBranch = s.gBranch;
    return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error reading Table: SysUserComp\r") + e.what(),
                 ctx_.gData.unitName(), "sli_VerifyUserCompany");
    throw;
  }
}

bool SysLogIn::sli_QUORVEL_LogIn() {
  // The four loaders run in this order and stop at the first refusal, because each of the later
  // three keys on the gCO and gBranch settled before it. Settings and programs are read only when
  // all four succeed.
  if (!sli_LoadCompany() || !sli_LoadBranch() || !sli_GetPeriod() || !sli_SharedBranches()) return false;
  sli_LoadQuorvelSettings();
  sli_Load_Quorvel_Progs();
  return true;
}

bool SysLogIn::sli_LoadCompany() {
  Session& s = ctx_.session;
  try {
    auto rs = ctx_.gData.query("SELECT * FROM SysCompany WITH (NOLOCK) \n WHERE [CO] = " + QuotedStr(s.gCO));
    if (!rs->next()) {
      s.gErrorMsg = "Company Data NOT FOUND for Company: " + s.gCO;
      return false;
    }
    // gCO takes the stored spelling of the company code.
    s.gCO = rs->text("CO");
    s.gCOName = rs->text("COName");
    for (int i = 0; i < 4; ++i) {
      s.gCOBusAdd[i] = col(*rs, "COBusAddress" + std::to_string(i + 1));
      s.gCOPostAdd[i] = col(*rs, "COPostAddress" + std::to_string(i + 1));
    }
    s.gCOPhone = col(*rs, "COPhone");
    s.gCOFax = col(*rs, "COFax");
    s.gCOEMail = col(*rs, "COEMail");
    s.gCORegNo = col(*rs, "CORegNo");
    s.gCOVatNo = col(*rs, "COVatNo");
    s.gCOWebSite = col(*rs, "COWebSite");
    s.gCOBankName = col(*rs, "COBankName");
    s.gCOBranchName = col(*rs, "COBranchName");
    s.gCOBranchCode = col(*rs, "COBranchCode");
    s.gCOAccNo = col(*rs, "COAccNo");
    s.gCOAccName = col(*rs, "COAccName");
    return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SysCompany:\r") + e.what(), ctx_.gData.unitName(),
                 "sli_LoadCompany");
    throw;
  }
}

bool SysLogIn::sli_LoadBranch() {
  Session& s = ctx_.session;
  try {
    auto rs = ctx_.gData.query("SELECT * FROM SysBranch WITH (NOLOCK) \n WHERE [CO] = " + QuotedStr(s.gCO) +
                               "\n AND [Branch] = " + QuotedStr(s.gBranch));
    if (!rs->next()) {
      s.gErrorMsg = "Branch Data NOT FOUND for Branch : [" + s.gCO + "] - " + s.gBranch;
      return false;
    }
    s.gBranch = rs->text("Branch");
    s.gBRName = rs->text("BRName");
    for (int i = 0; i < 4; ++i) {
      s.gBRBusAdd[i] = col(*rs, "BRBusAddress" + std::to_string(i + 1));
      s.gBRPostAdd[i] = col(*rs, "BRPostAddress" + std::to_string(i + 1));
    }
    s.gBRPhone = col(*rs, "BRTel");
    s.gBREMail = col(*rs, "BREmail");
    s.gBRFax = col(*rs, "BRFax");
    s.gBRWebSite = col(*rs, "BRWebSite");
    s.gBRRegNo = col(*rs, "BRRegNo");
    s.gBRVATNo = col(*rs, "BRVATNo");
    s.gBROnline = col(*rs, "Online");
    s.gBRType = col(*rs, "BranchType");
    s.gBRTrading = col(*rs, "TradingBranch");
    s.gBRCategory = col(*rs, "BranchCategory");
    s.gBRShortName = col(*rs, "ShortName");
    s.gBRBankName = col(*rs, "BRBankName");
    s.gBRBranchName = col(*rs, "BRBranchName");
    s.gBRBranchCode = col(*rs, "BRBranchCode");
    s.gBRAccNo = col(*rs, "BRAccNo");
    s.gBRAccName = col(*rs, "BRAccName");
    s.gBRStatusBarColor = col(*rs, "BRStatusBarColor");
    return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SysBranch:\r") + e.what(), ctx_.gData.unitName(),
                 "sli_LoadBranch");
    throw;
  }
}

bool SysLogIn::sli_GetPeriod() {
  Session& s = ctx_.session;
  const std::string today = sfg_Date(ctx_, 0);
  std::unique_ptr<sql::ResultSet> rs;
  bool found = false;
  try {
    rs = ctx_.gData.query("SELECT * FROM SYSAP WITH (NOLOCK) \n WHERE [CO] = " + QuotedStr(s.gCO) +
                          "\n AND [FromDate] <= " + QuotedStr(today) + "\n AND [ToDate] >= " + QuotedStr(today));
    found = rs->next();
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "500009", std::string("SQL Error on Table: SYSAP :-\r") + e.what(), "SysLogIn",
                 "sli_GetPeriod");
    // gErrorCode 1 marks SQL errors and periods that are not open or not active; a missing period
    // does not set it.
    s.gErrorCode = 1;
    throw;
  }

  // Modules "UTL" and "MNU" never refuse here. A found period is taken whatever its open and
  // active flags; without one, the calendar month is used.
  if (s.gModCode == "UTL" || s.gModCode == "MNU") {
    if (found) {
      s.gAP = static_cast<int>(rs->integer("AP"));
      s.gAPFrom = rs->text("FromDate");
      s.gAPTo = rs->text("ToDate");
    } else {
      // Without a period row, gAP is the first six characters of the compact date as a number, or
      // 0 if they are not digits. gAPFrom keeps the date text up to the day and uses day 01. gAPTo
      // adds 31 days to that first day, which always lands in the next month, takes that month's
      // 01, then steps back one day. For a 30-day month: 01 plus 31 days is day 02 of the next
      // month, which gives that month's 01 and then day 30.
      const std::string compact = dateTextToCompact(today);
      s.gAP = intValue(compact.substr(0, 6));
      s.gAPFrom = today.substr(0, 8) + "01";
      s.gAPTo = addDaysToDateText(addDaysToDateText(s.gAPFrom, 31).substr(0, 8) + "01", -1);
    }
    return true;
  }

  if (!found) {
    s.gErrorMsg = "Accounting Period NOT Defined for Date : " + today;
    return false;
  }
  std::string apActive = rs->text("APActive");
  const std::string apOpen = rs->text("APOpen");
  const int ap = static_cast<int>(rs->integer("AP"));
  // A period not yet open is opened in the database. That also makes it active, so the APActive
  // value already read from the row is replaced by "Y".
  if (apOpen != "Y") {
    if (!sli_Open_AccountingPeriod(ap)) {
      s.gErrorMsg = "Accounting Period for : " + today + " is NOT OPEN";
      s.gErrorCode = 1;
      return false;
    }
    apActive = "Y";
  }
  if (apActive != "Y") {
    s.gErrorCode = 1;
    s.gErrorMsg = "Accounting Period for : " + today + " is NOT ACTIVE";
    return false;
  }
  s.gAP = ap;
  s.gAPFrom = rs->text("FromDate");
  s.gAPTo = rs->text("ToDate");
  return true;
}

bool SysLogIn::sli_Open_AccountingPeriod(int xAP) {
  Session& s = ctx_.session;
  // A result of 0 from sld_GetPrevAP stops the opening with a message box.
  const int previous = sld_GetPrevAP(ctx_, xAP, 1);
  if (previous == 0) {
    ctx_.dialogs.errorBox("Accounting Periods NOT Defined for : " + std::to_string(previous) + " and After");
    return false;
  }
  // Both flags are set in one statement, queued with sfg_AddSQL and run by qrv_ExecSQL, whose
  // result is returned.
  sfg_AddSQL(s,
             std::string("UPDATE SYSAP SET ") + "[Apactive] = " + QuotedStr("Y") + "," + "[Apopen] = " +
                 QuotedStr("Y") + " WHERE CO = " + QuotedStr(s.gCO) + " AND AP = " + QuotedStr(std::to_string(xAP)),
             "NEW");
  return ctx_.gData.qrv_ExecSQL(1);
}

bool SysLogIn::sli_SharedBranches() {
  Session& s = ctx_.session;
  // Each of the six areas starts on the sign-in company and branch. A SysBRShare row replaces only
  // the branches, the companies stay gCO, and a missing row is not an error.
  s.gStkCO = s.gCrdCO = s.gDebCO = s.gGlgCO = s.gPurCO = s.gVIPCO = s.gCO;
  s.gStkBranch = s.gCrdBranch = s.gDebBranch = s.gGlgBranch = s.gPurBranch = s.gVIPBranch = s.gBranch;
  try {
    auto rs = ctx_.gData.query("SELECT * FROM SysBRShare WITH (NOLOCK) \n WHERE [CO] = " + QuotedStr(s.gCO) +
                               "\n AND [Branch] = " + QuotedStr(s.gBranch));
    if (rs->next()) {
      s.gStkBranch = rs->text("SHSTK");
      s.gCrdBranch = rs->text("SHCRD");
      s.gDebBranch = rs->text("SHDEB");
      s.gGlgBranch = rs->text("SHGLG");
      s.gPurBranch = rs->text("SHPUR");
      s.gVIPBranch = rs->text("SHVIP");
    }
    return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "500007", std::string("SQL Error on Table: SysBRShare\r") + e.what(), "SysLogIn",
                 "sli_SharedBranches");
    throw;
  }
}

void SysLogIn::sli_LoadQuorvelSettings() {
  Session& s = ctx_.session;
  s.gMainRefresh = false;
  // Parameters and access rights for the sign-in company and branch are loaded before any value()
  // read below.
  par_LoadParameters(ctx_, s.gCO, s.gBranch);
  acc_LoadAccess(ctx_, s.gCO, s.gBranch, s.gUserCode);
  auto value = [&](const char* family, int number) { return sfqrv_GetParam(s, family, number); };

  const std::string decimals = value("CO", 40);
  // Only a one-character value changes gCostDecimal: "2" gives 2, "10" is ignored, and a non-digit
  // gives 0.
  if (!isBlank(decimals) && decimals.size() < 2) s.gCostDecimal = intValue(decimals);
  s.gCCYActive = value("CO", 30);
  s.gCCY = trimText(value("CO", 32));
  // This description holds only until sli_LoadCCYDetails finds the currency and replaces it with
  // CCYName.
  s.gCCYDesc = trimText(value("CO", 29));
  for (int i = 0; i < 5; ++i) s.gCCYCode[i] = trimText(value("CO", 80 + i));
  sli_LoadCCYDetails();
  // The ledger defaults "N", 4 and 0 hold unless GLG parameters 28 to 30 are non-blank; a
  // non-numeric length becomes 0.
  s.gGLSubAcc = "N";
  s.gGLAccLen = 4;
  s.gGLSubAccLen = 0;
  if (!isBlank(value("GLG", 28))) s.gGLSubAcc = value("GLG", 28);
  if (!isBlank(value("GLG", 29))) s.gGLAccLen = intValue(value("GLG", 29));
  if (!isBlank(value("GLG", 30))) s.gGLSubAccLen = intValue(value("GLG", 30));
  if (!isBlank(value("CO", 69))) sli_LoadDefaultBank();
  if (!isBlank(s.gCCY)) sli_LoadCCYDetails();
  // With BRANCH parameter 149 set to "Y", the branch's details replace the company's, including
  // the bank fields just read from GLGBankMaster.
  if (value("BRANCH", 149) == "Y") {
    s.gCOName = s.gBRName;
    s.gCOBusAdd = s.gBRBusAdd;
    s.gCOPostAdd = s.gBRPostAdd;
    s.gCOPhone = s.gBRPhone;
    s.gCOFax = s.gBRFax;
    s.gCOEMail = s.gBREMail;
    s.gCOWebSite = s.gBRWebSite;
    s.gCORegNo = s.gBRRegNo;
    s.gCOVatNo = s.gBRVATNo;
    s.gCOBankName = s.gBRBankName;
    s.gCOBranchName = s.gBRBranchName;
    s.gCOBranchCode = s.gBRBranchCode;
    s.gCOAccNo = s.gBRAccNo;
    s.gCOAccName = s.gBRAccName;
  }
}

bool SysLogIn::sli_LoadCCYDetails() {
  Session& s = ctx_.session;
  try {
    auto rs = ctx_.gData.query("SELECT * FROM SysCurrencyMst WITH (NOLOCK) \n WHERE [CCYCode] = " + QuotedStr(s.gCCY));
    // No currency row gives false and leaves the session's currency fields unchanged.
    if (!rs->next()) return false;
    s.gCCYDesc = rs->text("CCYName");
    s.gCCYSymbol = rs->text("CCYSymbol");
    s.gCCYNumCode = static_cast<int>(rs->integer("CCYNumCode"));
    return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SysCurrencyMst :-\r") + e.what(),
                 ctx_.gData.unitName(), "sli_LoadCCYDetails");
    throw;
  }
}

void SysLogIn::sli_LoadDefaultBank() {
  Session& s = ctx_.session;
  try {
    auto rs = ctx_.gData.query("SELECT * FROM GLGBankMaster WITH (NOLOCK) \n WHERE [CO] = " + QuotedStr(s.gCO) +
                               "\n AND [BankCode] = " + QuotedStr(sfqrv_GetParam(s, "CO", 69)));
    // No bank row keeps the company's bank fields from SysCompany. A found row does not touch the
    // bank branch name or the account name.
    if (rs->next()) {
      s.gCOBankName = rs->text("BankName");
      s.gCOBranchCode = rs->text("BranchCode");
      s.gCOAccNo = rs->text("BankAccNo");
    }
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: GLGBankMaster :-\r") + e.what(),
                 ctx_.gData.unitName(), "sli_LoadDefaultBank");
    throw;
  }
}

void SysLogIn::sli_Load_Quorvel_Progs() {
  Session& s = ctx_.session;
  // Cleared first, so a repeated sign-in does not append to the previous list; names come in
  // PgmName order.
  s.gVisProgs.clear();
  try {
    auto rs = ctx_.cData.query("SELECT * FROM vcMainMenu WITH (NOLOCK) \nORDER BY [PgmName] ");
    while (rs->next()) s.gVisProgs.push_back(rs->text("DisplayName"));
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "500008", std::string("SQL Error on Table: vcMainMenu\r") + e.what(), "SysLogIn",
                 "sli_LoadVisProgs");
    throw;
  }
}

bool SysLogIn::sli_Process_Employee_Birthday_SMS() { return greetings_.start(postToUserThread); }

}  // namespace qrv
