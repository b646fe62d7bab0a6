#include "platform/sql/odbc/odbc_connection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sql/odbc/odbc_connection_string.h"
#include "platform/sql/odbc/odbc_parameters.h"
#include "platform/sql/odbc/odbc_reconnect.h"
#include "platform/sql/odbc/odbc_values.h"
#include "platform/text.h"

namespace qrv::sql {
namespace {

using odbc::Activity;

bool failed(SQLRETURN rc) { return rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA; }

// The driver's diagnostics on a handle as one SqlError: the messages, one per line, in the order the
// driver gave them; connectionLost when any of them is a broken link.
SqlError diagnosticsError(SQLSMALLINT handleType, SQLHANDLE handle, const char* fallback) {
  std::string message;
  bool lost = false;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    SQLCHAR text[SQL_MAX_MESSAGE_LENGTH + 1] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &nativeError, text, sizeof text, &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
    std::string line(reinterpret_cast<const char*>(text));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (odbc::isConnectionLostState(reinterpret_cast<const char*>(state))) lost = true;
    if (line.empty() || message.find(line) != std::string::npos) continue;
    if (!message.empty()) message += '\n';
    message += line;
  }
  if (message.empty()) message = fallback;
  return SqlError(message, lost);
}

// One statement handle for the duration of one call.
class Statement {
 public:
  explicit Statement(SQLHDBC dbc) {
    if (failed(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle_)) || !handle_) {
      SqlError e = diagnosticsError(SQL_HANDLE_DBC, dbc, "Could not create an ODBC statement");
      handle_ = SQL_NULL_HSTMT;
      throw e;
    }
  }
  ~Statement() {
    if (handle_) SQLFreeHandle(SQL_HANDLE_STMT, handle_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  SQLHSTMT handle() const { return handle_; }
  void check(SQLRETURN rc, const char* what) const {
    if (failed(rc)) throw diagnosticsError(SQL_HANDLE_STMT, handle_, what);
  }

 private:
  SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

// Storage for bound parameter values; it must stay in place until the statement has executed.
struct ParameterBuffer {
  std::string text;
  std::int64_t integer = 0;
  double real = 0;
  SQLLEN indicator = 0;
};

void bindParameters(const Statement& stmt, const std::vector<const Value*>& values,
                    std::vector<ParameterBuffer>& buffers) {
  buffers.assign(values.size(), ParameterBuffer{});
  for (size_t i = 0; i < values.size(); ++i) {
    ParameterBuffer& b = buffers[i];
    const Value& v = *values[i];
    SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
    SQLRETURN rc;
    if (const auto* n = std::get_if<std::int64_t>(&v)) {
      b.integer = *n;
      rc = SQLBindParameter(stmt.handle(), number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                            &b.integer, 0, &b.indicator);
    } else if (const auto* d = std::get_if<double>(&v)) {
      b.real = *d;
      rc = SQLBindParameter(stmt.handle(), number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.real, 0,
                            &b.indicator);
    } else if (const auto* s = std::get_if<std::string>(&v)) {
      // Unicode on the server side, so nvarchar columns keep every character; the driver converts
      // from the UTF-8 client text. Long values go as (n)varchar(max).
      b.text = *s;
      b.indicator = static_cast<SQLLEN>(b.text.size());
      SQLULEN size = b.text.empty() ? 1 : b.text.size();
      SQLSMALLINT type = size > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
      rc = SQLBindParameter(stmt.handle(), number, SQL_PARAM_INPUT, SQL_C_CHAR, type, size, 0, b.text.data(),
                            static_cast<SQLLEN>(b.text.size()), &b.indicator);
    } else {
      b.indicator = SQL_NULL_DATA;
      rc = SQLBindParameter(stmt.handle(), number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                            &b.indicator);
    }
    stmt.check(rc, "Could not bind a parameter");
  }
}

// Moves to the next result of a batch; false when there is none. Errors of later statements of a
// batch surface here.
bool moreResults(const Statement& stmt) {
  SQLRETURN rc = SQLMoreResults(stmt.handle());
  if (rc == SQL_NO_DATA) return false;
  stmt.check(rc, "Could not read the next result");
  return true;
}

void drainResults(const Statement& stmt) {
  while (moreResults(stmt)) {
  }
}

std::string formatTime(int hour, int minute, int second) {
  return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

// How a column's values are fetched from the driver.
enum class Fetch { Text, Binary, Integer, Real, Timestamp, Date, Time };

Fetch fetchFor(SQLSMALLINT type) {
  switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT:
      return Fetch::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return Fetch::Real;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
    case -155:  // SQL Server datetimeoffset
      return Fetch::Timestamp;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return Fetch::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case -154:  // SQL Server time(n)
      return Fetch::Time;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return Fetch::Binary;
    default:
      // Decimal and money stay exact as text; character data comes as UTF-8.
      return Fetch::Text;
  }
}

// Reads character or binary data of any length in chunks.
Value readChunked(const Statement& stmt, SQLUSMALLINT column, bool binary) {
  std::string out;
  char buf[8192];
  const SQLSMALLINT cType = binary ? SQL_C_BINARY : SQL_C_CHAR;
  const SQLLEN room = binary ? sizeof buf : sizeof buf - 1;  // character data ends with a NUL
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt.handle(), column, cType, buf, sizeof buf, &indicator);
    if (rc == SQL_NO_DATA) break;
    stmt.check(rc, "Could not read a column");
    if (indicator == SQL_NULL_DATA) return std::monostate{};
    bool truncated = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > room);
    if (!truncated) {
      out.append(buf, static_cast<size_t>(indicator));
      break;
    }
    // A driver may stop short of the buffer end so as not to split a character.
    out.append(buf, binary ? static_cast<size_t>(room) : strnlen(buf, static_cast<size_t>(room)));
  }
  return out;
}

