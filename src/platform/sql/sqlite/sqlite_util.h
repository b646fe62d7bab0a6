// Small RAII helpers over the SQLite C interface, used by the embedded backend's own bookkeeping
// statements (the program's statements go through the plan executor instead).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qrv::sql::sqlite {

// The failure of the last call on `db`, worded as SQL Server words the same failure where the
// program could meet it (truncation, NULL into a NOT NULL column, unknown table or column, syntax),
// and a limit of the embedded database with the limit named. `db`, when given, tells the limits.
std::string errorMessage(sqlite3* db);
std::string translateErrorText(std::string_view sqliteMessage, sqlite3* db = nullptr);

// Before SQLite opens the database file `path`: creates it private when it is missing, so that the
// journal files SQLite makes beside it take the same mode (SQLite gives them the database file's),
// and takes others' permissions off an existing file and its -wal and -shm files (noted in the
// log). Best effort: SQLite's own open reports what goes wrong.
void makeDatabaseFilePrivate(const std::string& path);

// Runs one or more statements without results; throws SqlError.
void exec(sqlite3* db, const std::string& sql);

// Throws SqlError when a prepare left anything but blanks after the statement (`tail` as
// sqlite3_prepare returned it for `sql`).
void requireNoTail(std::string_view sql, const char* tail);

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Each throws SqlError when SQLite refuses the value.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::string_view value);
  Statement& bindNull(int index);
  // Steps once: true when a row is available, false when done. Throws SqlError.
  bool step();
  void run() { while (step()) {} }
  void reset();

  std::int64_t integer(int column) const;
  std::string text(int column) const;
  bool isNull(int column) const;

 private:
  void checkBind(int rc) const;

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// A SAVEPOINT that rolls back unless released: makes a schema change of several SQLite statements
// atomic whether or not the caller has a transaction open.
class Savepoint {
 public:
  explicit Savepoint(sqlite3* db);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  void release();

 private:
  sqlite3* db_;
  bool done_ = false;
};

}  // namespace qrv::sql::sqlite
