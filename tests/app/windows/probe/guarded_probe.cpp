// A program on the program's application object whose button handler throws, clicked twice (once
// from code, once as a mouse click through the event queue). It prints each failure it was told
// of, and then that it still runs.
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

#include "app/windows/guarded_application.h"

int main(int argc, char** argv) {
  qrv::GuardedApplication app(argc, argv);
  app.setFailureReport([](const std::string& text) { std::printf("reported: %s\n", text.c_str()); });
  QPushButton button("Save");
  QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("database is locked"); });
  button.show();
  QTimer::singleShot(0, &button, [&] { button.click(); });
  QTimer::singleShot(0, &button, [&] { button.animateClick(); });
  QTimer::singleShot(500, &app, [&] {
    std::printf("still running\n");
    app.quit();
  });
  return app.exec();
}
