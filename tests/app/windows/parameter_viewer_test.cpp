// The parameter and access viewer: its grids and their search bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/windows/grid_search_bar.h"
#include "app/windows/parameter_viewer_window.h"
#include "common/windows/grid_model.h"
#include "common/windows/grid_view.h"
#include "support/app_fixture.h"
#include "support/sheet_files.h"

namespace qrv {
namespace {

// Five parameters and two access rules are added to the session before the viewer is built, so the
// viewer loads them when it is constructed.
class ParameterViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Session& s = f.session();
    s.gParameters.append({"CO", 40, "Cost decimals", "2"});
    s.gParameters.append({"SYS", 184, "Keep alive", "Y"});
    s.gParameters.append({"GLG", 29, "Account length", "6"});
    s.gParameters.append({"SYS", 99, "SMS sender", "Quorvel sys"});
    // An entry with an empty name still appears as a row.
    s.gParameters.append({"USER", 5, "", "x"});
    s.gAccessRules.append({"DEB", 44, "Y", "Debtors - Maintain contacts"});
    s.gAccessRules.append({"TSH", 1, "N", "Time Sheets"});
    viewer = std::make_unique<TfrmQRV950>(f.ctx());
    viewer->show();
  }
  QString text(GridView* grid, int row, int column) {
    // Reads the display text of a cell through the grid's model.
    return grid->model()->index(row, column).data().toString();
  }
  // The current cell of a grid as "row,column".
  std::string at(GridView* grid) {
    const QModelIndex i = grid->table()->currentIndex();
    return std::to_string(i.row()) + "," + std::to_string(i.column());
  }

  test::AppFixture f;
  // Declared after f, so the viewer is destroyed first, while the context it was built from still
  // exists.
  std::unique_ptr<TfrmQRV950> viewer;
};

