// A temporary workspace with one open embedded connection whose server clock is fixed.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/sql/sqlite/tsql_parser.h"
#include "platform/sql/sqlite/tsql_plan.h"
#include "support/temp_dir.h"

namespace qrv::test {

using Rows = std::vector<std::vector<std::string>>;

inline const char* kFixedNow = "2025/12/10 14:05:09";

// The SQLite text the layer makes of a batch of one statement.
inline std::string translated(const std::string& tsql) {
  auto plan = sql::tsql::parseBatch(tsql);
  const auto* step = plan->steps.size() == 1 ? std::get_if<sql::tsql::SqlStep>(&plan->steps[0].body) : nullptr;
  return step ? step->sql : "no single statement";
}

// `text` as a text may hold it and still match it under the text collation: each letter in either
// case, the Kelvin sign for k and the long s for s.
inline std::string variantOf(const std::string& text, std::mt19937& random) {
  std::string out;
  std::uniform_int_distribution<int> coin(0, 3);
  for (char c : text) {
    int r = coin(random);
    if ((c == 'k' || c == 'K') && r == 0) out += "\xE2\x84\xAA";
    else if ((c == 's' || c == 'S') && r == 0) out += "\xC5\xBF";
    else if (r == 1 && c >= 'a' && c <= 'z') out += static_cast<char>(c - 32);
    else if (r == 1 && c >= 'A' && c <= 'Z') out += static_cast<char>(c + 32);
    else out += c;
  }
  return out;
}

// The debtor table as the suite's catalogue declares it, with the columns the searches read.
inline const char* const kDebtorTable =
    "CREATE TABLE [dbo].[DEBMaster] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), [Branch] nvarchar(10), "
    "[Account] nvarchar(10), [Name] nvarchar(50), [TradeName] nvarchar(50), [LegalName] nvarchar(50), "
    "[Status] nvarchar(1), [Telephone] nvarchar(40), [CellPhone] nvarchar(20), [Contact] nvarchar(30), "
    "[DefBranch] nvarchar(10), [CRMAccNo] nvarchar(20))";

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

  // The plan SQLite makes for a T-SQL statement as the layer translates it, one line per step, read
  // on a handle of its own.
  std::string planOf(const std::string& tsql, const std::string& file = "workspace.db") {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(dir.file(file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sql::sqlite::registerTextRules(db);
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + translated(tsql)).c_str(), -1, &st, nullptr) != SQLITE_OK)
        out = std::string("error: ") + sqlite3_errmsg(db);
      while (st && sqlite3_step(st) == SQLITE_ROW)
        out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "\n";
      sqlite3_finalize(st);
    }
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
