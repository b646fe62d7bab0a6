#include "platform/fingerprint/reader_factory.h"

#include "platform/fingerprint/libfprint_reader.h"
#include "platform/fingerprint/simulated_reader.h"
#include "platform/text.h"

namespace qrv::fingerprint {

std::unique_ptr<Reader> makeReader(const ReaderSettings& settings) {
  const std::string backend = trimText(settings.backend);
  if (backend.empty() || equalsNoCase(backend, "libfprint")) return std::make_unique<LibfprintReader>();
  SimulatedReader::Options options;
  if (equalsNoCase(backend, "simulated"))
    options.sampleFile = settings.sampleFile;
  else
    // A reader that never starts is what the window must show for a misspelt setting: it says so,
    // and Cancel leads to the password window.
    options.startFailure = "Unknown fingerprint reader \"" + backend + "\" (use libfprint or simulated)";
  return std::make_unique<SimulatedReader>(options);
}

}  // namespace qrv::fingerprint
