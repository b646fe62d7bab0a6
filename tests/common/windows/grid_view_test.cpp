#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QImage>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>

#include "app/startup.h"
#include "common/windows/column_choice_dialog.h"
#include "common/windows/grid_fixture.h"
#include "common/windows/grid_host.h"
#include "common/windows/grid_print.h"

namespace qrv {
namespace {

using test::GridFixture;
using test::kAmount;
using test::kCode;
using test::kHours;
using test::kName;
using test::kPassword;
using test::kQty;

QString display(const GridView& g, int row, int column) { return g.model()->cellDisplay(row, column); }

// The texts of one column, top to bottom.
QStringList columnTexts(const GridView& g, int column) {
  QStringList out;
  for (int r = 0; r < g.model()->rowCount(); ++r) out << display(g, r, column);
  return out;
}

std::vector<GridColumn> nameColumns() {
  return {{"Name", "Name"}, {"Qty", "Qty", ColumnKind::Integer}, {"Hours", "Hours", ColumnKind::Hours}};
}

std::unique_ptr<MemoryRows> nameRows() {
  return std::make_unique<MemoryRows>(
      std::vector<std::vector<CellValue>>{{std::string("charlie"), std::int64_t{10}, std::string("1:30")},
                                          {std::string("Beta"), std::int64_t{2}, std::monostate{}},
                                          {std::string("alpha"), std::monostate{}, std::string("0:45")},
                                          {std::string("beta"), std::int64_t{2}, std::string("12:00")},
                                          {std::string("Émile"), std::int64_t{-3}, std::string("2:15")}},
      nameColumns());
}

// A source that fails after a number of rows, as a dropped connection does.
class FailingRows : public GridRowSource {
 public:
  explicit FailingRows(int failAt) : failAt_(failAt) {}
  bool next(std::vector<CellValue>& cells) override {
    if (given_ == failAt_) throw sql::SqlError("Communication link failure", true);
    cells = {std::string("row ") + std::to_string(given_++)};
    return true;
  }

