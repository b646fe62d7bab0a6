#include "platform/fingerprint/libfprint_reader.h"

#include <fprint.h>

#include <deque>

#include "platform/shared_library.h"

namespace qrv::fingerprint {
namespace {

#define QRV_FPRINT_FUNCTIONS(X)                                                                        \
  X(fp_context_new) X(fp_context_get_devices) X(fp_device_open) X(fp_device_open_finish)              \
  X(fp_device_close) X(fp_device_close_finish) X(fp_device_get_device_id) X(fp_device_get_driver)     \
  X(fp_device_get_features) X(fp_device_identify) X(fp_device_identify_finish) X(fp_device_verify)    \
  X(fp_device_verify_finish) X(fp_device_error_quark) X(fp_device_retry_quark) X(fp_image_get_data)   \
  X(fp_image_get_width) X(fp_image_get_height) X(fp_print_compatible) X(fp_print_deserialize)         \
  X(fp_print_equal) X(fp_print_get_image) X(g_object_ref) X(g_object_ref_sink) X(g_object_unref)         \
  X(g_signal_connect_data) X(g_signal_handler_disconnect) X(g_cancellable_new) X(g_cancellable_cancel) \
  X(g_io_error_quark)

struct FprintApi : LibraryApi {
  QRV_FPRINT_FUNCTIONS(QRV_LIBRARY_FUNCTION)
};

// libfprint (with the USB and NSS libraries it pulls in) is loaded when a reader is first wanted.
// GLib's object and I/O libraries come with it, and their functions are taken from it too: linked,
// they alone would cost every start-up several milliseconds. (GLib itself is loaded anyway.)
const FprintApi& fp() {
  static const FprintApi api = loadLibraryApi<FprintApi>("libfprint-2.so.2", [](SharedLibrary& lib, FprintApi& a) {
    QRV_FPRINT_FUNCTIONS(QRV_LIBRARY_BIND)
  });
  return api;
}

// The library's objects as their own types. (The header's cast macros would call into the library
// to check the type, which ties the program to it at start-up.)
FpDevice* asDevice(gpointer object) { return static_cast<FpDevice*>(object); }
FpPrint* asPrint(gpointer object) { return static_cast<FpPrint*>(object); }

// The start of every print that fp_print_serialize writes: "FP" and a format digit.
bool claimsLibfprintFormat(std::string_view bytes) {
  return bytes.size() >= 3 && bytes[0] == 'F' && bytes[1] == 'P' && bytes[2] >= '0' && bytes[2] <= '9';
}

// The layout of a serialised print after its "FP3" header, and the shapes of its last member for
// the two kinds of print (the library's FpiPrintType values 1 and 2).
constexpr const char* kPrintLayout = "(issbymsmsia{sv}v)";
constexpr gint32 kRawPrint = 1;
constexpr gint32 kMinutiaePrint = 2;

// fp_print_deserialize trusts the shape of the data it is given: on a damaged print it aborts the
// process instead of failing. So a stored template is checked here first, the way the library
// reads it, and only a print of the right shape reaches it.
bool wellFormedPrint(std::string_view bytes) {
  if (bytes.size() <= 3 || bytes.substr(0, 3) != "FP3") return false;
  GBytes* data = g_bytes_new(bytes.data() + 3, bytes.size() - 3);
  GVariant* raw = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(kPrintLayout), data, FALSE));
  g_bytes_unref(data);
  GVariant* value = g_variant_get_normal_form(raw);
  g_variant_unref(raw);
  gint32 type = 0;
  g_variant_get_child(value, 0, "i", &type);
  GVariant* wrapped = g_variant_get_child_value(value, 9);
  GVariant* printData = g_variant_get_variant(wrapped);
  bool ok = false;
  if (type == kRawPrint)
    ok = g_variant_is_of_type(printData, G_VARIANT_TYPE_VARIANT);
  else if (type == kMinutiaePrint)
    ok = g_variant_is_of_type(printData, G_VARIANT_TYPE("(a(aiaiai))"));
  g_variant_unref(printData);
  g_variant_unref(wrapped);
  g_variant_unref(value);
  return ok;
}