Value readValue(const Statement& stmt, SQLUSMALLINT column, Fetch fetch) {
  SQLLEN indicator = 0;
  switch (fetch) {
    case Fetch::Integer: {
      std::int64_t n = 0;
      stmt.check(SQLGetData(stmt.handle(), column, SQL_C_SBIGINT, &n, 0, &indicator), "Could not read a column");
      if (indicator == SQL_NULL_DATA) return std::monostate{};
      return n;
    }
    case Fetch::Real: {
      double d = 0;
      stmt.check(SQLGetData(stmt.handle(), column, SQL_C_DOUBLE, &d, 0, &indicator), "Could not read a column");
      if (indicator == SQL_NULL_DATA) return std::monostate{};
      return d;
    }
    case Fetch::Timestamp: {
      SQL_TIMESTAMP_STRUCT t{};
      stmt.check(SQLGetData(stmt.handle(), column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator),
                 "Could not read a column");
      if (indicator == SQL_NULL_DATA) return std::monostate{};
      return dateText(t.year, t.month, t.day) + " " + formatTime(t.hour, t.minute, t.second);
    }
    case Fetch::Date: {
      SQL_DATE_STRUCT d{};
      stmt.check(SQLGetData(stmt.handle(), column, SQL_C_TYPE_DATE, &d, sizeof d, &indicator),
                 "Could not read a column");
      if (indicator == SQL_NULL_DATA) return std::monostate{};
      return dateText(d.year, d.month, d.day);
    }
    case Fetch::Time: {
      SQL_TIME_STRUCT t{};
      stmt.check(SQLGetData(stmt.handle(), column, SQL_C_TYPE_TIME, &t, sizeof t, &indicator),
                 "Could not read a column");
      if (indicator == SQL_NULL_DATA) return std::monostate{};
      return formatTime(t.hour, t.minute, t.second);
    }
    case Fetch::Binary:
      return readChunked(stmt, column, true);
    case Fetch::Text:
      return readChunked(stmt, column, false);
  }
  return std::monostate{};
}

// A result read completely when it opens, so that the connection is free for the next statement
// (FreeTDS allows one active statement per connection) and several result sets can be open at once.
class BufferedResultSet : public ResultSet {
 public:
  BufferedResultSet(std::vector<std::string> names, std::vector<std::vector<Value>> rows)
      : names_(std::move(names)), rows_(std::move(rows)) {}

