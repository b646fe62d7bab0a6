// The floor of the start-up benchmark: a minimal Qt program, linked with Qt Widgets only, that
// shows one window and ends as soon as the window has been painted.
#include <QApplication>
#include <QWidget>
#include <cstdlib>

namespace {

class PaintProbe : public QWidget {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent*) override { painted = true; }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PaintProbe w;
  w.resize(500, 330);
  w.show();
  while (!w.painted) QApplication::processEvents();
  std::_Exit(0);
}
