/*
 * Serves rows read in batches from a GridRowSource as a Qt table model, with sorting, filtering
 * and prefix search. Rows are stored once in rows_ in source order, and shown_ lists stored row
 * numbers in the view's order. Sort and filter only rebuild shown_, through reorder. Views pull
 * further batches through canFetchMore and fetchMore; sort and setFilter first read every row.
 * Secret columns are masked for display and refused for sort, filter and search.
 */
#include "common/windows/grid_model.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <optional>

namespace qrv {
namespace {

bool isNumberKind(ColumnKind kind) {
  return kind == ColumnKind::Integer || kind == ColumnKind::Decimal || kind == ColumnKind::Hours;
}

// Only integer and floating values count as numbers; every other value, text included, gives
// nothing.
std::optional<double> numberOf(const CellValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return std::nullopt;
}

}  // namespace

QString cellLine(const GridColumn& column, const CellValue& value) {
  QString s = QString::fromStdString(cellText(column, value));
  for (QChar& c : s)
    if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
  return s;
}

Qt::Alignment cellAlignment(const GridColumn& column) {
  ColumnAlign a = column.align;
  // Auto aligns the number kinds (integer, decimal, hours) right and all others left; vertical
  // centring is always added.
  if (a == ColumnAlign::Auto) a = isNumberKind(column.kind) ? ColumnAlign::Right : ColumnAlign::Left;
  const Qt::Alignment h =
      a == ColumnAlign::Right ? Qt::AlignRight : a == ColumnAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
  return h | Qt::AlignVCenter;
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setColumns(std::vector<GridColumn> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  source_.reset();
  // Column changes drop the rows, the source, the sort and the filter together inside one reset,
  // and the row store is reset to the new column count.
  rows_.reset(columns_.size());
  shown_.clear();
  fetchError_.clear();
  sortColumn_ = -1;
  filterColumn_ = -1;
  filterText_.clear();
  endResetModel();
}

int GridModel::columnOf(const QString& field) const { return findColumn(columns_, field.toStdString()); }

void GridModel::setRows(std::unique_ptr<GridRowSource> rows) {
  clearRows();
  source_ = std::move(rows);
  try {
    // A failure in the first batch clears the rows it had read before the error passes on, leaving
    // an empty model with no source.
    readBatch(kBatchRows);
  } catch (...) {
    clearRows();
    throw;
  }
}

void GridModel::clearRows() {
  beginResetModel();
  source_.reset();
  rows_.reset(columns_.size());
  shown_.clear();
  fetchError_.clear();
  sortColumn_ = -1;
  filterColumn_ = -1;
  filterText_.clear();
  endResetModel();
}

// Reads up to count more rows and appends them after the last shown row. Example: with 10 rows
// stored and count 3, rows 10, 11 and 12 are read and shown at the end. Once the source reports no
// more rows, it returns false and drops the source.
bool GridModel::readBatch(int count) {
  if (!source_) return false;
  const int firstStored = storedRows();
  std::vector<CellValue> row;
  bool more = true;
  // Rows read before a failure are shown all the same. A row is stored whole or not at all: the
  // source fills `row` completely before it is appended.
  const auto showAdded = [&] {
    const int added = storedRows() - firstStored;
    if (added == 0) return;
    const int first = static_cast<int>(shown_.size());
    beginInsertRows({}, first, first + added - 1);
    for (int i = 0; i < added; ++i) shown_.push_back(firstStored + i);
    endInsertRows();
  };
  try {
    while (storedRows() - firstStored < count) {
      if (!source_->next(row)) {
        more = false;
        break;
      }
      rows_.append(row);
    }
  } catch (...) {
    showAdded();
    throw;
  }
  showAdded();
  if (!more) source_.reset();
  return more;
}

bool GridModel::fetchAll() {
  try {
    while (source_ && readBatch(1 << 14)) {
    }
    return true;
  } catch (const sql::SqlError& e) {
    // After a read error the source is dropped, so canFetchMore turns false, and the rows already
    // read stay shown.
    source_.reset();
    fetchError_ = QString::fromUtf8(e.what());
    emit fetchFailed(fetchError_);
    return false;
  }
}

bool GridModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && source_ != nullptr; }

void GridModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid()) return;
  try {
    readBatch(kBatchRows);
  } catch (const sql::SqlError& e) {
    source_.reset();
    fetchError_ = QString::fromUtf8(e.what());
    emit fetchFailed(fetchError_);
  }
}