  bool next() override {
    if (position_ <= rows_.size()) ++position_;
    return position_ <= rows_.size();
  }
  int columnCount() const override { return static_cast<int>(names_.size()); }
  std::string columnName(int column) const override {
    checkColumn(column);
    return names_[static_cast<size_t>(column)];
  }
  bool isNull(int column) const override { return std::holds_alternative<std::monostate>(cell(column)); }
  std::string text(int column) const override { return odbc::valueText(cell(column)); }
  std::int64_t integer(int column) const override { return odbc::valueInteger(cell(column)); }
  double real(int column) const override { return odbc::valueReal(cell(column)); }

 private:
  void checkColumn(int column) const {
    if (column < 0 || column >= columnCount())
      throw SqlError("Column " + std::to_string(column) + " is out of range");
  }
  const Value& cell(int column) const {
    checkColumn(column);
    if (position_ == 0 || position_ > rows_.size()) throw SqlError("No current row");
    return rows_[position_ - 1][static_cast<size_t>(column)];
  }

  std::vector<std::string> names_;
  std::vector<std::vector<Value>> rows_;
  size_t position_ = 0;  // 1-based current row; 0 before the first next()
};

std::string columnName(const Statement& stmt, SQLUSMALLINT column, SQLSMALLINT& type) {
  std::vector<SQLCHAR> name(256);
  SQLSMALLINT length = 0;
  SQLULEN size = 0;
  SQLSMALLINT digits = 0, nullable = 0;
  auto describe = [&] {
    stmt.check(SQLDescribeCol(stmt.handle(), column, name.data(), static_cast<SQLSMALLINT>(name.size()), &length,
                              &type, &size, &digits, &nullable),
               "Could not describe a column");
  };
  describe();
  if (static_cast<size_t>(length) >= name.size()) {
    name.resize(static_cast<size_t>(length) + 1);
    describe();
  }
  return std::string(reinterpret_cast<const char*>(name.data()), static_cast<size_t>(length));
}

SQLSMALLINT resultColumns(const Statement& stmt) {
  SQLSMALLINT columns = 0;
  stmt.check(SQLNumResultCols(stmt.handle(), &columns), "Could not read the result");
  return columns;
}

// The current result of the statement, `columns` wide, read completely.
std::unique_ptr<ResultSet> readResult(const Statement& stmt, SQLSMALLINT columns) {
  std::vector<std::string> names;
  std::vector<Fetch> fetches;
  for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
    SQLSMALLINT type = 0;
    names.push_back(columnName(stmt, c, type));
    fetches.push_back(fetchFor(type));
  }
  std::vector<std::vector<Value>> rows;
  if (columns > 0) {
    for (;;) {
      SQLRETURN rc = SQLFetch(stmt.handle());
      if (rc == SQL_NO_DATA) break;
      stmt.check(rc, "Could not fetch a row");
      std::vector<Value> row;
      row.reserve(fetches.size());
      for (size_t c = 0; c < fetches.size(); ++c)
        row.push_back(readValue(stmt, static_cast<SQLUSMALLINT>(c + 1), fetches[c]));
      rows.push_back(std::move(row));
    }
  }
  return std::make_unique<BufferedResultSet>(std::move(names), std::move(rows));
}

// The first result of the batch that has columns, read completely; the results after it are
// consumed so that their errors surface.
std::unique_ptr<ResultSet> bufferResult(const Statement& stmt) {
  SQLSMALLINT columns = 0;
  for (;;) {
    columns = resultColumns(stmt);
    if (columns > 0 || !moreResults(stmt)) break;
  }
  std::unique_ptr<ResultSet> result = readResult(stmt, columns);
  if (columns > 0) drainResults(stmt);
  return result;
}

class OdbcConnection : public Connection {
 public:
  OdbcConnection(std::string connectionString, ConnectionOptions options)
      : connectionString_(std::move(connectionString)), options_(std::move(options)) {
    connect();
  }
  ~OdbcConnection() override { close(); }

  bool isOpen() const override { return dbc_ != SQL_NULL_HDBC && !lost_; }

