// A small synchronous HTTP client on libcurl for the SMS gateway and the SMS service. Certificates
// are always verified; a caller may name an extra CA file for a server with a private certificate.
// Every transfer is bounded by its time-out and by a maximum reply size, and only http and https
// addresses are followed (no redirects).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrv::http {

struct Header {
  std::string name;
  std::string value;
};

struct BasicAuth {
  std::string user;
  std::string password;
};

struct Request {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::vector<Header> headers;
  std::string body;  // sent with POST; an empty body is sent as Content-Length 0
  std::optional<BasicAuth> basicAuth;
  std::string userAgent;
  // Whole transfer, connection included, in milliseconds.
  long timeoutMs = 30000;
  // Pins TLS to version 1.2 (what the SMS service asks for).
  bool tls12Only = false;
  // Trusted in addition to the system's certificate authorities; empty for none.
  std::string caFile;
  // A reply body longer than this ends the transfer with an error.
  std::size_t maxResponseBytes = 1 << 20;
  // Called now and then while the transfer waits; false ends it at once (an error). When unset, the
  // program's wait hook runs instead, so that the windows paint: a transfer on another thread than
  // the user's sets this, as only the user's thread may run the wait hook.
  std::function<bool()> whileWaiting;
};

struct Response {
  long status = 0;
  std::string reason;  // the status line's text, e.g. "Created"; empty for HTTP/2
  std::vector<Header> headers;
  std::string body;
};

// The outcome of one transfer. `ok` is true when a complete reply arrived, whatever its status;
// otherwise `error` says what went wrong (connection refused, time-out, certificate, size ...).
struct Result {
  bool ok = false;
  Response response;
  std::string error;
};

// One client keeps one connection open between requests to the same server.
class Client {
 public:
  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Never throws for transport failures; they come back in Result::error.
  Result perform(const Request& request);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Percent-encodes everything but the unreserved characters A-Z a-z 0-9 - . _ ~ (a blank is %20).
std::string urlEncode(std::string_view text);

// True when the address starts with "https://", compared without regard to case.
bool isHttpsUrl(std::string_view url);

}  // namespace qrv::http
