// A grid of texts as the list windows show it: header rows first, then data rows, optionally a
// totals row last. The core fills and clears it; a window draws it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrv {

struct TextGrid {
  int columnCount = 0;
  int headerRows = 1;
  // Every row, header rows included; each has columnCount cells.
  std::vector<std::vector<std::string>> rows;
  // Background colour per row as 0xRRGGBB; nullopt is the normal window colour. Same length as rows.
  std::vector<std::optional<std::uint32_t>> rowColours;

  // Appends an empty row in the normal window colour.
  void addEmptyRow() {
    rows.emplace_back(static_cast<size_t>(columnCount));
    rowColours.emplace_back();
  }
};

}  // namespace qrv
