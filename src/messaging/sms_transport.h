// Sending one SMS: the cell number check, the plain HTTP gateway, the SMS service client and the
// choice between them (parameter SYS 238).
#pragma once

#include <cstdint>
#include <functional>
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

// The route of a message and the parameters it travels with, read once (on the user's thread) so
// that the messages of a batch can then go out on another thread, whatever the session does since.
// Only the chosen route's parameters are read.
struct SmsRoute {
  bool service = false;    // the SMS service client (parameter SYS 238 "C"), else the HTTP gateway
  std::string senderName;  // SYS 99, the gateway's sender when a message has none
  std::string gatewayURL, gatewayUser, gatewayPassword;  // SYS 104-106
  std::string serviceURL, serviceUser, servicePassword;  // SYS 239-241 (a blank address: the public one)
};
enum class SmsRouteChoice { configured, gateway, service };
SmsRoute smsRoute(const AppContext& ctx, SmsRouteChoice choice = SmsRouteChoice::configured);

// How a send spends its waits. `events` runs just before and after each request (the user's thread
// lets its windows paint); `whileWaiting`, when set, is asked during a request and false ends it
// (a send on another thread sets it, and no `events`).
struct SmsWaiting {
  std::function<void()> events;
  std::function<bool()> whileWaiting;
};

// Sends sysc_BodyHeader to sysc_CellNo on the route. Needs nothing of the session, so it may run on
// any thread. False with the reason in sysc_ReturnMsg.
bool sysc_Deliver(const SmsRoute& route, const Clock& clock, SmsComms& c, const SmsWaiting& waiting);

// Sends sysc_BodyHeader to sysc_CellNo through the HTTP gateway (parameters SYS 99, 104-106).
bool sysc_SendSMS(AppContext& ctx, SmsComms& c);

// Sends the same through the SMS service client (parameters SYS 239-241).
bool sysc_SendMySMS(AppContext& ctx, SmsComms& c);

class TSysMyMobileAPI;

// Points a service client at the service of parameters SYS 239 (address; blank keeps the public
// one), 240 and 241 (user name and password) with the transport options.
void configureServiceClient(AppContext& ctx, const SmsTransportOptions& options, TSysMyMobileAPI& api);
void configureServiceClient(const SmsRoute& route, const SmsTransportOptions& options, const SmsWaiting& waiting,
                            TSysMyMobileAPI& api);

// The service when parameter SYS 238 is "C", else the gateway.
bool sysc_SendByConfiguredRoute(AppContext& ctx, SmsComms& c);

}  // namespace qrv