  void close() override {
    if (dbc_) {
      // The server undoes an open transaction when the session ends; say so explicitly, as some
      // drivers refuse to disconnect with a transaction open.
      if (inTransaction_ && !lost_) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
      SQLDisconnect(dbc_);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
      dbc_ = SQL_NULL_HDBC;
    }
    if (env_) {
      SQLFreeHandle(SQL_HANDLE_ENV, env_);
      env_ = SQL_NULL_HENV;
    }
    inTransaction_ = false;
    transactionHasWork_ = false;
    lost_ = false;
  }

  void begin() override {
    requireOpen();
    if (inTransaction_) throw SqlError("A transaction is already active");
    checkDbc(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
             "Could not start a transaction");
    inTransaction_ = true;
    transactionHasWork_ = false;
  }

  void commit() override {
    requireOpen();
    if (!inTransaction_) throw SqlError("No transaction is active");
    endTransaction(SQL_COMMIT, "Could not commit the transaction");
  }

  void rollback() override {
    if (!inTransaction_) return;
    if (lost_) {
      // The server dropped the transaction together with the link: nothing of it is applied.
      inTransaction_ = false;
      return;
    }
    try {
      endTransaction(SQL_ROLLBACK, "Could not roll back the transaction");
    } catch (const SqlError& e) {
      if (!e.connectionLost()) throw;
      lost_ = true;
    }
  }

  bool inTransaction() const override { return inTransaction_; }

  void execute(std::string_view batch, const Params& params) override {
    run(batch, params, Activity::Executing, [](const Statement& stmt) { drainResults(stmt); });
  }

  std::unique_ptr<ResultSet> query(std::string_view sql, const Params& params) override {
    std::unique_ptr<ResultSet> result;
    run(sql, params, Activity::Opening, [&](const Statement& stmt) { result = bufferResult(stmt); });
    // A text without a statement sends nothing and reads as a result without columns or rows.
    if (!result) result = std::make_unique<BufferedResultSet>(std::vector<std::string>{}, std::vector<std::vector<Value>>{});
    return result;
  }

  void queryEach(std::string_view batch, const std::function<void(ResultSet&)>& each, const Params& params) override {
    // Each result is handed over once read; a retry after a lost link starts the batch again.
    run(batch, params, Activity::Opening, [&](const Statement& stmt) {
      do {
        if (const SQLSMALLINT columns = resultColumns(stmt); columns > 0) each(*readResult(stmt, columns));
      } while (moreResults(stmt));
    });
  }

  std::string backendName() const override { return "ODBC"; }

 private:
  void connect() {
    if (failed(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
      throw SqlError("Could not create the ODBC environment");
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (failed(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
      SqlError e = diagnosticsError(SQL_HANDLE_ENV, env_, "Could not create an ODBC connection");
      close();
      throw e;
    }
    // 0 waits without limit.
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(std::max(0, options_.connectTimeoutSeconds))),
                      0);
    SQLCHAR completed[1024];
    SQLSMALLINT completedLength = 0;
    std::vector<SQLCHAR> in(connectionString_.begin(), connectionString_.end());
    in.push_back(0);
    SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, in.data(), SQL_NTS, completed, sizeof completed,
                                    &completedLength, SQL_DRIVER_NOPROMPT);
    // The text may hold the password; do not keep a copy in freed memory longer than needed.
    std::fill(in.begin(), in.end(), 0);
    std::fill(std::begin(completed), std::end(completed), 0);
    if (failed(rc)) {
      // Failing to connect is never a lost connection: there was none.
      SqlError e = diagnosticsError(SQL_HANDLE_DBC, dbc_, "Could not connect to the database");
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
      dbc_ = SQL_NULL_HDBC;
      close();
      throw SqlError(e.what());
    }
  }

  // Replaces the broken link by a new one. A transaction that had no work yet continues on the new
  // link; one that had work is gone.
  void reconnect(bool transactionSurvives) {
    bool keepTransaction = inTransaction_ && transactionSurvives;
    close();
    try {
      connect();
    } catch (const SqlError& e) {
      throw SqlError(e.what(), true);
    }
    if (keepTransaction) begin();
  }

