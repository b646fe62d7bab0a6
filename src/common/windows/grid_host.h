// How the main window's toolbar reaches the grid of the active child window. A child with a grid
// derives from GridHost and names the grid the toolbar acts on; the main window passes the toolbar's
// command codes to runGridCommand.
#pragma once

class QWidget;

namespace qrv {

class GridView;

// The toolbar's command codes for grids and printing.
enum GridCommand : int {
  kCommandPrint = 124,        // "Print Screen/Grid"
  kCommandGridCustom = 125,   // customise the grid's columns
  kCommandGridExcel = 126,    // "Export Grid to Excel"
  kCommandGridRestore = 127,  // "Restore Grid after Search"
  kCommandGridGroup = 133,    // "Enable/Disable Group Box"
  kCommandGridColSort = 134,  // "Enable/Disable Column Sorting"
};

class GridHost {
 public:
  virtual ~GridHost() = default;

  // The grid the toolbar acts on now (for a window with several, the one that has or last had the
  // focus); nullptr when there is none.
  virtual GridView* activeGrid() = 0;

  // The toolbar's "Export Grid to Excel" and "Print Screen/Grid": the save window or the print
  // preview for the active grid. A window may print something other than its grid by overriding.
  virtual void exportGrid();
  virtual void printGrid();

  // Runs one toolbar command code on the active grid; false when the code is no grid command or
  // there is no grid.
  bool runGridCommand(int code);
};

// The GridHost of a child window (the widget itself, or the widget an MDI sub-window holds);
// nullptr when it has none.
GridHost* gridHostOf(QWidget* window);

// The grid inside `window` that holds the focus, else its first grid; nullptr when it has none.
// A window's activeGrid() can simply return this.
GridView* focusedGridIn(QWidget* window);

}  // namespace qrv
