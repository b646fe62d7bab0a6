// Shared pieces of the register window tests: a register database with a small customer, acting on
// a modal window while its caller waits in exec(), and reading grids.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "common/windows/grid_view.h"
#include "schema/catalogue.h"
#include "support/register_fixture.h"

namespace qrv::test {

// While it lives, runs `act` once on the topmost modal window of type T as soon as one shows (the
// caller meanwhile waits in that window's exec()).
template <class T>
class ModalWatch {
 public:
  explicit ModalWatch(std::function<void(T*)> act) : act_(std::move(act)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
        timer_.stop();
        seen_ = true;
        act_(w);
      }
    });
    timer_.start();
  }
  bool seen() const { return seen_; }

 private:
  std::function<void(T*)> act_;
  QTimer timer_;
  bool seen_ = false;
};

// Types `text` into a widget key by key, as a keyboard would, letters outside ASCII included.
inline void typeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// The shown texts of one column of a grid, by field name.
inline std::vector<std::string> gridColumn(const GridView* grid, const char* field) {
  std::vector<std::string> values;
  const GridModel* m = grid->model();
  const int c = m->columnOf(field);
  for (int r = 0; r < m->rowCount(); ++r) values.push_back(m->cellDisplay(r, c).toStdString());
  return values;
}

// Every control a user reaches carries an accessible name.
inline void expectAccessibleNames(const QWidget* window) {
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    const bool control = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
                         qobject_cast<const QTableView*>(w);
    // Line edits inside spin boxes and combo boxes are named through their owner, and the parts of
    // a table (its corner button) through the table.
    const bool inner = (qobject_cast<const QLineEdit*>(w) &&
                        (qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) ||
                         qobject_cast<const QComboBox*>(w->parentWidget()))) ||
                       qobject_cast<const QTableView*>(w->parentWidget());
    if (control && !inner) {
      EXPECT_FALSE(w->accessibleName().isEmpty())
          << window->objectName().toStdString() << ": " << w->metaObject()->className() << " "
          << w->objectName().toStdString();
    }
  }
}

// A register with one customer of two servers (the second without databases), three databases
// and a company; and a machine configuration file that names it.
class RegisterWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saves stamp their rows with the server's date; reveals are audited on the main database by a
    // user who holds the right to see the register's passwords.
    f.connectCommon();
    f.connectMain();
    f.exec(f.ctx().gData, schema::createTableText("SYSAudit", schema::suiteCatalogue().find("SYSAudit")->columns));
    f.session().gAccessRules.append({"TSH", 5, "Y", "Reveal register passwords"});
    f.writeMachineConfig("SQLite", "config.db");
    f.addCustomer(10, "Coastal Foods", "A", "D00003");
    f.addCustomer(11, "acme retail", "S", "D00001");
    f.addCustomer(12, "Bright Pharmacies", "X", "D00002");
    f.addServer(10, 1, "Head office", "L");
    f.addServer(10, 2, "Cloud", "C");
    f.addDatabase(10, 1, 1, "QRV-HQ", 10, 1434);
    f.addDatabase(10, 1, 2, "QRV-TEST", 5, 0);
    f.addDatabase(12, 1, 1, "OTHER", 3);
    f.addCompany(10, 1, 1, "C01", "HQ", "Y");
  }

  RegisterFixture f;
};

}  // namespace qrv::test
