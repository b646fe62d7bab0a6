/*
 * Helpers over GridView's model for the time logging windows. gridColumn fills a GridColumn in one
 * call. gridText and findGridRow look up a column by field name and turn each cell's stored
 * variant into text. setRowsWithStatusText wraps a result set so that the "Status" column shows
 * translated text while the other columns show stored values.
 */
#include "timesheet/windows/grid_values.h"

#include "common/windows/grid_view.h"

namespace qrv {

GridColumn gridColumn(const char* title, const char* field, ColumnKind kind, int width, bool visible) {
  GridColumn c;
  c.title = title;
  c.field = field;
  c.kind = kind;
  c.width = width;
  c.visible = visible;
  return c;
}

// A row out of range, or a field the model has no column for, gives an empty string. A cell whose
// variant holds none of text, whole number or double, such as a null, also gives empty.
QString gridText(const GridView* grid, int row, const QString& field) {
  const GridModel* model = grid->model();
  const int column = model->columnOf(field);
  if (row < 0 || row >= model->rowCount() || column < 0) return {};
  const CellValue& value = model->cell(row, column);
  if (const auto* text = std::get_if<std::string>(&value)) return QString::fromStdString(*text);
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return QString::number(*whole);
  if (const auto* number = std::get_if<double>(&value)) return QString::fromStdString(shortestNumberText(*number));
  return {};
}

int findGridRow(GridView* grid, const QString& field, const QString& text) {
  GridModel* model = grid->model();
  if (model->columnOf(field) < 0) return -1;
  // When the loop reaches the loaded row count, it keeps fetching until rows appear or the model
  // can fetch no more. A match far down therefore loads every row up to it, and a miss loads all
  // rows.
  for (int row = 0;; ++row) {
    while (row >= model->rowCount() && model->canFetchMore({})) model->fetchMore({});
    if (row >= model->rowCount()) return -1;
    if (gridText(grid, row, field) == text) return row;
  }
}

void setRowsWithStatusText(GridView* grid, std::unique_ptr<sql::ResultSet> results,
                           std::string (*statusText)(const std::string&)) {
  const auto& columns = grid->model()->columns();
  auto rows = std::make_unique<ResultSetRows>(std::move(results), columns);
  // The lambda copies the function pointer and turns the stored code view into a string for it.
  // DisplayRows applies it only to the column named "Status".
  const DisplayRows::Display status = [statusText](std::string_view code) { return statusText(std::string(code)); };
  grid->setRows(std::make_unique<DisplayRows>(std::move(rows), columns,
                                              std::vector<std::pair<std::string, DisplayRows::Display>>{{"Status", status}}));
}

}  // namespace qrv
