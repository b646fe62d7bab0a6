// The floor of the start-up benchmark: a minimal Qt program, linked with Qt Widgets only, that
// shows one window and, as soon as the window has been painted, writes the moment (the monotonic
// clock, in ns) to its standard output and ends. With --text the window shows
// one line of text, which is what it costs to start drawing text at all (the system's font
// configuration and Qt's font database are read, a font is loaded).
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>

#include <time.h>
#include <unistd.h>

namespace {

class PaintProbe : public QLabel {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!text().isEmpty()) QLabel::paintEvent(event);
    painted = true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
  QApplication app(argc, argv);
  PaintProbe w;
  if (withText) w.setText("User Code");
  w.resize(500, 330);
  w.show();
  while (!w.painted) QApplication::processEvents();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::string moment = std::to_string(now.tv_sec * 1000000000LL + now.tv_nsec) + "\n";
  std::_Exit(write(STDOUT_FILENO, moment.data(), moment.size()) == static_cast<ssize_t>(moment.size()) ? 0 : 1);
}
