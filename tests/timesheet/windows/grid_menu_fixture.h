// A time logging window on a fixture with the audit table, and the grid as a user reaches it: its
// rows by their notes, the grid menu's commands, the status line's texts.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <memory>
#include <string>

#include "common/windows/grid_model.h"
#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "schema/catalogue.h"
#include "support/timesheet_fixture.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/time_logging_window.h"
#include "timesheet/windows/window_driver.h"

namespace qrv::test {

class TimeLoggingGridMenuTest : public ::testing::Test {
 protected:
  TimeLoggingGridMenuTest() {
    f.run(schema::createTableText("SYSAudit", schema::suiteCatalogue().find("SYSAudit")->columns));
  }
  void open() {
    w = std::make_unique<TfrmTSH000>(f.ctx());
    showActive(*w);
  }
  int rows() const { return w->grid()->model()->rowCount(); }
  std::string slot(int n) const {
    return w->statusBar()->panel(n)->ownerDrawn() ? w->statusBar()->shownText(n).toStdString() : std::string();
  }
  int rowOf(const QString& notes) const {
    for (int row = 0; row < rows(); ++row)
      if (gridText(w->grid(), row, "Notes") == notes) return row;
    return -1;
  }
  // The grid menu's command on the row with these notes, as a right click and a choice give it.
  void menu(const QString& command, const QString& notes) {
    w->grid()->setCurrentRow(rowOf(notes));
    QAction* action = nullptr;
    for (QAction* a : w->gridMenu()->actions())
      if (a->text() == command) action = a;
    ASSERT_NE(action, nullptr) << command.toStdString();
    action->trigger();
    QApplication::processEvents();
  }

  TimesheetFixture f;
  std::unique_ptr<TfrmTSH000> w;
};

}  // namespace qrv::test