// Rows keep the order in which the entries were appended. Both grids use the columns Mod, No.,
// Value and Name.
TEST_F(ParameterViewerTest, GridsShowTheLoadedListsInOrder) {
  GridView* params = viewer->parameterGrid();
  ASSERT_EQ(params->model()->rowCount(), 5);
  EXPECT_EQ(params->model()->headerData(0, Qt::Horizontal).toString(), "Mod");
  EXPECT_EQ(params->model()->headerData(1, Qt::Horizontal).toString(), "No.");
  EXPECT_EQ(params->model()->headerData(2, Qt::Horizontal).toString(), "Value");
  EXPECT_EQ(params->model()->headerData(3, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(text(params, 0, 0), "CO");
  EXPECT_EQ(text(params, 0, 1), "40");
  EXPECT_EQ(text(params, 0, 2), "2");
  EXPECT_EQ(text(params, 0, 3), "Cost decimals");
  EXPECT_EQ(text(params, 4, 0), "USER");
  // The number column is centred horizontally.
  EXPECT_EQ(params->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHCenter,
            Qt::AlignHCenter);
  GridView* access = viewer->accessGrid();
  ASSERT_EQ(access->model()->rowCount(), 2);
  EXPECT_EQ(text(access, 0, 0), "DEB");
  EXPECT_EQ(text(access, 0, 1), "44");
  EXPECT_EQ(text(access, 0, 2), "Y");
  EXPECT_EQ(text(access, 1, 3), "Time Sheets");
  // The access grid centres its Value column.
  EXPECT_EQ(access->model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHCenter,
            Qt::AlignHCenter);
  // Both grids are read-only views of the lists; no cell can be edited.
  EXPECT_EQ(params->table()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The search starts after the current cell and moves left to right, row by row, without regard to
// case. From 0,0 it finds 1,0 (SYS), then 3,0, then 3,2, then wraps back to 1,0.
TEST_F(ParameterViewerTest, FindNextAndPreviousWalkTheCellsInReadingOrderAndWrap) {
  GridSearchBar* bar = viewer->parameterSearch();
  bar->open();
  bar->setText("sys");
  GridView* params = viewer->parameterGrid();
  params->table()->setCurrentIndex(params->model()->index(0, 0));
  EXPECT_TRUE(bar->findNext());
  EXPECT_EQ(at(params), "1,0");  // SYS, without regard to case
  EXPECT_TRUE(bar->findNext());
  EXPECT_EQ(at(params), "3,0");
  EXPECT_TRUE(bar->findNext());
  EXPECT_EQ(at(params), "3,2");  // "Quorvel sys" in the value column
  EXPECT_TRUE(bar->findNext());
  EXPECT_EQ(at(params), "1,0");  // wrapped to the top
  // Backwards from 1,0, the search wraps past the top to the last match, 3,2.
  EXPECT_TRUE(bar->findPrevious());
  EXPECT_EQ(at(params), "3,2");  // and back over the top
  EXPECT_TRUE(bar->findPrevious());
  EXPECT_EQ(at(params), "3,0");
}

TEST_F(ParameterViewerTest, MatchCaseAndAMissingTextAreHonoured) {
  GridSearchBar* bar = viewer->parameterSearch();
  GridView* params = viewer->parameterGrid();
  bar->open();
  bar->setMatchCase(true);
  bar->setText("sys");
  params->table()->setCurrentIndex(params->model()->index(0, 0));
  EXPECT_TRUE(bar->findNext());
  // With match case on, the upper-case "SYS" cells are skipped, leaving only 3,2.
  EXPECT_EQ(at(params), "3,2");  // only the lower-case "sys"
  EXPECT_TRUE(bar->findNext());
  EXPECT_EQ(at(params), "3,2");  // the one match, again
  bar->setText("nowhere");
  EXPECT_FALSE(bar->findNext());
  // A failed search leaves the current cell where it was and shows "Not found".
  EXPECT_EQ(at(params), "3,2");  // the cursor stays
  EXPECT_EQ(bar->findChild<QLabel*>("lblSearchState")->text(), "Not found");
}

TEST_F(ParameterViewerTest, TypingSearchesAsYouTypeAndEnterFindsTheNext) {
  GridSearchBar* bar = viewer->parameterSearch();
  GridView* params = viewer->parameterGrid();
  bar->open();
  // Each typed character searches again. "acc" first matches the name column of row 2.
  QTest::keyClicks(bar->textField(), "acc");
  EXPECT_EQ(at(params), "2,3");  // "Account length"
  // Return searches for the next match. With only one match, it lands on the same cell.
  QTest::keyClick(bar->textField(), Qt::Key_Return);
  EXPECT_EQ(at(params), "2,3");  // no other cell holds it
  // The text becomes "accx", which no cell holds.
  QTest::keyClicks(bar->textField(), "x");
  EXPECT_EQ(bar->findChild<QLabel*>("lblSearchState")->text(), "Not found");
}

TEST_F(ParameterViewerTest, HighlightMarksTheMatchingCellsOnlyWhileTheBarIsOpen) {
  GridSearchBar* bar = viewer->parameterSearch();
  // The table's delegate paints search matches.
  auto* delegate = qobject_cast<SearchHighlightDelegate*>(viewer->parameterGrid()->table()->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  bar->open();
  bar->setText("sys");
  bar->setHighlight(true);
  EXPECT_TRUE(bar->highlight());
  // Painting a matching cell fills it; the term the delegate holds shows what it will paint.
  QImage image(200, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 30);
    option.state = QStyle::State_Enabled;
    // Row 1, column 0 holds "SYS", a match for "sys".
    delegate->paint(&painter, option, viewer->parameterGrid()->model()->index(1, 0));
  }
  // The pixel sampled near the right edge lies away from the cell text, so it shows only the fill.
  EXPECT_EQ(image.pixelColor(190, 2), QColor(255, 236, 168));
  bar->close();
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 30);
    option.state = QStyle::State_Enabled;
    delegate->paint(&painter, option, viewer->parameterGrid()->model()->index(1, 0));
  }
  // Once the bar is closed, the same cell is no longer filled, even though the text and highlight
  // settings are unchanged.
  EXPECT_NE(image.pixelColor(190, 2), QColor(255, 236, 168));
}

TEST_F(ParameterViewerTest, CtrlSTogglesTheFocusedGridsBarAndF10ClosesBarsBeforeTheWindow) {
  viewer->accessGrid()->table()->setFocus();
  // Lets the focus change take effect before the command reads it.
  QApplication::processEvents();
  // searchCommand toggles the bar of the grid that has focus. Opening the bar moves focus into it.
  viewer->searchCommand();
  EXPECT_TRUE(viewer->accessSearch()->isOpen());
  EXPECT_FALSE(viewer->parameterSearch()->isOpen());
  viewer->searchCommand();  // the focus is now in the access bar: closes it
  EXPECT_FALSE(viewer->accessSearch()->isOpen());

  viewer->parameterGrid()->table()->setFocus();
  QApplication::processEvents();
  viewer->searchCommand();
  EXPECT_TRUE(viewer->parameterSearch()->isOpen());
  viewer->accessGrid()->table()->setFocus();
  QApplication::processEvents();
  viewer->searchCommand();
  EXPECT_TRUE(viewer->accessSearch()->isOpen());

  // Each closeCommand closes one open bar, the parameter grid's first. Only when no bar is open
  // does it close the window.
  viewer->closeCommand();  // the parameter grid's bar first
  EXPECT_FALSE(viewer->parameterSearch()->isOpen());
  EXPECT_TRUE(viewer->accessSearch()->isOpen());
  EXPECT_TRUE(viewer->isVisible());
  viewer->closeCommand();
  EXPECT_FALSE(viewer->accessSearch()->isOpen());
  EXPECT_TRUE(viewer->isVisible());
  viewer->closeCommand();
  EXPECT_FALSE(viewer->isVisible());
}

TEST_F(ParameterViewerTest, TheKeysReachTheCommands) {
  viewer->parameterGrid()->table()->setFocus();
  QApplication::processEvents();
  // Ctrl+S opens the focused grid's bar and puts the cursor in its text field.
  QTest::keyClick(viewer->parameterGrid()->table(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(viewer->parameterSearch()->isOpen());
  EXPECT_TRUE(viewer->parameterSearch()->textField()->hasFocus());
  QTest::keyClick(viewer->parameterSearch()->textField(), Qt::Key_Escape);  // Esc in the bar closes the bar
  EXPECT_FALSE(viewer->parameterSearch()->isOpen());
  EXPECT_TRUE(viewer->isVisible());
  // F10 closes the window when no bar is open.
  QTest::keyClick(viewer->parameterGrid()->table(), Qt::Key_F10);
  EXPECT_FALSE(viewer->isVisible());
}

TEST_F(ParameterViewerTest, ExportWritesTheFocusedGridAsShown) {
  viewer->accessGrid()->table()->setFocus();
  QApplication::processEvents();
  const std::string path = f.dir().path().string() + "/access.xlsx";
  QString title;
  // The probe runs once the save dialog's loop has started. It fills in the path and accepts.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    title = dialog->windowTitle();
    dialog->selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  // Ctrl+E exports the grid that has focus, here the access grid.
  QTest::keyClick(viewer->accessGrid()->table(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(title, "Export Grid to Excel");
  const nlohmann::json sheet = test::readXlsx(path);
  ASSERT_FALSE(sheet.is_null());
  // The header row comes first. The No. column is written as numbers ("n"), and the other columns
  // as strings ("s").
  const nlohmann::json expected = nlohmann::json::parse(R"([
      [{"s": "Mod"}, {"s": "No."}, {"s": "Value"}, {"s": "Name"}],
      [{"s": "DEB"}, {"n": 44}, {"s": "Y"}, {"s": "Debtors - Maintain contacts"}],
      [{"s": "TSH"}, {"n": 1}, {"s": "N"}, {"s": "Time Sheets"}]])");
  EXPECT_EQ(sheet["rows"], expected) << sheet.dump();
}

}  // namespace
}  // namespace qrv