 private:
  int failAt_;
  int given_ = 0;
};


// Runs `act` on the next modal window once it is showing (tests drive modal windows this way).
void whenModalShows(std::function<void(QWidget*)> act) {
  QTimer::singleShot(20, [act] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return whenModalShows(act);
    act(w);
  });
}

class GridView_ : public ::testing::Test, public GridFixture {};

TEST_F(GridView_, ReadsAResultSetABatchAtATime) {
  app.connectMain();
  auto& main = app.ctx().gData.connection();
  main.execute("CREATE TABLE GridRows ([Code] nvarchar(10), [Name] nvarchar(50), [Qty] int, [Amount] float, "
               "[Hours] float, [DateLogged] nvarchar(10), [Password] nvarchar(20))");
  main.begin();
  for (int i = 0; i < 3000; ++i) {
    test::SampleRow r = test::sampleRow(i);
    main.execute("INSERT INTO GridRows VALUES (:C, :N, :Q, :A, :H, :D, :P)",
                 {{"C", r.code}, {"N", r.name}, {"Q", r.qty}, {"A", r.amount}, {"H", r.hours}, {"D", r.logged},
                  {"P", r.password}});
  }
  main.commit();
  auto grid = makeGrid();
  grid->setRows(app.ctx().gData.query("SELECT * FROM GridRows ORDER BY [Code]"));
  EXPECT_EQ(grid->model()->rowCount(), GridModel::kBatchRows);
  EXPECT_TRUE(grid->model()->canFetchMore({}));
  EXPECT_EQ(display(*grid, 0, kCode), "R00000");
  EXPECT_EQ(display(*grid, 7, kHours), "7.75");
  EXPECT_EQ(display(*grid, 7, kAmount), "-91.75");

  // Scrolling to the end asks for the next batch.
  grid->show();
  QApplication::processEvents();
  grid->table()->scrollToBottom();
  QApplication::processEvents();
  EXPECT_GT(grid->model()->rowCount(), GridModel::kBatchRows);
  EXPECT_LT(grid->model()->rowCount(), 3000);

  // Searching for a row not yet read reads on until it is found.
  grid->setCurrentRow(0);
  ASSERT_TRUE(grid->typeSearch("R0279"));
  EXPECT_EQ(display(*grid, grid->currentRow(), kCode), "R02790");
  EXPECT_TRUE(grid->model()->fetchAll());
  EXPECT_EQ(grid->model()->rowCount(), 3000);
  EXPECT_FALSE(grid->model()->canFetchMore({}));
}

TEST_F(GridView_, AWrongFieldOrAFailedReadIsReported) {
  app.connectMain();
  app.exec(app.ctx().gData, "CREATE TABLE Few ([Code] nvarchar(10))");
  auto grid = makeGridWithRows(3);
  EXPECT_THROW(grid->setRows(app.ctx().gData.query("SELECT * FROM Few")), sql::SqlError);
  EXPECT_EQ(grid->model()->rowCount(), 0);  // the old rows are gone too

  // First batch failing: thrown to the window's list query, grid empty.
  auto single = makeGrid("TST100", "grdOne", {{"Text", "Text"}});
  EXPECT_THROW(single->setRows(std::make_unique<FailingRows>(10)), sql::SqlError);
  EXPECT_EQ(single->model()->rowCount(), 0);
  // A later batch failing while scrolling: shown with the database's message; the rows read stay.
  single->setRows(std::make_unique<FailingRows>(GridModel::kBatchRows + 10));
  single->model()->fetchMore({});
  EXPECT_EQ(single->model()->rowCount(), GridModel::kBatchRows + 10);
  EXPECT_FALSE(single->model()->canFetchMore({}));
  ASSERT_EQ(app.dialogs().callsOf("errorBox").size(), 1u);
  EXPECT_EQ(app.dialogs().callsOf("errorBox")[0].text, "Communication link failure");
  // Failing while an export reads the rest: the export says so and writes nothing.
  single->setRows(std::make_unique<FailingRows>(GridModel::kBatchRows + 10));
  EXPECT_EQ(single->exportCsv(app.dir().file("x.csv")), "The rows could not be read: Communication link failure");
  EXPECT_FALSE(std::filesystem::exists(app.dir().file("x.csv")));
}

TEST_F(GridView_, SortsByColumnKind) {
  auto grid = makeGrid("TST100", "grdNames", nameColumns());
  grid->setRows(nameRows());
  const struct {
    int column;
    Qt::SortOrder order;
    QStringList names;
  } cases[] = {
      // Texts by the locale without regard to case; equal values keep their order.
      {0, Qt::AscendingOrder, {"alpha", "Beta", "beta", "charlie", "Émile"}},
      {0, Qt::DescendingOrder, {"Émile", "charlie", "Beta", "beta", "alpha"}},
      // Numbers as numbers (2 before 10), empty first.
      {1, Qt::AscendingOrder, {"alpha", "Émile", "Beta", "beta", "charlie"}},
      {1, Qt::DescendingOrder, {"charlie", "Beta", "beta", "Émile", "alpha"}},
      // Hours from "H:MM" texts.
      {2, Qt::AscendingOrder, {"Beta", "alpha", "charlie", "Émile", "beta"}},
      // Back to the source order.
      {-1, Qt::AscendingOrder, {"charlie", "Beta", "alpha", "beta", "Émile"}},
  };
  for (const auto& c : cases) {
    grid->table()->sortByColumn(c.column, c.order);
    EXPECT_EQ(columnTexts(*grid, 0), c.names) << c.column << " " << c.order;
  }
  // A rebuilt list keeps the user's sort.
  grid->table()->sortByColumn(0, Qt::DescendingOrder);
  grid->setRows(nameRows());
  EXPECT_EQ(columnTexts(*grid, 0), (QStringList{"Émile", "charlie", "Beta", "beta", "alpha"}));
  EXPECT_EQ(grid->table()->horizontalHeader()->sortIndicatorSection(), 0);
}

TEST_F(GridView_, HeaderClicksSortOnlyWhenSortingIsOnAndNeverBySecretColumns) {
  auto grid = makeGridWithRows(30);
  grid->show();
  QHeaderView* header = grid->table()->horizontalHeader();
  const auto click = [&](int logical) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(logical) + 5, header->height() / 2));
  };
  const QStringList source = columnTexts(*grid, kCode);
  click(kQty);
  QStringList sorted = columnTexts(*grid, kQty);
  EXPECT_EQ(grid->model()->sortColumn(), kQty);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); }));

  click(kPassword);  // secret: the order and the indicator stay
  EXPECT_EQ(grid->model()->sortColumn(), kQty);
  EXPECT_EQ(header->sortIndicatorSection(), kQty);
  EXPECT_EQ(columnTexts(*grid, kQty), sorted);

  grid->setSortingAllowed(false);  // off: back to the source order, clicks do nothing
  EXPECT_EQ(columnTexts(*grid, kCode), source);
  click(kName);
  EXPECT_EQ(columnTexts(*grid, kCode), source);
  grid->setSortingAllowed(true);
  EXPECT_EQ(columnTexts(*grid, kCode), source);  // turning it on does not sort by itself
  click(kName);
  EXPECT_EQ(grid->model()->sortColumn(), kName);
}

