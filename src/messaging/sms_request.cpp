#include "messaging/sms_request.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "common/helpers.h"
#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"

namespace qrv {
namespace {

constexpr const char* kUnit = "SysSMS";

// A template row as read.
struct Template {
  std::string header, trailer, msgType;
};

// A recipient row: the cell number and whatever else the query gave (unused beyond the number).
using Numbers = std::vector<std::string>;

// Replaces every occurrence of `from`, left to right, continuing after each inserted value.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// Rounds a decimal text such as "-12.345000" to two decimals, half away from zero, on its digits
// (so 12.345 gives 12.35 although the nearest double lies below it).
std::string roundDecimalText(std::string text) {
  size_t dot = text.find('.');
  if (dot == std::string::npos) return text + ".00";
  while (text.size() < dot + 3) text += '0';
  const bool up = text.size() > dot + 3 && text[dot + 3] >= '5';
  text.resize(dot + 3);
  if (up) {
    int i = static_cast<int>(text.size()) - 1;
    for (; i >= 0; --i) {
      if (text[i] == '.') continue;
      if (text[i] == '-') break;
      if (text[i] != '9') {
        ++text[i];
        break;
      }
      text[i] = '0';
    }
    if (i < 0 || text[i] == '-') text.insert(static_cast<size_t>(i + 1), "1");
  }
  if (text.find_first_not_of("-0.") == std::string::npos) text = "0.00";
  return text;
}

// Fixed-point with 2 decimals after rounding to 8 significant digits; beyond 8 integer digits the
// scientific form takes over.
std::string formatAmount(double value) {
  char buf[64];
  if (!std::isfinite(value)) return "0.00";
  const int intDigits = value == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
  if (intDigits > 8) {
    std::snprintf(buf, sizeof buf, "%.7E", value);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 8 - intDigits), value);
  return roundDecimalText(buf);
}

void showReadError(AppContext& ctx, const std::string& table, const std::string& message, const std::string& routine) {
  sfg_ErrorDlg(ctx, "999999", "SQL Error on Table: " + table + " :-\r" + message, kUnit, routine);
}

// Runs a recipient query and collects one column of every row. A failure is shown with the table
// and routine names and gives false.
bool readNumbers(AppContext& ctx, const std::string& statement, const std::function<std::string(sql::ResultSet&)>& pick,
                 const std::string& table, const std::string& routine, Numbers& out) {
  try {
    auto rs = ctx.gData.query(statement);
    while (rs->next()) out.push_back(pick(*rs));
    return true;
  } catch (const sql::SqlError& e) {
    showReadError(ctx, table, e.what(), routine);
    return false;
  }
}

// One message to one number through the route the parameters choose (or into the request's
// outbox). The outcome stays in the send fields and is not passed on.
void sendOne(AppContext& ctx, SmsRequest& r, const std::string& cellNo) {
  sysc_InitCommsFelds(r.comms);
  r.comms.sysc_CellNo = cellNo;
  r.comms.sysc_BodyHeader = r.syssms_Message;
  if (r.outbox)
    r.outbox->push_back(r.comms);
  else
    sysc_SendByConfiguredRoute(ctx, r.comms);
}

bool wantsPin(const SmsRequest& r) { return trimText(r.syssms_MsgType) == "O"; }
bool isLoyaltyType(const SmsRequest& r) { return r.syssms_TxTp.rfind("VIP", 0) == 0; }

bool readTemplates(AppContext& ctx, const SmsRequest& r, std::vector<Template>& out) {
  const Session& s = ctx.session;
  std::string statement = "SELECT * FROM SysTxanSMS WITH (NOLOCK) " + std::string(" WHERE [CO] = ") + QuotedStr(s.gCO) +
                    " AND [Branch] = " + QuotedStr(s.gBranch) + " AND [TxTp] = " + QuotedStr(r.syssms_TxTp);
  if (wantsPin(r))
    statement += " AND [MsgType] IN (" + QuotedStr("O") + "," + QuotedStr("N") + ")";
  else
    statement += " AND [MsgType] <> " + QuotedStr("O");
  try {
    auto rs = ctx.gData.query(statement);
    while (rs->next()) out.push_back({rs->text("TxtHeader"), rs->text("TxtTrailer"), rs->text("MsgType")});
    return true;
  } catch (const sql::SqlError& e) {
    showReadError(ctx, "SysTxanSMS", e.what(), "syssms_GetTxTp");
    return false;
  }
}

// Subscribed users of the transaction type and message type "U" or "O".
bool sendToUsers(AppContext& ctx, SmsRequest& r, const std::string& msgType) {
  const Session& s = ctx.session;
  const std::string statement = "SELECT T0.*, T1.[CellNo] " + std::string(" FROM SysUserSMS T0 WITH (NOLOCK) ") +
                          " INNER JOIN SysUser T1 WITH (NOLOCK) " + " ON T0.[UserCode] = T1.[UserCode] " +
                          " WHERE T0.[CO] = " + QuotedStr(s.gCO) + " AND T0.[Branch] = " + QuotedStr(s.gBranch) +
                          " AND T0.[TxTp] = " + QuotedStr(r.syssms_TxTp) + " AND T0.[MsgType] = " + QuotedStr(msgType) +
                          " AND T1.[CellNo] <> " + QuotedStr("");
  Numbers numbers;
  // The user's number is the last column: the subscription row may carry a CellNo of its own.
  auto pick = [](sql::ResultSet& rs) { return rs.text(rs.columnCount() - 1); };
  if (!readNumbers(ctx, statement, pick, "SysUserSMS", "syssms_GetUsers", numbers)) return false;
  for (const auto& cellNo : numbers) {
    if (trimText(cellNo).empty()) continue;
    if (wantsPin(r)) syssms_Create_OTP_Request(ctx, r, cellNo);
    sendOne(ctx, r, cellNo);
  }
  return true;
}

// The customer's contacts that take transaction messages.
bool sendToContacts(AppContext& ctx, SmsRequest& r) {
  const Session& s = ctx.session;
  const std::string statement = "SELECT Account, Title, Name, Surname, CellPhone, Status " +
                          std::string(" FROM DEBContacts WITH (NOLOCK) ") + " WHERE CO = " + QuotedStr(s.gCO) +
                          " AND Branch = " + QuotedStr(s.gDebBranch) + " AND Account = " + QuotedStr(r.syssms_Account) +
                          " AND SMSTxans = " + QuotedStr("Y") + " ORDER BY PrtySeq ";
  Numbers numbers;
  auto pick = [](sql::ResultSet& rs) { return rs.text("CellPhone"); };
  if (!readNumbers(ctx, statement, pick, "DEBContacts", "sysc_SendSMS_By_TxTp", numbers)) return false;
  for (const auto& cellNo : numbers)
    if (!trimText(cellNo).empty()) sendOne(ctx, r, cellNo);
  return true;
}

// The customer's contacts that take PINs.
bool sendToPinContacts(AppContext& ctx, SmsRequest& r) {
  const Session& s = ctx.session;
  const std::string statement = "SELECT [Account], [Title], [Name], [Surname], [CellPhone], [Status] " +
                          std::string(" FROM DEBContacts WITH (NOLOCK) ") + " WHERE [CO] = " + QuotedStr(s.gCO) +
                          " AND [Branch] = " + QuotedStr(s.gDebBranch) + " AND [Account] = " +
                          QuotedStr(r.syssms_Account) + " AND [SMSOTP] = " + QuotedStr("Y") + " ORDER BY [PrtySeq] ";
  Numbers numbers;
  auto pick = [](sql::ResultSet& rs) { return rs.text("CellPhone"); };
  if (!readNumbers(ctx, statement, pick, "DEBContacts", "sysc_SendSMS_By_TxTp", numbers)) return false;
  for (const auto& cellNo : numbers) {
    if (wantsPin(r)) syssms_Create_OTP_Request(ctx, r, cellNo);
    sendOne(ctx, r, cellNo);
  }
  return true;
}

// The loyalty member whose card or cell number is the request's account: only the first found.
bool sendToLoyaltyMember(AppContext& ctx, SmsRequest& r, bool pinPath) {
  const std::string head = pinPath ? "SELECT [Name], [CellNo] FROM POSVIPMembers WITH (NOLOCK)"
                                   : "SELECT [Name], [CellNo] " + std::string(" FROM POSVIPMembers WITH (NOLOCK) ");
  const std::string statement = head + " WHERE [VIPCardNo] = " + QuotedStr(r.syssms_Account) + " OR [CellNo] = " +
                          QuotedStr(r.syssms_Account);
  Numbers numbers;
  auto pick = [](sql::ResultSet& rs) { return rs.text("CellNo"); };
  const char* routine = pinPath ? "syssms_Process_VIPMember_OTP" : "syssms_Process_VIPMember_SMS";
  if (!readNumbers(ctx, statement, pick, "POSVIPMembers", routine, numbers)) return false;
  if (numbers.empty()) return true;
  syssms_Create_OTP_Request(ctx, r, numbers.front());
  sendOne(ctx, r, numbers.front());
  return true;
}

}  // namespace

