/*
 * Builds the two read-only log windows that a record window opens. Each factory creates a
 * RecordLogWindow with its own object name and caption, sets the column list, reads the entries
 * into memory rows and hands them to the grid. A failed read shows one error box naming the table.
 * The window is still returned, holding whatever rows were pushed before the failure.
 */
#include "register/windows/record_log_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/windows/look.h"
#include "common/grid_rows.h"
#include "common/windows/grid_view.h"
#include "common/windows/modal_window.h"
#include "register/register_reveal.h"
#include "register/windows/register_form.h"

namespace qrv {

using namespace regform;

namespace {

// The form code given to the grid of both lists, so history and who-saw grids are filed under the
// same window code while their object names differ.
constexpr const char* kRecordLogForm = "TSH205";

// Only title, field and width are set; every other GridColumn member keeps its default.
GridColumn textColumn(const char* title, const char* field, int width) {
  GridColumn c;
  c.title = title;
  c.field = field;
  c.width = width;
  return c;
}

// The same order in which history() pushes each entry's cells: date, time, user, computer, column,
// old text, new text. Keep both orders together.
std::vector<GridColumn> historyColumns() {
  return {textColumn("Date", "DTODate", 90),      textColumn("Time", "DTOTime", 70),
          textColumn("User", "DTOUser", 80),      textColumn("Computer", "DTOMacID", 110),
          textColumn("Field", "FieldName", 120),  textColumn("Old Value", "OldText", 180),
          textColumn("New Value", "NewText", 180)};
}

// Six columns, matching the six cells whoSaw() pushes per entry, in the same order.
std::vector<GridColumn> revealColumns() {
  return {textColumn("Date", "DTODate", 90),     textColumn("Time", "DTOTime", 70),
          textColumn("User", "DTOUser", 80),     textColumn("Computer", "DTOMacID", 110),
          textColumn("Field", "FieldName", 120), textColumn("What", "FieldDesc", 160)};
}

}  // namespace

// Layout shared by both lists: the grid takes all spare height, and Close sits at the right and
// rejects the dialog, as Esc does.
RecordLogWindow::RecordLogWindow(AppContext& ctx, const QString& objectName, const QString& title, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
  setUpModalWindow(this, objectName, title);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  outer->setSpacing(kWindowSpacing);
  grid_ = new GridView(ctx_, kRecordLogForm, objectName, title);
  outer->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = commandButton("btnClose", "Close", "Close");
  buttons->addWidget(close);
  outer->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The history widths add up to 90+70+80+110+120+180+180 = 830 and the reveal widths to 630, so a
  // 920-wide window fits either list plus its margins.
  resize(920, 420);
}

RecordLogWindow* RecordLogWindow::history(AppContext& ctx, RegisterKind kind, int recId, const QString& what,
                                          QWidget* parent) {
  auto* w = new RecordLogWindow(ctx, "TfrmTSH205History", "History of " + what, parent);
  const auto columns = historyColumns();
  w->grid_->setColumns(columns);
  std::vector<std::vector<CellValue>> rows;
  try {
    for (const HistoryEntry& e : readHistory(ctx, kind, recId))
      rows.push_back({e.date, e.time, e.user, e.computer, e.column, e.oldText, e.newText});
  } catch (const std::exception& ex) {
    ctx.dialogs.errorBox(std::string("SQL Error on Table: RegisterHistory :-\r") + ex.what());
  }
  // Rows are set even after a failed read, so the caller always gets a window, with an empty or
  // partial list.
  w->grid_->setRows(std::make_unique<MemoryRows>(std::move(rows), columns));
  return w;
}

RecordLogWindow* RecordLogWindow::whoSaw(AppContext& ctx, const std::string& table, int recId, const QString& what,
                                         QWidget* parent) {
  auto* w = new RecordLogWindow(ctx, "TfayAWR471XcgOft", "Who saw the passwords of " + what, parent);
  const auto columns = revealColumns();
  w->grid_->setColumns(columns);
  std::vector<std::vector<CellValue>> rows;
  try {
    for (const RevealEntry& e : readReveals(ctx, table, recId))
      rows.push_back({e.date, e.time, e.user, e.computer, e.column, e.what});
  } catch (const std::exception& ex) {
    ctx.dialogs.errorBox(std::string("SQL Error on Table: SYSAudit :-\r") + ex.what());
  }
  w->grid_->setRows(std::make_unique<MemoryRows>(std::move(rows), columns));
  return w;
}

}  // namespace qrv