// A print read from stored bytes; nullptr when they are no libfprint print.
FpPrint* deserialise(std::string_view bytes) {
  if (!fp().error.empty() || !wellFormedPrint(bytes)) return nullptr;
  GError* error = nullptr;
  FpPrint* print =
      fp().fp_print_deserialize(reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
  if (!print) {
    g_clear_error(&error);
    return nullptr;
  }
  (fp().g_object_ref_sink)(print);
  return print;
}

class LibfprintSample : public Sample {
 public:
  // `matched` is the gallery print the library matched (a reference is taken), or nullptr.
  explicit LibfprintSample(FpPrint* matched) : matched_(matched ? asPrint((fp().g_object_ref)(matched)) : nullptr) {}
  ~LibfprintSample() override {
    if (matched_) fp().g_object_unref(matched_);
  }
  LibfprintSample(const LibfprintSample&) = delete;
  LibfprintSample& operator=(const LibfprintSample&) = delete;
  // The library read the finger; whether it matched is in matched().
  bool empty() const override { return false; }
  FpPrint* matched() const { return matched_; }

 private:
  FpPrint* matched_;
};

}  // namespace

struct LibfprintReader::State {
  FpContext* context = nullptr;
  FpDevice* device = nullptr;
  gulong removedHandler = 0;
  GCancellable* cancellable = nullptr;  // of the open or capture running now
  GPtrArray* gallery = nullptr;         // FpPrint*, compared while capturing
  std::string deviceId;
  bool open = false;
  bool removed = false;           // unplugged: reported once, closed all the same
  bool capturing = false;         // fingers are wanted
  bool operationRunning = false;  // an open or a capture is in the library's hands
  bool closeWanted = false;
  int lastQuality = 0;
  std::deque<Event> events;

  State() : gallery(g_ptr_array_new_with_free_func(fp().g_object_unref)) {}
  ~State() {
    if (device && removedHandler) fp().g_signal_handler_disconnect(device, removedHandler);
    if (cancellable) fp().g_object_unref(cancellable);
    g_ptr_array_unref(gallery);
    if (device) fp().g_object_unref(device);
    if (context) fp().g_object_unref(context);
  }

  void push(Event::Kind kind, std::string message = {}) {
    Event e;
    e.kind = kind;
    e.message = std::move(message);
    events.push_back(std::move(e));
  }
};

