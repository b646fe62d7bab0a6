// The selection and contact windows show what they hold whole: the debtor's name and a contact's
// e-mail address in their fields, the captions of the grids' columns and the dates and times in their
// cells; and the contact window fits a 1600x1000 screen at 150%. Run at the scaling of the test
// program and once more at QT_SCALE_FACTOR 1.5.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/windows/grid_model.h"
#include "common/windows/grid_view.h"
#include "support/qt/scaled_run.h"
#include "support/timesheet_fixture.h"
#include "timesheet/windows/contact_maintenance_window.h"
#include "timesheet/windows/contact_selection_window.h"
#include "timesheet/windows/job_selection_window.h"
#include "timesheet/windows/window_driver.h"

namespace qrv {
namespace {

// The room a line edit gives its text: its width less the frame and the margins beside the text.
int textRoomOf(const QLineEdit* edit) {
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  const QMargins tm = edit->textMargins();
  return edit->width() - 2 * frame - 2 * 2 - tm.left() - tm.right();
}

// What of a grid is cut: each visible column whose caption, or a cell of one of the `fields`, is
// wider than the column; empty when nothing is.
std::string cutInGrid(GridView* grid, const std::vector<QString>& fields) {
  std::string cut;
  const QHeaderView* header = grid->table()->horizontalHeader();
  const QFontMetrics captions(header->font());
  const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const QFontMetrics cells(grid->table()->font());
  const int cellMargin = grid->table()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid->table()) + 1;
  const GridModel* model = grid->model();
  for (int column = 0; column < model->columnCount(); ++column) {
    if (header->isSectionHidden(column)) continue;
    const QString title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int width = header->sectionSize(column);
    if (captions.horizontalAdvance(title) + 2 * headerMargin > width) cut += " caption '" + title.toStdString() + "'";
    if (std::find(fields.begin(), fields.end(), QString::fromStdString(model->columns()[column].field)) == fields.end())
      continue;
    for (int row = 0; row < model->rowCount(); ++row) {
      const QString text = model->data(model->index(row, column), Qt::DisplayRole).toString();
      if (cells.horizontalAdvance(text) + 2 * cellMargin > width) cut += " cell '" + text.toStdString() + "'";
    }
  }
  return cut;
}

class WholeText : public ::testing::Test {
 protected:
  test::TimesheetFixture f;
};

// The contact window's debtor name and its loaded fields (the e-mail address above all) are shown
// whole; a name or address of a usual length, and a long one.
TEST_F(WholeText, ContactWindowFieldsShowTheirWholeText) {
  const struct {
    const char* what;
    const char* debtorName;
    const char* email;
    const char* website;
  } cases[] = {
      {"usual", "Pretoria Logistics 150", "anna.mokoena@pretorialogistics150.example", "www.acme.example"},
      {"long", "Bloemfontein Wholesalers and Distributors 299",
       "grace.vandermerwe-botha@bloemfonteinwholesalers299.example", "www.bloemfonteinwholesalers299.example"},
  };
  const std::string anna = f.value("SELECT RecID FROM DEBContacts WHERE Name = 'Anna'");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f.run(std::string("UPDATE DEBContacts SET EMail = '") + c.email + "', Website = '" + c.website +
          "', Birthday = '1985/04/12', Designation = 'Financial Director' WHERE Name = 'Anna'");
    TfrmDEB119A m(f.ctx(), 2, std::stoll(anna), "ACC001", c.debtorName);
    test::showActive(m);
    for (const char* column : {"Account", "DebtorName", "Title", "Name", "Surname", "Birthday", "Designation",
                               "CellPhone", "EMail", "Website", "DTODate", "DTOTime"}) {
      const QLineEdit* edit = m.field(column);
      ASSERT_NE(edit, nullptr) << column;
      EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), textRoomOf(edit))
          << column << " '" << edit->text().toStdString() << "' in " << edit->width();
    }
    EXPECT_EQ(m.field("DebtorName")->text().toStdString(), c.debtorName);
  }
}

// The contact window fits a 1600x1000 screen at 150% (1066x666 of the window's pixels, less the
// title bar), so that nothing of it lies beyond the screen's edge.
TEST_F(WholeText, ContactWindowFitsALargeScaling) {
  const std::string anna = f.value("SELECT RecID FROM DEBContacts WHERE Name = 'Anna'");
  f.run("UPDATE DEBContacts SET EMail = 'anna.mokoena@pretorialogistics150.example' WHERE Name = 'Anna'");
  for (int function : {1, 2}) {
    SCOPED_TRACE(function);
    TfrmDEB119A m(f.ctx(), function, function == 1 ? 0 : std::stoll(anna), "ACC001", "Pretoria Logistics 150");
    test::showActive(m);
    const QSize least = m.minimumSizeHint().expandedTo(m.minimumSize());
    EXPECT_LE(least.width(), 1066);
    EXPECT_LE(least.height(), 666 - 40);
  }
}

// The job window's columns show their captions ("Time Logged") and the dates and times of the jobs.
TEST_F(WholeText, JobWindowColumnsShowCaptionsDatesAndTimes) {
  TfrmTSH001 jobs(f.ctx());
  jobs.setAccount("ACC001", "Acme Trading");
  test::showActive(jobs);
  ASSERT_GT(jobs.grid()->model()->rowCount(), 0);
  EXPECT_EQ(cutInGrid(jobs.grid(), {"Status", "JobNo", "DateLogged", "TimeLogged", "TechCode"}), "");
}

// The contact list's columns show their captions and the birthdays, cell numbers and titles.
TEST_F(WholeText, ContactListColumnsShowCaptionsAndBirthdays) {
  f.run("UPDATE DEBContacts SET Birthday = '1985/04/12', CellPhone = '(082)-555-0001' WHERE Name = 'Anna'");
  f.run("UPDATE DEBContacts SET Birthday = '2000/08/28' WHERE Name = 'Carl'");
  TfrmQRV002A list(f.ctx());
  list.setAccount("ACC001", "Acme Trading");
  test::showActive(list);
  ASSERT_EQ(list.grid()->model()->rowCount(), 2);
  EXPECT_EQ(cutInGrid(list.grid(), {"Title", "Birthday", "CellPhone"}), "");
}

// In the child run: the scaling asked for is the one the windows are drawn at.
TEST(WholeTextScaling, IsTheOneAsked) {
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  if (!test::runningScaled() || !scale) GTEST_SKIP() << "runs in the scaled child";
  EXPECT_DOUBLE_EQ(qApp->devicePixelRatio(), std::atof(scale));
}

// The same at 150%.
TEST(WholeTextScaling, AtOneAndAHalf) {
  if (test::runningScaled()) GTEST_SKIP() << "the child itself";
  std::string output;
  EXPECT_TRUE(test::scaledRun("WholeText.*:WholeTextScaling.IsTheOneAsked", "1.5", output)) << output;
  EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
}

}  // namespace
}  // namespace qrv
