// A local HTTP server on 127.0.0.1 that stands in for the SMS gateway or the SMS service: it
// records every request it receives and answers with whatever the test installs.
#pragma once

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qrv::test {

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string rawQuery;  // the target's text after "?", as sent
  httplib::Params params;
  httplib::Headers headers;
  std::string body;

  std::string param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string("<missing>") : it->second;
  }
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

class LocalServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  LocalServer() : LocalServer(std::make_unique<httplib::Server>(), "http") {}

  // An HTTPS stand-in: `server` is an httplib::SSLServer with its certificate.
  LocalServer(std::unique_ptr<httplib::Server> server, std::string scheme)
      : server_(std::move(server)), scheme_(std::move(scheme)) {
    auto any = [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res); };
    server_->Get(".*", any);
    server_->Post(".*", any);
    port_ = server_->bind_to_any_port("127.0.0.1");
    // The socket listens from here on; connections queue until the loop accepts them.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only ends a loop that has started; wait for it so that the destructor cannot miss it.
    while (!server_->is_running()) std::this_thread::yield();
  }

  ~LocalServer() {
    release();
    server_->stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Every request goes to `handler`; the default answers 404.
  void onRequest(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
  }

  // Answers every request with this status, body and content type.
  void reply(int status, const std::string& body, const std::string& type = "application/json") {
    onRequest([=](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, type.c_str());
    });
  }

  // Requests are held unanswered until release() (or the server's end): a reply that never comes.
  void hang() {
    onRequest([this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(holdMutex_);
      held_.wait(lock, [this] { return released_; });
      res.status = 200;
      res.set_content("{}", "application/json");
    });
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(holdMutex_);
      released_ = true;
    }
    held_.notify_all();
  }

  std::vector<ReceivedRequest> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void dispatch(const httplib::Request& req, httplib::Response& res) {
    Handler handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ReceivedRequest r{req.method, req.path, "", req.params, req.headers, req.body};
      auto q = req.target.find('?');
      if (q != std::string::npos) r.rawQuery = req.target.substr(q + 1);
      requests_.push_back(std::move(r));
      handler = handler_;
    }
    if (handler) {
      handler(req, res);
    } else {
      res.status = 404;
    }
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  Handler handler_;
  std::vector<ReceivedRequest> requests_;
  std::mutex holdMutex_;
  std::condition_variable held_;
  bool released_ = false;
};

// A port on 127.0.0.1 where nothing listens: bound once, then closed, so a connection is refused.
inline int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Standard base64, for the expected value of a basic authentication header.
inline std::string base64(const std::string& in) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
    out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], abc[v & 63]};
  }
  if (i + 1 == in.size()) {
    unsigned v = (unsigned char)in[i] << 16;
    out += {abc[v >> 18], abc[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == in.size()) {
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
    out += {abc[v >> 18], abc[(v >> 12) & 63], abc[(v >> 6) & 63], '='};
  }
  return out;
}

}  // namespace qrv::test
