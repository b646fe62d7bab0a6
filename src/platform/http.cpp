/*
 * Runs HTTP GET and POST transfers through libcurl, which is loaded at run time into a table of
 * function pointers rather than linked. Each Client owns one easy handle, created once libcurl has
 * loaded. perform() resets that handle and sets every option from the Request. The header and body
 * callbacks then fill the Response through a Transfer record on perform()'s stack, and transport
 * failures come back as text in Result::error.
 */
#include "platform/http.h"

#include "platform/shared_library.h"
#include "platform/text.h"
#include "platform/wait_hook.h"

// The calls below go through a table of libcurl's functions, which the type-checking macros of
// libcurl's header would not let through.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <filesystem>
#include <memory>

namespace qrv::http {
namespace {

// The folder of hashed system certificates, searched besides an extra CA file.
constexpr const char* kSystemCaPath = "/etc/ssl/certs";

// Lists every libcurl function the file calls; the same list both declares the table's members and
// binds them, so a new call must be added here first.
#define QRV_CURL_FUNCTIONS(X)                                                                        \
  X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_reset) X(curl_easy_setopt) \
  X(curl_easy_perform) X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_slist_append)             \
  X(curl_slist_free_all)

struct CurlApi : LibraryApi {
  QRV_CURL_FUNCTIONS(QRV_LIBRARY_FUNCTION)
};

// libcurl is loaded by the first transfer, and initialised once.
const CurlApi& curlApi() {
  // A function-local static is initialised once even when threads race; a failed load is kept with
  // its error and not retried, and curl_global_init runs only after a successful load.
  static const CurlApi api = [] {
    CurlApi loaded = loadLibraryApi<CurlApi>("libcurl.so.4", [](SharedLibrary& lib, CurlApi& a) {
      QRV_CURL_FUNCTIONS(QRV_LIBRARY_BIND)
    });
    if (loaded.error.empty()) loaded.curl_global_init(CURL_GLOBAL_DEFAULT);
    return loaded;
  }();
  return api;
}

// State both callbacks share through their user pointer during one perform() call; tooLarge tells
// perform() that the write error came from the size limit.
struct Transfer {
  Response* response;
  std::size_t limit;
  bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // With limit 1048576, a body of 1048000 bytes and a chunk of 1000 gives 1049000, which is over
  // the limit, so nothing of that chunk is kept.
  if (t->response->body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // makes libcurl stop with a write error
  }
  t->response->body.append(data, n);
  return n;
}

// Status lines ("HTTP/1.1 201 Created") start a new header block: an interim 100 Continue or a
// proxy's reply must not leave its headers behind.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  // For "HTTP/1.1 201 Created" the spaces sit at 8 and 12, so reason becomes "Created"; "HTTP/2
  // 200" has no second space and leaves reason empty.
  if (line.substr(0, 5) == "HTTP/") {
    t->response->headers.clear();
    t->response->reason.clear();
    std::string status = trimText(line);
    size_t first = status.find(' ');
    size_t second = first == std::string::npos ? std::string::npos : status.find(' ', first + 1);
    if (second != std::string::npos) t->response->reason = status.substr(second + 1);
    return n;
  }
  // Lines without a colon, such as the blank line that ends a block, are passed over.
  size_t colon = line.find(':');
  if (colon != std::string_view::npos)
    t->response->headers.push_back({trimText(line.substr(0, colon)), trimText(line.substr(colon + 1))});
  return n;
}

}  // namespace

// curl stays null when libcurl could not be loaded or the handle could not be created; perform()
// then only reports an error.
struct Client::Impl {
  CURL* curl = nullptr;
};

Client::Client() : impl_(std::make_unique<Impl>()) {
  const CurlApi& api = curlApi();
  if (api.error.empty()) impl_->curl = api.curl_easy_init();
}

Client::~Client() {
  if (impl_->curl) curlApi().curl_easy_cleanup(impl_->curl);
}

Result Client::perform(const Request& request) {
  Result result;
  const CurlApi& api = curlApi();
  CURL* curl = impl_->curl;
  if (!curl) {
    result.error = api.error.empty() ? "The HTTP client could not be created" : api.error;
    return result;
  }
  if (request.method != "GET" && request.method != "POST") {
    result.error = "Unsupported HTTP method: " + request.method;
    return result;
  }
  // Options of an earlier request must not carry over; the open connection does.
  api.curl_easy_reset(curl);

  // transfer, errorText and headers live on this frame; libcurl reaches them only during
  // curl_easy_perform below.
  Transfer transfer{&result.response, request.maxResponseBytes};
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (const auto& h : request.headers) headers = api.curl_slist_append(headers, (h.name + ": " + h.value).c_str());

  api.curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  api.curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // NOSIGNAL keeps libcurl from using signals for its time-outs, which matters when transfers run
  // on several threads.
  api.curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  api.curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
  api.curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
  api.curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  api.curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  api.curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  api.curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  // Lets the windows paint while the transfer waits on the network.
  api.curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  // The option takes a plain pointer, hence the const_cast; the callback only reads the Request
  // through a const reference.
  api.curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<Request*>(&request));
  api.curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION,
                       +[](void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                         const Request& r = *static_cast<const Request*>(data);
                         // A nonzero return makes libcurl abort the transfer with an error.
                         if (r.whileWaiting) return r.whileWaiting() ? 0 : 1;
                         runWaitHook();
                         return 0;
                       });
  api.curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  api.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // The lowest version ORed with the highest pins both ends of the negotiation to TLS 1.2.
  if (request.tls12Only)
    api.curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
  if (!request.caFile.empty()) {
    // The extra file joins the system's authorities rather than replacing them.
    api.curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
    std::error_code ec;
    // The system folder is added only when it exists; the error_code form keeps a failed check
    // from throwing.
    if (std::filesystem::is_directory(kSystemCaPath, ec)) api.curl_easy_setopt(curl, CURLOPT_CAPATH, kSystemCaPath);
  }
  if (!request.userAgent.empty()) api.curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
  if (request.basicAuth) {
    api.curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    api.curl_easy_setopt(curl, CURLOPT_USERNAME, request.basicAuth->user.c_str());
    api.curl_easy_setopt(curl, CURLOPT_PASSWORD, request.basicAuth->password.c_str());
  }
  if (request.method == "POST") {
    api.curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size sends exactly the bytes of request.body, and 0 for an empty body; libcurl
    // does not copy POSTFIELDS, so the body must outlive curl_easy_perform, which the const
    // reference gives.
    api.curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    api.curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    api.curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  CURLcode code = api.curl_easy_perform(curl);
  // The header list is freed only after the transfer, because libcurl reads it during perform.
  api.curl_slist_free_all(headers);
  if (code == CURLE_OK) {
    // Any complete reply counts as ok, a 404 too; the status is read only then.
    api.curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.response.status);
    result.ok = true;
  } else if (transfer.tooLarge) {
    result.error = "The reply is larger than " + std::to_string(request.maxResponseBytes) + " bytes";
  } else {
    result.error = api.curl_easy_strerror(code);
    if (errorText[0] != '\0') result.error += std::string(": ") + errorText;
  }
  // The option points at this stack buffer; it must not outlive the call.
  api.curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  return result;
}

std::string urlEncode(std::string_view text) {
  // Letters, digits and "-._~" stay; every other byte is %XX in capitals.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // For "/" (0x2F), c >> 4 is 2 and c & 0xF is 15, which gives "%2F".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

bool isHttpsUrl(std::string_view url) {
  return startsWithNoCase(url, "https://");
}

}  // namespace qrv::http
