/*
 * Encodes rows into per-block byte buffers and decodes single cells on demand. append writes each
 * cell through putCell into the last block and records the row's offset. find locates the block by
 * binary search over blockFirstRow_, then walks the row with skipCell, so reaching column n costs
 * n skips. rowStart_, blockFirstRow_ and the buffers must stay in step, which append keeps when a
 * cell fails.
 */
#include "common/packed_rows.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <variant>

namespace qrv {
namespace {

// A cell's tag byte. Texts of up to kShortTextMax bytes carry their length in the tag itself, so a
// short text costs one byte beyond its own; a longer one has its length as a variable-length
// integer after the tag.
enum Tag : unsigned char { kNullTag = 0, kIntegerTag = 1, kDoubleTag = 2, kLongTextTag = 3, kShortTextTag = 4 };
// A short text's tag is kShortTextTag plus its length, so the longest, 251 bytes, still fits one
// byte as 255; 252 bytes and more use kLongTextTag and a varint length.
constexpr std::size_t kShortTextMax = 255 - kShortTextTag;

// Whole numbers as LEB128 of their zigzag form: small magnitudes of either sign take a byte or two.
void putVarint(std::string& out, std::uint64_t v) {
  // Seven bits per byte, low group first, the high bit set on every byte but the last: 300 becomes
  // 0xAC 0x02.
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

std::uint64_t getVarint(const unsigned char*& p) {
  std::uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const unsigned char b = *p++;
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
}

std::uint64_t zigzag(std::int64_t v) {
  // Worked: -3 shifts to ...FFFA and the all-ones mask flips it to 5, while 3 becomes 6; so 0, -1,
  // 1, -2 map to 0, 1, 2, 3 and small magnitudes stay small.
  return (static_cast<std::uint64_t>(v) << 1) ^ (v < 0 ? ~std::uint64_t{0} : std::uint64_t{0});
}

std::int64_t unzigzag(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

void putCell(std::string& out, const CellValue& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out.push_back(static_cast<char>(kNullTag));
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          out.push_back(static_cast<char>(kIntegerTag));
          putVarint(out, zigzag(v));
        } else if constexpr (std::is_same_v<T, double>) {
          out.push_back(static_cast<char>(kDoubleTag));
          char bytes[sizeof(double)];
          // The double's bytes go in as the machine holds them; getCell copies them back the same
          // way and skipCell steps over a fixed sizeof(double).
          std::memcpy(bytes, &v, sizeof bytes);
          out.append(bytes, sizeof bytes);
        } else {
          if (v.size() <= kShortTextMax) {
            out.push_back(static_cast<char>(kShortTextTag + v.size()));
          } else {
            out.push_back(static_cast<char>(kLongTextTag));
            putVarint(out, v.size());
          }
          out.append(v);
        }
      },
      value);
}

// Steps over one cell.
void skipCell(const unsigned char*& p) {
  const unsigned char tag = *p++;
  if (tag == kNullTag) return;
  if (tag == kIntegerTag) {
    while (*p++ & 0x80) {
    }
  } else if (tag == kDoubleTag) {
    p += sizeof(double);
  } else if (tag == kLongTextTag) {
    const std::uint64_t size = getVarint(p);
    p += size;
  } else {
    // Any tag from kShortTextTag up is a short text whose length is the tag less kShortTextTag.
    p += tag - kShortTextTag;
  }
}

CellValue getCell(const unsigned char* p) {
  const unsigned char tag = *p++;
  switch (tag) {
    case kNullTag:
      return std::monostate{};
    case kIntegerTag:
      return unzigzag(getVarint(p));
    case kDoubleTag: {
      double d;
      std::memcpy(&d, p, sizeof d);
      return d;
    }
    case kLongTextTag: {
      const std::uint64_t size = getVarint(p);
      return std::string(reinterpret_cast<const char*>(p), size);
    }
    default:
      return std::string(reinterpret_cast<const char*>(p), tag - kShortTextTag);
  }
}

}  // namespace

void PackedRows::reset(std::size_t width) {
  width_ = width;
  blocks_.clear();
  // shrink_to_fit hands back the memory of the earlier rows instead of only forgetting them.
  blocks_.shrink_to_fit();
  blockFirstRow_.clear();
  blockFirstRow_.shrink_to_fit();
  rowStart_.clear();
  rowStart_.shrink_to_fit();
}

void PackedRows::startBlock() {
  // The full block gives back what its growth reserved beyond its size.
  if (!blocks_.empty()) blocks_.back().shrink_to_fit();
  blocks_.emplace_back();
  blockFirstRow_.push_back(rowStart_.size());
}

void PackedRows::append(const std::vector<CellValue>& row) {
  // A new block starts for the first row, once the current one holds rowsPerBlock_ rows, or once
  // its bytes reach blockBytes_; a row is appended whole even if it carries the block past that
  // size.
  if (blocks_.empty() || rowStart_.size() - blockFirstRow_.back() >= rowsPerBlock_ ||
      blocks_.back().size() >= blockBytes_)
    startBlock();
  std::string& block = blocks_.back();
  const std::size_t start = block.size();
  try {
    for (std::size_t c = 0; c < width_; ++c) putCell(block, c < row.size() ? row[c] : CellValue{});
    // Recorded only after every cell went in, so a failed row leaves size() unchanged; the offset
    // fits 32 bits because a row only starts in a block below blockBytes_, at most 2^26.
    rowStart_.push_back(static_cast<std::uint32_t>(start));
  } catch (...) {
    block.resize(start);  // no half row
    throw;
  }
}

const unsigned char* PackedRows::find(std::size_t row, std::size_t column) const {
  if (row >= rowStart_.size() || column >= width_) return nullptr;
  // The last block whose first row is not after `row`.
  const auto b = static_cast<std::size_t>(
      std::upper_bound(blockFirstRow_.begin(), blockFirstRow_.end(), row) - blockFirstRow_.begin() - 1);
  const auto* p = reinterpret_cast<const unsigned char*>(blocks_[b].data()) + rowStart_[row];
  for (std::size_t c = 0; c < column; ++c) skipCell(p);
  return p;
}

CellValue PackedRows::cell(std::size_t row, std::size_t column) const {
  const unsigned char* p = find(row, column);
  return p ? getCell(p) : CellValue{};
}

std::optional<std::string_view> PackedRows::text(std::size_t row, std::size_t column) const {
  const unsigned char* p = find(row, column);
  if (!p || *p < kLongTextTag) return std::nullopt;
  std::size_t size;
  if (*p++ == kLongTextTag)
    size = static_cast<std::size_t>(getVarint(p));
  else
    size = p[-1] - kShortTextTag;
  return std::string_view(reinterpret_cast<const char*>(p), size);
}

std::size_t PackedRows::heldBytes() const {
  // Capacities rather than sizes, so reserved but unused room is counted too.
  std::size_t bytes = rowStart_.capacity() * sizeof(std::uint32_t) + blockFirstRow_.capacity() * sizeof(std::size_t) +
                      blocks_.capacity() * sizeof(std::string);
  for (const auto& b : blocks_) bytes += b.capacity();
  return bytes;
}

}  // namespace qrv
