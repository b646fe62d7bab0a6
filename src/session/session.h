// The process-wide values of the running program and its signed-in session. Members keep the names
// the rest of the suite knows them by. One Session lives in the application context; code receives
// it explicitly, so a test builds its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "session/access_list.h"
#include "session/parameter_list.h"

namespace qrv {

// One child window the main window has opened.
struct TOpenForm {
  std::string FormTitle;
  std::string FormName;  // window code ("TSH000", "TSH200")
  int FormNumber = 0;    // unique for the process; the child carries it as text in its hint
};

// An ordered list of SQL text lines that an executor runs as one batch.
using StatementBuffer = std::vector<std::string>;

struct Session {
  // Program identity.
  std::string gSuite = "QUORVEL";
  std::string gModCode = "TSH";
  std::string gEXEPath;   // program folder, with a trailing separator
  std::string gEXEName;   // program file name
  std::string gEXETitle;  // display title
  std::string gVersion = "0.0.0";
  std::string gSystemVersion;  // the version the register expects
  std::string gTempPath, gSQLPath, gLogPath, gPDFPath;

  // Machine identity.
  std::string gMACAddress, gPCName, gWindowsUser, gIPAddress;

  // Connection settings from the machine configuration file.
  std::string gCmnConnector = "SQLOLEDB.1", gCmnHost, gCmnUser, gCmnPswd, gCmnDBName, gCmnOnAzure = "N";
  std::string gLocConnector = "SQLOLEDB.1", gLocHost, gLocUser, gLocPswd, gLocDBName, gLocOnAzure = "N";
  std::string gTillDBName;
  // Schema level of the till database: the program's (set by the sign-in window) and the one recorded
  // for this computer in SYSTillControl (empty until read).
  std::string gTillDBVersion, gLocalDBVersion;
  std::string gSvrCatCode;
  std::string gBDActive = "N", gBDDeviceCode;
  std::string gSessionKEY = "Default";
  // ODBC driver for SQL Server connections (machine configuration, section ODBC, key Driver).
  std::string gODBCDriver = "FreeTDS";

  // Main database settings from the sign-in.
  int gDBaseRecID = 0;
  std::string gDBDisplayName, gDBConnector = "SQLOLEDB.1", gDBHost, gDBDBase, gDBUser, gDBPswd,
      gDBOnAzure = "N", gDBSPID;

  // User, company and branch.
  std::string gUserCode, gUserPswd, gUserName, gUserGroup;
  // The password an administrator gives a new user: typed at sign-in it forces a change, and it is
  // never accepted as a new password. A setting, not a constant, so that a site can change it.
  std::string gDefaultPassword = "WXN582";
  std::string gCO, gCOName;
  std::string gBranch, gBRName, gBRCategory, gBRStatusBarColor;
  std::string gCmbCO, gCmbBranch;
  std::string gStkBranch, gDebBranch;
  int gAP = 0;
  std::string gAPFrom, gAPTo;

