// A temporary workspace with one open embedded connection whose server clock is fixed.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "support/temp_dir.h"

namespace qrv::test {

using Rows = std::vector<std::vector<std::string>>;

inline const char* kFixedNow = "2025/12/10 14:05:09";

class SqliteTest : public ::testing::Test {
 protected:
  SqliteTest() : conn(open()) {}

  std::unique_ptr<sql::Connection> open(const std::string& file = "workspace.db") {
    sql::ConnectionTarget target;
    target.provider = "SQLite";
    target.database = dir.file(file);
    sql::ConnectionOptions options;
    options.embeddedNow = [] { return std::string(kFixedNow); };
    return sql::openConnection(target, options);
  }

  // Every row as text; NULL reads as "NULL" so it can be told from an empty text.
  static Rows rowsOf(sql::ResultSet& rs) {
    Rows out;
    while (rs.next()) {
      std::vector<std::string> row;
      for (int c = 0; c < rs.columnCount(); ++c) row.push_back(rs.isNull(c) ? "NULL" : rs.text(c));
      out.push_back(std::move(row));
    }
    return out;
  }

  Rows rows(const std::string& sql, const sql::Params& params = {}) {
    auto rs = conn->query(sql, params);
    return rowsOf(*rs);
  }

  // The single value of a query that returns one row and one column.
  std::string value(const std::string& sql) {
    Rows r = rows(sql);
    if (r.size() != 1 || r[0].size() != 1) {
      ADD_FAILURE() << "expected one value from: " << sql << " (got " << r.size() << " rows)";
      return {};
    }
    return r[0][0];
  }

  // Rows of a query in SQLite's own dialect, read from the workspace file directly (not through the
  // layer, which keeps SQLite's own tables out of reach).
  Rows fileRows(const std::string& sql, const std::string& file = "workspace.db") {
    sqlite3* db = nullptr;
    Rows out;
    if (sqlite3_open_v2(dir.file(file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open the workspace file";
      sqlite3_close(db);
      return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* p = sqlite3_column_text(st, c);
        row.push_back(p ? reinterpret_cast<const char*>(p) : "NULL");
      }
      out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }

  // The message of the SqlError the statement raises, or "no error".
  std::string errorOf(const std::string& sql) {
    try {
      conn->execute(sql);
    } catch (const sql::SqlError& e) {
      return e.what();
    }
    return "no error";
  }

  TempDir dir;
  std::unique_ptr<sql::Connection> conn;
};

}  // namespace qrv::test
