// A grid's column layout as the user left it: which columns show, in which order, how wide. It is
// kept in the session file as one value per user, window and grid.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/grid_columns.h"

namespace qrv {

struct GridLayoutEntry {
  std::string field;
  int width = 0;
  bool visible = true;
  bool operator==(const GridLayoutEntry&) const = default;
};

// Every column of the grid, in the order shown.
using GridLayout = std::vector<GridLayoutEntry>;

// The layout the column descriptions give (their order, widths and visibility).
GridLayout defaultLayout(const std::vector<GridColumn>& columns);

// "Field:width:Y|Field:width:N|..." in the order shown.
std::string formatGridLayout(const GridLayout& layout);

// The saved text laid over the grid's columns: saved columns that still exist come first in their
// saved order with their saved width and visibility; columns the text does not name follow in
// their own order with their defaults. Entries that cannot be read, unknown fields and repeats are
// skipped, so an old or damaged value never hides the whole grid.
GridLayout mergeGridLayout(std::string_view saved, const std::vector<GridColumn>& columns);

// The session file key of a grid: "Grid." window "." grid "." user, each part trimmed, with any byte
// other than a letter or digit written as "_" and two hex digits ("Grid.TSH000.cxGrid1.JO_2ES").
std::string gridLayoutKey(std::string_view windowCode, std::string_view gridName, std::string_view userCode);

}  // namespace qrv