  // Sign-in outcome and the values the sign-in loads (the suite's names; several are read only by
  // other programs of the suite).
  std::string gLoginResult = "0";  // "1" after a failed attempt
  int gErrorCode = 0;
  std::string gReportPath;
  std::string gDBDefCO, gDBDefBranch, gDBDefHQBranch;
  std::string gAllowViewCost, gAllowViewProfit, gProfitCalcCost, gAllowPswdExp;
  int gPswdExpDays = 0;
  std::string gUserLogInCode, gDefWH, gDefSalesRep, gDefAccount, gDefTillNo, gUserEMail, gUserCellNo;
  int gUserID = 0;
  std::string gSupervisor, gSuperCardNo, gAllowCash, gAllowCheques, gAllowCreditCards, gAllowVouchers,
      gAllowTransfers;
  std::array<std::string, 4> gAllowTenderTypes{}, gTenderType{}, gTenderForm{};
  double gLimitCash = 0, gLimitCreditCards = 0, gLimitVouchers = 0, gLimitTransfers = 0;
  std::array<double, 4> gLimitTenderType{};
  std::string gPswdDate, gUseSession, gDefaultPrinter;
  std::string gCOFTillNo, gCOFName;
  std::array<std::string, 4> gCOBusAdd{}, gCOPostAdd{};
  std::string gCOPhone, gCOFax, gCOEMail, gCORegNo, gCOVatNo, gCOWebSite, gCOBankName, gCOBranchName,
      gCOBranchCode, gCOAccNo, gCOAccName;
  std::array<std::string, 4> gBRBusAdd{}, gBRPostAdd{};
  std::string gBRPhone, gBREMail, gBRFax, gBRWebSite, gBRRegNo, gBRVATNo, gBROnline, gBRType, gBRTrading,
      gBRShortName, gBRBankName, gBRBranchName, gBRBranchCode, gBRAccNo, gBRAccName;
  std::string gStkCO, gCrdCO, gDebCO, gGlgCO, gPurCO, gVIPCO;
  std::string gCrdBranch, gGlgBranch, gPurBranch, gVIPBranch;
  bool gMainRefresh = false;
  int gCostDecimal = 0;
  std::string gCCYActive, gCCY, gCCYDesc, gCCYSymbol;
  std::array<std::string, 5> gCCYCode{};  // gCCYCode1 to gCCYCode5
  int gCCYNumCode = 0;
  std::string gGLSubAcc = "N";
  int gGLAccLen = 4, gGLSubAccLen = 0;

  // Sign-in values from the command line.
  std::string gCmdUserCode, gCmdPassword, gCmdDBRecID, gCmdCompany, gCmdBranch;

  // Exchange fields; index 0 is gSParam1.
  std::array<std::string, 15> gSParam{};
  std::array<std::int32_t, 12> gIParam{};
  std::array<double, 12> gDParam{};
  std::array<bool, 6> gBParam{};

  // Error texts.
  std::string gErrorMsg, gErrorComment, gErrorLogMsg;

  // Status bar message slots 1 to 6 (index 0 is slot 1).
  std::array<std::string, 6> gStatusType{};
  std::array<std::string, 6> gStatusMsg{};

  // Shared objects.
  StatementBuffer gSQL;   // buffer number 1
  StatementBuffer gSQL2;  // any other buffer number
  int gFormCount = 0;
  std::string gSTitle;
  std::vector<TOpenForm> gOpenForms;  // the open-form registry, in order of opening
  std::vector<std::string> gWinProcs;
  std::vector<std::string> gVisProgs;
  std::string gImageStream;

  // Parameters and VAT rates of the last load, with the company and branch it was for.
  ParameterList gParameters;
  std::vector<TVatRate> gVatRates;
  std::string par_CO, par_Branch;
  // Values by family and number for code that reads parameters by position; a load writes them
  // and never clears them.
  LegacyParamArray gParam_CO, gParam_Branch, gParam_CRD, gParam_STK, gParam_DEB, gParam_POS, gParam_PUR,
      gParam_REP, gParam_GSM, gParam_UTL, gParam_GLG, gParam_COF, gParam_SYS, gParam_TIL, gParam_VIP;

  // Access rules in force and report access levels of the last load.
  AccessRuleList gAccessRules;
  std::vector<TRepAccessRule> gRepAccessRules;
  // A second built-in user code that, like "SYSTEM", holds every "UTL" rule. Empty: none.
  std::string gUtilityUserCode;

  // The audit entry being prepared (one at a time): set between saud_InitAuditFields and
  // saud_Write_Audit.
  std::string saud_Branch, saud_ModCode, saud_FormCode, saud_Account, saud_StockCode, saud_LinkCode,
      saud_Description1, saud_FieldName, saud_FieldDesc, saud_OldText, saud_NewText;
  double saud_OldValue = 0, saud_NewValue = 0;
  std::string saud_ReturnSQL, saud_ReturnMsg;

  // The buffer an executor takes for a buffer number: 1 is gSQL, any other number gSQL2.
  StatementBuffer& buffer(int number) { return number == 1 ? gSQL : gSQL2; }
};

}  // namespace qrv
