/*
 * Presents a grid view as a SheetTable. The constructor walks the header in visual order, skips
 * hidden or secret columns, and copies each kept column at its shown width. It records each kept
 * column's model column, so sheetCell reads the model in its shown row order.
 */
#include "common/windows/grid_export.h"

#include <QHeaderView>

#include "common/windows/grid_view.h"

namespace qrv {

GridSheet::GridSheet(const GridView& grid) : model_(*grid.model()) {
  const QHeaderView* header = grid.table()->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    const GridColumn& c = model_.columns()[static_cast<std::size_t>(logical)];
    if (header->isSectionHidden(logical) || c.secret) continue;
    columns_.push_back(c);
    columns_.back().width = header->sectionSize(logical);
    modelColumns_.push_back(logical);
  }
}

int GridSheet::sheetRowCount() const { return model_.rowCount(); }

CellValue GridSheet::sheetCell(int row, int column) const {
  return model_.cell(row, modelColumns_[static_cast<std::size_t>(column)]);
}

}  // namespace qrv
