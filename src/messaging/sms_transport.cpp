/*
 * Turns one filled SmsComms into a sent SMS. smsRoute reads the chosen route's SYS parameters
 * once. sysc_Deliver checks the cell number and then hands the message either to the HTTP gateway,
 * as a POST whose reply must carry a "status" of "1", or to the service client, which
 * authenticates and then sends. The context-taking wrappers build the route plus a waiting policy
 * that pumps the user's dialogs; smsTransportOptions supplies the timeout and CA file from the
 * machine configuration.
 */
#include "messaging/sms_transport.h"

#include <charconv>

#include "platform/machine_config.h"
#include "common/helpers.h"
#include "messaging/json_tag.h"
#include "messaging/mymobile_api.h"
#include "messaging/phone_number.h"
#include "platform/http.h"
#include "platform/ini.h"
#include "security/parameters.h"

namespace qrv {
namespace {

constexpr const char* kInvalidNumber = "CANNOT SEND SMS\rInvalid Cellphone Number Format";

// Every SMS setting comes from the "SYS" family.
std::string sysParam(const AppContext& ctx, int number) { return sfqrv_GetParam(ctx.session, "SYS", number); }

// The gateway's query. Values are URL-encoded so that a blank, "#" or "&" in a message or a
// password cannot end or add a field; the gateway decodes them back to the same values.
std::string gatewayQuery(const std::string& user, const std::string& password, const std::string& to,
                         const std::string& text, const std::string& from) {
  return "action=message_send&username=" + http::urlEncode(user) + "&password=" + http::urlEncode(password) +
         "&to=" + http::urlEncode(to) + "&text=" + http::urlEncode(text) + "&from=" + http::urlEncode(from);
}

}  // namespace

SmsTransportOptions smsTransportOptions(const std::string& systemRoot) {
  SmsTransportOptions o;
  const std::string path = machineConfigFile(systemRoot);
  // Without a machine configuration file both defaults stay: 30000 ms and no extra CA file.
  if (path.empty()) return o;
  IniFile ini = IniFile::load(path);
  o.caFile = ini.read("SMS", "CAFile");
  const std::string timeout = ini.read("SMS", "TimeOut");
  std::int32_t ms = 0;
  // The whole TimeOut text must parse as a positive integer: "15000" sets 15000 ms, while "15s"
  // (parsing stops early), "0", "-5" or a blank value all keep the default.
  auto [end, ec] = std::from_chars(timeout.data(), timeout.data() + timeout.size(), ms);
  if (ec == std::errc() && end == timeout.data() + timeout.size() && ms > 0) o.timeoutMs = ms;
  return o;
}

void sysc_InitCommsFelds(SmsComms& c) {
  // The assignment below resets every field, so the transport options are saved and put back;
  // options set once on a SmsComms survive every reset between messages.
  SmsTransportOptions keep = c.transport;
  c = SmsComms{};
  c.transport = keep;
}

SmsRoute smsRoute(const AppContext& ctx, SmsRouteChoice choice) {
  SmsRoute route;
  // The configured choice compares trimmed SYS 238, so " C " picks the service and any other value
  // the gateway; the explicit gateway and service choices ignore the parameter.
  route.service = choice == SmsRouteChoice::configured ? trimText(sysParam(ctx, 238)) == "C"
                                                       : choice == SmsRouteChoice::service;
  // Only the chosen route's fields are read and filled; the other route's fields stay empty.
  if (route.service) {
    route.serviceURL = trimText(sysParam(ctx, 239));
    route.serviceUser = sysParam(ctx, 240);
    route.servicePassword = sysParam(ctx, 241);
  } else {
    route.senderName = sysParam(ctx, 99);
    route.gatewayURL = sysParam(ctx, 104);
    route.gatewayUser = sysParam(ctx, 105);
    route.gatewayPassword = sysParam(ctx, 106);
  }
  return route;
}

namespace {

void runEvents(const SmsWaiting& waiting) {
  if (waiting.events) waiting.events();
}

bool sendThroughGateway(const SmsRoute& route, SmsComms& c, const SmsWaiting& waiting) {
  // A sender name already on the message wins; the parameter is used only when the message's name
  // is blank after trimming, and it is then written back into the message.
  if (trimText(c.sysc_Name).empty() && !trimText(route.senderName).empty()) c.sysc_Name = route.senderName;
  http::Request request;
  request.method = "POST";
  request.url = route.gatewayURL +
                gatewayQuery(route.gatewayUser, route.gatewayPassword, c.sysc_CellNo, c.sysc_BodyHeader, c.sysc_Name);
  request.timeoutMs = c.transport.timeoutMs;
  request.caFile = c.transport.caFile;
  request.whileWaiting = waiting.whileWaiting;

  // Events run on each side of the blocking request so the user's windows can repaint; when events
  // is empty these calls do nothing.
  runEvents(waiting);
  http::Client client;
  http::Result result = client.perform(request);
  runEvents(waiting);

  // No response at all, as on a connection, certificate or timeout failure, reports the HTTP
  // client's own error text.
  if (!result.ok) {
    c.sysc_ReturnMsg = "Error Sending Text Message\r" + result.error;
    return false;
  }
  if (result.response.status < 200 || result.response.status >= 300) {
    // Anything but a success status (a redirection too, as on the service route) is a failed
    // request, whatever its body says.
    c.sysc_ReturnMsg = "Error Sending Text Message\rHTTP " + std::to_string(result.response.status) + " " +
                       result.response.reason;
    return false;
  }
  const std::string& reply = result.response.body;
  // Only a "status" tag of exactly "1" means success; any other value, a missing tag included,
  // puts the reply's status, message and details into the reason.
  const std::string status = sj_Parse_Tag(reply, "status");
  if (status == "1") return true;
  c.sysc_ReturnMsg = "SMS Not Sent\r\rResponse Status = " + status + "\r" + "Message = " + sj_Parse_Tag(reply, "message") +
                     "\r" + "Detail = " + sj_Parse_Tag(reply, "details");
  return false;
}

bool sendThroughService(const SmsRoute& route, const Clock& clock, SmsComms& c, const SmsWaiting& waiting) {
  // Each send gets an id built from the clock's current reading.
  const std::string messageId = "single-id-" + sfg_GenerateDTReference(clock);
  TSysMyMobileAPI api(&clock);
  configureServiceClient(route, c.transport, waiting, api);
  // Authentication must succeed before the send is tried; either failure puts the client's last
  // error text into the reason.
  if (!api.Authenticate()) {
    c.sysc_ReturnMsg = "Authentication Failed:\r\n" + api.LastErrorMessage();
    return false;
  }
  if (!api.SendSingleMessage(c.sysc_CellNo, c.sysc_BodyHeader, messageId)) {
    c.sysc_ReturnMsg = "SMS Not Sent\r\n" + api.LastErrorMessage();
    return false;
  }
  return true;
}

SmsWaiting userThreadWaiting(AppContext& ctx) {
  // Captures ctx by reference, so the result must not outlive it; with no whileWaiting, a request
  // on the user's thread ends only by reply or timeout.
  return {[&ctx] { ctx.dialogs.processEvents(); }, {}};
}

}  // namespace

bool sysc_Deliver(const SmsRoute& route, const Clock& clock, SmsComms& c, const SmsWaiting& waiting) {
  // The number is checked before either route, so an invalid number never reaches the network.
  if (!sysc_ValidatePhoneNumber(c.sysc_CellNo)) {
    c.sysc_ReturnMsg = kInvalidNumber;
    return false;
  }
  return route.service ? sendThroughService(route, clock, c, waiting) : sendThroughGateway(route, c, waiting);
}

bool sysc_SendSMS(AppContext& ctx, SmsComms& c) {
  // Always the gateway, whatever SYS 238 holds.
  return sysc_Deliver(smsRoute(ctx, SmsRouteChoice::gateway), ctx.clock, c, userThreadWaiting(ctx));
}

void configureServiceClient(const SmsRoute& route, const SmsTransportOptions& options, const SmsWaiting& waiting,
                            TSysMyMobileAPI& api) {
  // A blank address leaves the client's own base address in place.
  if (!route.serviceURL.empty()) api.SetBaseURL(route.serviceURL);
  api.SetUsername(route.serviceUser);
  api.SetPassword(route.servicePassword);
  api.SetReponseTimeOut(options.timeoutMs);
  api.SetCAFile(options.caFile);
  api.SetLogMessages(options.serviceLog);
  api.SetProcessEvents(waiting.events);
  api.SetWhileWaiting(waiting.whileWaiting);
}

void configureServiceClient(AppContext& ctx, const SmsTransportOptions& options, TSysMyMobileAPI& api) {
  configureServiceClient(smsRoute(ctx, SmsRouteChoice::service), options, userThreadWaiting(ctx), api);
}

bool sysc_SendMySMS(AppContext& ctx, SmsComms& c) {
  return sysc_Deliver(smsRoute(ctx, SmsRouteChoice::service), ctx.clock, c, userThreadWaiting(ctx));
}

bool sysc_SendByConfiguredRoute(AppContext& ctx, SmsComms& c) {
  return sysc_Deliver(smsRoute(ctx), ctx.clock, c, userThreadWaiting(ctx));
}

}  // namespace qrv