CellValue GridModel::cell(int row, int column) const {
  // Row is a shown position, not a stored row; positions out of range give an empty value.
  if (row < 0 || row >= static_cast<int>(shown_.size()) || column < 0 || column >= static_cast<int>(columns_.size()))
    return {};
  return rows_.cell(static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)]), static_cast<std::size_t>(column));
}

QString GridModel::sourceText(int sourceRow, int column) const {
  const auto r = static_cast<std::size_t>(sourceRow), c = static_cast<std::size_t>(column);
  // Uses the stored text when the store has one, else the value formatted by cellText. Unlike
  // cellDisplay, the result is unmasked and keeps line breaks; sort, filter and search all compare
  // this text.
  if (const auto text = rows_.text(r, c)) return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
  return QString::fromStdString(cellText(columns_[c], rows_.cell(r, c)));
}

QString GridModel::cellDisplay(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(shown_.size()) || column < 0 || column >= static_cast<int>(columns_.size()))
    return {};
  const GridColumn& c = columns_[static_cast<std::size_t>(column)];
  const CellValue value = cell(row, column);
  // A secret cell shows the mask only when it holds a value, so empty secret cells stay blank.
  if (c.secret) return std::holds_alternative<std::monostate>(value) ? QString() : QString::fromUtf8(kSecretMask);
  return cellLine(c, value);
}

int GridModel::sourceRow(int row) const {
  return row >= 0 && row < static_cast<int>(shown_.size()) ? shown_[static_cast<std::size_t>(row)] : -1;
}

int GridModel::shownRow(int sourceRow) const {
  auto it = std::find(shown_.begin(), shown_.end(), sourceRow);
  return it == shown_.end() ? -1 : static_cast<int>(it - shown_.begin());
}

// Finds the first shown row at or after from whose text starts with prefix, ignoring case, then
// wraps to the rows before from. Example: with 10 shown rows and from 7, it checks rows 7 to 9,
// reads more rows while they keep arriving, then checks rows 0 to 6.
int GridModel::findPrefix(int column, const QString& prefix, int from) {
  if (prefix.isEmpty() || column < 0 || column >= static_cast<int>(columns_.size()) ||
      columns_[static_cast<std::size_t>(column)].secret)
    return -1;
  from = std::clamp(from, 0, static_cast<int>(shown_.size()));
  const auto matches = [&](int row) {
    return sourceText(shown_[static_cast<std::size_t>(row)], column).startsWith(prefix, Qt::CaseInsensitive);
  };
  for (int row = from;; ++row) {
    if (row == static_cast<int>(shown_.size())) {
      // The rows below have not been read yet; read on until one matches or the rows end.
      const int before = static_cast<int>(shown_.size());
      fetchMore({});
      // No rows arrived, because the source has ended or a read failed, so the forward pass stops
      // here.
      if (static_cast<int>(shown_.size()) == before) break;
    }
    if (matches(row)) return row;
  }
  for (int row = 0; row < from; ++row)
    if (matches(row)) return row;
  return -1;
}