TEST_F(GridView_, TypingFindsTheNextRowThatStartsWithTheText) {
  auto grid = makeGrid("TST100", "grdNames", nameColumns());
  grid->setRows(nameRows());
  QTableView* table = grid->table();
  grid->setCurrentRow(0);
  QTest::keyClicks(table, "B");
  EXPECT_EQ(grid->currentRow(), 1);  // "Beta"
  QTest::keyClicks(table, "E");
  EXPECT_EQ(grid->currentRow(), 1);  // still matches: stays
  EXPECT_EQ(grid->searchText(), "BE");
  QTest::keyClicks(table, "x");  // nothing starts with "bex": refused
  EXPECT_EQ(grid->searchText(), "BE");
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_TRUE(grid->findChild<QLabel*>("grdNamesSearch")->isVisibleTo(grid.get()));

  QTest::keyClick(table, Qt::Key_Escape);  // ends the search
  EXPECT_EQ(grid->searchText(), "");
  grid->setCurrentRow(3);  // "beta"
  QTest::keyClicks(table, "al");  // wraps round to the top
  EXPECT_EQ(grid->currentRow(), 2);
  QTest::keyClick(table, Qt::Key_Backspace);
  EXPECT_EQ(grid->searchText(), "a");
  QTest::keyClick(table, Qt::Key_Escape);

  QKeyEvent eacute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, "é");
  QApplication::sendEvent(table, &eacute);  // letters outside ASCII, without regard to case
  EXPECT_EQ(grid->currentRow(), 4);

  // The search follows the current cell's column.
  QTest::keyClick(table, Qt::Key_Escape);
  table->setCurrentIndex(grid->model()->index(0, 1));
  QTest::keyClicks(table, "-");
  EXPECT_EQ(grid->currentRow(), 4);  // Qty -3
}

TEST_F(GridView_, SecretColumnsAreMaskedAndNeitherSearchedNorFiltered) {
  auto grid = makeGridWithRows(5);
  EXPECT_EQ(display(*grid, 0, kPassword), QString::fromUtf8(kSecretMask));
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, kPassword), Qt::AccessibleTextRole).toString(),
            QString::fromUtf8(kSecretMask));
  EXPECT_EQ(grid->model()->findPrefix(kPassword, "pw", 0), -1);
  grid->table()->setCurrentIndex(grid->model()->index(0, kPassword));
  EXPECT_EQ(grid->searchColumn(), kCode);  // falls back to the first shown column
  grid->model()->setFilter(kPassword, "pw-secret-3");
  EXPECT_FALSE(grid->model()->isFiltered());
}

