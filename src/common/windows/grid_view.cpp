/*
 * A captioned group box around a GridModel and a GridTable, adding what a window needs around the
 * model: type-ahead search and filtering on one column, a per-user column layout kept in the
 * session INI file, control of sorting, and export and print. GridTable hands typed text,
 * Backspace, Esc and Enter to its GridView before the table's own handling. setColumns restores
 * the saved layout. Header moves and resizes go through scheduleSave, which records the widths and
 * restarts a single-shot timer so that a drag writes once, while changes made through the column
 * methods save at once. Export and print first read every remaining row with fetchAll, then give a
 * GridSheet of the grid to the writers.
 */
#include "common/windows/grid_view.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "app/startup.h"
#include "common/helpers.h"
#include "common/windows/column_choice_dialog.h"
#include "common/windows/grid_export.h"

namespace qrv {
namespace {

// A moved or resized column is saved this long after the last change (a drag resizes many times).
constexpr int kSaveDelayMs = 400;

// These texts are also compared in exportGrid's filterSelected handler to choose the default
// suffix, so both uses must stay identical.
const char* const kXlsxFilter = "Excel workbook (*.xlsx)";
const char* const kCsvFilter = "CSV, comma separated (*.csv)";

// For example, "01" and "Main" give "01 - Main". An empty side is dropped together with the dash.
QString joined(const QString& a, const QString& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return a + " - " + b;
}

QString fromSession(const std::string& text) { return QString::fromStdString(trimText(text)); }

}  // namespace

// ---- GridTable

GridTable::GridTable(GridView* grid) : QTableView(grid), grid_(grid) {}

// The base class's search is never called, so only the grid's prefix search runs. Text that starts
// with a control character is ignored.
void GridTable::keyboardSearch(const QString& search) {
  // Typed text; Qt's own search is replaced by the grid's.
  if (!search.isEmpty() && search.at(0).isPrint()) grid_->typeSearch(search);
}

// Each key is taken only when there is something to act on. Otherwise the table's default handling
// runs, and Esc can then reach the window.
void GridTable::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace:
      if (!grid_->searchText().isEmpty()) {
        grid_->backspaceSearch();
        return;
      }
      break;
    case Qt::Key_Escape:
      // The first Esc ends a search; the next one goes to the window (which may close).
      if (!grid_->searchText().isEmpty()) {
        grid_->clearSearch();
        return;
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter emits the same signal as a double click, with the shown row index.
      if (grid_->currentRow() >= 0) {
        emit grid_->rowActivated(grid_->currentRow());
        return;
      }
      break;
    default:
      break;
  }
  QTableView::keyPressEvent(event);
}

// ---- GridView

GridView::GridView(AppContext& ctx, const QString& windowCode, const QString& gridName, const QString& caption,
                   QWidget* parent)
    : QGroupBox(caption, parent), ctx_(ctx), windowCode_(windowCode), gridName_(gridName), caption_(caption) {
  setObjectName(gridName);
  setAccessibleName(caption.isEmpty() ? gridName : caption);
  model_ = new GridModel(this);
  table_ = new GridTable(this);
  table_->setObjectName(gridName + "Table");
  table_->setAccessibleName(accessibleName());
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // The row height is the font's line height plus 8 pixels.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionsMovable(true);
  header->setHighlightSections(false);
  // The indicator is cleared before sorting is enabled, because enabling sorting sorts by the
  // current indicator. With -1, the model is asked for source order.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  table_->setSortingEnabled(true);
  searchLabel_ = new QLabel(this);
  searchLabel_->setObjectName(gridName + "Search");
  searchLabel_->setAccessibleName("Search");
  searchLabel_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  layout->addWidget(table_, 1);
  layout->addWidget(searchLabel_);
  // Giving focus to the group box gives it to the table.
  setFocusProxy(table_);

  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(kSaveDelayMs);
  connect(&saveTimer_, &QTimer::timeout, this, &GridView::saveLayout);
  connect(header, &QHeaderView::sectionMoved, this, [this] { scheduleSave(); });
  // A zero size, as when a section is hidden, does not schedule a save.
  connect(header, &QHeaderView::sectionResized, this, [this](int, int, int size) {
    if (size > 0) scheduleSave();
  });
  // Note that sortIndicatorChanged is connected to this class's own handler.
  connect(header, &QHeaderView::sortIndicatorChanged, this, &GridView::sortIndicatorChanged);
  connect(model_, &GridModel::fetchFailed, this, &GridView::showFetchFailure);
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit rowActivated(i.row()); });
}

