// Drop-down lists filled from the main database by lookup key (the unit SysLoadData), and three
// small look-ups beside them.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "session/context.h"
#include "common/helpers.h"
#include "common/lookup_catalog.h"

namespace qrv {

// A single-column list as a combo box shows it: one text per entry ("code - description"). The
// list helpers (sfg_FindComboIndex ...) work on `items` and `rows` directly.
struct ComboList {
  std::vector<std::string> items;
  int dropDownCount = 8;  // entries shown when the list drops down
};

// A two-column list: code and description in their own columns.
struct ColComboList {
  ColumnList rows;
  int dropDownCount = 8;
};

// A database failure of a look-up, raised to the caller with the unit's failure text.
class LookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fills the list for the key. xALL: "N" no header, "*BLANK*" one blank entry, "*NEW*" a blank
// entry and "<Add New>", anything else an "*ALL* - " entry. An unknown key leaves the list as it
// was. Blank gCmbCO / gCmbBranch are first set from gCO / gBranch.
void sld_LoadCombo(AppContext& ctx, const std::string& xTable, ComboList& cmbCombo, const std::string& xALL,
                   const std::string& xParam1, const std::string& xParam2, const std::string& xParam3);

// The same for a two-column list.
void sld_LoadColCombo(AppContext& ctx, const std::string& xTable, ColComboList& cmbCombo, const std::string& xALL,
                      const std::string& xParam1, const std::string& xParam2, const std::string& xParam3);

// True when the complete SELECT returns at least one row.
bool sld_CheckDuplicates(AppContext& ctx, const std::string& sql, const std::string& tableName);

// The accounting period `xAPCnt` rows back from the latest one not after xAP (0 is that one);
// 0 when there are not enough. On success gIParam1, gSParam1..3 hold the period.
int sld_GetPrevAP(AppContext& ctx, int xAP, int xAPCnt);

// The branch's name, empty when not found; gSParam1..12 receive its details.
std::string sld_GetBranchName(AppContext& ctx, const std::string& xCO, const std::string& xBranch);

}  // namespace qrv
