/*
 * Keeps Session::gOpenForms, the list of open child windows, and turns a toolbar mask into enabled
 * buttons.
 */
#include "app/open_forms.h"

#include "platform/text.h"

namespace qrv {

void smdi_Add_FormGrid(Session& s, const std::string& formCode) {
  s.gOpenForms.push_back({s.gSTitle, formCode, s.gFormCount});
  s.gSTitle.clear();
}

void smdi_Delete_FormGrid(Session& s, const std::string& formNumber) {
  const std::string text = trimText(formNumber);
  if (text.empty()) return;
  int number = 0;
  try {
    size_t used = 0;
    // Checking used rejects text like "12x"; a number outside int range throws and is ignored as
    // well.
    number = std::stoi(text, &used);
    if (used != text.size()) return;
  } catch (const std::exception&) {
    return;
  }
  for (auto it = s.gOpenForms.rbegin(); it != s.gOpenForms.rend(); ++it)
    if (it->FormNumber == number) {
      // std::next(it).base() is the forward iterator to the element it points at, so the last
      // match is erased.
      s.gOpenForms.erase(std::next(it).base());
      return;
    }
}

ToolbarButtons toolbarButtonsOfMask(const std::string& mask) {
  ToolbarButtons b;
  auto at = [&](size_t i) { return mask.size() > i && mask[i] == 'Y'; };
  b.print = at(0);
  // Example: "NNY" enables only export, while "YN" also enables Print; positions past the mask's
  // end count as not "Y".
  if (at(1)) b.gridCustom = b.gridExcel = b.gridGroup = b.gridColSort = b.gridRestore = true;
  if (at(2)) b.gridExcel = true;
  return b;
}

}  // namespace qrv