GridView::~GridView() {
  // A save still waiting on the timer is written now, so the last drag or resize is not lost.
  if (saveTimer_.isActive()) saveLayout();
}

void GridView::setColumns(std::vector<GridColumn> columns) {
  // A pending save is dropped: by the time it fired, the header would describe the new columns.
  saveTimer_.stop();
  model_->setColumns(std::move(columns));
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  restoreLayout();
}

void GridView::setRows(std::unique_ptr<GridRowSource> rows) {
  // Search and filter text are cleared first, because the model's setRows drops its filter.
  searchText_.clear();
  filterText_.clear();
  showSearchState();
  // The user's sort outlives a rebuild of the list (it reads every row of the new list).
  const int sortColumn = model_->sortColumn();
  const Qt::SortOrder sortOrder = model_->sortOrder();
  model_->setRows(std::move(rows));
  if (sortColumn >= 0) model_->sort(sortColumn, sortOrder);
  // The first row is selected, in the column that typing would search.
  if (model_->rowCount() > 0) selectRow(0, searchColumn());
}

void GridView::setRows(std::unique_ptr<sql::ResultSet> results) {
  model_->clearRows();  // a list that cannot be shown leaves the grid empty, not showing old rows
  // The result set is wrapped as a row source that uses the grid's current columns.
  setRows(std::make_unique<ResultSetRows>(std::move(results), model_->columns()));
}

