-- SQL Server's catalogue as the program reads it, made per connection over the embedded backend's
-- record (side_tables.sql). The column names and values are what SQL Server reports: the program
-- and the schema change engine compare them. %CATALOG% stands for the quoted database name.
-- temp.qrv_types holds the T-SQL type table of the program, one row per type.
CREATE TEMP VIEW qrv_is_tables AS
  SELECT %CATALOG% AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, name AS TABLE_NAME, 'BASE TABLE' AS TABLE_TYPE
    FROM main.qrv_objects WHERE type = 'U';
CREATE TEMP VIEW qrv_is_columns AS
  SELECT %CATALOG% AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, o.name AS TABLE_NAME, c.name AS COLUMN_NAME,
         c.column_id AS ORDINAL_POSITION, d.definition AS COLUMN_DEFAULT,
         CASE WHEN c.is_nullable THEN 'YES' ELSE 'NO' END AS IS_NULLABLE,
         c.data_type AS DATA_TYPE, c.max_length AS CHARACTER_MAXIMUM_LENGTH,
         CASE WHEN c.max_length IS NULL OR c.max_length = -1 THEN c.max_length
              WHEN t.is_national THEN c.max_length * 2
              ELSE c.max_length END AS CHARACTER_OCTET_LENGTH,
         CASE WHEN t.type_class = 'decimal' THEN c.precision ELSE t.numeric_precision END AS NUMERIC_PRECISION,
         t.numeric_radix AS NUMERIC_PRECISION_RADIX,
         CASE WHEN t.type_class = 'decimal' THEN c.scale ELSE t.numeric_scale END AS NUMERIC_SCALE,
         t.datetime_precision AS DATETIME_PRECISION,
         t.character_set AS CHARACTER_SET_NAME,
         CASE WHEN t.type_class = 'character' THEN 'SQL_Latin1_General_CP1_CI_AS' END AS COLLATION_NAME
    FROM main.qrv_columns c
    JOIN main.qrv_objects o ON o.object_id = c.object_id AND o.type = 'U'
    LEFT JOIN main.qrv_objects d ON d.object_id = c.default_object_id
    LEFT JOIN temp.qrv_types t ON t.name = c.data_type
   ORDER BY o.name, c.column_id;
CREATE TEMP VIEW qrv_sys_objects AS
  SELECT name, object_id, NULL AS principal_id, 1 AS schema_id, parent_object_id, type,
         CASE type WHEN 'U' THEN 'USER_TABLE' WHEN 'P' THEN 'SQL_STORED_PROCEDURE'
                   WHEN 'PK' THEN 'PRIMARY_KEY_CONSTRAINT' WHEN 'D' THEN 'DEFAULT_CONSTRAINT' END AS type_desc,
         create_date, create_date AS modify_date, 0 AS is_ms_shipped, 0 AS is_published, 0 AS is_schema_published
    FROM main.qrv_objects;
CREATE TEMP VIEW qrv_sys_tables AS
  SELECT name, object_id, NULL AS principal_id, 1 AS schema_id, 0 AS parent_object_id, type,
         'USER_TABLE' AS type_desc, create_date, create_date AS modify_date, 0 AS is_ms_shipped,
         0 AS is_published, 0 AS is_schema_published
    FROM main.qrv_objects WHERE type = 'U';
CREATE TEMP VIEW qrv_sys_columns AS
  SELECT object_id, name, column_id, max_length, precision, scale, is_nullable, is_identity
    FROM main.qrv_columns;
CREATE TEMP VIEW qrv_sys_indexes AS
  SELECT object_id, name, index_id, type, CASE type WHEN 1 THEN 'CLUSTERED' ELSE 'NONCLUSTERED' END AS type_desc,
         is_unique, 1 AS data_space_id, 0 AS ignore_dup_key, is_primary_key, is_unique_constraint,
         0 AS fill_factor, 0 AS is_padded, 0 AS is_disabled, 0 AS is_hypothetical, 1 AS allow_row_locks,
         1 AS allow_page_locks, 0 AS has_filter, NULL AS filter_definition
    FROM main.qrv_indexes;
CREATE TEMP VIEW qrv_sys_index_columns AS
  SELECT object_id, index_id, index_column_id, column_id, key_ordinal, 0 AS partition_ordinal,
         is_descending_key, is_included_column
    FROM main.qrv_index_columns;
CREATE TEMP VIEW sysindexes AS
  SELECT i.object_id AS id, 0 AS status, i.index_id AS indid, i.name AS name, 1 AS groupid,
         (SELECT count(*) FROM main.qrv_index_columns c
           WHERE c.object_id = i.object_id AND c.index_id = i.index_id AND c.is_included_column = 0) AS keycnt
    FROM main.qrv_indexes i;
CREATE TEMP VIEW sysobjects AS
  SELECT name, object_id AS id, type AS xtype, 1 AS uid, 0 AS info, 0 AS status, parent_object_id AS parent_obj,
         create_date AS crdate, type, 0 AS userstat, 0 AS sysstat, create_date AS refdate, 0 AS category
    FROM main.qrv_objects;
CREATE TEMP VIEW syscolumns AS
  SELECT c.name, c.object_id AS id, c.column_id AS colid, c.column_id AS colorder,
         CASE WHEN c.max_length = -1 THEN -1
              WHEN t.is_sized AND t.is_national THEN c.max_length * 2
              WHEN t.fixed_length IS NOT NULL THEN t.storage_length
              WHEN c.max_length IS NOT NULL THEN c.max_length
              ELSE t.storage_length END AS length,
         c.is_nullable AS isnullable
    FROM main.qrv_columns c
    LEFT JOIN temp.qrv_types t ON t.name = c.data_type;
CREATE TEMP VIEW sysconstraints AS
  SELECT object_id AS constid, parent_object_id AS id, column_id AS colid, 0 AS spare1,
         CASE type WHEN 'D' THEN 133141 WHEN 'PK' THEN 2081 END AS status, 0 AS actions, 0 AS error
    FROM main.qrv_objects WHERE type IN ('D', 'PK');
CREATE TEMP VIEW syscomments AS
  SELECT object_id AS id, 1 AS number, 1 AS colid, 0 AS status, NULL AS ctext, 2 AS texttype, 0 AS language,
         0 AS encrypted, 0 AS compressed, definition AS text
    FROM main.qrv_objects WHERE definition IS NOT NULL;
