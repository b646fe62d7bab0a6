// A fingerprint reader as the sign-in windows use it: start it, wait for fingers, hear what the
// reader saw, and compare a captured finger with the templates that other programs of the suite
// enrolled. Both reader makes of the suite (device codes "01" and "02") work through this one
// interface; a backend drives the hardware (libfprint) or stands in for it (the simulated reader).
//
// Nothing here blocks. What the reader does arrives as events that poll() hands over; the window
// calls poll() from a timer on the user-interface thread, so every event is handled there, one at a
// time, in the order it happened.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qrv::fingerprint {

// A grey picture of a finger as the reader saw it: 8 bits a pixel, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

// One finger placed on the reader, as its library captured it. Only the reader that made it can
// compare it with a stored template.
class Sample {
 public:
  virtual ~Sample() = default;
  // True when the capture holds no features to compare (nothing usable was read).
  virtual bool empty() const = 0;
};

struct Event {
  enum class Kind {
    Started,        // the reader is ready (the engine's start answered 0)
    StartFailed,    // the reader could not be started; `message` says why
    ImageReceived,  // `image` is the finger just placed
    FeatureInfo,    // `quality` of the finger just placed: 0 good, -1 suspicious, other values not good
    Captured,       // `sample` is the finger just placed
    Failed,         // the reader stopped working (unplugged, a device error); `message` says why
  };
  Kind kind = Kind::Started;
  std::string message;
  Image image;
  int quality = 0;
  std::shared_ptr<const Sample> sample;
};

// What a stored template is to this reader.
enum class TemplateState {
  Usable,       // can be compared
  Missing,      // no bytes at all (a NULL or empty column)
  Corrupt,      // claims this reader's format but cannot be read
  OtherFormat,  // another maker's format or another reader model's: kept, never matched here
};

// The outcome of comparing one captured finger with one stored template.
struct Verdict {
  enum class Outcome { Match, NoMatch, NotComparable, Error };
  Outcome outcome = Outcome::NoMatch;
  // Why the template could not be compared (NotComparable).
  TemplateState state = TemplateState::Usable;
  // The false-accept rate the library reported with its verdict; 0 when it reports none.
  double falseAcceptRate = 0;
  // The library's own failure (Error).
  std::string errorMessage;
  int errorCode = 0;
};

class Reader {
 public:
  virtual ~Reader() = default;

  // Starts the reader; Started or StartFailed follows through poll().
  virtual void start() = 0;
  // Releases the reader: stops any capture and closes the device. Safe to call more than once.
  virtual void stop() = 0;

  // The reader's serial number (or the nearest thing its library knows); empty before Started.
  virtual std::string serialNumber() const = 0;
  // An enrolment left running on the reader, the presses it still needs, and stopping it.
  virtual bool enrolling() const = 0;
  virtual int enrollIndex() const = 0;
  virtual void cancelEnroll() = 0;
  // The quality number of the last finger placed.
  virtual int lastQuality() const = 0;

  // Some libraries compare while they capture and cannot compare a finger afterwards: they need
  // the stored templates before the finger is placed. For those, beginCapture() takes the
  // templates that a capture may match; the others ignore them.
  virtual bool matchesWhileCapturing() const = 0;
  // Waits for fingers until cancelCapture(); each finger placed gives ImageReceived (when the
  // reader has a picture), FeatureInfo and Captured. Calling it again replaces the templates.
  virtual void beginCapture(const std::vector<std::string>& templates) = 0;
  virtual void cancelCapture() = 0;

  // Hands over what happened since the last call.
  virtual std::vector<Event> poll() = 0;

  // What a stored template (the column's bytes) is to this reader.
  virtual TemplateState examine(std::string_view stored) const = 0;
  // Compares a captured finger with a stored template; the library's default threshold decides.
  virtual Verdict verify(const Sample& sample, std::string_view stored) const = 0;
};

}  // namespace qrv::fingerprint