int GridView::currentRow() const {
  QModelIndex i = table_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void GridView::setCurrentRow(int row) { selectRow(row, searchColumn()); }

// Rows outside the shown range are ignored. Column -1 means the leftmost column on screen (visual
// 0), which can be a different logical column after a move.
void GridView::selectRow(int row, int column) {
  if (row < 0 || row >= model_->rowCount()) return;
  if (column < 0) column = table_->horizontalHeader()->logicalIndex(0);
  QModelIndex i = model_->index(row, column);
  table_->setCurrentIndex(i);
  table_->scrollTo(i, QAbstractItemView::EnsureVisible);
}

// ---- search

int GridView::searchColumn() const {
  // A column is usable when it is in range, shown and not secret. The current column is preferred,
  // then the leftmost usable one in screen order, and -1 when there is none.
  const QHeaderView* header = table_->horizontalHeader();
  const auto usable = [&](int logical) {
    return logical >= 0 && logical < model_->columnCount() && !header->isSectionHidden(logical) &&
           !model_->columns()[static_cast<std::size_t>(logical)].secret;
  };
  QModelIndex current = table_->currentIndex();
  if (current.isValid() && usable(current.column())) return current.column();
  for (int visual = 0; visual < header->count(); ++visual)
    if (usable(header->logicalIndex(visual))) return header->logicalIndex(visual);
  return -1;
}

// The typed text extends the search text. For example, after "ab" a typed "c" looks for "abc". On
// a miss it beeps, returns false and leaves the search text and the selection unchanged.
bool GridView::typeSearch(const QString& text) {
  const int column = searchColumn();
  if (column < 0 || text.isEmpty()) return false;
  const QString wanted = searchText_ + text;
  // The search starts at the current row, not the next one, so extending a prefix keeps the same
  // row while that row still matches.
  const int row = model_->findPrefix(column, wanted, std::max(currentRow(), 0));
  if (row < 0) {
    QApplication::beep();
    return false;
  }
  searchText_ = wanted;
  selectRow(row, column);
  showSearchState();
  return true;
}

// Only the search text shortens; the selection stays where it is.
void GridView::backspaceSearch() {
  searchText_.chop(1);
  showSearchState();
}

void GridView::clearSearch() {
  searchText_.clear();
  showSearchState();
}

void GridView::filterRows(const QString& text) {
  const int column = searchColumn();
  if (column < 0) return;
  model_->setFilter(column, text);
  filterText_ = text;
  // When the filter has removed the current row, the first remaining row is selected.
  if (currentRow() < 0 && model_->rowCount() > 0) selectRow(0, column);
  showSearchState();
}

// The current row's source position is taken before the filter is cleared. It is then mapped to
// its position in the full list and centred, so the user stays on the row they found.
void GridView::restoreAfterSearch() {
  const int column = searchColumn();
  const int found = model_->sourceRow(currentRow());
  model_->clearFilter();
  searchText_.clear();
  filterText_.clear();
  showSearchState();
  if (found >= 0) {
    const int row = model_->shownRow(found);
    selectRow(row, column);
    // std::max guards against column -1, which would give an invalid index to scrollTo.
    table_->scrollTo(model_->index(row, std::max(column, 0)), QAbstractItemView::PositionAtCenter);
  }
}

// For example, filter "ab" with 12 rows and search "x" shows "Filter: ab  - Records = 12
// Search: x". The label hides when both texts are empty.
void GridView::showSearchState() {
  QString text;
  if (!filterText_.isEmpty())
    text = QStringLiteral("Filter: %1  - Records = %2").arg(filterText_).arg(model_->rowCount());
  if (!searchText_.isEmpty()) text += (text.isEmpty() ? "" : "     ") + QStringLiteral("Search: ") + searchText_;
  searchLabel_->setText(text);
  searchLabel_->setAccessibleDescription(text);
  searchLabel_->setVisible(!text.isEmpty());
}

void GridView::showFetchFailure(const QString& message) { ctx_.dialogs.errorBox(message.toStdString()); }

// Only a secret column is handled here. The header is set back to the model's actual sort.
void GridView::sortIndicatorChanged(int section, Qt::SortOrder) {
  if (section < 0 || section >= model_->columnCount() || !model_->columns()[static_cast<std::size_t>(section)].secret)
    return;
  // A secret column does not sort (its order would tell its values); the indicator goes back.
  QHeaderView* header = table_->horizontalHeader();
  // Signals are blocked, so putting the indicator back neither comes back here nor starts another
  // sort, and the viewport is repainted to show it.
  QSignalBlocker block(header);
  header->setSortIndicator(model_->sortColumn(), model_->sortOrder());
  header->viewport()->update();
}

// ---- columns

GridLayout GridView::currentLayout() const {
  // Columns are listed in screen order, each with its field, its width and whether it is shown.
  const QHeaderView* header = table_->horizontalHeader();
  GridLayout layout;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    const GridColumn& c = model_->columns()[static_cast<std::size_t>(logical)];
    const bool hidden = header->isSectionHidden(logical);
    // A hidden section reports no size; it keeps the width it will show at again.
    const int width = hidden ? widths_[static_cast<std::size_t>(logical)] : header->sectionSize(logical);
    layout.push_back({c.field, width, !hidden});
  }
  return layout;
}

void GridView::applyLayout(const GridLayout& layout) {
  QHeaderView* header = table_->horizontalHeader();
  // applyingLayout_ makes scheduleSave ignore the move and resize signals this method causes.
  // Every column starts at width 100, and fields the model does not have are skipped.
  applyingLayout_ = true;
  widths_.assign(model_->columns().size(), 100);
  bool anyShown = false;
  for (std::size_t position = 0; position < layout.size(); ++position) {
    const int logical = model_->columnOf(QString::fromStdString(layout[position].field));
    if (logical < 0) continue;
    // Moving each listed column to its own position, in order, leaves the columns already placed
    // to its left where they are.
    header->moveSection(header->visualIndex(logical), static_cast<int>(position));
    widths_[static_cast<std::size_t>(logical)] = layout[position].width > 0 ? layout[position].width : 100;
    header->setSectionHidden(logical, !layout[position].visible);
    if (layout[position].visible) header->resizeSection(logical, widths_[static_cast<std::size_t>(logical)]);
    anyShown = anyShown || layout[position].visible;
  }
  // When the layout shows nothing, the leftmost column is shown, so the grid always keeps at least
  // one column.
  if (!anyShown && header->count() > 0) header->setSectionHidden(header->logicalIndex(0), false);
  applyingLayout_ = false;
}

std::string GridView::layoutKey() const {
  // The key combines the window code, the grid name and the user's code, so each user gets their
  // own layout for each grid.
  return gridLayoutKey(windowCode_.toStdString(), gridName_.toStdString(), ctx_.session.gUserCode);
}

