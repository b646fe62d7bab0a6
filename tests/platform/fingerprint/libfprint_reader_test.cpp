// The libfprint backend against libfprint's own virtual reader with storage: the library creates it
// when FP_VIRTUAL_DEVICE_STORAGE names a socket, and a test drives it by writing commands to that
// socket ("SCAN id" places the finger enrolled as id, "INSERT id" stores an id on the device,
// "UNPLUG" removes the device).
#include "platform/fingerprint/libfprint_reader.h"

#include <fprint.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/fingerprint/simulated_reader.h"
#include "support/temp_dir.h"

namespace qrv::fingerprint {
namespace {

using Kind = Event::Kind;

class VirtualReader : public ::testing::Test {
 protected:
  // Every device instance listens on a socket of its own.
  std::string useNewSocket() {
    socket_ = dir_.file("reader" + std::to_string(++sockets_) + ".sock");
    setenv("FP_VIRTUAL_DEVICE_STORAGE", socket_.c_str(), 1);
    return socket_;
  }
  void TearDown() override { unsetenv("FP_VIRTUAL_DEVICE_STORAGE"); }

  void send(const std::string& command) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << socket_;
    ASSERT_EQ(::write(fd, command.data(), command.size()), static_cast<ssize_t>(command.size()));
    // The device takes one command per connection and closes it when it has read the command; a
    // second connection before that would be lost. It reads on the default main context.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char c;
    while (::recv(fd, &c, 1, MSG_DONTWAIT) != 0 && std::chrono::steady_clock::now() < end) {
      g_main_context_iteration(nullptr, FALSE);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
  }

  // Enrols `finger` on a device instance of its own, as another program would, and returns the
  // serialised print.
  std::string enrol(const std::string& finger) {
    useNewSocket();
    FpContext* context = fp_context_new();
    GPtrArray* devices = fp_context_get_devices(context);
    EXPECT_EQ(devices->len, 1u);
    FpDevice* device = FP_DEVICE(g_ptr_array_index(devices, 0));
    GError* error = nullptr;
    EXPECT_TRUE(fp_device_open_sync(device, nullptr, &error));
    send("SET_ENROLL_STAGES 1");
    send("SCAN " + finger);
    FpPrint* print = fp_device_enroll_sync(device, fp_print_new(device), nullptr, nullptr, nullptr, &error);
    EXPECT_TRUE(print) << (error ? error->message : "");
    guchar* data = nullptr;
    gsize length = 0;
    EXPECT_TRUE(fp_print_serialize(print, &data, &length, &error));
    std::string bytes(reinterpret_cast<const char*>(data), length);
    g_free(data);
    g_object_unref(print);
    fp_device_close_sync(device, nullptr, nullptr);
    g_object_unref(context);
    return bytes;
  }