  // A link that broke earlier is not refused here: the driver reports it again when used, and the
  // lost-connection rule decides then.
  void requireOpen() const {
    if (!dbc_) throw SqlError("The connection is closed");
  }

  // Whether the driver knows that the link is gone. Drivers tell a broken link by different states
  // (FreeTDS 08S01; the PostgreSQL driver a general HY000 "server closed the connection"), so after
  // a failure the connection itself is asked; a driver that cannot say counts as alive.
  bool linkDead() const {
    if (!dbc_) return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (failed(SQLGetConnectAttr(dbc_, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr))) return false;
    return dead == SQL_CD_TRUE;
  }

  // The failure as a lost connection when the link went with it.
  SqlError markedWhenDead(const SqlError& e) const {
    return e.connectionLost() || !linkDead() ? e : SqlError(e.what(), true);
  }

  void checkDbc(SQLRETURN rc, const char* what) {
    if (!failed(rc)) return;
    SqlError e = markedWhenDead(diagnosticsError(SQL_HANDLE_DBC, dbc_, what));
    if (e.connectionLost()) lost_ = true;
    throw e;
  }

  void endTransaction(SQLSMALLINT completion, const char* what) {
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, completion);
    if (failed(rc)) {
      SqlError e = markedWhenDead(diagnosticsError(SQL_HANDLE_DBC, dbc_, what));
      if (e.connectionLost()) {
        lost_ = true;
        inTransaction_ = false;
      }
      throw e;
    }
    inTransaction_ = false;
    transactionHasWork_ = false;
    checkDbc(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
             what);
  }

  // Runs one statement text under the lost-connection rule; `consume` reads its results.
  void run(std::string_view sql, const Params& params, Activity activity,
           const std::function<void(const Statement&)>& consume) {
    requireOpen();
    odbc::RewrittenStatement rewritten = odbc::rewriteNamedParameters(sql);
    // Drivers refuse an empty statement text ("Invalid string or buffer length"); a batch of
    // nothing but blanks and comments has nothing to do on the server either.
    if (rewritten.empty) return;
    std::vector<const Value*> values = odbc::valuesInOrder(rewritten.names, params);
    bool hadWork = transactionHasWork_;
    odbc::LostConnectionHooks hooks;
    hooks.attempt = [&] {
      if (inTransaction_) transactionHasWork_ = true;
      try {
        runOnce(rewritten.text, values, consume);
      } catch (const SqlError& e) {
        throw markedWhenDead(e);
      }
    };
    hooks.reconnect = [&](bool transactionSurvives) { reconnect(transactionSurvives); };
    hooks.markLost = [&] { lost_ = true; };
    odbc::runUnderLostConnectionRule(options_.autoReconnect, activity, hadWork, hooks);
  }

  void runOnce(const std::string& text, const std::vector<const Value*>& values,
               const std::function<void(const Statement&)>& consume) {
    Statement stmt(dbc_);
    std::vector<ParameterBuffer> buffers;
    bindParameters(stmt, values, buffers);
    std::vector<SQLCHAR> sqlText(text.begin(), text.end());
    sqlText.push_back(0);
    SQLRETURN rc = SQLExecDirect(stmt.handle(), sqlText.data(), static_cast<SQLINTEGER>(text.size()));
    // SQL_NO_DATA: a searched UPDATE or DELETE that touched no row; there may still be more results.
    if (rc != SQL_NO_DATA) stmt.check(rc, "Could not execute the statement");
    consume(stmt);
  }

  std::string connectionString_;
  ConnectionOptions options_;
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool inTransaction_ = false;
  bool transactionHasWork_ = false;  // a statement has run since begin()
  bool lost_ = false;                // the link broke and was not replaced
};

}  // namespace

std::unique_ptr<Connection> openOdbcConnection(const ConnectionTarget& target, const ConnectionOptions& options) {
  return openOdbcConnectionString(odbc::sqlServerConnectionString(target, options), options);
}

std::unique_ptr<Connection> openOdbcConnectionString(const std::string& odbcConnectionString,
                                                     const ConnectionOptions& options) {
  return std::make_unique<OdbcConnection>(odbcConnectionString, options);
}

}  // namespace qrv::sql
