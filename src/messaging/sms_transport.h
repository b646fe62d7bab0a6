// Sending one SMS: the cell number check, the plain HTTP gateway, the SMS service client and the
// choice between them (parameter SYS 238).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/context.h"

namespace qrv {

// How messages travel; not part of the send fields, so a reset keeps it.
struct SmsTransportOptions {
  // Trusted besides the system's authorities, for a gateway or service with a private certificate.
  std::string caFile;
  // Bound on each request to the gateway or the service.
  std::int32_t timeoutMs = 30000;
  // Receives the service client's log lines when set (not owned).
  std::vector<std::string>* serviceLog = nullptr;
};

// The machine configuration file's section [SMS]: CAFile= and TimeOut= (milliseconds). Missing
// values keep the defaults.
SmsTransportOptions smsTransportOptions(const std::string& systemRoot);

// The send fields of one message.
struct SmsComms {
  std::string sysc_TxTp, sysc_Account, sysc_AccountDB;
  std::string sysc_Name;  // sender name
  std::string sysc_Email;
  std::string sysc_CellNo;      // recipient number
  std::string sysc_Subject;
  std::string sysc_BodyHeader;  // message text
  std::string sysc_BodyTrailer, sysc_BodyDetails, sysc_Attachment, sysc_From;
  std::string sysc_ReturnMsg;  // out: why the send failed

  SmsTransportOptions transport;
};

// Empties every send field; the transport options stay.
void sysc_InitCommsFelds(SmsComms& c);

// Sends sysc_BodyHeader to sysc_CellNo through the HTTP gateway (parameters SYS 99, 104-106).
bool sysc_SendSMS(AppContext& ctx, SmsComms& c);

// Sends the same through the SMS service client (parameters SYS 239-241).
bool sysc_SendMySMS(AppContext& ctx, SmsComms& c);

class TSysMyMobileAPI;

// Points a service client at the service of parameters SYS 239 (address; blank keeps the public
// one), 240 and 241 (user name and password) with the transport options.
void configureServiceClient(AppContext& ctx, const SmsTransportOptions& options, TSysMyMobileAPI& api);

// The service when parameter SYS 238 is "C", else the gateway.
bool sysc_SendByConfiguredRoute(AppContext& ctx, SmsComms& c);

}  // namespace qrv