TEST_F(GridView_, RestoreAfterSearchShowsEveryRowWithTheFoundRowCurrent) {
  auto grid = makeGridWithRows(200);
  grid->show();
  grid->table()->sortByColumn(kQty, Qt::AscendingOrder);
  grid->setCurrentRow(0);
  grid->filterRows("R001");  // R00100 .. R00199
  EXPECT_TRUE(grid->model()->isFiltered());
  EXPECT_EQ(grid->model()->rowCount(), 100);
  grid->setCurrentRow(37);
  const QString found = display(*grid, 37, kCode);
  QTest::keyClicks(grid->table(), "R0015");
  const QString typed = display(*grid, grid->currentRow(), kCode);
  EXPECT_TRUE(typed.startsWith("R0015"));

  grid->restoreAfterSearch();
  EXPECT_FALSE(grid->model()->isFiltered());
  EXPECT_EQ(grid->model()->rowCount(), 200);
  EXPECT_EQ(grid->searchText(), "");
  EXPECT_FALSE(grid->findChild<QLabel*>("grdListSearch")->isVisibleTo(grid.get()));
  EXPECT_EQ(display(*grid, grid->currentRow(), kCode), typed);
  EXPECT_NE(found, typed);
  EXPECT_EQ(grid->model()->sortColumn(), kQty);  // the sort stays
  QStringList qty = columnTexts(*grid, kQty);
  EXPECT_TRUE(std::is_sorted(qty.begin(), qty.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); }));
}

TEST_F(GridView_, ColumnChoiceAndOrderAreKeptPerUserWindowAndGrid) {
  {
    auto grid = makeGrid();
    grid->setColumnShown("Amount", false);
    grid->moveColumn("Name", 0);
    grid->table()->horizontalHeader()->resizeSection(kQty, 123);
    grid->setColumnShown("Code", false);
    grid->setColumnShown("Code", true);  // comes back at its width
  }  // a pending save happens on close
  const QStringList expected{"Name", "Code", "Qty", "Hours", "DateLogged", "Password"};
  auto again = makeGrid();
  EXPECT_EQ(again->shownFields(), expected);
  EXPECT_EQ(again->table()->horizontalHeader()->sectionSize(kQty), 123);
  EXPECT_EQ(again->table()->horizontalHeader()->sectionSize(kCode), 70);
  EXPECT_EQ(sfg_ReadSession_INIFile(session(), "Grid.TST100.grdList.USR01"),
            "Name:160:Y|Code:70:Y|Qty:123:Y|Amount:80:N|Hours:60:Y|DateLogged:90:Y|Password:80:Y");

  const QStringList defaults{"Code", "Name", "Qty", "Amount", "Hours", "DateLogged", "Password"};
  EXPECT_EQ(makeGrid("TST200")->shownFields(), defaults);            // another window
  EXPECT_EQ(makeGrid("TST100", "grdOther")->shownFields(), defaults);  // another grid of the window
  session().gUserCode = "USR02";
  EXPECT_EQ(makeGrid()->shownFields(), defaults);  // another user

  // The last shown column cannot be hidden.
  auto one = makeGrid("TST300");
  for (const auto& f : defaults) one->setColumnShown(f, false);
  EXPECT_EQ(one->shownFields(), QStringList{"Password"});
}

TEST_F(GridView_, CustomiseWindowHidesAndOrdersColumns) {
  auto grid = makeGrid();
  bool sawDialog = false;
  whenModalShows([&](QWidget* w) {
    auto* dialog = qobject_cast<ColumnChoiceDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    sawDialog = true;
    EXPECT_EQ(dialog->windowTitle(), "Customise Grid");
    QListWidget* list = dialog->list();
    list->item(kAmount)->setCheckState(Qt::Unchecked);
    list->setCurrentRow(kHours);
    for (auto* b : dialog->findChildren<QPushButton*>())
      if (b->accessibleName() == "Move Up") b->click();  // Hours before Amount
    dialog->accept();
  });
  EXPECT_TRUE(grid->customiseColumns());
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(grid->shownFields(), (QStringList{"Code", "Name", "Qty", "Hours", "DateLogged", "Password"}));
  EXPECT_EQ(makeGrid()->shownFields(), grid->shownFields());  // saved

  // The window keeps one column ticked at least: OK is off when none is.
  ColumnChoiceDialog dialog({{"A", "Alpha", true}, {"B", "Beta", false}});
  QPushButton* ok = nullptr;
  for (auto* b : dialog.findChildren<QPushButton*>())
    if (b->accessibleName() == "OK") ok = b;
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isEnabled());
  dialog.list()->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(ok->isEnabled());
  dialog.moveSelected(+1);
  EXPECT_EQ(dialog.choices(), (std::vector<ColumnChoice>{{"B", "Beta", false}, {"A", "Alpha", false}}));
}

