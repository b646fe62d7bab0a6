// The rows a grid has read, kept compactly: a list of 50,000 tasks held as std::vector<CellValue>
// costs a 40-byte variant per cell plus a heap block per text longer than the library's short-string
// buffer, about 2 KB a row. Here each block of rows is one byte buffer in which a cell is a tag byte
// and its value (whole numbers as variable-length integers, texts by length), decoded when asked
// for. Every row stays, so sorting, filtering, finding and export see the whole list without
// reading the database again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/grid_columns.h"

namespace qrv {

class PackedRows {
 public:
  // Rows per byte buffer at most (a test may ask for smaller buffers, never for larger ones, since
  // a row's offset in its buffer is kept in 32 bits): the unit in which memory is taken and, once full, trimmed to
  // size. A buffer also ends before it would outgrow kBlockBytes (rows of very long texts).
  static constexpr std::size_t kRowsPerBlock = 1024;
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 26;

  explicit PackedRows(std::size_t width = 0, std::size_t rowsPerBlock = kRowsPerBlock,
                      std::size_t blockBytes = kBlockBytes)
      : width_(width), rowsPerBlock_(rowsPerBlock < 1 ? 1 : rowsPerBlock),
        blockBytes_(blockBytes < kBlockBytes ? blockBytes : kBlockBytes) {}

  // Empties the rows and sets the number of cells per row.
  void reset(std::size_t width);

  // Appends a row of exactly width() cells (a shorter row is padded with nulls, a longer one cut).
  void append(const std::vector<CellValue>& row);

  std::size_t size() const { return rowStart_.size(); }
  std::size_t width() const { return width_; }

  // The value of a cell, as it was appended. Out of range: null.
  CellValue cell(std::size_t row, std::size_t column) const;
  // A text cell's bytes where they are kept, valid until the rows change; nullopt for a cell that
  // holds no text (null, a number, out of range). Searching and sorting read texts this way.
  std::optional<std::string_view> text(std::size_t row, std::size_t column) const;

  // Bytes held for the rows (buffers and row offsets), for measurements; and the number of buffers.
  std::size_t heldBytes() const;
  std::size_t blockCount() const { return blocks_.size(); }

 private:
  void startBlock();
  // Where a cell's tag byte is; nullptr out of range.
  const unsigned char* find(std::size_t row, std::size_t column) const;

  std::size_t width_;
  std::size_t rowsPerBlock_, blockBytes_;
  std::vector<std::string> blocks_;          // the last one filling
  std::vector<std::size_t> blockFirstRow_;   // the first row of each block
  std::vector<std::uint32_t> rowStart_;      // each row's offset inside its block
};

}  // namespace qrv
