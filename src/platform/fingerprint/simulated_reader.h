// A reader without hardware, for tests and demonstrations. A finger is a name ("DEMO-RIGHT-INDEX");
// a simulated enrolment stores it as a template, and a placed finger matches the templates that
// carry the same name. A test places fingers with place(); a person places one by writing a sample
// file, which the reader picks up (and removes) while it captures:
//
//   DEMO-RIGHT-INDEX        the finger (or "finger=DEMO-RIGHT-INDEX")
//   quality=0               optional: 0 good, -1 suspicious, anything else not good
//   score=80                optional: the quality number shown (default 80, or 30 when not good)
//
// An empty sample file is a finger the reader could not read (an empty feature set).
#pragma once

#include <deque>
#include <string>

#include "platform/fingerprint/reader.h"

namespace qrv::fingerprint {

// The template a simulated enrolment of `finger` stores.
std::string simulatedTemplate(const std::string& finger);

class SimulatedReader : public Reader {
 public:
  struct Options {
    // Where a person places a finger; empty: only place() does.
    std::string sampleFile;
    std::string serialNumber = "SIM-0001";
    // Not empty: start() fails with this reason, as a reader that is missing or broken does.
    std::string startFailure;
  };

  explicit SimulatedReader(Options options);

  // Places a finger given as a sample file's text. False when the reader is not capturing (not
  // started, stopped, unplugged, or no capture begun): the finger is not seen.
  bool place(const std::string& sampleText);
  // The reader disappears: Failed follows and nothing more is captured until the next start().
  void unplug();
  // Leaves an enrolment running that still needs `presses` presses (as another program might).
  void setEnrolling(int presses);

  bool started() const { return started_; }
  bool capturing() const { return started_ && capturing_; }
  // How many times a capture was started (beginCapture while started).
  int captureStarts() const { return captureStarts_; }

  void start() override;
  void stop() override;
  std::string serialNumber() const override { return started_ ? options_.serialNumber : std::string(); }
  bool enrolling() const override { return enrollPresses_ > 0; }
  int enrollIndex() const override { return enrollPresses_; }
  void cancelEnroll() override { enrollPresses_ = 0; }
  int lastQuality() const override { return lastQuality_; }
  bool matchesWhileCapturing() const override { return false; }
  void beginCapture(const std::vector<std::string>& templates) override;
  void cancelCapture() override { capturing_ = false; }
  std::vector<Event> poll() override;
  TemplateState examine(std::string_view stored) const override;
  Verdict verify(const Sample& sample, std::string_view stored) const override;

 private:
  void pickUpSampleFile();

  Options options_;
  bool started_ = false;
  bool capturing_ = false;
  int captureStarts_ = 0;
  int enrollPresses_ = 0;
  int lastQuality_ = 0;
  std::deque<Event> pending_;
};

}  // namespace qrv::fingerprint