void syssms_Init(const Session& s, SmsRequest& r) {
  std::string message = r.syssms_Message;
  SmsComms comms = r.comms;
  r = SmsRequest{};
  r.syssms_User = s.gUserCode;
  r.syssms_Message = message;
  r.comms = comms;
}

std::string syssms_Make_Message(AppContext& ctx, const SmsRequest& r, const std::string& text) {
  std::string out = text;
  auto put = [&out](const std::string& holder, const std::string& value) {
    if (out.find(holder) != std::string::npos) replaceAll(out, holder, " " + value + " ");
  };
  put("@Account#", r.syssms_Account);
  put("@AccName#", r.syssms_AccName);
  put("@Amount#", trimText(formatAmount(r.syssms_Amount)));
  put("@TranDate#", r.syssms_TranDate);
  // The server's date is asked only when the text needs it.
  if (out.find("@CurrDate#") != std::string::npos) put("@CurrDate#", sfg_Date(ctx, 0));
  if (out.find("@CurrDateTime#") != std::string::npos)
    put("@CurrDateTime#", sfg_Date(ctx, 0) + " " + sfg_Time(ctx.clock));
  put("@User#", r.syssms_User);
  put("@RefNo#", trimText(r.syssms_RefNo));
  put("@DocNo#", trimText(r.syssms_DocNo));
  put("@Details#", trimText(r.syssms_Details));
  put("@Balance#", trimText(formatAmount(r.syssms_Balance)));
  put("@OTP#", std::to_string(r.syssms_OTP));
  replaceAll(out, "&", "n");
  replaceAll(out, "H", "h");
  return out;
}

