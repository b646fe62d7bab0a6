/*
 * Implements the SMS service client. Each public call builds an http::Request in SetupRequest,
 * sends it through Send, then reads the status and JSON body, recording any failure through Fail
 * instead of throwing. Authenticate must succeed first: SetupRequest refuses every other call
 * until zIsAuthenticated is set and zAPIKey is non-empty, and the key then becomes the Basic user
 * name with an empty password. Each step is logged through WriteLog, which also runs
 * zProcessEvents, and the password and the returned token are masked before they reach the log.
 * DoRequest is the shared path for the key check, the balance and message posts.
 */
#include "messaging/mymobile_api.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "common/helpers.h"

namespace qrv {
namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

constexpr const char* kUserAgent = "qrvTSH-TSysMyMobileAPI/1.0";
constexpr const char* kMask = "********";
constexpr const char* kNotAuthenticated = "Not authenticated. Please call Authenticate first.";

// JSON as the service expects it: ASCII only, everything else as \u escapes. Text that is not valid
// UTF-8 is sent with replacement characters rather than failing the request.
std::string dumpAscii(const ordered_json& j) { return j.dump(-1, ' ', true, json::error_handler_t::replace); }

// Writing a parsed reply back out recurses once per nesting level; a reply nested deeper than this
// is no answer of the service and is not written out, so it cannot exhaust the stack.
constexpr int kMaxShownDepth = 256;

// A reply of the login carries the API key in "token"; the log shows it masked.
std::string maskToken(const std::string& body) {
  // Records the deepest nesting level the parser callback reports, so the depth test below runs
  // before any recursive dump; returning true keeps every value.
  int deepest = 0;
  auto track = [&deepest](int depth, json::parse_event_t, json&) {
    deepest = std::max(deepest, depth);
    return true;
  };
  // With exceptions off, a body that is not JSON gives a discarded value, which is no object, so
  // that body is logged unchanged.
  json j = json::parse(body, track, false);
  if (!j.is_object() || !j.contains("token")) return body;
  if (deepest > kMaxShownDepth) return "(reply with a key, nested too deeply to show)";
  // Only the top-level token is replaced; the rest of the reply is written back as parsed.
  j["token"] = kMask;
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

TSysMyMobileAPI::TSysMyMobileAPI(const Clock* clock) : zHTTPClient(std::make_unique<http::Client>()) {
  // Without a supplied clock, one is made and owned in zOwnClock, so zClock is set in both cases.
  if (!clock) {
    zOwnClock = makeSystemClock();
    clock = zOwnClock.get();
  }
  zClock = clock;
}

TSysMyMobileAPI::~TSysMyMobileAPI() = default;

void TSysMyMobileAPI::SetBaseURL(const std::string& url) {
  zBaseURL = url;
  // The trailing slash lets SetupRequest append endpoints such as "v3/balance" directly; an empty
  // address becomes "/".
  if (zBaseURL.empty() || zBaseURL.back() != '/') zBaseURL += '/';
}

void TSysMyMobileAPI::WriteLog(const std::string& text, TLogMessageType type, TLogDirection direction) {
  if (zLogMessages) {
    const char* typeMark = type == TLogMessageType::lmtWarning ? "? " : type == TLogMessageType::lmtError ? "! " : " ";
    const char* dirMark = direction == TLogDirection::ldIn ? "<- " : direction == TLogDirection::ldOut ? "-> " : " ";
    // The clock is read only when a line is logged, so each line carries its own moment.
    LocalTime t = zClock->now();
    // The last five characters of the date yyyy/mm/dd: mm/dd.
    std::string stamp = twoDigits(t.month) + "/" + twoDigits(t.day) + "-" + twoDigits(t.hour) + ":" +
                        twoDigits(t.minute) + ":" + twoDigits(t.second);
    zLogMessages->push_back(std::string(typeMark) + dirMark + "[" + stamp + "]  " + text);
  }
  // Events are run even when logging is off, so the caller's window still responds between steps.
  if (zProcessEvents) zProcessEvents();
}

void TSysMyMobileAPI::Fail(const std::string& message, TLogMessageType type) {
  // Only the latest failure text is kept; the public calls clear it when they start.
  zLastErrorMessage = message;
  WriteLog(message, type, TLogDirection::ldNone);
}

bool TSysMyMobileAPI::SetupRequest(const std::string& method, const std::string& endpoint, bool login,
                                   http::Request& request, std::string& reason) {
  // Resetting the request drops any body or settings left from an earlier use of the same object,
  // and zSSLHandler is worked out again for each request.
  request = http::Request{};
  zSSLHandler = false;
  request.method = method;
  request.url = zBaseURL + endpoint;
  WriteLog("Setting up request for " + request.url, TLogMessageType::lmtInformation, TLogDirection::ldNone);
  // The scheme is taken from the base address, since the endpoint only extends it.
  if (http::isHttpsUrl(zBaseURL)) {
    zSSLHandler = true;
    request.tls12Only = true;
    request.caFile = zCAFile;
    WriteLog("Using TLS 1.2 with certificate verification", TLogMessageType::lmtInformation, TLogDirection::ldNone);
  } else {
    WriteLog("Using plain HTTP", TLogMessageType::lmtInformation, TLogDirection::ldNone);
  }
  if (login) {
    // The login sends the credentials as Basic authentication here, and Authenticate also puts
    // them in the JSON body.
    request.basicAuth = http::BasicAuth{zUsername, zPassword};
    WriteLog("Basic authentication with the account's user name and password", TLogMessageType::lmtInformation,
             TLogDirection::ldNone);
  } else {
    // A cleared or empty key fails here, before any network traffic.
    if (!zIsAuthenticated || zAPIKey.empty()) {
      reason = kNotAuthenticated;
      return false;
    }
    request.basicAuth = http::BasicAuth{zAPIKey, ""};
    WriteLog("Basic authentication with the API key", TLogMessageType::lmtInformation, TLogDirection::ldNone);
  }
  request.headers = {{"Accept", "application/json"},
                     {"Content-Type", "application/json; charset=utf-8"},
                     {"Connection", "keep-alive"}};
  request.userAgent = kUserAgent;
  // Timeout and waiting callback are copied into each request, so a setter call takes effect on
  // the next request.
  request.timeoutMs = zReponseTimeOut;
  request.whileWaiting = zWhileWaiting;
  return true;
}

TSysMyMobileAPI::Exchange TSysMyMobileAPI::Send(const http::Request& request, const std::string& loggedBody,
                                                bool login) {
  WriteLog(request.method + " " + request.url, TLogMessageType::lmtInformation, TLogDirection::ldOut);
  std::string headers;
  for (const auto& h : request.headers) headers += h.name + ": " + h.value + "; ";
  // The Authorization value is logged as the mask; the real header value is not written into this
  // line.
  headers += std::string("User-Agent: ") + kUserAgent + "; Authorization: Basic " + kMask;
  WriteLog("Headers: " + headers, TLogMessageType::lmtInformation, TLogDirection::ldOut);
  if (!loggedBody.empty()) WriteLog("Payload: " + loggedBody, TLogMessageType::lmtInformation, TLogDirection::ldOut);

  Exchange e;
  http::Result r = zHTTPClient->perform(request);
  if (!r.ok) {
    // A transport failure leaves replied false and status 0, and callers return without storing a
    // response.
    Fail("libcurl: " + r.error);
    return e;
  }
  e.status = r.response.status;
  e.reason = r.response.reason;
  e.body = std::move(r.response.body);
  // Only login replies go through maskToken, because they are the ones carrying a key.
  const std::string shown = login ? maskToken(e.body) : e.body;
  WriteLog("Status: " + std::to_string(e.status) + " " + e.reason, TLogMessageType::lmtInformation,
           TLogDirection::ldIn);
  WriteLog("Body: " + shown, TLogMessageType::lmtInformation, TLogDirection::ldIn);
  // Statuses of 400 and above fail here, so callers see only replies below 400 and apply their own
  // status test to those.
  if (e.status >= 400) {
    // An error status is a protocol error: the reply is kept, the request fails.
    zLastResponse = e.body;
    Fail("HTTP Protocol Error: " + std::to_string(e.status) + ". Server Response: " + shown);
    return e;
  }
  e.replied = true;
  return e;
}

std::string TSysMyMobileAPI::HttpErrorText(const Exchange& e, const std::string& shownBody) const {
  return "HTTP Error: " + std::to_string(e.status) + " - " + e.reason + ". Server Response: " + shownBody;
}

bool TSysMyMobileAPI::Authenticate() {
  // State is cleared first, so a failed login leaves the object unauthenticated even after an
  // earlier success.
  zIsAuthenticated = false;
  zAPIKey.clear();
  zLastResponse.clear();
  zLastErrorMessage.clear();
  try {
    http::Request request;
    std::string reason;
    if (!SetupRequest("POST", "Authentication", true, request, reason)) {
      Fail("Failed during request setup: " + reason);
      return false;
    }
    ordered_json credentials = {{"username", zUsername}, {"password", zPassword}};
    request.body = dumpAscii(credentials);
    // The request body is written out before the password is masked; the masked copy is only for
    // the log.
    credentials["password"] = kMask;
    Exchange e = Send(request, dumpAscii(credentials), true);
    if (!e.replied) return false;
    // Any status from 201 to 399 also fails the login; the error text masks a token if the body
    // carries one.
    if (e.status != 200) {
      zLastResponse = e.body;
      Fail(HttpErrorText(e, maskToken(e.body)));
      return false;
    }
    zLastResponse = e.body;
    json reply = json::parse(e.body, nullptr, false);
    if (!reply.is_object()) {
      Fail("Failed to parse JSON response from server.");
      return false;
    }
    std::string token;
    // A numeric token is also accepted and taken as its digits.
    if (!TryGetValue(reply, "token", "", token)) {
      Fail("Failed to parse \"token\" from JSON response.");
      return false;
    }
    if (token.empty()) {
      Fail("Authentication successful, but no API key was returned.");
      return false;
    }
    zAPIKey = token;
    zIsAuthenticated = true;
    WriteLog("Authenticated", TLogMessageType::lmtInformation, TLogDirection::ldNone);
    return true;
  } catch (const std::exception& ex) {
    Fail(std::string("Request failed. General Exception: ") + ex.what());
    return false;
  }
}

bool TSysMyMobileAPI::DoRequest(const std::string& method, const std::string& endpoint, std::string& responseBody,
                                const std::string* requestBody) {
  zLastResponse.clear();
  zLastErrorMessage.clear();
  try {
    http::Request request;
    std::string reason;
    if (!SetupRequest(method, endpoint, false, request, reason)) {
      Fail("Failed during request setup: " + reason);
      return false;
    }
    // The method is checked after setup, so a call without a key reports the missing key first.
    if (method != "GET" && method != "POST") {
      Fail("Unsupported HTTP method: " + method);
      return false;
    }
    if (requestBody) request.body = *requestBody;
    // The logged payload is the body as sent, so message content appears in the log.
    Exchange e = Send(request, requestBody ? *requestBody : std::string(), false);
    if (!e.replied) return false;
    zLastResponse = e.body;
    // 202 is accepted alongside 200; any other status below 400 fails here, with the reply kept in
    // zLastResponse.
    if (e.status != 200 && e.status != 202) {
      Fail(HttpErrorText(e, e.body));
      return false;
    }
    responseBody = e.body;
    return true;
  } catch (const std::exception& ex) {
    Fail(std::string("Request failed. General Exception: ") + ex.what());
    return false;
  }
}

bool TSysMyMobileAPI::CheckAPIKeyValid() {
  // Reset first, so any failure leaves LastAuthCheck false.
  zLastAuthCheck = false;
  std::string body;
  if (!DoRequest("GET", "Authentication", body, nullptr)) return false;
  json reply = json::parse(body, nullptr, false);
  if (!reply.is_object()) {
    Fail("Failed to parse JSON response for CheckAPIKeyValid.");
    return false;
  }
  bool authenticated = false;
  // A missing or non-Boolean member counts as not authenticated.
  TryGetValue(reply, "authenticated", false, authenticated);
  zLastAuthCheck = authenticated;
  if (!authenticated) Fail("Authentication check returned false.");
  return authenticated;
}

bool TSysMyMobileAPI::GetBalance() {
  // Reset first, so a failure or an unusable value leaves LastBalance at 0.
  zLastBalance = 0;
  std::string body;
  if (!DoRequest("GET", "v3/balance", body, nullptr)) return false;
  json reply = json::parse(body, nullptr, false);
  if (!reply.is_object()) {
    Fail("Failed to parse JSON response for GetBalance.");
    return false;
  }
  auto it = reply.find("balance");
  if (it == reply.end()) {
    Fail("Balance field not found in response.");
    return false;
  }
  // A balance is a finite decimal number; any other value (a text that is no number, "nan", "inf",
  // a number too large for a double) leaves it at 0.
  if (it->is_number()) {
    const double value = it->get<double>();
    // isfinite rejects an infinite or NaN result of the conversion.
    if (std::isfinite(value)) zLastBalance = value;
  } else if (it->is_string()) {
    std::string text = trimText(it->get<std::string>());
    double value = 0;
    // " 12.50 " trims to "12.50" and gives 12.5; for "12abc" parsing stops early, end falls short
    // of the text, and the balance stays 0.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(value))
      zLastBalance = value;
  }
  // A balance that is present but unusable still returns true, with LastBalance at 0.
  return true;
}

std::string TSysMyMobileAPI::SendRequestBody(const std::vector<const TMyMobileMessage*>& messages) const {
  ordered_json list = ordered_json::array();
  for (const TMyMobileMessage* m : messages) {
    // Destination and content are always sent; messageId only when it is non-empty.
    ordered_json item = {{"destination", m->zTo}, {"content", m->zBody}};
    if (!m->zMessageId.empty()) item["messageId"] = m->zMessageId;
    list.push_back(std::move(item));
  }
  // Gives {"messages":[{"destination":...,"content":...}]} with keys in insertion order and
  // non-ASCII text escaped.
  return dumpAscii(ordered_json{{"messages", std::move(list)}});
}

bool TSysMyMobileAPI::PostMessages(const std::vector<const TMyMobileMessage*>& messages) {
  std::string body = SendRequestBody(messages);
  std::string reply;
  return DoRequest("POST", "v3/bulkmessages", reply, &body);
}

bool TSysMyMobileAPI::SendSingleMessage(const std::string& destination, const std::string& body,
                                        const std::string& messageId) {
  // The message lives on the stack, and PostMessages writes it into the body before this call
  // returns.
  TMyMobileMessage message(destination, messageId, body);
  return PostMessages({&message});
}

bool TSysMyMobileAPI::SendBulkMessages() {
  if (zBulkMessages.empty()) {
    // An empty list is logged as a warning rather than an error, and no request is sent.
    Fail("No messages in BulkMessages list to send.", TLogMessageType::lmtWarning);
    return false;
  }
  std::vector<const TMyMobileMessage*> messages;
  // The pointers are used only during this call; the list itself is left as it is.
  for (const auto& m : zBulkMessages) messages.push_back(&m);
  return PostMessages(messages);
}

bool TSysMyMobileAPI::TryGetValue(const json& obj, const std::string& name, const std::string& def,
                                  std::string& out) {
  // out receives def first, so every false return leaves the default in place.
  out = def;
  if (!obj.is_object()) return false;
  auto it = obj.find(name);
  if (it == obj.end() || it->is_null()) return false;
  if (it->is_string()) {
    out = it->get<std::string>();
    return true;
  }
  if (it->is_number()) {
    // A number is taken as its JSON text: 42 gives "42" and 1.5 gives "1.5".
    out = it->dump();
    return true;
  }
  return false;
}

bool TSysMyMobileAPI::TryGetValue(const json& obj, const std::string& name, bool def, bool& out) {
  out = def;
  if (!obj.is_object()) return false;
  auto it = obj.find(name);
  // Only a real Boolean counts; the string "true" or the number 1 gives false with the default.
  if (it == obj.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace qrv
