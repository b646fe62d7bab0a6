// Client of the MyMobileAPI SMS service: a REST service with JSON bodies. It trades the account's
// user name and password for an API key, then sends single or batched messages, checks that the
// key is still accepted and reads the credit balance. Failures are returned as false with the
// reason in LastErrorMessage(); nothing is shown to the user and nothing is thrown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/clock.h"
#include "platform/http.h"

namespace qrv {

enum class TLogMessageType { lmtInformation, lmtWarning, lmtError };
enum class TLogDirection { ldNone, ldIn, ldOut };

struct TMyMobileMessage {
  TMyMobileMessage(std::string to, std::string messageId, std::string body)
      : zTo(std::move(to)), zBody(std::move(body)), zMessageId(std::move(messageId)) {}
  std::string zTo;
  std::string zBody;
  std::string zMessageId;  // empty: the message object carries no "messageId"
};

class TSysMyMobileAPI {
 public:
  static constexpr const char* kDefaultBaseURL = "https://rest.mymobileapi.com/";
  static constexpr std::int32_t kDefaultTimeOutMs = 30000;

  // `clock` stamps the log lines; none means the workstation clock.
  explicit TSysMyMobileAPI(const Clock* clock = nullptr);
  ~TSysMyMobileAPI();
  TSysMyMobileAPI(const TSysMyMobileAPI&) = delete;
  TSysMyMobileAPI& operator=(const TSysMyMobileAPI&) = delete;

  // Stored with a final "/"; the endpoints are appended to it directly.
  void SetBaseURL(const std::string& url);
  void SetUsername(const std::string& user) { zUsername = user; }
  void SetPassword(const std::string& password) { zPassword = password; }
  void SetReponseTimeOut(std::int32_t ms) { zReponseTimeOut = ms; }
  // Not owned; nullptr stops logging.
  void SetLogMessages(std::vector<std::string>* lines) { zLogMessages = lines; }
  // Certificates signed by this file's authorities are trusted besides the system's.
  void SetCAFile(const std::string& path) { zCAFile = path; }
  // Run after every log line so that a window stays responsive during a request.
  void SetProcessEvents(std::function<void()> fn) { zProcessEvents = std::move(fn); }
  // Asked while a request waits on the network; false ends the request (see http::Request).
  void SetWhileWaiting(std::function<bool()> fn) { zWhileWaiting = std::move(fn); }

  bool Authenticate();
  bool CheckAPIKeyValid();
  bool GetBalance();
  bool SendSingleMessage(const std::string& destination, const std::string& body, const std::string& messageId);
  // Sends every entry of BulkMessages() in order; the list is kept.
  bool SendBulkMessages();

  // The common request path for calls made with the API key: method "GET" or "POST", endpoint
  // relative to the base address, `requestBody` nullptr for none. Status 200 and 202 succeed.
  bool DoRequest(const std::string& method, const std::string& endpoint, std::string& responseBody,
                 const std::string* requestBody);

  void WriteLog(const std::string& text, TLogMessageType type, TLogDirection direction);

  // True when `obj` is an object holding member `name`, not null and of a convertible kind (texts
  // and numbers for text, Booleans for Boolean); otherwise `out` gets `def` and the result is false.
  static bool TryGetValue(const nlohmann::json& obj, const std::string& name, const std::string& def,
                          std::string& out);
  static bool TryGetValue(const nlohmann::json& obj, const std::string& name, bool def, bool& out);

  const std::string& BaseURL() const { return zBaseURL; }
  std::int32_t ReponseTimeOut() const { return zReponseTimeOut; }
  const std::string& LastResponse() const { return zLastResponse; }
  const std::string& LastErrorMessage() const { return zLastErrorMessage; }
  const std::string& APIKey() const { return zAPIKey; }
  bool IsAuthenticated() const { return zIsAuthenticated; }
  std::vector<TMyMobileMessage>& BulkMessages() { return zBulkMessages; }
  double LastBalance() const { return zLastBalance; }
  bool LastAuthCheck() const { return zLastAuthCheck; }

 private:
  // What one exchange with the service came to.
  struct Exchange {
    bool replied = false;  // a complete reply arrived (any status)
    long status = 0;
    std::string reason;
    std::string body;
  };

  // Fills the request for base + endpoint: TLS for https addresses, headers, credentials. False,
  // with the reason, when a call other than the login has no API key.
  bool SetupRequest(const std::string& method, const std::string& endpoint, bool login, http::Request& request,
                    std::string& reason);
  // Sends and logs; on a transport failure or an error status records the failure text.
  Exchange Send(const http::Request& request, const std::string& loggedBody, bool login);
  void Fail(const std::string& message, TLogMessageType type = TLogMessageType::lmtError);
  std::string HttpErrorText(const Exchange& e, const std::string& shownBody) const;
  std::string SendRequestBody(const std::vector<const TMyMobileMessage*>& messages) const;
  bool PostMessages(const std::vector<const TMyMobileMessage*>& messages);

  std::unique_ptr<http::Client> zHTTPClient;
  bool zSSLHandler = false;  // TLS attached for the current request (https base address)
  std::string zBaseURL = kDefaultBaseURL;
  std::int32_t zReponseTimeOut = kDefaultTimeOutMs;
  std::string zUsername, zPassword;
  std::vector<std::string>* zLogMessages = nullptr;
  std::string zLastResponse;
  std::string zLastErrorMessage;
  std::string zAPIKey;
  bool zIsAuthenticated = false;
  std::vector<TMyMobileMessage> zBulkMessages;
  double zLastBalance = 0;
  bool zLastAuthCheck = false;

  std::string zCAFile;
  std::function<void()> zProcessEvents;
  std::function<bool()> zWhileWaiting;
  std::unique_ptr<Clock> zOwnClock;
  const Clock* zClock;
};

}  // namespace qrv