bool syssms_Create_OTP_Request(AppContext& ctx, SmsRequest& r, const std::string& cellNo) {
  Session& s = ctx.session;
  const std::string date = sfg_Date(ctx, 0);
  // Byte for byte as the suite's other programs write a PIN request: keep the spacing.
  const std::string statement =
      "INSERT INTO SysTxanOTP ( " + std::string("[CO], [Branch], [TxTp], [TxTpKey], [Status], [OTP], [CellNo], [ReqDate], [ReqTime],  ") +
      "[ReqUser], [ReqMacID], [UpdDate], [UpdTime], [DocNo], [SMSMessage]   " + " ) VALUES ( " + QuotedStr(s.gCO) + "," +
      QuotedStr(s.gBranch) + "," + QuotedStr(r.syssms_TxTp) + "," + QuotedStr(r.syssms_TxTpKey) + "," + QuotedStr("0") +
      "," + QuotedStr(std::to_string(r.syssms_OTP)) + "," + QuotedStr(cellNo) + "," + QuotedStr(date) + "," +
      QuotedStr(sfg_Time(ctx.clock)) + "," + QuotedStr(s.gUserCode) + "," + QuotedStr(s.gPCName) + "," + QuotedStr("") +
      "," + QuotedStr("") + "," + QuotedStr("") + "," + QuotedStr(r.syssms_Message) + ")";
  sfg_AddSQL(s, statement, "NEW");
  return ctx.gData.qrv_ExecSQL(1);
}

bool syssms_SendSMS(AppContext& ctx, SmsRequest& r) {
  r.syssms_ReturnMsg.clear();
  if (trimText(r.syssms_TxTp).empty()) {
    r.syssms_ReturnMsg = "No Transaction Type";
    return false;
  }
  std::vector<Template> templates;
  if (!readTemplates(ctx, r, templates) || templates.empty()) return false;

  for (const Template& t : templates) {
    r.syssms_TxtHeader = t.header;
    r.syssms_TxtTrailer = t.trailer;
    const std::string type = trimText(t.msgType);
    // A row without trailer text ends its message in the blank.
    r.syssms_Message = trimText(syssms_Make_Message(ctx, r, r.syssms_TxtHeader)) + " ";
    if (!trimText(r.syssms_TxtTrailer).empty())
      r.syssms_Message += trimText(syssms_Make_Message(ctx, r, r.syssms_TxtTrailer));
    if (trimText(r.syssms_Message).empty()) continue;

    bool ok = true;
    if (type == "O" || type == "U")
      ok = sendToUsers(ctx, r, type);
    else if (type == "C")
      ok = isLoyaltyType(r) ? sendToLoyaltyMember(ctx, r, false) : sendToContacts(ctx, r);
    else if (type == "N")
      ok = isLoyaltyType(r) ? sendToLoyaltyMember(ctx, r, true) : sendToPinContacts(ctx, r);
    if (!ok) return false;
  }
  return true;
}

}  // namespace qrv