// A child window with one grid, as the time logging window will be.
class ListWindow : public QWidget, public GridHost {
 public:
  explicit ListWindow(GridFixture& f) {
    setWindowTitle("QUORVEL : Sample List");
    grid_ = f.makeGridWithRows(40).release();
    grid_->setParent(this);
  }
  GridView* activeGrid() override { return grid_; }
  GridView* grid_;
};

TEST_F(GridView_, ToolbarCommandsReachTheActiveChildsGrid) {
  QMdiArea area;
  auto* window = new ListWindow(*this);
  QMdiSubWindow* sub = area.addSubWindow(window);
  GridHost* host = gridHostOf(sub);
  ASSERT_EQ(host, window);
  EXPECT_EQ(gridHostOf(&area), nullptr);
  GridView* grid = window->grid_;
  EXPECT_EQ(grid->windowCaption(), "QUORVEL : Sample List");

  grid->filterRows("R000");
  EXPECT_TRUE(host->runGridCommand(kCommandGridRestore));
  EXPECT_EQ(grid->model()->rowCount(), 40);
  EXPECT_TRUE(host->runGridCommand(kCommandGridGroup));
  EXPECT_FALSE(grid->groupBoxShown());
  EXPECT_EQ(grid->title(), "");
  EXPECT_TRUE(host->runGridCommand(kCommandGridGroup));
  EXPECT_EQ(grid->title(), "Sample List");
  EXPECT_TRUE(host->runGridCommand(kCommandGridColSort));
  EXPECT_FALSE(grid->sortingAllowed());
  EXPECT_TRUE(host->runGridCommand(kCommandGridColSort));
  EXPECT_TRUE(grid->sortingAllowed());
  EXPECT_FALSE(host->runGridCommand(65));

  // Customise, export and print open their windows.
  QStringList seen;
  QString printName;
  for (int code : {kCommandGridCustom, kCommandGridExcel, kCommandPrint}) {
    whenModalShows([&](QWidget* w) {
      seen << w->accessibleName();
      if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w)) printName = preview->printer()->docName();
      w->close();
    });
    EXPECT_TRUE(host->runGridCommand(code));
  }
  EXPECT_EQ(seen, (QStringList{"Customise Grid", "Export Grid to Excel", "Print Screen/Grid"}));
  // What a print window offers as the file name: no colon, which file systems and mail refuse.
  EXPECT_EQ(printName, "QUORVEL Sample List");
}

TEST(FileSafeName, KeepsWhatFileSystemsAndMailTake) {
  const std::pair<QString, QString> cases[] = {
      {"QUORVEL : Time Logging", "QUORVEL Time Logging"},
      {"Servers/Databases <2026>", "Servers Databases 2026"},
      {"a\\b*c?d\"e|f", "a b c d e f"},
      {"  ..hidden. ", "hidden"},
      {"Tab\there", "Tab here"},
      {"Ümlaut café", "Ümlaut café"},
      {":::", "Grid"},
      {"", "Grid"},
  };
  for (const auto& [title, name] : cases) EXPECT_EQ(fileSafeName(title), name) << title.toStdString();
}

// Answers the next save window with a typed file name, as a user does.
void answerSaveWindow(const QString& path, bool* answered) {
  whenModalShows([path, answered](QWidget* w) {
    auto* name = w->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
    *answered = true;
  });
}