void GridView::saveLayout() {
  // Stopping the timer means a direct save also cancels a pending one. Nothing is written while
  // there are no columns.
  saveTimer_.stop();
  if (model_->columnCount() == 0) return;
  sfg_WriteSession_INIFile(ctx_.session, layoutKey(), formatGridLayout(currentLayout()));
}

void GridView::restoreLayout() {
  // The saved layout is merged with the current columns before it is applied.
  applyLayout(mergeGridLayout(sfg_ReadSession_INIFile(ctx_.session, layoutKey()), model_->columns()));
}

void GridView::scheduleSave() {
  // Each call restarts the timer, so the save comes kSaveDelayMs after the last change.
  if (applyingLayout_) return;
  // Remember the width a column shows at, for when it is hidden and shown again.
  const QHeaderView* header = table_->horizontalHeader();
  for (int logical = 0; logical < header->count() && logical < static_cast<int>(widths_.size()); ++logical)
    if (!header->isSectionHidden(logical)) widths_[static_cast<std::size_t>(logical)] = header->sectionSize(logical);
  saveTimer_.start();
}

void GridView::setColumnShown(const QString& field, bool shown) {
  const int logical = model_->columnOf(field);
  if (logical < 0) return;
  QHeaderView* header = table_->horizontalHeader();
  // Hiding is refused when this column is the only one still shown.
  if (!shown && header->count() - header->hiddenSectionCount() <= 1 && !header->isSectionHidden(logical))
    return;  // the last shown column stays
  scheduleSave();  // takes the widths before the change
  header->setSectionHidden(logical, !shown);
  // A column shown again returns at its remembered width (100 when none was recorded).
  if (shown) header->resizeSection(logical, widths_[static_cast<std::size_t>(logical)]);
  // The immediate save also stops the timer that scheduleSave just started.
  saveLayout();
}

bool GridView::columnShown(const QString& field) const {
  const int logical = model_->columnOf(field);
  return logical >= 0 && !table_->horizontalHeader()->isSectionHidden(logical);
}

void GridView::moveColumn(const QString& field, int position) {
  const int logical = model_->columnOf(field);
  QHeaderView* header = table_->horizontalHeader();
  // position is a screen position; a field or position out of range does nothing.
  if (logical < 0 || position < 0 || position >= header->count()) return;
  header->moveSection(header->visualIndex(logical), position);
  saveLayout();
}

QStringList GridView::shownFields() const {
  QStringList fields;
  for (const auto& e : currentLayout())
    if (e.visible) fields << QString::fromStdString(e.field);
  return fields;
}

// The dialog lists the columns in their current screen order, and its answer becomes the new
// order. Widths carry over by field name. Returns false when the dialog is cancelled.
bool GridView::customiseColumns() {
  std::vector<ColumnChoice> choices;
  for (const auto& e : currentLayout()) {
    const GridColumn& c = model_->columns()[static_cast<std::size_t>(findColumn(model_->columns(), e.field))];
    choices.push_back({QString::fromStdString(e.field), QString::fromStdString(c.title), e.visible});
  }
  ColumnChoiceDialog dialog(choices, this);
  if (dialog.exec() != QDialog::Accepted) return false;
  GridLayout layout;
  const GridLayout before = currentLayout();
  for (const auto& choice : dialog.choices()) {
    const std::string field = choice.field.toStdString();
    int width = 100;
    for (const auto& e : before)
      if (e.field == field) width = e.width;
    layout.push_back({field, width, choice.shown});
  }
  applyLayout(layout);
  saveLayout();
  return true;
}

// ---- toolbar switches

void GridView::setSortingAllowed(bool allowed) {
  // When sorting is turned off, the model returns to source order and the indicator is cleared.
  // When it is turned on again, the indicator is cleared first, so enabling sorting does not sort
  // by any column.
  if (allowed == sortingAllowed()) return;
  if (!allowed) {
    table_->setSortingEnabled(false);
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    model_->sort(-1);
  } else {
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
  }
}

void GridView::setGroupBoxShown(bool shown) {
  // With the box hidden, the grid is drawn flat and without a title.
  setTitle(shown ? caption_ : QString());
  setFlat(!shown);
}

// ---- export and print