std::vector<int> GridModel::orderedRows(std::vector<int> rows) const {
  if (sortColumn_ < 0) {
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  const auto column = static_cast<std::size_t>(sortColumn_);
  const GridColumn& c = columns_[column];
  // Sort keys per row: empty cells first, then numbers (number kinds), then texts by the locale.
  // The workstation's collation; the C locale would compare code points, so it gets English rules.
  QLocale locale;
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const auto stored = static_cast<std::size_t>(storedRows());
  std::vector<int> rank(stored, 0);
  std::vector<double> numbers(stored, 0.0);
  std::vector<std::optional<QCollatorSortKey>> texts(stored);
  // Keys are indexed by stored row number, so the tables cover all stored rows even when a filter
  // passes fewer.
  for (int r : rows) {
    const auto i = static_cast<std::size_t>(r);
    const CellValue v = rows_.cell(i, column);
    if (std::holds_alternative<std::monostate>(v)) continue;
    // A number kind that holds a text value ranks as text, after all numbers.
    if (auto n = numberOf(v); n && isNumberKind(c.kind)) {
      rank[i] = 1;
      numbers[i] = *n;
    } else {
      rank[i] = 2;
      texts[i].emplace(collator.sortKey(sourceText(r, sortColumn_)));
    }
  }
  const auto less = [&](int a, int b) {
    const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
    if (rank[i] != rank[j]) return rank[i] < rank[j];
    if (rank[i] == 1) return numbers[i] < numbers[j];
    if (rank[i] == 2) return texts[i]->compare(*texts[j]) < 0;
    return false;
  };
  // Starting from source order and sorting stably keeps equal keys in source order in both
  // directions. Example: in a number column, values 3, empty and 1 in rows 0, 1 and 2 give rows 1,
  // 2, 0 ascending and 0, 2, 1 descending, so empty cells go last when descending.
  std::sort(rows.begin(), rows.end());
  if (sortOrder_ == Qt::AscendingOrder)
    std::stable_sort(rows.begin(), rows.end(), less);
  else
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
  return rows;
}

// Replaces the shown order while keeping persistent indexes, such as the view's selection and
// current cell, on the same stored rows; an index whose row is no longer shown becomes invalid.
void GridModel::reorder(std::vector<int> shown) {
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  std::vector<int> sources;
  for (const auto& index : before) sources.push_back(sourceRow(index.row()));
  shown_ = std::move(shown);
  std::vector<int> position(static_cast<std::size_t>(storedRows()), -1);
  for (std::size_t i = 0; i < shown_.size(); ++i) position[static_cast<std::size_t>(shown_[i])] = static_cast<int>(i);
  QModelIndexList after;
  for (int i = 0; i < before.size(); ++i) {
    int src = sources[static_cast<std::size_t>(i)];
    int row = src < 0 ? -1 : position[static_cast<std::size_t>(src)];
    after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

void GridModel::sort(int column, Qt::SortOrder order) {
  // Columns past the end and secret columns are refused; column -1 returns a sorted grid to source
  // order.
  if (column >= static_cast<int>(columns_.size())) return;
  if (column >= 0 && columns_[static_cast<std::size_t>(column)].secret) return;
  if (column < 0 && sortColumn_ < 0) return;  // already in source order
  fetchAll();
  sortColumn_ = column;
  sortOrder_ = order;
  // Only the currently shown rows are reordered, so an active filter stays in force.
  reorder(orderedRows(shown_));
}

void GridModel::setFilter(int column, const QString& text) {
  if (column < 0 || column >= static_cast<int>(columns_.size()) || columns_[static_cast<std::size_t>(column)].secret)
    return;
  fetchAll();
  filterColumn_ = column;
  filterText_ = text;
  std::vector<int> rows;
  // The filter starts from all stored rows, so a new filter replaces the last one rather than
  // narrowing it, and an empty text matches every row. The current sort then orders the result.
  for (int r = 0; r < storedRows(); ++r)
    if (sourceText(r, column).contains(text, Qt::CaseInsensitive)) rows.push_back(r);
  reorder(orderedRows(std::move(rows)));
}

void GridModel::clearFilter() {
  if (filterColumn_ < 0) return;
  filterColumn_ = -1;
  filterText_.clear();
  std::vector<int> rows(static_cast<std::size_t>(storedRows()));
  for (int r = 0; r < storedRows(); ++r) rows[static_cast<std::size_t>(r)] = r;
  reorder(orderedRows(std::move(rows)));
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const GridColumn& c = columns_[static_cast<std::size_t>(index.column())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      // Display text and accessible text are the same string, so assistive tools also get the mask
      // for secret cells.
      return cellDisplay(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(cellAlignment(c));
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
    return QString::fromStdString(columns_[static_cast<std::size_t>(section)].title);
  return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace qrv