TEST_F(GridView_, ExportWindowWritesTheChosenFile) {
  auto grid = makeGridWithRows(12);
  const std::string path = app.dir().file("chosen.csv");
  bool answered = false;
  answerSaveWindow(QString::fromStdString(path), &answered);
  grid->exportGrid();
  EXPECT_TRUE(answered);
  EXPECT_EQ(test::readFile(path).substr(0, 13), "\xEF\xBB\xBF" "Code,Name,");
  EXPECT_TRUE(app.dialogs().callsOf("errorBox").empty());


  // A read that fails part way is shown, and nothing is written.
  auto failing = makeGrid("TST100", "grdOne", {{"Text", "Text"}});
  failing->setRows(std::make_unique<FailingRows>(GridModel::kBatchRows + 10));
  answered = false;
  answerSaveWindow(app.dir().file("failed.xlsx").c_str(), &answered);
  failing->exportGrid();
  EXPECT_TRUE(answered);
  ASSERT_EQ(app.dialogs().callsOf("errorBox").size(), 1u);
  EXPECT_EQ(app.dialogs().callsOf("errorBox")[0].text, "Communication link failure");
  EXPECT_FALSE(std::filesystem::exists(app.dir().file("failed.xlsx")));
}

// The grid at its usual size and at 150% scaling, with a search under way, as pictures: the files go
// to QRV_SCREENSHOT_DIR when it is set (to look at), else to the test's folder.
TEST_F(GridView_, GrabsToAPictureAtUsualSizeAnd150Percent) {
  auto grid = makeGridWithRows(60);
  grid->resize(760, 320);
  grid->show();
  grid->table()->sortByColumn(kQty, Qt::AscendingOrder);
  grid->setCurrentRow(0);
  QTest::keyClicks(grid->table(), "R0001");
  QApplication::processEvents();
  const char* env = std::getenv("QRV_SCREENSHOT_DIR");
  const QString folder = env ? QString(env) : QString::fromStdString(app.dir().path().string());
  QPixmap usual = grid->grab();
  EXPECT_EQ(usual.size(), QSize(760, 320));
  EXPECT_TRUE(usual.save(folder + "/grid.png"));
  QImage scaled(grid->size() * 3 / 2, QImage::Format_ARGB32);
  scaled.setDevicePixelRatio(1.5);
  scaled.fill(Qt::white);
  grid->render(&scaled);
  EXPECT_TRUE(scaled.save(folder + "/grid-150.png"));
  ColumnChoiceDialog choice({{"Code", "Code", true}, {"Name", "Name", true}, {"Amount", "Amount", false}});
  choice.show();
  EXPECT_TRUE(choice.grab().save(folder + "/grid-columns.png"));
  // The printed page, to look at as a picture of the PDF.
  EXPECT_EQ(grid->printToPdf((folder + "/grid.pdf").toStdString(), grid->printHeader()).error, "");
  // The search line shows under the table, and the found row is the current one.
  EXPECT_EQ(display(*grid, grid->currentRow(), kCode).left(5), "R0001");
  EXPECT_EQ(display(*grid, 3, kName), "two lines 38");  // a line break shows as a blank
  EXPECT_TRUE(grid->findChild<QLabel*>("grdListSearch")->isVisible());
}

TEST_F(GridView_, EveryControlHasAnAccessibleName) {
  auto grid = makeGridWithRows(3);
  EXPECT_EQ(grid->accessibleName(), "Sample List");
  EXPECT_EQ(grid->table()->accessibleName(), "Sample List");
  EXPECT_EQ(grid->findChild<QLabel*>("grdListSearch")->accessibleName(), "Search");
  ColumnChoiceDialog dialog({{"A", "Alpha", true}});
  EXPECT_FALSE(dialog.accessibleName().isEmpty());
  EXPECT_FALSE(dialog.list()->accessibleName().isEmpty());
  for (auto* b : dialog.findChildren<QPushButton*>()) EXPECT_FALSE(b->accessibleName().isEmpty()) << b->text().toStdString();
}

}  // namespace
}  // namespace qrv
