// A TCP port on 127.0.0.1 that nothing listens on right now (the system picks it).
#pragma once

namespace qrv::test {

// Throws std::runtime_error when no socket can be bound.
int freeLoopbackPort();

}  // namespace qrv::test
