/*
 * A reader backend with no hardware behind it. start() queues Started, or StartFailed when the
 * options carry a failure or the sample file's folder is missing. Fingers come from place(),
 * called directly or fed by a sample file that poll() reads and deletes while capturing, and each
 * one queues ImageReceived (when a finger is named), FeatureInfo and Captured. A template is the
 * magic prefix plus the finger's name, and verify() matches when that name equals the captured
 * one. Events wait in pending_ until poll() hands them over in order.
 */
#include "platform/fingerprint/simulated_reader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

#include "platform/text.h"

namespace qrv::fingerprint {
namespace {

namespace fs = std::filesystem;

// The start of every simulated template; the finger's name follows.
constexpr std::string_view kTemplateMagic = "QRVSIMFP1:";
// A finger name longer than this makes its template Corrupt.
constexpr size_t kLongestFinger = 100;

// Rejects empty names and control characters (below space, and DEL). Bytes from 0x80 up pass, so
// UTF-8 names are accepted.
bool validFinger(std::string_view finger) {
  if (finger.empty() || finger.size() > kLongestFinger) return false;
  for (unsigned char c : finger)
    if (c < ' ' || c == 0x7f) return false;
  return true;
}

class SimulatedSample : public Sample {
 public:
  explicit SimulatedSample(std::string finger) : finger_(std::move(finger)) {}
  bool empty() const override { return finger_.empty(); }
  const std::string& finger() const { return finger_; }

 private:
  std::string finger_;
};

struct ParsedSample {
  std::string finger;
  int quality = 0;
  int score = -1;  // -1: not given
};

// std::stoi reads a leading number from the trimmed text. Text with no number, or one outside int,
// gives the fallback: "quality= 3 " gives 3, and "quality=x" gives 1.
int number(std::string_view text, int fallback) {
  try {
    return std::stoi(std::string(trimView(text)));
  } catch (const std::exception&) {
    return fallback;
  }
}

// Keys count only at the start of a trimmed line, and a later key overrides an earlier one. The
// first line without a key names the finger unless one is already set. "thumb\nquality=0" gives
// finger "thumb", quality 0 and score -1.
ParsedSample parseSample(const std::string& text) {
  ParsedSample parsed;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view l = trimView(line);
    if (l.empty()) continue;
    if (l.rfind("quality=", 0) == 0)
      parsed.quality = number(l.substr(8), 1);
    else if (l.rfind("score=", 0) == 0)
      parsed.score = number(l.substr(6), -1);
    else if (l.rfind("finger=", 0) == 0)
      parsed.finger = trimText(l.substr(7));
    else if (parsed.finger.empty())
      parsed.finger = std::string(l);
  }
  return parsed;
}

// A picture for the window to draw: ridges around a centre that depends on the finger, so that
// different fingers look different.
Image pictureOf(const std::string& finger) {
  Image image;
  image.width = 120;
  image.height = 150;
  image.pixels.resize(static_cast<size_t>(image.width * image.height));
  // The centre lands in x 50..70 and y 65..85, with ridge spacing 5..7, all from the hash of the
  // name.
  const size_t h = std::hash<std::string>{}(finger);
  const double cx = 50 + static_cast<double>(h % 21);
  const double cy = 65 + static_cast<double>((h >> 8) % 21);
  const double spacing = 5.0 + static_cast<double>((h >> 16) % 3);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const double dx = (x - cx) / 0.8, dy = y - cy;
      // Pixels outside the ellipse centred at (60,75), with half-axes 58 and 72, stay white.
      const double ex = (x - 60.0) / 58.0, ey = (y - 75.0) / 72.0;
      unsigned char v = 255;
      if (ex * ex + ey * ey <= 1.0) {
        // Rings one period per `spacing` pixels around the centre, bent by a slow sine of dx.
        // Values above 0.1 draw dark (60), the rest light (225).
        const double ridge = std::sin(std::sqrt(dx * dx + dy * dy) * 6.2831853 / spacing + 1.2 * std::sin(dx / 17.0));
        v = static_cast<unsigned char>(ridge > 0.1 ? 60 : 225);
      }
      image.pixels[static_cast<size_t>(y * image.width + x)] = v;
    }
  return image;
}

}  // namespace

std::string simulatedTemplate(const std::string& finger) { return std::string(kTemplateMagic) + finger; }

SimulatedReader::SimulatedReader(Options options) : options_(std::move(options)) {}

