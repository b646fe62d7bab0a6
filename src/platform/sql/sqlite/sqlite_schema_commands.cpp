/*
 * Carries out T-SQL schema commands on SQLite while keeping the side-table record (qrv_objects,
 * qrv_columns, qrv_indexes, qrv_index_columns) in step with the real tables. runSchemaCommand
 * opens a savepoint and sends the command variant through Runner to one function per command;
 * ALTER TABLE loads the table record once and hands that copy to the chosen action. Column changes
 * edit the in-memory TableMeta, save its columns, and then rebuild the SQLite table from the
 * record, with a map from column id to source expression. Index work creates the SQLite index
 * first and then writes its record rows, and every path that touches a table's indexes ends in
 * ensureOwnIndexes.
 */
#include "platform/sql/sqlite/sqlite_schema.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_own_search.h"
#include "platform/sql/sqlite/sqlite_table_record.h"
#include "platform/sql/sqlite/sqlite_util.h"
#include "platform/sql/sqlite/tsql_translate.h"
#include "platform/sql/tsql_lexer.h"
#include "platform/sql/tsql_types.h"

// The schema commands: CREATE TABLE, ALTER TABLE, CREATE/DROP INDEX, DROP TABLE and the stored
// procedure texts, carried out on the table record and the SQLite tables made from it, with SQL
// Server's checks and messages.

