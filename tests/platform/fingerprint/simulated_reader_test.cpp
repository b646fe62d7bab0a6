/*
 * Tests SimulatedReader and makeReader. Calls such as start(), place(), unplug() and the sample
 * file queue events, and poll() hands them out in order. start() queues Started or StartFailed. A
 * finger text is taken only while the reader is started and capturing, and gives ImageReceived,
 * FeatureInfo and Captured. verify() checks a captured sample against a template built by
 * simulatedTemplate, and examine() sorts stored templates into usable, missing, corrupt or
 * other-format.
 */
#include "platform/fingerprint/simulated_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fingerprint/reader_factory.h"
#include "support/temp_dir.h"

namespace qrv::fingerprint {
namespace {

namespace fs = std::filesystem;
using Kind = Event::Kind;

// Reduces events to their kinds, so a whole sequence is checked with one comparison.
std::vector<Kind> kinds(const std::vector<Event>& events) {
  std::vector<Kind> k;
  for (const Event& e : events) k.push_back(e.kind);
  return k;
}

SimulatedReader::Options withSampleFile(const std::string& file) {
  SimulatedReader::Options o;
  o.sampleFile = file;
  return o;
}
SimulatedReader::Options failingToStart(const std::string& why) {
  SimulatedReader::Options o;
  o.startFailure = why;
  return o;
}

// A started reader that captures.
struct Capturing {
  // Draining the Started event here means a test's first poll() sees only the events its own
  // placements cause.
  explicit Capturing(SimulatedReader::Options options = {}) : reader(std::move(options)) {
    reader.start();
    reader.beginCapture({});
    reader.poll();  // Started
  }
  SimulatedReader reader;
};

TEST(SimulatedReader, StartsOrSaysWhyNot) {
  SimulatedReader ready({});
  ready.start();
  auto events = ready.poll();
  ASSERT_EQ(kinds(events), std::vector<Kind>{Kind::Started});
  EXPECT_EQ(ready.serialNumber(), "SIM-0001");

  SimulatedReader broken(failingToStart("No reader"));
  EXPECT_EQ(broken.serialNumber(), "");
  broken.start();
  events = broken.poll();
  ASSERT_EQ(kinds(events), std::vector<Kind>{Kind::StartFailed});
  EXPECT_EQ(events[0].message, "No reader");
  EXPECT_FALSE(broken.started());
  // A reader whose start failed ignores beginCapture, so place() is refused.
  broken.beginCapture({});
  EXPECT_FALSE(broken.place("A"));

  test::TempDir dir;
  // A sample file whose folder is missing makes start fail, and the message names the path.
  SimulatedReader nowhere(withSampleFile((dir.path() / "missing" / "finger.sample").string()));
  nowhere.start();
  events = nowhere.poll();
  ASSERT_EQ(kinds(events), std::vector<Kind>{Kind::StartFailed});
  EXPECT_NE(events[0].message.find("missing"), std::string::npos);
}

TEST(SimulatedReader, SeesFingersOnlyWhileCapturing) {
  SimulatedReader reader({});
  EXPECT_FALSE(reader.place("A"));  // not started
  reader.start();
  EXPECT_FALSE(reader.place("A"));  // no capture begun
  reader.beginCapture({});
  // Counts the beginCapture calls the reader accepted.
  EXPECT_EQ(reader.captureStarts(), 1);
  EXPECT_TRUE(reader.place("A"));
  reader.cancelCapture();
  EXPECT_FALSE(reader.place("A"));
  // The refused place() after cancelCapture added nothing: the one accepted finger gave three
  // events after Started.
  const auto events = reader.poll();
  EXPECT_EQ(kinds(events), (std::vector<Kind>{Kind::Started, Kind::ImageReceived, Kind::FeatureInfo, Kind::Captured}));
  reader.stop();
  EXPECT_FALSE(reader.started());
  reader.beginCapture({});
  // Still 1, because a stopped reader does not accept beginCapture.
  EXPECT_EQ(reader.captureStarts(), 1);  // a stopped reader does not capture
}

TEST(SimulatedReader, AFingerGivesPictureQualityAndSample) {
  Capturing c;
  // The text is read as key=value lines. quality is the FeatureInfo quality (-1 here), and score
  // becomes lastQuality (12).
  ASSERT_TRUE(c.reader.place("finger=DEMO-RIGHT-INDEX\nquality=-1\nscore=12\n"));
  const auto events = c.reader.poll();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].image.width, 120);
  EXPECT_EQ(events[0].image.height, 150);
  // One pixel value per point: 120 × 150 = 18000.
  EXPECT_EQ(events[0].image.pixels.size(), 120u * 150u);
  EXPECT_EQ(events[1].quality, -1);
  EXPECT_EQ(c.reader.lastQuality(), 12);
  ASSERT_TRUE(events[2].sample);
  EXPECT_FALSE(events[2].sample->empty());
  EXPECT_EQ(c.reader.verify(*events[2].sample, simulatedTemplate("DEMO-RIGHT-INDEX")).outcome, Verdict::Outcome::Match);

  // Defaults: good quality, number 80; a bad one without a number shows 30.
  c.reader.place("A");
  // Index 1 is FeatureInfo. Plain "A" has quality 0 and a score of 80, while quality=3 with no
  // score gives 30.
  EXPECT_EQ(c.reader.poll()[1].quality, 0);
  EXPECT_EQ(c.reader.lastQuality(), 80);
  c.reader.place("A\nquality=3");
  EXPECT_EQ(c.reader.lastQuality(), 30);
}

