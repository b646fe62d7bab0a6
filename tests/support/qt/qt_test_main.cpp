// The main of window test programs: one QApplication for the whole run, created before the tests
// and destroyed after them, while Qt's own state still exists.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