namespace qrv::sql::sqlite {
namespace {

using tsql::ColumnDef;
using tsql::equalsNoCase;
using tsql::quoteName;

// A type that findType does not know counts as unsized, so it never takes part in length
// comparisons.
bool isSized(std::string_view dataType) {
  const tsql::TypeTraits* t = tsql::findType(dataType);
  return t && t->sized;
}

// A value without a length limit: text, ntext, image and the (max) types.
bool isLargeValue(const ColumnDef& c) {
  // Two routes make a value large: a type whose fixed length is over 8000, or a sized type
  // declared with length -1, which is how (max) is held. varchar(max) counts, varchar(8000) does
  // not, and an unknown type never does.
  const tsql::TypeTraits* t = tsql::findType(c.dataType);
  return t && (t->fixedLength.value_or(0) > 8000 || (t->sized && c.length && *c.length == -1));
}

[[noreturn]] void missingTable(const std::string& name) {
  throw SqlError("Cannot find the object \"" + name + "\" because it does not exist or you do not have permissions.");
}

// Returns a copy of the record; callers edit that copy and write it back with saveColumns.
TableMeta requireTable(sqlite3* db, const std::string& name) {
  auto t = loadTable(db, name);
  if (!t) missingTable(name);
  return *t;
}

bool tableHasRows(sqlite3* db, const std::string& name) {
  // Looks at no more than one row, so the cost does not grow with the table.
  Statement q(db, "SELECT 1 FROM " + quoteName(name) + " LIMIT 1");
  return q.step();
}

// The next id is one past the highest in use, not the column count. With ids 1, 2 and 5 it gives
// 6, and an empty list gives 1; an id freed at the top by a drop can be handed out again.
int nextColumnId(const TableMeta& t) {
  int id = 0;
  for (const auto& c : t.columns) id = std::max(id, c.columnId);
  return id + 1;
}

// The objects that stop a column from being changed or dropped, in SQL Server's words.
std::vector<std::string> dependents(sqlite3* db, const TableMeta& t, const ColumnMeta& c, bool includeDefault,
                                    const std::function<bool(const IndexMeta&)>& blocks) {
  // A default constraint is listed only when includeDefault is set; an index is listed only if it
  // holds the column and the blocks callback accepts it. A primary key is worded as an object and
  // any other index as an index.
  std::vector<std::string> out;
  if (includeDefault && c.defaultObjectId)
    out.push_back("The object '" + c.def.defaultConstraint + "' is dependent on column '" + c.def.name + "'.");
  for (const auto& ix : loadIndexes(db, t.objectId)) {
    if (std::find(ix.columnIds.begin(), ix.columnIds.end(), c.columnId) == ix.columnIds.end()) continue;
    if (!blocks(ix)) continue;
    out.push_back((ix.primaryKey ? "The object '" : "The index '") + ix.name + "' is dependent on column '" +
                  c.def.name + "'.");
  }
  return out;
}

[[noreturn]] void dependencyError(const std::vector<std::string>& found, const std::string& what,
                                  const std::string& column) {
  // One line per dependent, then the summary line. A column a with default DF_a and index IX_a, in
  // a DROP COLUMN, yields two dependency lines followed by "ALTER TABLE DROP COLUMN a failed
  // because ...".
  std::string m;
  for (const auto& f : found) m += f + "\n";
  throw SqlError(m + "ALTER TABLE " + what + " " + column + " failed because one or more objects access this column.");
}

// Runs on the in-memory record before anything is written, so a bad definition leaves no trace in
// the database.
void validateIdentity(const TableMeta& t) {
  int count = 0;
  for (const auto& c : t.columns) {
    if (!c.def.identity) continue;
    // The second identity column throws, whatever its type.
    if (++count > 1)
      throw SqlError("Multiple identity columns specified for table '" + t.name +
                     "'. Only one identity column per table is allowed.");
    const tsql::TypeTraits* type = tsql::findType(c.def.dataType);
    // Any integer type passes; decimal and numeric pass only with scale 0.
    bool ok = type && (type->typeClass == tsql::TypeClass::Integer ||
                       (type->typeClass == tsql::TypeClass::Decimal && c.def.scale == 0));
    if (!ok)
      throw SqlError("Identity column '" + c.def.name +
                     "' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale "
                     "of 0, and constrained to be nonnullable.");
  }
}

// ---------------------------------------------------------------------------------------------
// The commands.

void addPrimaryKey(sqlite3* db, TableMeta& t, const tsql::PrimaryKeyDef& key) {
  // Any existing primary key blocks a second one, whatever its name.
  auto indexes = loadIndexes(db, t.objectId);
  for (const auto& ix : indexes)
    if (ix.primaryKey) throw SqlError("Table '" + t.name + "' already has a primary key defined on it." + kCouldNotCreate);
  std::string name = key.name;
  // A generated name is "PK__", the first 8 characters of the table name, "__" and 8 random hex
  // digits, drawn again until unused; table Customers gives PK__Customer__ plus the digits. An
  // explicit name must be free among every object.
  if (name.empty()) {
    do name = "PK__" + t.name.substr(0, 8) + "__" + randomHex(8);
    while (objectNameTaken(db, name));
  } else if (objectNameTaken(db, name)) {
    throw SqlError("There is already an object named '" + name + "' in the database." + kCouldNotCreate);
  }
  std::vector<const ColumnMeta*> cols;
  // Each key column must exist, be NOT NULL and have a value small enough to be an index key; the
  // first failure throws before any write.
  for (const auto& k : key.columns) {
    const ColumnMeta* c = t.find(k.name);
    if (!c) throw SqlError("Column name '" + k.name + "' does not exist in the target table or view." + kCouldNotCreate);
    if (c->def.nullable)
      throw SqlError("Cannot define PRIMARY KEY constraint on nullable column in table '" + t.name + "'." + kCouldNotCreate);
    if (isLargeValue(c->def))
      throw SqlError("Column '" + c->def.name + "' in table '" + t.name +
                     "' is of a type that is invalid for use as a key column in an index." + kCouldNotCreate);
    cols.push_back(c);
  }
  // The key is clustered only if asked for and no clustered index exists yet.
  bool hasClustered = std::any_of(indexes.begin(), indexes.end(), [](const IndexMeta& i) { return i.clustered; });
  bool clustered = key.clustered && !hasClustered;
  // A clustered key gets index id 1; otherwise the id is one past the highest present, with 1 as
  // the floor. No indexes gives 2, and indexes 1 and 3 give 4.
  int indexId = 1;
  if (!clustered)
    for (const auto& ix : indexes) indexId = std::max(indexId, ix.indexId);
  if (!clustered) ++indexId;
  std::optional<std::string> sqliteName;
  // A key on the identity column alone is what the SQLite row id already enforces.
  if (!(cols.size() == 1 && cols[0]->def.identity)) {
    // The SQLite index is named table.constraint, so PK_Orders on Orders becomes
    // "Orders.PK_Orders".
    sqliteName = t.name + "." + name;
    std::string sql = "CREATE UNIQUE INDEX " + quoteName(*sqliteName) + " ON " + quoteName(t.name) + " (";
    for (size_t i = 0; i < cols.size(); ++i)
      sql += (i ? ", " : "") + quoteName(cols[i]->def.name) + (key.columns[i].descending ? " DESC" : "");
    // Any failure of the CREATE UNIQUE INDEX is reported as a duplicate key, since existing
    // duplicates are what make it fail on a valid table.
    try {
      exec(db, sql + ")");
    } catch (const SqlError&) {
      throw SqlError("The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the "
                     "object name 'dbo." + t.name + "' and the index name '" + name + "'." + kCouldNotCreate);
    }
  }
  // The constraint is recorded as an object of type PK whose parent is the table.
  insertObject(db, name, "PK", t.objectId, 0, std::nullopt);
  Statement ix(db,
               "INSERT INTO qrv_indexes(object_id, index_id, name, type, is_unique, is_primary_key, "
               "is_unique_constraint, sqlite_name) VALUES (?, ?, ?, ?, 1, 1, 0, ?)");
  ix.bind(1, t.objectId).bind(2, static_cast<std::int64_t>(indexId)).bind(3, name);
  // Type 1 marks clustered and 2 nonclustered. sqlite_name stays NULL when no SQLite index was
  // made, and the drop paths test it before issuing DROP INDEX.
  ix.bind(4, static_cast<std::int64_t>(clustered ? 1 : 2));
  if (sqliteName) ix.bind(5, *sqliteName);
  else ix.bindNull(5);
  ix.run();
  Statement ic(db,
               "INSERT INTO qrv_index_columns(object_id, index_id, index_column_id, column_id, key_ordinal, "
               "is_descending_key, is_included_column) VALUES (?, ?, ?, ?, ?, ?, 0)");
  // One row per key column, in key order; index_column_id and key_ordinal are both the 1-based
  // position. The statement is reset and bound again for each row.
  for (size_t i = 0; i < cols.size(); ++i) {
    ic.reset();
    ic.bind(1, t.objectId).bind(2, static_cast<std::int64_t>(indexId)).bind(3, static_cast<std::int64_t>(i + 1));
    ic.bind(4, static_cast<std::int64_t>(cols[i]->columnId)).bind(5, static_cast<std::int64_t>(i + 1));
    ic.bind(6, static_cast<std::int64_t>(key.columns[i].descending));
    ic.run();
  }
}

void createTable(sqlite3* db, const tsql::CreateTable& ct) {
  // Both name checks run before any write.
  if (isReservedName(ct.table)) throw SqlError("The name '" + ct.table + "' is reserved by the embedded database.");
  if (objectNameTaken(db, ct.table))
    throw SqlError("There is already an object named '" + ct.table + "' in the database.");
  TableMeta t;
  t.name = ct.table;
  std::set<std::string> seen;
  for (const auto& c : ct.columns) {
    // Duplicates are found case-insensitively, so Id and ID clash. Column ids run 1..n in declared
    // order.
    if (!seen.insert(lowerAscii(c.name)).second)
      throw SqlError("Column names in each table must be unique. Column name '" + c.name + "' in table '" +
                     ct.table + "' is specified more than once.");
    ColumnMeta m;
    m.def = c;
    m.columnId = static_cast<int>(t.columns.size()) + 1;
    t.columns.push_back(std::move(m));
  }
  validateIdentity(t);
  // The object row comes first because defaults and columns are recorded against its object id.
  t.objectId = insertObject(db, t.name, "U", 0, 0, std::nullopt);
  for (auto& c : t.columns)
    if (c.def.defaultSqlite) c.defaultObjectId = insertDefault(db, t, c.def, c.columnId);
  saveColumns(db, t);
  // The SQLite table is generated from the record just saved, so record and table agree from the
  // start.
  exec(db, createTableSql(t.name, t));
  for (const auto& c : t.columns) {
    // SQLite hands out seq + 1 as the next AUTOINCREMENT row id, so seq is stored as seed - 1:
    // seed 100 stores 99 and the first row gets 100. Seed 1 needs no row, since an empty sequence
    // already starts at 1.
    if (c.def.identity && c.def.identitySeed != 1) {
      Statement q(db, "INSERT INTO sqlite_sequence(name, seq) VALUES (?, ?)");
      q.bind(1, t.name).bind(2, c.def.identitySeed - 1);
      q.run();
    }
  }
  // The key comes after the table exists because it may create a SQLite index on it.
  if (ct.primaryKey) addPrimaryKey(db, t, *ct.primaryKey);
  ensureOwnIndexes(db, t.name);
}

void addColumns(sqlite3* db, TableMeta& t, const tsql::AddColumns& add) {
  // Checked once, before any column is added.
  bool hasRows = tableHasRows(db, t.name);
  // Columns with an entry in this map already exist in the SQLite table; the final loop adds
  // through ADD COLUMN only those without one.
  std::map<int, std::string> sources = sameColumns(t);
  bool needRebuild = false;
  for (const auto& c : add.columns) {
    if (t.find(c.name))
      throw SqlError("Column names in each table must be unique. Column name '" + c.name + "' in table '" + t.name +
                     "' is specified more than once.");
    if (c.identity) tsql::unsupported("ALTER TABLE ADD of an identity column");
    // A NOT NULL column without a default can go only into an empty table.
    if (!c.nullable && !c.defaultSqlite && hasRows)
      throw SqlError(
          "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition "
          "specified, or the column being added is an identity or timestamp column, or alternatively if none of the "
          "previous conditions are satisfied the table must be empty to allow addition of this column. Column '" +
          c.name + "' cannot be added to non-empty table '" + t.name +
          "' because it does not satisfy these conditions.");
    ColumnMeta m;
    m.def = c;
    m.columnId = nextColumnId(t);
    // A default is recorded as its own object before the column record is saved.
    m.defaultObjectId = c.defaultSqlite ? insertDefault(db, t, c, m.columnId) : 0;
    // SQLite's ADD COLUMN fills existing rows with the default; SQL Server does so only for NOT NULL
    // columns, and SQLite refuses NOT NULL without a default or an expression default.
    bool native = (c.nullable && !c.defaultSqlite) || (!c.nullable && c.defaultSqlite && c.defaultIsLiteral);
    if (!native) {
      needRebuild = true;
      if (c.nullable) sources[m.columnId] = "NULL";
    }
    t.columns.push_back(std::move(m));
  }
  saveColumns(db, t);
  // One rebuild covers every new column in the command, the natively addable ones included.
  if (needRebuild) {
    rebuild(db, t, sources);
    return;
  }
  for (const auto& c : t.columns)
    if (!sources.count(c.columnId)) exec(db, "ALTER TABLE " + quoteName(t.name) + " ADD COLUMN " + columnSql(c.def));
}

void alterColumn(sqlite3* db, TableMeta& t, const tsql::AlterColumn& ac) {
  ColumnMeta* c = t.find(ac.column.name);
  if (!c)
    throw SqlError("ALTER TABLE ALTER COLUMN failed because column '" + ac.column.name + "' does not exist in table '" +
                   t.name + "'.");
  if (c->def.identity) tsql::unsupported("ALTER COLUMN of an identity column");
  const ColumnDef& old = c->def;
  const ColumnDef& neu = ac.column;
  // The type names are compared exactly, so any spelling difference counts as a type change.
  bool typeChanged = old.dataType != neu.dataType;
  // Narrowing needs both types sized and both lengths given, a new length that is not max, and an
  // old length that is max or larger. varchar(50) to varchar(20) narrows, varchar(max) to
  // varchar(100) narrows, and varchar(20) to varchar(max) does not, though it counts as toLarge.
  bool narrowing = isSized(old.dataType) && isSized(neu.dataType) && old.length && neu.length && *neu.length != -1 &&
                   (*old.length == -1 || *neu.length < *old.length);
  bool toLarge = isLargeValue(neu);
  // SQL Server lets an indexed varchar/nvarchar/varbinary column grow in length, nothing else.
  auto found = dependents(db, t, *c, typeChanged, [&](const IndexMeta& ix) {
    return ix.primaryKey || typeChanged || narrowing || toLarge || !isSized(neu.dataType) ||
           neu.dataType == "char" || neu.dataType == "nchar" || neu.dataType == "binary";
  });
  if (!found.empty()) dependencyError(found, "ALTER COLUMN", old.name);
  // The new definition keeps the old name and all four default fields, so an existing default
  // constraint survives the change.
  ColumnDef updated = neu;
  updated.name = old.name;
  updated.defaultConstraint = old.defaultConstraint;
  updated.defaultText = old.defaultText;
  updated.defaultSqlite = old.defaultSqlite;
  updated.defaultIsLiteral = old.defaultIsLiteral;
  c->def = updated;
  saveColumns(db, t);
  rebuild(db, t, sameColumns(t));
}

void dropColumns(sqlite3* db, TableMeta& t, const tsql::DropColumns& dc) {
  // Names are handled in order on the in-memory copy; a failure on any of them throws before the
  // record is saved, so nothing is dropped.
  for (const auto& name : dc.columns) {
    ColumnMeta* c = t.find(name);
    if (!c)
      throw SqlError("ALTER TABLE DROP COLUMN failed because column '" + name + "' does not exist in table '" +
                     t.name + "'.");
    // Any default or any index holding the column blocks the drop.
    auto found = dependents(db, t, *c, true, [](const IndexMeta&) { return true; });
    if (!found.empty()) dependencyError(found, "DROP COLUMN", c->def.name);
    int id = c->columnId;
    t.columns.erase(std::remove_if(t.columns.begin(), t.columns.end(),
                                   [&](const ColumnMeta& m) { return m.columnId == id; }),
                    t.columns.end());
    // Checked after removal, so dropping the last remaining column fails.
    if (t.columns.empty())
      throw SqlError("ALTER TABLE DROP COLUMN failed because '" + name + "' is the only data column in table '" +
                     t.name + "'. A table must have at least one data column.");
  }
  // One save and one rebuild cover every column dropped in the command.
  saveColumns(db, t);
  rebuild(db, t, sameColumns(t));
}

void dropConstraint(sqlite3* db, TableMeta& t, const tsql::DropConstraint& d) {
  std::int64_t id = 0;
  std::string type;
  {
    // The constraint must belong to this table; the same name on another table is not found.
    Statement q(db, "SELECT object_id, type FROM qrv_objects WHERE name = ? AND parent_object_id = ?");
    q.bind(1, d.constraint).bind(2, t.objectId);
    if (!q.step())
      throw SqlError("'" + d.constraint + "' is not a constraint.\nCould not drop constraint. See previous errors.");
    id = q.integer(0);
    type = q.text(1);
  }  // a statement left on a row would keep the table from being rebuilt
  // A default clears every default field on the column bound to it, and the rebuild takes the
  // default out of the SQLite table as well.
  if (type == "D") {
    for (auto& c : t.columns) {
      if (c.defaultObjectId != id) continue;
      c.defaultObjectId = 0;
      c.def.defaultSqlite.reset();
      c.def.defaultText.reset();
      c.def.defaultConstraint.clear();
      c.def.defaultIsLiteral = false;
    }
    saveColumns(db, t);
    rebuild(db, t, sameColumns(t));
  } else if (type == "PK") {
    for (const auto& ix : loadIndexes(db, t.objectId)) {
      if (!ix.primaryKey) continue;
      if (ix.sqliteName) exec(db, "DROP INDEX " + quoteName(*ix.sqliteName));
      deleteIndexRecord(db, t.objectId, ix.indexId);
    }
  } else {
    throw SqlError("'" + d.constraint + "' is not a constraint.\nCould not drop constraint. See previous errors.");
  }
  // The object row goes last, after the default or key it describes has been taken apart.
  Statement del(db, "DELETE FROM qrv_objects WHERE object_id = ?");
  del.bind(1, id);
  del.run();
}

void addDefault(sqlite3* db, TableMeta& t, const tsql::AddDefault& ad) {
  ColumnMeta* c = t.find(ad.column);
  if (!c) throw SqlError("Invalid column name '" + ad.column + "'.");
  // A column takes at most one default constraint.
  if (c->defaultObjectId) throw SqlError("Column already has a DEFAULT bound to it." + kCouldNotCreate);
  c->def.defaultConstraint = ad.constraint;
  c->def.defaultText = ad.defaultText;
  c->def.defaultSqlite = ad.defaultSqlite;
  c->def.defaultIsLiteral = false;
  c->defaultObjectId = insertDefault(db, t, c->def, c->columnId);
  saveColumns(db, t);
  // The rebuild carries the new default into the SQLite table definition.
  rebuild(db, t, sameColumns(t));
}

void createIndex(sqlite3* db, const tsql::CreateIndex& ci) {
  auto found = loadTable(db, ci.table);
  if (!found) missingTable(ci.table);
  TableMeta& t = *found;
  auto indexes = loadIndexes(db, t.objectId);
  // Index names are matched case-insensitively within the table.
  for (const auto& ix : indexes)
    if (equalsNoCase(ix.name, ci.name))
      throw SqlError("The operation failed because an index or statistics with name '" + ci.name +
                     "' already exists on table 'dbo." + t.name + "'.");
  if (ci.clustered)
    for (const auto& ix : indexes)
      if (ix.clustered)
        throw SqlError("Cannot create more than one clustered index on table 'dbo." + t.name +
                       "'. Drop the existing clustered index '" + ix.name + "' before creating another.");
  std::vector<std::pair<const ColumnMeta*, bool>> keys;  // column, descending
  for (const auto& k : ci.keys) {
    // Key columns must exist and must not be large values; included columns only have to exist, so
    // they may be of any type.
    const ColumnMeta* c = t.find(k.name);
    if (!c) throw SqlError("Column name '" + k.name + "' does not exist in the target table or view.");
    if (isLargeValue(c->def))
      throw SqlError("Column '" + c->def.name + "' in table '" + t.name +
                     "' is of a type that is invalid for use as a key column in an index.");
    keys.emplace_back(c, k.descending);
  }
  std::vector<const ColumnMeta*> included;
  for (const auto& name : ci.included) {
    const ColumnMeta* c = t.find(name);
    if (!c) throw SqlError("Column name '" + name + "' does not exist in the target table or view.");
    included.push_back(c);
  }
  // Named table.index in SQLite, which keeps names from clashing between tables.
  std::string sqliteName = t.name + "." + ci.name;
  std::string sql = std::string("CREATE ") + (ci.unique ? "UNIQUE " : "") + "INDEX " + quoteName(sqliteName) + " ON " +
                    quoteName(t.name) + " (";
  for (size_t i = 0; i < keys.size(); ++i)
    sql += (i ? ", " : "") + quoteName(keys[i].first->def.name) + (keys[i].second ? " DESC" : "");
  // SQLite has no included columns; as trailing keys they still cover the query, which is their
  // purpose. A unique index keeps its own keys only, so uniqueness means the same.
  if (!ci.unique)
    for (const auto* c : included) sql += ", " + quoteName(c->def.name);
  try {
    exec(db, sql + ")");
  } catch (const SqlError&) {
    // A plain index failure is passed on unchanged; only a unique index's failure is reworded as a
    // duplicate key.
    if (!ci.unique) throw;
    throw SqlError("The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object "
                   "name 'dbo." + t.name + "' and the index name '" + ci.name + "'.");
  }
  // A clustered index takes id 1; otherwise one past the highest existing id, never below 2.
  // Indexes 1 and 2 give 3, and no indexes give 2.
  int indexId = 1;
  for (const auto& ix : indexes) indexId = std::max(indexId, ix.indexId);
  indexId = ci.clustered ? 1 : indexId + 1;
  Statement q(db,
              "INSERT INTO qrv_indexes(object_id, index_id, name, type, is_unique, is_primary_key, "
              "is_unique_constraint, sqlite_name) VALUES (?, ?, ?, ?, ?, 0, 0, ?)");
  q.bind(1, t.objectId).bind(2, static_cast<std::int64_t>(indexId)).bind(3, ci.name);
  q.bind(4, static_cast<std::int64_t>(ci.clustered ? 1 : 2)).bind(5, static_cast<std::int64_t>(ci.unique));
  q.bind(6, sqliteName);
  q.run();
  Statement ic(db,
               "INSERT INTO qrv_index_columns(object_id, index_id, index_column_id, column_id, key_ordinal, "
               "is_descending_key, is_included_column) VALUES (?, ?, ?, ?, ?, ?, ?)");
  int n = 0;
  // n counts across keys and then included columns. Keys (a, b) with c included give
  // index_column_id 1, 2, 3 and key_ordinal 1, 2, 0, since included columns get ordinal 0.
  auto addColumn = [&](const ColumnMeta* c, bool desc, bool isIncluded) {
    ++n;
    ic.reset();
    ic.bind(1, t.objectId).bind(2, static_cast<std::int64_t>(indexId)).bind(3, static_cast<std::int64_t>(n));
    ic.bind(4, static_cast<std::int64_t>(c->columnId)).bind(5, static_cast<std::int64_t>(isIncluded ? 0 : n));
    ic.bind(6, static_cast<std::int64_t>(desc)).bind(7, static_cast<std::int64_t>(isIncluded));
    ic.run();
  };
  for (const auto& [c, desc] : keys) addColumn(c, desc, false);
  for (const auto* c : included) addColumn(c, false, true);
  // Runs after the record is written, so it sees the new index.
  ensureOwnIndexes(db, t.name);
}

void dropIndex(sqlite3* db, const tsql::DropIndex& d) {
  auto t = loadTable(db, d.table);
  // A missing table and a missing index on an existing table give the same message.
  std::string missing = "Cannot drop the index '" + d.table + "." + d.name +
                        "', because it does not exist or you do not have permission.";
  if (!t) throw SqlError(missing);
  for (const auto& ix : loadIndexes(db, t->objectId)) {
    if (!equalsNoCase(ix.name, d.name)) continue;
    // An index that backs a primary key can only go through DROP CONSTRAINT.
    if (ix.primaryKey)
      throw SqlError("An explicit DROP INDEX is not allowed on index '" + t->name + "." + ix.name +
                     "'. It is being used for PRIMARY KEY constraint enforcement.");
    if (ix.sqliteName) exec(db, "DROP INDEX " + quoteName(*ix.sqliteName));
    deleteIndexRecord(db, t->objectId, ix.indexId);
    ensureOwnIndexes(db, t->name);
    return;
  }
  throw SqlError(missing);
}

void dropTable(sqlite3* db, const tsql::DropTable& d) {
  for (const auto& name : d.tables) {
    auto t = loadTable(db, name);
    // A name with no record but an existing SQLite table is still dropped; only then does the
    // record cleanup get skipped.
    if (!t && !sqliteTableExists(db, name)) {
      if (d.ifExists) continue;
      throw SqlError("Cannot drop the table '" + name + "', because it does not exist or you do not have permission.");
    }
    exec(db, "DROP TABLE " + quoteName(t ? t->name : name));
    ensureOwnSearch(db, t ? t->name : name);  // a search index of the table goes with it
    if (!t) continue;
    // Child rows go first; the last statement removes the table's object and every object parented
    // to it, such as defaults and keys, with ?1 bound once for both uses.
    for (const char* sql : {"DELETE FROM qrv_index_columns WHERE object_id = ?", "DELETE FROM qrv_indexes WHERE object_id = ?",
                            "DELETE FROM qrv_columns WHERE object_id = ?",
                            "DELETE FROM qrv_objects WHERE object_id = ?1 OR parent_object_id = ?1"}) {
      Statement q(db, sql);
      q.bind(1, t->objectId);
      q.run();
    }
  }
}

void createProcedure(sqlite3* db, const tsql::CreateProcedure& p) {
  // The name must be free among all objects, tables included; the procedure text is stored on its
  // object row.
  if (objectNameTaken(db, p.name)) throw SqlError("There is already an object named '" + p.name + "' in the database.");
  insertObject(db, p.name, "P", 0, 0, p.text);
}

void dropProcedure(sqlite3* db, const tsql::DropProcedure& d) {
  for (const auto& name : d.names) {
    Statement q(db, "DELETE FROM qrv_objects WHERE type = 'P' AND name = ?");
    q.bind(1, name);
    q.run();
    // sqlite3_changes reports the rows removed by the last statement, so 0 means no such
    // procedure. Without IF EXISTS that throws and stops the remaining names.
    if (sqlite3_changes(db) == 0 && !d.ifExists)
      throw SqlError("Cannot drop the procedure '" + name + "', because it does not exist or you do not have permission.");
  }
}

// Visitor over SchemaCommand with one overload per command; each forwards to the matching function
// with the same connection.
struct Runner {
  sqlite3* db;
  void operator()(const tsql::CreateTable& c) { createTable(db, c); }
  void operator()(const tsql::CreateIndex& c) { createIndex(db, c); }
  void operator()(const tsql::DropIndex& c) { dropIndex(db, c); }
  void operator()(const tsql::DropTable& c) { dropTable(db, c); }
  void operator()(const tsql::CreateProcedure& c) { createProcedure(db, c); }
  void operator()(const tsql::DropProcedure& c) { dropProcedure(db, c); }
  void operator()(const tsql::AlterTable& a) {
    // The record is loaded once and the action edits this copy; anything not matched earlier in
    // the chain goes to dropConstraint.
    TableMeta t = requireTable(db, a.table);
    std::visit(
        [&](const auto& action) {
          using A = std::decay_t<decltype(action)>;
          if constexpr (std::is_same_v<A, tsql::AddColumns>) addColumns(db, t, action);
          else if constexpr (std::is_same_v<A, tsql::AddPrimaryKey>) addPrimaryKey(db, t, action.key);
          else if constexpr (std::is_same_v<A, tsql::AddDefault>) addDefault(db, t, action);
          else if constexpr (std::is_same_v<A, tsql::AlterColumn>) alterColumn(db, t, action);
          else if constexpr (std::is_same_v<A, tsql::DropColumns>) dropColumns(db, t, action);
          else dropConstraint(db, t, action);
        },
        a.action);
    // Runs after every ALTER TABLE action, whether or not it touched an index.
    ensureOwnIndexes(db, t.name);
  }
};

}  // namespace

void runSchemaCommand(sqlite3* db, const tsql::SchemaCommand& command) {
  // Every change in a command happens inside this savepoint; an exception skips the release, so
  // the release is reached only when the command succeeds.
  Savepoint sp(db);
  std::visit(Runner{db}, command);
  sp.release();
}

}  // namespace qrv::sql::sqlite
