// A grid as the sheet that export and print write: the shown columns that are not secret, in the
// order and at the widths shown, and the shown rows in their order.
#pragma once

#include <vector>

#include "common/sheet_export.h"

namespace qrv {

class GridView;
class GridModel;

class GridSheet : public SheetTable {
 public:
  // Takes the grid's columns as they are now; the rows are read from the model as they are written
  // (the caller reads every row first, GridModel::fetchAll).
  explicit GridSheet(const GridView& grid);

  const std::vector<GridColumn>& sheetColumns() const override { return columns_; }
  int sheetRowCount() const override;
  CellValue sheetCell(int row, int column) const override;

 private:
  const GridModel& model_;
  std::vector<GridColumn> columns_;
  std::vector<int> modelColumns_;
};

}  // namespace qrv
