/*
 * Routes toolbar commands to the active grid of a child window and finds that grid. Print and
 * export go through the virtual printGrid and exportGrid, so a window's overrides apply. The other
 * commands act on the grid directly, and the two toggles flip the grid's current state.
 */
#include "common/windows/grid_host.h"

#include <QApplication>
#include <QMdiSubWindow>

#include "common/windows/grid_view.h"

namespace qrv {

void GridHost::exportGrid() {
  if (GridView* grid = activeGrid()) grid->exportGrid();
}

void GridHost::printGrid() {
  if (GridView* grid = activeGrid()) grid->printGrid();
}

bool GridHost::runGridCommand(int code) {
  GridView* grid = activeGrid();
  if (!grid) return false;
  switch (code) {
    case kCommandPrint:
      printGrid();
      return true;
    case kCommandGridCustom:
      grid->customiseColumns();
      return true;
    case kCommandGridExcel:
      exportGrid();
      return true;
    case kCommandGridRestore:
      grid->restoreAfterSearch();
      return true;
    case kCommandGridGroup:
      grid->setGroupBoxShown(!grid->groupBoxShown());
      return true;
    case kCommandGridColSort:
      grid->setSortingAllowed(!grid->sortingAllowed());
      return true;
    default:
      return false;
  }
}

GridHost* gridHostOf(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) window = sub->widget();
  return dynamic_cast<GridHost*>(window);
}

GridView* focusedGridIn(QWidget* window) {
  if (!window) return nullptr;
  // Walks from the focused widget up through its parents and stops at the window itself, so focus
  // outside the window falls back to its first grid.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (auto* grid = qobject_cast<GridView*>(w); grid && window->isAncestorOf(grid)) return grid;
    if (w == window) break;
  }
  return window->findChild<GridView*>();
}

}  // namespace qrv
