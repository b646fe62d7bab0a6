// Reading the time logging windows' grids: a column described in one line, the stored value of a
// row's field as text, and finding a row by a field.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "common/grid_columns.h"
#include "common/grid_rows.h"

namespace qrv {

class GridView;

// A grid column: shown or hidden, of a kind, with its width on screen.
GridColumn gridColumn(const char* title, const char* field, ColumnKind kind = ColumnKind::Text, int width = 90,
                      bool visible = true);

// The stored value of the field in a row as shown (after sorting), as text: numbers in their
// shortest form, null as empty; empty for a row or field the grid does not have.
QString gridText(const GridView* grid, int row, const QString& field);

// The first row (reading further rows as needed) whose field holds `text`; -1 when none.
int findGridRow(GridView* grid, const QString& field, const QString& text);

// Lists `results` in the grid, its "Status" column showing `statusText` of the stored code (see
// GridView::setRows for a failed first read).
void setRowsWithStatusText(GridView* grid, std::unique_ptr<sql::ResultSet> results,
                           std::string (*statusText)(const std::string&));

}  // namespace qrv
