// SMS requests of business events: the templates of a transaction type, their recipients (users,
// customer contacts, loyalty members), place-holder expansion and one-time PIN request rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/context.h"
#include "messaging/sms_transport.h"

namespace qrv {

// One request. The caller fills it after syssms_Init and calls syssms_SendSMS.
struct SmsRequest {
  std::string syssms_TxTp;     // transaction type; required
  std::string syssms_TxTpKey;  // key of the transaction, stored with a PIN request
  std::string syssms_MsgType;  // "O": the one-time-PIN templates; anything else: the others
  std::string syssms_Account;  // account, employee number, loyalty card or cell number
  std::string syssms_AccName;
  std::string syssms_TranDate;
  std::string syssms_User;
  std::string syssms_AddText;
  std::string syssms_DocNo, syssms_RefNo, syssms_Details;
  double syssms_Amount = 0, syssms_Balance = 0;
  std::int32_t syssms_OTP = 0;  // the PIN to send and record
  std::string syssms_TxtHeader, syssms_TxtTrailer;  // texts of the template row being processed
  std::string syssms_Message;                       // the expanded message being sent
  std::string syssms_ReturnMsg;                     // out: why the whole request failed

  // The send fields of the last message (its sysc_ReturnMsg tells why it failed) and the transport
  // options every message uses.
  SmsComms comms;
  // When set (after syssms_Init), each message is put here, its number and text in the send fields,
  // instead of being sent: the caller sends them later, off the user's thread (sysc_Deliver).
  std::vector<SmsComms>* outbox = nullptr;
};

// Empties the text fields (syssms_User becomes gUserCode; syssms_Message is kept) and zeroes the
// amounts and the PIN. The send fields and transport options are kept.
void syssms_Init(const Session& s, SmsRequest& r);

// Sends every template row of the transaction type to its recipients. False when there is no
// transaction type (reason in syssms_ReturnMsg), no template row, or a template or recipient query
// fails (shown in the error window); true otherwise, also when single messages were not delivered.
bool syssms_SendSMS(AppContext& ctx, SmsRequest& r);

// The template text with its place-holders replaced, then "&" written as "n" and "H" as "h".
std::string syssms_Make_Message(AppContext& ctx, const SmsRequest& r, const std::string& text);

// Records a PIN request for the cell number in SysTxanOTP; the result is the execution's.
bool syssms_Create_OTP_Request(AppContext& ctx, SmsRequest& r, const std::string& cellNo);

}  // namespace qrv
