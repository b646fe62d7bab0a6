/*
 * Copies the session's parameters and access rules into two in-memory grids, stacked in a
 * splitter, each with a search bar above it. The Close, Search, Export and Print buttons beside
 * them are matched by the F10, Ctrl+S, Ctrl+E and Ctrl+P keys. Each command acts on focusedGrid():
 * the grid that holds the focus, or whose search bar does, and otherwise the grid the event filter
 * last saw take the focus. Close first folds an open search bar and closes the window only when
 * none is open.
 */
#include "app/windows/parameter_viewer_window.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "app/windows/form_fields.h"
#include "app/windows/grid_search_bar.h"
#include "app/windows/look.h"
#include "common/grid_rows.h"
#include "common/windows/grid_view.h"

namespace qrv {
namespace {

// The window code the grids keep their column layout under.
const QString kWindowCode = "QRV950";

// "Mod", "No.", "Value", "Name"; the access grid centres its value too.
std::vector<GridColumn> viewerColumns(const char* codeField, const char* numberField, const char* valueField,
                                      const char* nameField, bool centreValue) {
  // Both grids share this four-column layout and differ only in the field names passed in and in
  // how the value column is aligned.
  std::vector<GridColumn> columns(4);
  columns[0] = {"Mod", codeField, ColumnKind::Text, 70};
  columns[1] = {"No.", numberField, ColumnKind::Integer, 60};
  columns[1].align = ColumnAlign::Centre;
  columns[2] = {"Value", valueField, ColumnKind::Text, 180};
  if (centreValue) columns[2].align = ColumnAlign::Centre;
  columns[3] = {"Name", nameField, ColumnKind::Text, 340};
  return columns;
}

// A grid with its search bar above it.
QWidget* gridPanel(GridSearchBar* search, GridView* grid) {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  // No margins, so the search bar lines up with the grid's edges.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(search);
  layout->addWidget(grid, 1);
  return panel;
}

}  // namespace

TfrmQRV950::TfrmQRV950(AppContext& ctx, QWidget* parent) : QDialog(parent) {
  setObjectName("TfrmQRV950");
  setWindowTitle("System Parameter & Access Codes");
  setAccessibleName("System Parameter & Access Codes");
  setModal(true);
  const Session& s = ctx.session;

  std::vector<std::vector<CellValue>> params;
  params.reserve(s.gParameters.size());
  for (const TParameter& p : s.gParameters)
    params.push_back({p.ParamCode, std::int64_t{p.ParamNo}, p.ParamValue, p.ParamName});
  std::vector<std::vector<CellValue>> access;
  access.reserve(s.gAccessRules.size());
  for (const TAccessRule& r : s.gAccessRules)
    access.push_back({r.ModCode, std::int64_t{r.AccessNo}, r.AccessValue, r.AccessName});

  // Both grids keep their column layout under the same window code and are told apart by their
  // names.
  grdOTParams_ = new GridView(ctx, kWindowCode, "grdOTParams", "Parameters");
  auto paramColumns = viewerColumns("ParamCode", "ParamNo", "ParamValue", "ParamName", false);
  grdOTParams_->setColumns(paramColumns);
  // The rows are moved into the grid, so later changes to the session do not show in this window.
  grdOTParams_->setRows(std::make_unique<MemoryRows>(std::move(params), paramColumns));
  grdOTAccess_ = new GridView(ctx, kWindowCode, "grdOTAccess", "Access Codes");
  auto accessColumns = viewerColumns("ModCode", "AccessNo", "AccessValue", "AccessName", true);
  grdOTAccess_->setColumns(accessColumns);
  grdOTAccess_->setRows(std::make_unique<MemoryRows>(std::move(access), accessColumns));
  for (GridView* grid : {grdOTParams_, grdOTAccess_}) {
    // Cells are selected one at a time rather than by whole row.
    grid->table()->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The filter watches each table's FocusIn, so lastGrid_ follows the user's last grid.
    grid->table()->installEventFilter(this);
  }
  // Until a table takes the focus, the parameter grid counts as the last one, so the commands act
  // on it.
  lastGrid_ = grdOTParams_;
  paramSearch_ = new GridSearchBar(grdOTParams_->table(), "Parameters");
  accessSearch_ = new GridSearchBar(grdOTAccess_->table(), "Access Codes");

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  layout->setSpacing(kWindowSpacing);

  auto* navigation = new QVBoxLayout;
  navigation->setSpacing(kWindowSpacing);
  auto* options = new QGroupBox("Options");
  options->setAccessibleName("Options");
  auto* optionsLayout = new QVBoxLayout(options);
  auto* close = commandButton("btnClose", "Close", "F10");
  optionsLayout->addWidget(close);
  auto* utilities = new QGroupBox("Utilities");
  utilities->setAccessibleName("Utilities");
  auto* utilitiesLayout = new QVBoxLayout(utilities);
  auto* search = commandButton("btnSearch", "Search", "Ctrl+S");
  auto* exportGrid = commandButton("btnExport", "Export", "Ctrl+E");
  auto* printGrid = commandButton("btnPrint", "Print", "Ctrl+P");
  exportGrid->setToolTip("Export Grid to Excel  [Ctrl+E]");
  printGrid->setToolTip("Print Screen/Grid  [Ctrl+P]");
  // The buttons leave the focus where it is, so that they act on the grid being read.
  for (QPushButton* b : {close, search, exportGrid, printGrid}) b->setFocusPolicy(Qt::NoFocus);
  for (QPushButton* b : {search, exportGrid, printGrid}) utilitiesLayout->addWidget(b);
  connect(exportGrid, &QPushButton::clicked, this, [this] { exportCommand(); });
  connect(printGrid, &QPushButton::clicked, this, [this] { printCommand(); });
  navigation->addWidget(options);
  navigation->addWidget(utilities);
  navigation->addStretch();
  layout->addLayout(navigation);
  connect(close, &QPushButton::clicked, this, [this] { closeCommand(); });
  connect(search, &QPushButton::clicked, this, [this] { searchCommand(); });

  auto* panels = new QSplitter(Qt::Vertical);
  panels->setChildrenCollapsible(false);
  panels->addWidget(gridPanel(paramSearch_, grdOTParams_));
  panels->addWidget(gridPanel(accessSearch_, grdOTAccess_));
  // Extra height is split 3 to 2 between the parameter grid and the access grid.
  panels->setStretchFactor(0, 3);
  panels->setStretchFactor(1, 2);
  layout->addWidget(panels, 1);

  // As actions of the dialog, these keys work wherever the focus is inside the window.
  auto* closeKey = new QAction(this);
  closeKey->setShortcut(QKeySequence(Qt::Key_F10));
  connect(closeKey, &QAction::triggered, this, [this] { closeCommand(); });
  addAction(closeKey);
  const std::pair<const char*, void (TfrmQRV950::*)()> keys[] = {
      {"Ctrl+S", &TfrmQRV950::searchCommand}, {"Ctrl+E", &TfrmQRV950::exportCommand}, {"Ctrl+P", &TfrmQRV950::printCommand}};
  for (const auto& [key, command] : keys) {
    auto* action = new QAction(this);
    action->setShortcut(QKeySequence(key));
    // The member pointer is copied into the lambda by an init-capture, because structured bindings
    // cannot be captured by name before C++20.
    connect(action, &QAction::triggered, this, [this, command = command] { (this->*command)(); });
    addAction(action);
  }

  resize(900, 640);
  // The window opens with the focus in the parameter grid.
  grdOTParams_->table()->setFocus();
}

void TfrmQRV950::closeCommand() {
  // Only one bar folds per press: with both open, the first F10 closes the parameter bar and a
  // second closes the access bar.
  if (paramSearch_->isOpen()) return paramSearch_->close();
  if (accessSearch_->isOpen()) return accessSearch_->close();
  reject();
}

GridView* TfrmQRV950::focusedGrid() const {
  QWidget* focus = focusWidget();
  // Focus inside a search bar counts for its grid, so Ctrl+E pressed while typing a search exports
  // that bar's grid.
  if (focus && (grdOTParams_->isAncestorOf(focus) || paramSearch_->isAncestorOf(focus))) return grdOTParams_;
  if (focus && (grdOTAccess_->isAncestorOf(focus) || accessSearch_->isAncestorOf(focus))) return grdOTAccess_;
  // When the focus is in neither grid, for example on the splitter, the grid that last had the
  // focus is used.
  return lastGrid_;
}

void TfrmQRV950::exportCommand() { focusedGrid()->exportGrid(); }
void TfrmQRV950::printCommand() { focusedGrid()->printGrid(); }

void TfrmQRV950::searchCommand() {
  // Any grid other than the parameter grid maps to the access bar.
  GridSearchBar* bar = focusedGrid() == grdOTParams_ ? paramSearch_ : accessSearch_;
  if (bar->isOpen())
    bar->close();
  else
    bar->open();
}

bool TfrmQRV950::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == grdOTParams_->table()) lastGrid_ = grdOTParams_;
    if (watched == grdOTAccess_->table()) lastGrid_ = grdOTAccess_;
  }
  // The filter only watches: each event still passes on to its table.
  return QDialog::eventFilter(watched, event);
}

}  // namespace qrv
