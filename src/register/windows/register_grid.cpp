/*
 * Implements the register list grid. RegisterGridModel keeps the columns and a full in-memory copy
 * of the rows, RegisterGridTable turns Enter into a signal, and RegisterGrid wraps both in a
 * captioned group box. Set the columns before the rows, since setColumns empties them. setRows
 * reads the whole source at once and then makes the first row current. Enter on the current row
 * and a double click on a valid cell both emit rowActivated with the row number.
 */
#include "register/windows/register_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace qrv {

void RegisterGridModel::setColumns(std::vector<GridColumn> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  // New columns drop the old rows, whose cells would no longer line up with them.
  rows_.clear();
  endResetModel();
}

int RegisterGridModel::columnOf(const QString& field) const { return findColumn(columns_, field.toStdString()); }

void RegisterGridModel::setRows(GridRowSource& rows) {
  // The whole read happens inside one reset, so views see only the state before and after.
  beginResetModel();
  rows_.clear();
  try {
    std::vector<CellValue> cells;
    while (rows.next(cells)) rows_.push_back(cells);
  } catch (...) {
    // On failure the partial rows are dropped and the reset is ended before rethrowing, so the
    // model is empty and its views stay consistent.
    rows_.clear();
    endResetModel();
    throw;
  }
  endResetModel();
}

void RegisterGridModel::clearRows() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

const CellValue& RegisterGridModel::cell(int row, int column) const {
  // at() throws std::out_of_range for a bad row or column instead of reading past the end.
  return rows_.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

QString RegisterGridModel::cellDisplay(int row, int column) const {
  const GridColumn& c = columns_.at(static_cast<size_t>(column));
  // A secret column shows the mask whatever the cell holds, and data() uses this for the
  // accessible text too, so the value reaches neither the screen nor a screen reader.
  if (c.secret) return QString::fromUtf8(kSecretMask);
  return QString::fromStdString(cellText(c, cell(row, column)));
}

int RegisterGridModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RegisterGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RegisterGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return cellDisplay(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) {
    const GridColumn& c = columns_.at(static_cast<size_t>(index.column()));
    const bool number = c.kind == ColumnKind::Integer || c.kind == ColumnKind::Decimal || c.kind == ColumnKind::Hours;
    // An explicit Right wins; otherwise only Auto with an Integer, Decimal or Hours column goes
    // right, and everything else is left-aligned.
    const bool right = c.align == ColumnAlign::Right || (c.align == ColumnAlign::Auto && number);
    return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return {};
}

QVariant RegisterGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal display headers come from the columns; everything else keeps the base class
  // answer.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  return QString::fromStdString(columns_.at(static_cast<size_t>(section)).title);
}

void RegisterGridTable::keyPressEvent(QKeyEvent* event) {
  // Return and keypad Enter are consumed here, so QTableView never sees them; all other keys keep
  // the default handling.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit enterPressed();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

RegisterGrid::RegisterGrid(AppContext&, const QString& windowCode, const QString& gridName, const QString& caption,
                           QWidget* parent)
    : QGroupBox(caption, parent) {
  setObjectName(gridName);
  setAccessibleName(caption);
  // The window code is kept only as a dynamic property of the box.
  setProperty("windowCode", windowCode);
  model_ = new RegisterGridModel(this);
  // Created without a parent; adding it to the box's layout reparents it to the box.
  table_ = new RegisterGridTable;
  table_->setObjectName(gridName + "View");
  table_->setAccessibleName(caption);
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(22);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setAlternatingRowColors(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(table_);
  connect(table_, &RegisterGridTable::enterPressed, this, [this] {
    // Enter with no current row emits nothing.
    if (currentRow() >= 0) emit rowActivated(currentRow());
  });
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) emit rowActivated(i.row());
  });
}

void RegisterGrid::setColumns(std::vector<GridColumn> columns) {
  model_->setColumns(std::move(columns));
  // Widths and visibility are reapplied column by column after the model reset.
  for (int i = 0; i < model_->columnCount(); ++i) {
    const GridColumn& c = model_->columns()[static_cast<size_t>(i)];
    table_->setColumnWidth(i, c.width);
    table_->setColumnHidden(i, !c.visible);
  }
}

void RegisterGrid::setRows(std::unique_ptr<GridRowSource> rows) {
  model_->setRows(*rows);
  // Reached only when the read succeeded; the first row becomes current only when at least one row
  // was read.
  if (model_->rowCount() > 0) setCurrentRow(0);
}

void RegisterGrid::clearRows() { model_->clearRows(); }

int RegisterGrid::currentRow() const {
  const QModelIndex i = table_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void RegisterGrid::setCurrentRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  int column = 0;
  while (column < model_->columnCount() && table_->isColumnHidden(column)) ++column;
  table_->setCurrentIndex(model_->index(row, column));
}

void RegisterGrid::setColumnShown(const QString& field, bool shown) {
  const int c = model_->columnOf(field);
  // An unknown field is ignored, and columnShown reports it as not shown.
  if (c >= 0) table_->setColumnHidden(c, !shown);
}

bool RegisterGrid::columnShown(const QString& field) const {
  const int c = model_->columnOf(field);
  return c >= 0 && !table_->isColumnHidden(c);
}

}  // namespace qrv
