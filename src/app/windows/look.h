// One look for every window: Fusion style, one palette and one font, the margins and spacing that
// layouts use, and the desktop's icon theme.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class QApplication;

namespace qrv {

inline constexpr int kWindowMargin = 12;
inline constexpr int kWindowSpacing = 8;

void applyLook(QApplication& app);

// Prepares the fonts on a second thread while the main thread starts up. Made before the application
// object, it reads the system's font configuration (dozens of XML files, parsed on every start)
// while Qt connects to the display; once applicationReady() is called it goes on to fill Qt's font
// database. Without it the first text a window measures does both on the main thread. The main
// thread may use fonts at any time (Qt's font database lets one thread at a time fill or read it,
// so a window that comes early waits for the filling); wait() before the application object goes.
class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  void applicationReady();
  void wait();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false;
  bool abandoned_ = false;
  std::thread thread_;
};

}  // namespace qrv