TEST(SimulatedReader, AnEmptyCaptureHasNoFeaturesAndNoPicture) {
  Capturing c;
  // A blank text gives no picture event and an empty sample, which matches nothing.
  c.reader.place("  \n");
  const auto events = c.reader.poll();
  ASSERT_EQ(kinds(events), (std::vector<Kind>{Kind::FeatureInfo, Kind::Captured}));
  EXPECT_TRUE(events[1].sample->empty());
  EXPECT_EQ(c.reader.verify(*events[1].sample, simulatedTemplate("A")).outcome, Verdict::Outcome::NoMatch);
}

TEST(SimulatedReader, PicksUpAndRemovesTheSampleFile) {
  test::TempDir dir;
  const fs::path file = dir.path() / "finger.sample";
  // With a sample file set, poll() reads the file and deletes it. It does this only while a
  // capture runs.
  Capturing c(withSampleFile(file.string()));
  EXPECT_TRUE(c.reader.poll().empty());  // nothing placed
  test::writeFile(file, "DEMO\n");
  auto events = c.reader.poll();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(c.reader.verify(*events[2].sample, simulatedTemplate("DEMO")).outcome, Verdict::Outcome::Match);
  EXPECT_TRUE(c.reader.poll().empty());  // taken once

  // Not capturing: the file waits for the next capture.
  c.reader.cancelCapture();
  test::writeFile(file, "OTHER\n");
  EXPECT_TRUE(c.reader.poll().empty());
  EXPECT_TRUE(fs::exists(file));
  c.reader.beginCapture({});
  events = c.reader.poll();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(c.reader.verify(*events[2].sample, simulatedTemplate("OTHER")).outcome, Verdict::Outcome::Match);
}

TEST(SimulatedReader, UnpluggedReaderSaysSoAndCapturesNoMore) {
  Capturing c;
  // Unplugging queues exactly one Failed event, refuses later fingers and clears the serial
  // number.
  c.reader.unplug();
  const auto events = c.reader.poll();
  ASSERT_EQ(kinds(events), std::vector<Kind>{Kind::Failed});
  EXPECT_EQ(events[0].message, "The fingerprint reader was unplugged");
  EXPECT_FALSE(c.reader.place("A"));
  EXPECT_EQ(c.reader.serialNumber(), "");
}

TEST(SimulatedReader, EnrolmentLeftRunningCanBeStopped) {
  SimulatedReader reader({});
  EXPECT_FALSE(reader.enrolling());
  // Enrolment state is kept apart from capture, and cancelEnroll only clears it.
  reader.setEnrolling(3);
  EXPECT_TRUE(reader.enrolling());
  EXPECT_EQ(reader.enrollIndex(), 3);
  reader.cancelEnroll();
  EXPECT_FALSE(reader.enrolling());
}

TEST(SimulatedReader, TemplatesAndVerdicts) {
  Capturing c;
  c.reader.place("RIGHT-INDEX");
  const auto sample = c.reader.poll().back().sample;
  struct Case {
    std::string stored;
    TemplateState state;
    Verdict::Outcome outcome;
  };
  // Names are compared with case. An empty name, one with a line break or one longer than 100
  // characters is Corrupt. Binary bytes or libfprint's "FP3" text count as OtherFormat. Any state
  // other than Usable gives NotComparable, and verify reports that state as well.
  const Case cases[] = {
      {simulatedTemplate("RIGHT-INDEX"), TemplateState::Usable, Verdict::Outcome::Match},
      {simulatedTemplate("LEFT-INDEX"), TemplateState::Usable, Verdict::Outcome::NoMatch},
      {simulatedTemplate("right-index"), TemplateState::Usable, Verdict::Outcome::NoMatch},
      {"", TemplateState::Missing, Verdict::Outcome::NotComparable},
      {simulatedTemplate(""), TemplateState::Corrupt, Verdict::Outcome::NotComparable},
      {simulatedTemplate("A\nB"), TemplateState::Corrupt, Verdict::Outcome::NotComparable},
      {simulatedTemplate(std::string(101, 'x')), TemplateState::Corrupt, Verdict::Outcome::NotComparable},
      {std::string("\x00\x01\xff\xfe", 4), TemplateState::OtherFormat, Verdict::Outcome::NotComparable},
      {"FP3 a libfprint print", TemplateState::OtherFormat, Verdict::Outcome::NotComparable},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.reader.examine(k.stored), k.state) << k.stored;
    const Verdict v = c.reader.verify(*sample, k.stored);
    EXPECT_EQ(v.outcome, k.outcome) << k.stored;
    EXPECT_EQ(v.state, k.state) << k.stored;
  }
}

TEST(ReaderFactory, BackendByName) {
  test::TempDir dir;
  // Backend names are matched without regard to case or surrounding blanks. The simulated backend
  // does not compare while capturing, while libfprint, chosen also by an empty name, does.
  for (const char* name : {"simulated", "Simulated", " SIMULATED "}) {
    auto reader = makeReader({name, dir.file("s")});
    ASSERT_TRUE(dynamic_cast<SimulatedReader*>(reader.get())) << name;
    EXPECT_FALSE(reader->matchesWhileCapturing());
    reader->start();
    EXPECT_EQ(reader->poll().at(0).kind, Kind::Started);
  }
  for (const char* name : {"", "libfprint", "LibFprint"})
    EXPECT_TRUE(makeReader({name, ""})->matchesWhileCapturing()) << name;
  // An unknown name still yields a reader. Its start fails with a message that names the backend
  // and the two choices.
  auto unknown = makeReader({"digitalpersona", ""});
  unknown->start();
  const auto events = unknown->poll();
  ASSERT_EQ(kinds(events), std::vector<Kind>{Kind::StartFailed});
  EXPECT_EQ(events[0].message, "Unknown fingerprint reader \"digitalpersona\" (use libfprint or simulated)");
}

}  // namespace
}  // namespace qrv::fingerprint
