// The SQL Server client the program talks through. The program speaks T-SQL as text; a backend
// either passes that text to a real SQL Server (ODBC) or translates it for the embedded SQLite
// database. Everything above this header is backend-neutral.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qrv::sql {

// A database failure. `what()` is the database's own message, as a user would see it.
class SqlError : public std::runtime_error {
 public:
  explicit SqlError(const std::string& message, bool connectionLost = false)
      : std::runtime_error(message), connectionLost_(connectionLost) {}
  // A statement that waited the whole busy time-out for another program's write to end.
  static SqlError databaseBusy(const std::string& message) {
    SqlError e(message);
    e.databaseBusy_ = true;
    return e;
  }
  // True when the failure was the connection dropping (the lost-connection rule keys on it).
  bool connectionLost() const { return connectionLost_; }
  // True when another program kept the database busy for longer than the busy time-out: nothing
  // was changed, and the same write may well succeed when tried again.
  bool databaseBusy() const { return databaseBusy_; }

 private:
  bool connectionLost_;
  bool databaseBusy_ = false;
};

// A value bound to a named parameter.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

// Named parameters, written `:Name` in the statement text. The name is given without the colon and
// matched without regard to case; a name may occur several times in one statement.
using Params = std::vector<std::pair<std::string, Value>>;

// A forward-only result set. Columns are numbered from 0. Date and time columns read as text in
// the program's formats: "yyyy/mm/dd HH:MM:SS" (datetime), "yyyy/mm/dd" (date), "HH:MM:SS" (time).
class ResultSet {
 public:
  virtual ~ResultSet() = default;

  // Moves to the next row; false when there is none. Must be called before the first row is read.
  virtual bool next() = 0;

  virtual int columnCount() const = 0;
  virtual std::string columnName(int column) const = 0;
  // Index of the column with that name, compared without regard to case; -1 when there is none.
  int columnIndex(std::string_view name) const;

  virtual bool isNull(int column) const = 0;
  // NULL reads as "" / 0 / 0.0. A text that is no number reads as 0.
  virtual std::string text(int column) const = 0;
  virtual std::int64_t integer(int column) const = 0;
  virtual double real(int column) const = 0;

  // Conveniences by column name; a missing name throws SqlError naming the column.
  std::string text(std::string_view name) const;
  std::int64_t integer(std::string_view name) const;
  double real(std::string_view name) const;
  bool isNull(std::string_view name) const;

 private:
  int requireColumn(std::string_view name) const;
};

// How a connection behaves, from the connection options of the data modules.
struct ConnectionOptions {
  // Reconnect and execute again when the connection drops while a statement executes; reconnect and
  // fail when it drops while a result set opens; otherwise fail.
  bool autoReconnect = false;
  // Pooling is accepted for the record; the backends open one physical connection each.
  bool pooling = false;
  // Seconds to wait for a connection; 0 waits without limit.
  int connectTimeoutSeconds = 0;
  // ODBC driver name used for SQL Server ("FreeTDS" unless the machine configuration names another).
  std::string odbcDriver = "FreeTDS";
  // TCP port of the SQL Server.
  int port = 1433;
  // Embedded backend only: the clock that current_timestamp reads. Empty means the local clock.
  std::function<std::string()> embeddedNow;
  // Embedded backend only: how long a statement waits for another program's write to the file to
  // end before it fails (SqlError::databaseBusy). The wait hook runs meanwhile.
  int busyTimeoutMs = 10000;
  // Embedded backend only: open an existing database file and never make a new one. A missing or
  // empty file is an error that names it (a suite database that is not there must not come up
  // empty, to fail later on its first table).
  bool openExistingOnly = false;
};

// The values of a connection text.
struct ConnectionTarget {
  std::string provider;  // "SQLite" selects the embedded backend; anything else SQL Server via ODBC
  std::string server;
  std::string database;  // for SQLite, the path of the database file (created when missing, see openExistingOnly)
  std::string user;
  std::string password;
};

class Connection {
 public:
  virtual ~Connection() = default;

  virtual bool isOpen() const = 0;
  virtual void close() = 0;

  // Transactions. Without begin(), every statement commits on its own. A batch may also open and
  // end transactions itself (BEGIN TRAN, COMMIT, ROLLBACK), which nest as on SQL Server:
  // inTransaction() is true while any is open, and commit() or rollback() ends all of them.
  // begin() throws SqlError when a transaction is already open; commit() throws when none is.
  virtual void begin() = 0;
  virtual void commit() = 0;
  // Undoes the open transaction. Without one, rollback() does nothing and does not throw: a failure
  // path may call it after the database has already ended the transaction (an error that rolls
  // back by itself, a connection that dropped), and the first failure is the one to report.
  virtual void rollback() = 0;
  virtual bool inTransaction() const = 0;

  // Runs a batch of one or more statements and discards any rows. Throws SqlError. A batch that
  // holds no statement (only blanks and comments, or nothing) succeeds and sends nothing.
  virtual void execute(std::string_view batch, const Params& params = {}) = 0;

  // Opens a query. Several result sets may be open on one connection at once. Throws SqlError.
  // A text that holds no statement gives a result without columns or rows.
  virtual std::unique_ptr<ResultSet> query(std::string_view sql, const Params& params = {}) = 0;

  // Runs a batch and hands each result set it produces to `each`, in the order of its statements
  // (a statement without rows, such as an INSERT, gives none); a result set is valid during the
  // call only. Throws SqlError; the batch stops at the first failure. The base form hands over the
  // one result set of query().
  virtual void queryEach(std::string_view batch, const std::function<void(ResultSet&)>& each,
                         const Params& params = {});

  // The backend's name, "SQLite" or "ODBC".
  virtual std::string backendName() const = 0;
};

// Opens a connection; throws SqlError with the backend's message when that fails.
std::unique_ptr<Connection> openConnection(const ConnectionTarget& target,
                                           const ConnectionOptions& options = {});

// True when the provider name selects the embedded backend.
bool isEmbeddedProvider(std::string_view provider);

}  // namespace qrv::sql
