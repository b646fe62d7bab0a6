// The readers that libfprint drives. libfprint compares a finger while it captures it: the reader
// takes the stored templates of the database before the finger is placed (an identification
// against them), and the captured sample remembers which template the library matched. Templates
// are libfprint prints in the library's own serialised form; a print of another reader model and
// any template in a maker's own format (enrolled by the suite's Windows programs) are reported as
// OtherFormat and never matched.
//
// The library's work runs on GLib's default main context. When Qt's event loop runs that context
// (the usual case on Linux) it keeps the reader going; otherwise poll() runs it.
#pragma once

#include <memory>

#include "platform/fingerprint/reader.h"

namespace qrv::fingerprint {

class LibfprintReader : public Reader {
 public:
  LibfprintReader();
  // Stops the reader; the library finishes closing the device on its own afterwards.
  ~LibfprintReader() override;
  LibfprintReader(const LibfprintReader&) = delete;
  LibfprintReader& operator=(const LibfprintReader&) = delete;

  // The first reader libfprint finds is used.
  void start() override;
  void stop() override;
  std::string serialNumber() const override;
  // libfprint has no enrolment of another program to find on the device.
  bool enrolling() const override { return false; }
  int enrollIndex() const override { return 0; }
  void cancelEnroll() override {}
  // libfprint reports no quality number: a read it accepted counts 100, one it asked to repeat 0.
  int lastQuality() const override;
  bool matchesWhileCapturing() const override { return true; }
  void beginCapture(const std::vector<std::string>& templates) override;
  void cancelCapture() override;
  std::vector<Event> poll() override;
  TemplateState examine(std::string_view stored) const override;
  Verdict verify(const Sample& sample, std::string_view stored) const override;

  // The state the library's callbacks share with the reader; it lives until the last one ran.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qrv::fingerprint
