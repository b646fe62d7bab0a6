// The open-form registry: the child windows the main window has opened, by title, code and number.
#pragma once

#include <string>

#include "session/context.h"

namespace qrv {

// Registers a new entry from gSTitle, the code and gFormCount; clears gSTitle.
void smdi_Add_FormGrid(Session& s, const std::string& formCode);

// Removes the last entry whose number equals `formNumber`; an empty text or one that is not an
// integer changes nothing.
void smdi_Delete_FormGrid(Session& s, const std::string& formNumber);

// The toolbar buttons a mask enables: position 1 Print; position 2 the grid commands (customise,
// export, group box, column sorting, restore); position 3 export as well.
struct ToolbarButtons {
  bool print = false, gridCustom = false, gridExcel = false, gridRestore = false, gridGroup = false,
       gridColSort = false;
  bool operator==(const ToolbarButtons&) const = default;
};
ToolbarButtons toolbarButtonsOfMask(const std::string& mask);

// The character codes of the toolbar commands a child receives.
enum ToolbarCommand : int {
  kCmdPrint = 124,
  kCmdGridCustom = 125,
  kCmdGridExcel = 126,
  kCmdGridRestore = 127,
  kCmdGridGroup = 133,
  kCmdGridColSort = 134,
};

}  // namespace qrv
