// Which reader backend a workstation uses, and making it.
#pragma once

#include <memory>
#include <string>

#include "platform/fingerprint/reader.h"

namespace qrv::fingerprint {

struct ReaderSettings {
  // "libfprint" (the readers libfprint drives; also when empty) or "simulated".
  std::string backend;
  // The simulated reader's sample file (see simulated_reader.h).
  std::string sampleFile;
};

// A reader of the named backend. An unknown name gives a reader whose start fails and says why.
std::unique_ptr<Reader> makeReader(const ReaderSettings& settings);

}  // namespace qrv::fingerprint