std::string GridView::exportXlsx(const std::string& path) {
  // Every row is read first, so the file holds the whole list. An error comes back as text; an
  // empty string means success.
  if (!model_->fetchAll()) return "The rows could not be read: " + model_->fetchError().toStdString();
  return writeXlsx(GridSheet(*this), path, caption_.toStdString());
}

std::string GridView::exportCsv(const std::string& path) {
  if (!model_->fetchAll()) return "The rows could not be read: " + model_->fetchError().toStdString();
  return writeCsv(GridSheet(*this), path);
}

PrintOutcome GridView::printToPdf(const std::string& path, const PrintHeader& header) {
  // The braces fill only the error member of PrintOutcome.
  if (!model_->fetchAll()) return {"The rows could not be read: " + model_->fetchError()};
  return printSheetToPdf(GridSheet(*this), path, header);
}

QString GridView::windowCaption() const {
  // The search starts at this widget and climbs its parents; the first non-empty window title
  // wins, else the grid's caption.
  for (const QWidget* w = this; w; w = w->parentWidget())
    if (!w->windowTitle().isEmpty()) return w->windowTitle();
  return caption_;
}

PrintHeader GridView::printHeader() const {
  const Session& s = ctx_.session;
  // Company and branch each join their code and name, for example "01 - Main".
  return {windowCaption(), joined(fromSession(s.gCO), fromSession(s.gCOName)),
          joined(fromSession(s.gBranch), fromSession(s.gBRName)), QString::fromStdString(workstationDate(ctx_.clock))};
}

void GridView::exportGrid() {
  // The folder of the last export, else the documents folder, else home; always one that exists,
  // so the save window never opens on a folder of its own choosing.
  static QString lastFolder;
  if (lastFolder.isEmpty() || !QDir(lastFolder).exists())
    lastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (lastFolder.isEmpty() || !QDir(lastFolder).exists()) lastFolder = QDir::homePath();
  QString name = QString::fromStdString(sheetSafeName(caption_.toStdString()));
  QFileDialog dialog(this, "Export Grid to Excel", QDir(lastFolder).filePath(name + ".xlsx"),
                     QString(kXlsxFilter) + ";;" + kCsvFilter);
  dialog.setAccessibleName("Export Grid to Excel");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // reachable by keyboard and screen readers alike
  dialog.setDefaultSuffix("xlsx");
  // Switching the file type changes the suffix added to a name typed without one.
  connect(&dialog, &QFileDialog::filterSelected, &dialog,
          [&dialog](const QString& filter) { dialog.setDefaultSuffix(filter == kCsvFilter ? "csv" : "xlsx"); });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  lastFolder = QFileInfo(path).absolutePath();
  // The format follows the chosen name's extension, not the filter that was selected.
  const bool csv = path.endsWith(".csv", Qt::CaseInsensitive);
  ctx_.dialogs.setCursor("BUSY");
  // A failed read reaches the user through fetchFailed and showFetchFailure, so only the cursor
  // needs resetting here.
  if (!model_->fetchAll()) {  // the failure has been shown
    ctx_.dialogs.setCursor("RESET");
    return;
  }
  const std::string error = csv ? exportCsv(path.toStdString()) : exportXlsx(path.toStdString());
  ctx_.dialogs.setCursor("RESET");
  if (!error.empty()) ctx_.dialogs.errorBox(error);
}

void GridView::printGrid() {
  // Every row is read before the preview opens, so all pages cover the whole list.
  if (!model_->fetchAll()) return;  // the failure has been shown
  const GridSheet sheet(*this);
  const PrintHeader header = printHeader();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(fileSafeName(header.title));
  orientPrinterFor(printer, sheet);
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle("Print Screen/Grid");
  preview.setAccessibleName("Print Screen/Grid");
  QString failure;
  // The preview can ask for its pages more than once. Each request paints again from the same
  // sheet and header, which live until exec returns. Any failure is kept and shown after the
  // preview closes.
  connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* p) {
    PrintOutcome out = paintSheet(*p, sheet, header);
    if (!out.error.isEmpty()) failure = out.error;
  });
  preview.exec();
  if (!failure.isEmpty()) ctx_.dialogs.errorBox(failure.toStdString());
}

}  // namespace qrv