namespace {

using StatePtr = std::shared_ptr<LibfprintReader::State>;

// The user data of one library call: keeps the state alive until the call's callback ran.
gpointer hold(const StatePtr& state) { return new StatePtr(state); }
StatePtr release(gpointer data) {
  auto* holder = static_cast<StatePtr*>(data);
  StatePtr state = *holder;
  delete holder;
  return state;
}

void renewCancellable(LibfprintReader::State& s) {
  if (s.cancellable) fp().g_object_unref(s.cancellable);
  s.cancellable = fp().g_cancellable_new();
}

void closeDevice(const StatePtr& s);
void startCapture(const StatePtr& s);

void reportRemoved(LibfprintReader::State& s) {
  s.capturing = false;
  if (s.removed) return;
  s.removed = true;
  s.push(Event::Kind::Failed, "The fingerprint reader was unplugged");
}

void onRemoved(FpDevice*, gpointer data) {
  auto* s = static_cast<LibfprintReader::State*>(data);
  if (s->open) reportRemoved(*s);
}

// What a finished capture leaves: the next capture, the close that waited for it, or nothing.
void afterCapture(const StatePtr& s) {
  s->operationRunning = false;
  if (s->closeWanted)
    closeDevice(s);
  else if (s->capturing)
    startCapture(s);
}

void reportScan(LibfprintReader::State& s, FpPrint* scan, FpPrint* matched) {
  if (FpImage* image = scan ? fp().fp_print_get_image(scan) : nullptr) {
    Event e;
    e.kind = Event::Kind::ImageReceived;
    e.image.width = static_cast<int>(fp().fp_image_get_width(image));
    e.image.height = static_cast<int>(fp().fp_image_get_height(image));
    const size_t size = static_cast<size_t>(e.image.width) * static_cast<size_t>(e.image.height);
    gsize length = 0;
    const guchar* data = fp().fp_image_get_data(image, &length);
    if (data && length >= size) {
      e.image.pixels.assign(data, data + size);
      s.events.push_back(std::move(e));
    }
  }
  s.lastQuality = 100;
  Event info;
  info.kind = Event::Kind::FeatureInfo;
  s.events.push_back(std::move(info));
  Event captured;
  captured.kind = Event::Kind::Captured;
  captured.sample = std::make_shared<LibfprintSample>(matched);
  s.events.push_back(std::move(captured));
}

// A capture that ended without a finger read: try again, or say what stopped the reader.
void reportCaptureError(LibfprintReader::State& s, GError* error) {
  if (g_error_matches(error, fp().g_io_error_quark(), G_IO_ERROR_CANCELLED) ||
      g_error_matches(error, fp().g_io_error_quark(), G_IO_ERROR_TIMED_OUT))
    return;  // cancelled on purpose, or no finger in the reader's own time: wait again
  if (error->domain == fp().fp_device_retry_quark()) {
    s.lastQuality = 0;
    Event info;
    info.kind = Event::Kind::FeatureInfo;
    info.quality = 1;
    s.events.push_back(std::move(info));
    return;
  }
  s.capturing = false;
  if (g_error_matches(error, fp().fp_device_error_quark(), FP_DEVICE_ERROR_REMOVED)) {
    reportRemoved(s);
    return;
  }
  s.push(Event::Kind::Failed, std::string("The fingerprint reader failed: ") + error->message);
}

void onIdentified(GObject* source, GAsyncResult* result, gpointer data) {
  StatePtr s = release(data);
  FpPrint* matched = nullptr;
  FpPrint* scan = nullptr;
  GError* error = nullptr;
  if (fp().fp_device_identify_finish(asDevice(source), result, &matched, &scan, &error))
    reportScan(*s, scan, matched);
  else
    reportCaptureError(*s, error);
  if (matched) fp().g_object_unref(matched);
  if (scan) fp().g_object_unref(scan);
  g_clear_error(&error);
  afterCapture(s);
}

void onVerified(GObject* source, GAsyncResult* result, gpointer data) {
  StatePtr s = release(data);
  gboolean match = FALSE;
  FpPrint* scan = nullptr;
  GError* error = nullptr;
  if (fp().fp_device_verify_finish(asDevice(source), result, &match, &scan, &error))
    reportScan(*s, scan, match && s->gallery->len == 1 ? asPrint(g_ptr_array_index(s->gallery, 0)) : nullptr);
  else
    reportCaptureError(*s, error);
  if (scan) fp().g_object_unref(scan);
  g_clear_error(&error);
  afterCapture(s);
}

void startCapture(const StatePtr& s) {
  if (!s->open || s->removed || s->operationRunning || !s->capturing || s->closeWanted) return;
  renewCancellable(*s);
  const FpDeviceFeature features = fp().fp_device_get_features(s->device);
  if (features & FP_DEVICE_FEATURE_IDENTIFY) {
    s->operationRunning = true;
    fp().fp_device_identify(s->device, s->gallery, s->cancellable, nullptr, nullptr, nullptr, onIdentified, hold(s));
  } else if ((features & FP_DEVICE_FEATURE_VERIFY) && s->gallery->len == 1) {
    s->operationRunning = true;
    fp().fp_device_verify(s->device, asPrint(g_ptr_array_index(s->gallery, 0)), s->cancellable, nullptr, nullptr,
                     nullptr, onVerified, hold(s));
  } else {
    s->capturing = false;
    s->push(Event::Kind::Failed, "This fingerprint reader compares a finger with one stored template only; " +
                                     std::to_string(s->gallery->len) + " templates of this database could be compared");
  }
}

void onClosed(GObject* source, GAsyncResult* result, gpointer data) {
  StatePtr s = release(data);
  GError* error = nullptr;
  fp().fp_device_close_finish(asDevice(source), result, &error);  // a reader that is gone is closed too
  g_clear_error(&error);
}

void closeDevice(const StatePtr& s) {
  if (s->operationRunning) return;  // closed when the running operation has finished
  if (s->open) {
    s->open = false;
    fp().fp_device_close(s->device, nullptr, onClosed, hold(s));
  }
}

void onOpened(GObject* source, GAsyncResult* result, gpointer data) {
  StatePtr s = release(data);
  s->operationRunning = false;
  GError* error = nullptr;
  if (!fp().fp_device_open_finish(asDevice(source), result, &error)) {
    if (!g_error_matches(error, fp().g_io_error_quark(), G_IO_ERROR_CANCELLED))
      s->push(Event::Kind::StartFailed, std::string("The fingerprint reader could not be opened: ") + error->message);
    g_clear_error(&error);
    return;
  }
  s->open = true;
  if (s->closeWanted) {
    closeDevice(s);
    return;
  }
  const char* id = fp().fp_device_get_device_id(s->device);
  s->deviceId = id && *id ? id : fp().fp_device_get_driver(s->device);
  s->push(Event::Kind::Started);
  startCapture(s);
}

}  // namespace

LibfprintReader::LibfprintReader() : state_(std::make_shared<State>()) {}

