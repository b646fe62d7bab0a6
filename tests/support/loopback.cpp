/*
 * Finds free loopback ports and runs a server that takes connections but never answers. Both bind
 * port 0 so the system picks the port, then read it back with getsockname; the server's thread
 * accepts until the destructor shuts the listening socket down.
 */
#include "support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qrv::test {

int freeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
  // The socket is closed either way, so the port is known free only at this moment.
  if (fd >= 0) close(fd);
  if (!ok) throw std::runtime_error("no free loopback port");
  return ntohs(a.sin_port);
}

SilentServer::SilentServer(std::chrono::milliseconds hold) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error("the silent server cannot listen");
  }
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([listener = listener_, hold] {
    // The zeroed address binds port 0; accept failing after shutdown ends the loop.
    for (int peer; (peer = accept(listener, nullptr, nullptr)) >= 0;) {
      std::this_thread::sleep_for(hold);
      close(peer);
    }
  });
}

SilentServer::~SilentServer() {
  shutdown(listener_, SHUT_RDWR);  // ends the accept
  // Joining before close keeps the thread from calling accept on a closed descriptor.
  thread_.join();
  close(listener_);
}

std::string SilentServer::host() const { return "127.0.0.1," + std::to_string(port_); }

}  // namespace qrv::test
