// A TCP port on 127.0.0.1 that nothing listens on right now (the system picks it).
#pragma once

#include <chrono>
#include <string>
#include <thread>

namespace qrv::test {

// Throws std::runtime_error when no socket can be bound.
int freeLoopbackPort();

// A server on 127.0.0.1 that takes each connection, says nothing for `hold`, then hangs up: a
// database server that is slow to answer. Throws std::runtime_error when it cannot listen.
class SilentServer {
 public:
  explicit SilentServer(std::chrono::milliseconds hold);
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  // "127.0.0.1,<port>", as a connection names its server.
  std::string host() const;

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace qrv::test
