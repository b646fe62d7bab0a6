#include "platform/sql/sqlite/sqlite_writes.h"

#include <algorithm>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_util.h"
#include "platform/text.h"

namespace qrv::sql::sqlite {
namespace {

// The value of a literal written '...' (quotes doubled inside).
std::string literalValue(std::string_view raw) {
  std::string value;
  std::string_view r = raw.substr(1, raw.size() - 2);
  value.reserve(r.size());
  for (size_t i = 0; i < r.size(); ++i) {
    value += r[i];
    if (r[i] == '\'') ++i;
  }
  return value;
}

// Finds a column by name, trying first the one after the previous find: an INSERT usually lists
// its columns in the table's order.
const TableColumn* findColumn(const TableColumns& columns, std::string_view name, size_t& hint) {
  for (size_t n = 0; n < columns.size(); ++n) {
    size_t k = (hint + n) % columns.size();
    if (equalsNoCase(columns[k].name, name)) {
      hint = k + 1;
      return &columns[k];
    }
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const TableColumns> loadTableColumns(sqlite3* db, const std::string& table) {
  Statement q(db,
              "SELECT c.name, c.data_type, c.precision, c.scale, c.is_identity FROM qrv_columns c "
              "JOIN qrv_objects o ON o.object_id = c.object_id AND o.type = 'U' WHERE o.name = ? "
              "ORDER BY c.column_id");
  q.bind(1, table);
  auto columns = std::make_shared<TableColumns>();
  while (q.step()) {
    TableColumn c;
    c.name = q.text(0);
    c.type.type = tsql::findType(q.text(1));
    c.type.precision = static_cast<int>(q.integer(2));
    c.type.scale = static_cast<int>(q.integer(3));
    c.identity = q.integer(4) != 0;
    columns->push_back(std::move(c));
  }
  if (columns->empty()) return nullptr;
  return columns;
}

namespace {

bool isNumberColumn(const TableColumn* column) {
  return column && column->type.type && tsql::isNumeric(*column->type.type);
}

// A value that is no literal, converted per row as it is written to a number column.
void appendStoreCall(std::string& out, std::string_view value, const ColumnType& type) {
  out += "qrv_store(";
  out += value;
  out += ", '";
  out += type.type->name;
  out += "', " + std::to_string(type.precision) + ", " + std::to_string(type.scale) + ")";
}

// Writes `step` out again value by value: `rewrite(slot, column, value, out)` appends what replaces
// the value and returns true, or returns false to keep it as it stands. `column` is null when the
// table or the column is not in the record. Checks that an INSERT without a column list gives each
// column a value in every row of VALUES.
template <class Rewrite>
std::string rewriteValues(const tsql::SqlStep& step, const TableColumns* columns, Rewrite rewrite) {
  const tsql::WriteTarget& w = *step.write;
  // An INSERT without a column list fills the columns in order, the identity column left out.
  std::vector<const TableColumn*> positional;
  if (columns && w.columns.empty()) {
    for (const TableColumn& c : *columns)
      if (!c.identity) positional.push_back(&c);
  }
  std::string out, replacement;
  out.reserve(step.sql.size() + 16);
  size_t copied = 0, hint = 0;
  for (const tsql::WriteSlot& slot : w.slots) {
    const TableColumn* column = nullptr;
    if (columns && w.columns.empty()) {
      if (slot.column >= positional.size())
        throw SqlError("Column name or number of supplied values does not match table definition.");
      column = positional[slot.column];
    } else if (columns) {
      column = findColumn(*columns, w.columns[slot.column], hint);
    }
    replacement.clear();
    if (!rewrite(slot, column, std::string_view(step.sql.data() + slot.offset, slot.length), replacement)) continue;
    out.append(step.sql, copied, slot.offset - copied);
    out += replacement;
    copied = slot.offset + slot.length;
  }
  if (columns && w.columns.empty() && !w.slots.empty()) {
    // Every row of VALUES must give each column a value.
    size_t perRow = 0;
    for (const tsql::WriteSlot& slot : w.slots) perRow = std::max(perRow, static_cast<size_t>(slot.column) + 1);
    if (perRow != positional.size())
      throw SqlError("Column name or number of supplied values does not match table definition.");
  }
  out.append(step.sql, copied, std::string::npos);
  return out;
}

}  // namespace

std::string resolveWrite(const tsql::SqlStep& step, const TableColumns* columns) {
  if (!columns) return step.sql;
  return rewriteValues(step, columns,
                       [](const tsql::WriteSlot& slot, const TableColumn* column, std::string_view value, std::string& out) {
                         if (!isNumberColumn(column) || slot.kind == tsql::WriteSlot::Kind::Null) return false;
                         switch (slot.kind) {
                           case tsql::WriteSlot::Kind::Text:
                             out += storedText(convertText(literalValue(value), slot.national, column->type));
                             break;
                           case tsql::WriteSlot::Kind::Number:
                             out += storedText(convertLiteral(value, column->type));
                             break;
                           default:
                             appendStoreCall(out, value, column->type);
                             break;
                         }
                         return true;
                       });
}

BoundWrite bindWrite(const tsql::SqlStep& step, const TableColumns* columns, int firstParameter) {
  BoundWrite bound;
  const auto add = [&](BoundValue value, std::string& out) {
    bound.values.push_back(std::move(value));
    out += '?';
    out += std::to_string(firstParameter + static_cast<int>(bound.values.size()) - 1);
  };
  const auto stored = [](const Stored& value) { return std::visit([](auto v) { return BoundValue(v); }, value); };
  bound.text = rewriteValues(
      step, columns, [&](const tsql::WriteSlot& slot, const TableColumn* column, std::string_view value, std::string& out) {
        const bool number = isNumberColumn(column);
        switch (slot.kind) {
          case tsql::WriteSlot::Kind::Text:
            if (number)
              add(stored(convertText(literalValue(value), slot.national, column->type)), out);
            else
              add(literalValue(value), out);
            return true;
          case tsql::WriteSlot::Kind::Number:
            // A number written to a text column keeps SQLite's reading of the literal.
            if (!number) return false;
            add(stored(convertLiteral(value, column->type)), out);
            return true;
          case tsql::WriteSlot::Kind::Null:
            return false;
          default:
            if (!number) return false;
            appendStoreCall(out, value, column->type);
            return true;
        }
      });
  return bound;
}

}  // namespace qrv::sql::sqlite
