-- The embedded backend's record of what SQLite has no place for: declared types and lengths,
-- identity, constraint names, index kinds and included columns, stored procedure texts. Created
-- once per database file; every table, column, index and constraint made through the layer is
-- recorded here, and the SQLite tables are generated from this record.
CREATE TABLE IF NOT EXISTS qrv_objects(
  object_id INTEGER PRIMARY KEY,
  name TEXT NOT NULL COLLATE NOCASE,
  type TEXT NOT NULL,
  parent_object_id INTEGER NOT NULL DEFAULT 0,
  column_id INTEGER NOT NULL DEFAULT 0,
  definition TEXT,
  create_date TEXT);
CREATE INDEX IF NOT EXISTS qrv_objects_name ON qrv_objects(name);
CREATE TABLE IF NOT EXISTS qrv_columns(
  object_id INTEGER NOT NULL,
  column_id INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  data_type TEXT NOT NULL,
  max_length INTEGER,
  precision INTEGER NOT NULL DEFAULT 0,
  scale INTEGER NOT NULL DEFAULT 0,
  is_nullable INTEGER NOT NULL,
  is_identity INTEGER NOT NULL DEFAULT 0,
  identity_seed INTEGER NOT NULL DEFAULT 1,
  default_object_id INTEGER,
  default_sqlite TEXT,
  default_is_literal INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(object_id, column_id));
CREATE TABLE IF NOT EXISTS qrv_indexes(
  object_id INTEGER NOT NULL,
  index_id INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  is_unique INTEGER NOT NULL,
  is_primary_key INTEGER NOT NULL,
  is_unique_constraint INTEGER NOT NULL DEFAULT 0,
  sqlite_name TEXT,
  PRIMARY KEY(object_id, index_id));
CREATE TABLE IF NOT EXISTS qrv_index_columns(
  object_id INTEGER NOT NULL,
  index_id INTEGER NOT NULL,
  index_column_id INTEGER NOT NULL,
  column_id INTEGER NOT NULL,
  key_ordinal INTEGER NOT NULL,
  is_descending_key INTEGER NOT NULL,
  is_included_column INTEGER NOT NULL,
  PRIMARY KEY(object_id, index_id, index_column_id));
