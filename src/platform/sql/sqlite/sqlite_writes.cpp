#include "platform/sql/sqlite/sqlite_writes.h"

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

std::string resolveWrite(const tsql::SqlStep& step, const TableColumns* columns) {
  const tsql::WriteTarget& w = *step.write;
  if (!columns) return step.sql;
  // An INSERT without a column list fills the columns in order, the identity column left out.
  std::vector<const TableColumn*> positional;
  if (w.columns.empty()) {
    for (const TableColumn& c : *columns)
      if (!c.identity) positional.push_back(&c);
  }
  std::string out;
  out.reserve(step.sql.size() + 16);
  size_t copied = 0, hint = 0;
  for (const tsql::WriteSlot& slot : w.slots) {
    const TableColumn* column = nullptr;
    if (w.columns.empty()) {
      if (slot.column >= positional.size())
        throw SqlError("Column name or number of supplied values does not match table definition.");
      column = positional[slot.column];
    } else {
      column = findColumn(*columns, w.columns[slot.column], hint);
    }
    if (!column || !column->type.type || !tsql::isNumeric(*column->type.type) ||
        slot.kind == tsql::WriteSlot::Kind::Null)
      continue;
    out.append(step.sql, copied, slot.offset - copied);
    std::string_view value(step.sql.data() + slot.offset, slot.length);
    switch (slot.kind) {
      case tsql::WriteSlot::Kind::Text:
        out += storedText(convertText(literalValue(value), slot.national, column->type));
        break;
      case tsql::WriteSlot::Kind::Number:
        out += storedText(convertLiteral(value, column->type));
        break;
      default:
        out += "qrv_store(";
        out += value;
        out += ", '";
        out += column->type.type->name;
        out += "', " + std::to_string(column->type.precision) + ", " + std::to_string(column->type.scale) + ")";
        break;
    }
    copied = slot.offset + slot.length;
  }
  if (w.columns.empty() && !w.slots.empty()) {
    // Every row of VALUES must give each column a value.
    size_t perRow = 0;
    for (const tsql::WriteSlot& slot : w.slots) perRow = std::max(perRow, static_cast<size_t>(slot.column) + 1);
    if (perRow != positional.size())
      throw SqlError("Column name or number of supplied values does not match table definition.");
  }
  out.append(step.sql, copied, std::string::npos);
  return out;
}

}  // namespace qrv::sql::sqlite