LibfprintReader::~LibfprintReader() { stop(); }

void LibfprintReader::start() {
  State& s = *state_;
  if (s.device) {
    if (!s.open && !s.operationRunning) s.push(Event::Kind::StartFailed, "The fingerprint reader is not available");
    return;
  }
  s.closeWanted = false;
  if (!fp().error.empty()) {
    s.push(Event::Kind::StartFailed, fp().error);
    return;
  }
  s.context = fp().fp_context_new();
  GPtrArray* devices = fp().fp_context_get_devices(s.context);
  if (!devices || devices->len == 0) {
    s.push(Event::Kind::StartFailed, "No fingerprint reader is connected");
    return;
  }
  s.device = asDevice((fp().g_object_ref)(g_ptr_array_index(devices, 0)));
  s.removedHandler = fp().g_signal_connect_data(s.device, "removed", G_CALLBACK(onRemoved), &s, nullptr, GConnectFlags(0));
  renewCancellable(s);
  s.operationRunning = true;
  fp().fp_device_open(s.device, s.cancellable, onOpened, hold(state_));
}

void LibfprintReader::stop() {
  State& s = *state_;
  s.capturing = false;
  s.closeWanted = true;
  if (s.operationRunning && s.cancellable) fp().g_cancellable_cancel(s.cancellable);
  closeDevice(state_);
}

std::string LibfprintReader::serialNumber() const {
  return state_->open && !state_->removed ? state_->deviceId : std::string();
}

int LibfprintReader::lastQuality() const { return state_->lastQuality; }

void LibfprintReader::beginCapture(const std::vector<std::string>& templates) {
  State& s = *state_;
  g_ptr_array_set_size(s.gallery, 0);
  for (const std::string& t : templates) {
    FpPrint* print = deserialise(t);
    if (!print) continue;
    if (s.device && !fp().fp_print_compatible(print, s.device)) {
      fp().g_object_unref(print);
      continue;
    }
    g_ptr_array_add(s.gallery, print);
  }
  s.capturing = true;
  // A capture already running compares with the old templates: cancel it, and its end starts a
  // new one with these.
  if (s.operationRunning && s.open && s.cancellable)
    fp().g_cancellable_cancel(s.cancellable);
  else
    startCapture(state_);
}

void LibfprintReader::cancelCapture() {
  State& s = *state_;
  s.capturing = false;
  if (s.operationRunning && s.open && s.cancellable) fp().g_cancellable_cancel(s.cancellable);
}

std::vector<Event> LibfprintReader::poll() {
  // When Qt's event loop runs GLib's default context, it is running now (this is called from a
  // timer of that loop) and the library's work is already done; otherwise do it here.
  GMainContext* main = g_main_context_default();
  if (!g_main_context_is_owner(main))
    for (int i = 0; i < 100 && g_main_context_iteration(main, FALSE); ++i) {
    }
  std::vector<Event> events(std::make_move_iterator(state_->events.begin()),
                            std::make_move_iterator(state_->events.end()));
  state_->events.clear();
  return events;
}

TemplateState LibfprintReader::examine(std::string_view stored) const {
  if (stored.empty()) return TemplateState::Missing;
  if (!fp().error.empty()) return TemplateState::OtherFormat;  // nothing here can read it
  FpPrint* print = deserialise(stored);
  if (!print) return claimsLibfprintFormat(stored) ? TemplateState::Corrupt : TemplateState::OtherFormat;
  const bool compatible = !state_->device || fp().fp_print_compatible(print, state_->device);
  fp().g_object_unref(print);
  return compatible ? TemplateState::Usable : TemplateState::OtherFormat;
}

Verdict LibfprintReader::verify(const Sample& sample, std::string_view stored) const {
  Verdict v;
  v.state = examine(stored);
  if (v.state != TemplateState::Usable) {
    v.outcome = Verdict::Outcome::NotComparable;
    return v;
  }
  const auto* scanned = dynamic_cast<const LibfprintSample*>(&sample);
  if (!scanned) {
    v.outcome = Verdict::Outcome::Error;
    v.errorMessage = "The finger was not captured by libfprint";
    v.errorCode = 1;
    return v;
  }
  FpPrint* print = deserialise(stored);
  v.outcome = scanned->matched() && print && fp().fp_print_equal(scanned->matched(), print) ? Verdict::Outcome::Match
                                                                                        : Verdict::Outcome::NoMatch;
  if (print) fp().g_object_unref(print);
  return v;
}

}  // namespace qrv::fingerprint