  // Polls until an event of `kind` arrives; the events seen on the way are kept.
  bool waitFor(Reader& reader, Kind kind, std::chrono::milliseconds patience = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < end) {
      for (Event& e : reader.poll()) {
        seen.push_back(e);
        if (e.kind == kind) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::vector<Event> seen;

 private:
  test::TempDir dir_;
  std::string socket_;
  int sockets_ = 0;
};

TEST_F(VirtualReader, IdentifiesAgainstStoredPrintsAndSaysWhichMatched) {
  const std::string alice = enrol("alice-right-index");
  const std::string bob = enrol("bob-right-index");
  ASSERT_EQ(alice.substr(0, 2), "FP");

  useNewSocket();
  LibfprintReader reader;
  EXPECT_EQ(reader.serialNumber(), "");
  reader.start();
  ASSERT_TRUE(waitFor(reader, Kind::Started));
  EXPECT_FALSE(reader.serialNumber().empty());
  send("INSERT alice-right-index");
  send("INSERT bob-right-index");
  reader.beginCapture({alice, "vendor bytes", bob});
  send("SCAN bob-right-index");
  ASSERT_TRUE(waitFor(reader, Kind::Captured));
  const auto sample = seen.back().sample;
  ASSERT_TRUE(sample);
  EXPECT_FALSE(sample->empty());
  EXPECT_EQ(reader.lastQuality(), 100);
  EXPECT_EQ(reader.verify(*sample, bob).outcome, Verdict::Outcome::Match);
  EXPECT_EQ(reader.verify(*sample, alice).outcome, Verdict::Outcome::NoMatch);

  // It goes on capturing: the next finger is compared as well.
  seen.clear();
  send("SCAN alice-right-index");
  ASSERT_TRUE(waitFor(reader, Kind::Captured));
  EXPECT_EQ(reader.verify(*seen.back().sample, alice).outcome, Verdict::Outcome::Match);
  EXPECT_EQ(reader.verify(*seen.back().sample, bob).outcome, Verdict::Outcome::NoMatch);

  // New templates replace the old ones for the next finger.
  seen.clear();
  reader.beginCapture({bob});
  send("SCAN alice-right-index");
  ASSERT_TRUE(waitFor(reader, Kind::Captured));
  EXPECT_EQ(reader.verify(*seen.back().sample, alice).outcome, Verdict::Outcome::NoMatch);
  reader.stop();
}

TEST_F(VirtualReader, StoredTemplatesItCannotUse) {
  const std::string print = enrol("carol");
  useNewSocket();
  LibfprintReader reader;
  struct Case {
    std::string stored;
    TemplateState state;
  };
  std::string damaged = print.substr(0, print.size() / 2);
  const Case cases[] = {
      {print, TemplateState::Usable},
      {"", TemplateState::Missing},
      {damaged, TemplateState::Corrupt},
      {"FP3", TemplateState::Corrupt},
      {std::string("\x00\x01\x02", 3), TemplateState::OtherFormat},  // a maker's own format
      {simulatedTemplate("carol"), TemplateState::OtherFormat},
  };
  for (const Case& k : cases) EXPECT_EQ(reader.examine(k.stored), k.state) << k.stored.size();
  SimulatedReader other({});
  other.start();
  other.beginCapture({});
  other.place("carol");
  const auto foreignSample = other.poll().back().sample;
  const Verdict v = reader.verify(*foreignSample, print);
  EXPECT_EQ(v.outcome, Verdict::Outcome::Error);  // not a capture of this reader
  EXPECT_EQ(reader.verify(*foreignSample, damaged).outcome, Verdict::Outcome::NotComparable);
}

TEST_F(VirtualReader, UnpluggedDuringCaptureIsReported) {
  const std::string print = enrol("dave");
  useNewSocket();
  LibfprintReader reader;
  reader.start();
  ASSERT_TRUE(waitFor(reader, Kind::Started));
  reader.beginCapture({print});
  send("UNPLUG");
  ASSERT_TRUE(waitFor(reader, Kind::Failed));
  EXPECT_EQ(seen.back().message, "The fingerprint reader was unplugged");
  // Exactly one report, and no capture after it.
  seen.clear();
  EXPECT_FALSE(waitFor(reader, Kind::Captured, std::chrono::milliseconds(300)));
  EXPECT_EQ(reader.serialNumber(), "");
  for (const Event& e : seen) EXPECT_NE(e.kind, Kind::Failed);
}

TEST_F(VirtualReader, StopDuringCaptureReleasesTheReader) {
  const std::string print = enrol("erin");
  useNewSocket();
  {
    LibfprintReader reader;
    reader.start();
    ASSERT_TRUE(waitFor(reader, Kind::Started));
    reader.beginCapture({print});
    reader.cancelCapture();
    reader.beginCapture({print});
  }  // destroyed while capturing
  // The library finishes closing on the default context; a new reader can then open it again.
  for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
  useNewSocket();
  LibfprintReader again;
  again.start();
  EXPECT_TRUE(waitFor(again, Kind::Started));
}

TEST(LibfprintReaderWithoutDevice, StartFailsAndSaysSo) {
  unsetenv("FP_VIRTUAL_DEVICE_STORAGE");
  LibfprintReader reader;
  reader.start();
  const auto events = reader.poll();
  if (events.empty() || events[0].kind == Kind::Started) GTEST_SKIP() << "a real fingerprint reader is attached";
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::StartFailed);
  EXPECT_EQ(events[0].message, "No fingerprint reader is connected");
  reader.beginCapture({});  // harmless on a reader that never started
  EXPECT_TRUE(reader.poll().empty());
}

}  // namespace
}  // namespace qrv::fingerprint