void SimulatedReader::start() {
  Event e;
  if (!options_.startFailure.empty()) {
    e.kind = Event::Kind::StartFailed;
    e.message = options_.startFailure;
  } else if (!options_.sampleFile.empty() && !fs::is_directory(fs::path(options_.sampleFile).parent_path())) {
    e.kind = Event::Kind::StartFailed;
    e.message = "The folder of the simulated reader's sample file does not exist: " +
                fs::path(options_.sampleFile).parent_path().string();
  } else {
    started_ = true;
    e.kind = Event::Kind::Started;
  }
  pending_.push_back(std::move(e));
}

void SimulatedReader::stop() {
  started_ = false;
  capturing_ = false;
}

void SimulatedReader::setEnrolling(int presses) { enrollPresses_ = presses; }

void SimulatedReader::beginCapture(const std::vector<std::string>&) {
  // Ignored before Started. The templates are not needed, because verify() compares after the
  // capture.
  if (!started_) return;
  capturing_ = true;
  ++captureStarts_;
}

bool SimulatedReader::place(const std::string& sampleText) {
  if (!capturing()) return false;
  const ParsedSample parsed = parseSample(sampleText);
  // An explicit score wins. Otherwise quality 0 (good) counts 80 and any other value 30, so
  // "quality=2" alone gives 30.
  lastQuality_ = parsed.score >= 0 ? parsed.score : (parsed.quality == 0 ? 80 : 30);
  // A sample with no finger still queues FeatureInfo and Captured, and its sample is empty().
  if (!parsed.finger.empty()) {
    Event image;
    image.kind = Event::Kind::ImageReceived;
    image.image = pictureOf(parsed.finger);
    pending_.push_back(std::move(image));
  }
  Event info;
  info.kind = Event::Kind::FeatureInfo;
  info.quality = parsed.quality;
  pending_.push_back(std::move(info));
  Event captured;
  captured.kind = Event::Kind::Captured;
  captured.sample = std::make_shared<SimulatedSample>(parsed.finger);
  pending_.push_back(std::move(captured));
  return true;
}

void SimulatedReader::unplug() {
  // Reports the unplug once. A later call finds started_ false and does nothing.
  if (!started_) return;
  started_ = false;
  capturing_ = false;
  Event e;
  e.kind = Event::Kind::Failed;
  e.message = "The fingerprint reader was unplugged";
  pending_.push_back(std::move(e));
}

void SimulatedReader::pickUpSampleFile() {
  // The file is taken only while capturing, so a sample written earlier waits for the next
  // capture.
  if (options_.sampleFile.empty() || !capturing()) return;
  std::error_code ec;
  if (!fs::is_regular_file(options_.sampleFile, ec)) return;
  std::ifstream in(options_.sampleFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  if (!fs::remove(options_.sampleFile, ec) || ec) {
    // A sample that cannot be taken away would be placed again and again.
    capturing_ = false;
    Event e;
    e.kind = Event::Kind::Failed;
    e.message = "The simulated reader cannot remove its sample file " + options_.sampleFile + ": " + ec.message();
    pending_.push_back(std::move(e));
    return;
  }
  place(text.str());
}

std::vector<Event> SimulatedReader::poll() {
  // Picks up the file first, so its events come out in this same call.
  pickUpSampleFile();
  std::vector<Event> events(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
  pending_.clear();
  return events;
}

TemplateState SimulatedReader::examine(std::string_view stored) const {
  if (stored.empty()) return TemplateState::Missing;
  // "QRVSIMFP1:" with nothing after it passes this check and is then Corrupt through validFinger.
  if (stored.substr(0, kTemplateMagic.size()) != kTemplateMagic) return TemplateState::OtherFormat;
  return validFinger(stored.substr(kTemplateMagic.size())) ? TemplateState::Usable : TemplateState::Corrupt;
}

Verdict SimulatedReader::verify(const Sample& sample, std::string_view stored) const {
  Verdict v;
  v.state = examine(stored);
  if (v.state != TemplateState::Usable) {
    v.outcome = Verdict::Outcome::NotComparable;
    return v;
  }
  const auto* simulated = dynamic_cast<const SimulatedSample*>(&sample);
  if (!simulated) {
    v.outcome = Verdict::Outcome::Error;
    v.errorMessage = "The finger was not captured by the simulated reader";
    v.errorCode = 1;
    return v;
  }
  // An empty sample never matches, even though a Usable template always has a non-empty name.
  v.outcome = !simulated->empty() && stored.substr(kTemplateMagic.size()) == simulated->finger()
                  ? Verdict::Outcome::Match
                  : Verdict::Outcome::NoMatch;
  return v;
}

}  // namespace qrv::fingerprint
