/*
 * Stores a grid's column layout as text and restores it. formatGridLayout writes each entry as
 * field:width:flag and joins the entries with "|". mergeGridLayout reads that text back against
 * the grid's current columns, so the text only decides the order, width and visibility of columns
 * that still exist. gridLayoutKey builds the session file key under which the text is kept.
 */
#include "common/grid_layout.h"

#include <charconv>

#include "platform/text.h"

namespace qrv {
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t at = text.find(separator, start);
    // Empty parts are kept, so "a||b" gives three parts; the merge then skips the empty middle one
    // as unreadable.
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// Letters and digits as they are; every other byte as "_" and two hex digits, so that different
// names never share a key.
void appendKeyPart(std::string& key, std::string_view part) {
  static const char kHex[] = "0123456789ABCDEF";
  key += '.';
  for (char c : trimView(part)) {
    // Only ASCII letters and digits pass. "_" and "." are escaped too (as "_5F" and "_2E"), so
    // every "_" in a key starts an escape and no part can run into the next.
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (plain) {
      key += c;
    } else {
      auto b = static_cast<unsigned char>(c);
      key += '_';
      key += kHex[b >> 4];
      key += kHex[b & 0xF];
    }
  }
}

}  // namespace

GridLayout defaultLayout(const std::vector<GridColumn>& columns) {
  GridLayout layout;
  for (const auto& c : columns) layout.push_back({c.field, c.width, c.visible});
  return layout;
}

std::string formatGridLayout(const GridLayout& layout) {
  std::string out;
  for (const auto& e : layout) {
    if (!out.empty()) out += '|';
    // An empty layout gives an empty text, which the merge treats as nothing saved.
    out += e.field + ':' + std::to_string(e.width) + ':' + (e.visible ? 'Y' : 'N');
  }
  return out;
}

GridLayout mergeGridLayout(std::string_view saved, const std::vector<GridColumn>& columns) {
  GridLayout layout;
  std::vector<bool> placed(columns.size(), false);
  if (!isBlank(saved)) {
    for (std::string_view item : split(trimView(saved), '|')) {
      auto parts = split(item, ':');
      if (parts.size() != 3) continue;
      int column = findColumn(columns, trimView(parts[0]));
      // Field names match without regard to case, but the entry takes the column's own spelling,
      // and a second entry for a column already placed is ignored. For example, saved
      // "qty:80:N|Name:120:Y" over Name, Code, Qty gives Qty 80 hidden, then Name 120 shown, then
      // Code with its defaults.
      if (column < 0 || placed[static_cast<std::size_t>(column)]) continue;
      std::string_view widthText = trimView(parts[1]);
      int width = 0;
      auto [end, ec] = std::from_chars(widthText.data(), widthText.data() + widthText.size(), width);
      // The width must be a whole number from 0 to 10000 with nothing after it, and the flag must
      // be exactly "Y" or "N" after trimming.
      if (ec != std::errc() || end != widthText.data() + widthText.size() || width < 0 || width > 10000) continue;
      std::string_view flag = trimView(parts[2]);
      if (flag != "Y" && flag != "N") continue;
      placed[static_cast<std::size_t>(column)] = true;
      layout.push_back({columns[static_cast<std::size_t>(column)].field, width, flag == "Y"});
    }
  }
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (!placed[i]) layout.push_back({columns[i].field, columns[i].width, columns[i].visible});
  return layout;
}

std::string gridLayoutKey(std::string_view windowCode, std::string_view gridName, std::string_view userCode) {
  std::string key = "Grid";
  appendKeyPart(key, windowCode);
  appendKeyPart(key, gridName);
  appendKeyPart(key, userCode);
  return key;
}

}  // namespace qrv
