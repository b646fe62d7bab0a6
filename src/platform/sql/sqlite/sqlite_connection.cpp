#include "platform/sql/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/wait_hook.h"

#include "platform/sql/sqlite/sqlite_authorizer.h"
#include "platform/sql/sqlite/sqlite_catalogue.h"
#include "platform/sql/sqlite/sqlite_functions.h"
#include "platform/sql/sqlite/sqlite_schema.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/sql/sqlite/sqlite_util.h"
#include "platform/sql/sqlite/sqlite_values.h"
#include "platform/sql/sqlite/sqlite_writes.h"
#include "platform/sql/sqlite/tsql_parser.h"
#include "platform/sql/tsql_lexer.h"

namespace qrv::sql {
namespace {

using sqlite::Authorizer;
using tsql::Plan;
using tsql::SqlStep;
using tsql::Step;

// A query whose rows are read as they are wanted. Until its last row has been read its statement
// holds the state of the database it started from, and a connection that holds such a read cannot
// wait for another program's write lock: SQLite fails its write at once. So a query that may stay
// open runs on a reading connection of its own, and the few that must run on the writing
// connection (inside a transaction) are read into memory before that connection next writes.
class OpenQuery {
 public:
  // Reads the remaining rows into memory and lets the statement go.
  virtual void detach() = 0;

 protected:
  ~OpenQuery() = default;
};

// The open database, shared by the connection and the result sets it handed out, so that a result
// set read after close() still finds its statement valid.
struct Core {
  sqlite3* db = nullptr;
  std::string catalogName;  // what the catalogue views report as TABLE_CATALOG
  sqlite::FunctionContext functions;
  Authorizer authorizer;
  // How long a statement waits for another program's write lock, and since when it waits.
  std::chrono::milliseconds busyTimeout{10000};
  std::chrono::steady_clock::time_point busySince;
  // True while the wait hook runs inside a wait: the connection is in the middle of a statement,
  // and whatever the hook lets run must not use it.
  bool inBusyWait = false;
  ~Core() {
    if (db) sqlite3_close_v2(db);
  }
  // The failure of the last call, in SQL Server's words.
  SqlError failure() const {
    if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_BUSY)
      return SqlError::databaseBusy(
          "Another program is writing to the database and did not finish in time; nothing was changed.");
    return SqlError(authorizer.failure(db));
  }
  void requireNotWaiting() const {
    if (inBusyWait)
      throw SqlError("The database connection is waiting for another program's write and cannot be used meanwhile.");
  }

  // Makes the catalogue views, before a statement that names one runs, unless they are there.
  void needCatalogueViews() {
    Authorizer::Trusted trusted(authorizer);
    sqlite::ensureCatalogueViews(db, catalogName);
  }

  // A page cache of up to 32 MiB (SQLite's default is 2 MiB): a search that reads a large table
  // whole, such as the debtor list, then reads it from memory instead of from the file again. It
  // also sets how much a sort keeps in memory before it spills to a temporary file, and a program
  // holds several connections (below, kProcessMemoryBytes): 64 MiB took a year's report at ten
  // times the large site to 150 MiB of SQLite's memory, 32 MiB to 90 MiB, in the same time.
  // Setting it makes SQLite read the schema, so it is set once a statement has read it anyway: one
  // that names no table (SELECT 1, @@SPID) then costs no schema.
  bool cacheSized = false;
  int schemaBytesUnread = 0;  // what SQLite counts for the schema before it has read it
  void sizeCacheOnceSchemaRead() {
    if (cacheSized) return;
    int used = 0, high = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_SCHEMA_USED, &used, &high, 0);
    if (used <= schemaBytesUnread) return;
    Authorizer::Trusted trusted(authorizer);
    sqlite::exec(db, "PRAGMA cache_size=-32768");
    cacheSized = true;
  }

  // The result sets of this database whose statements are still open.
  std::vector<OpenQuery*> openQueries;
  // Reads the open queries' remaining rows into memory, so that no read is held when this
  // connection starts to write and the write can wait for the lock.
  void releaseReads() {
    const std::vector<OpenQuery*> queries = openQueries;  // each leaves the list as it detaches
    for (OpenQuery* q : queries) q->detach();
  }
};

// SQLite's busy handler: waits for another connection's lock in short steps (a lock that many
// writers want goes to one that asks soon after it is freed; SQLite's own handler sleeps up to
// 100 ms between tries and can lose every round), and lets the windows paint meanwhile.
int waitWhileBusy(void* arg, int count) {
  auto& core = *static_cast<Core*>(arg);
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) core.busySince = now;
  if (now - core.busySince >= core.busyTimeout) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(count < 20 ? 1 : 4));
  if (!core.inBusyWait) {
    WaitNote note("Waiting for another program to finish writing to the database " + core.catalogName + " ...");
    core.inBusyWait = true;
    try {
      runWaitHook();
    } catch (...) {
      // A failure of the windows' own work is not this statement's; the wait goes on.
    }
    core.inBusyWait = false;
  }
  return 1;
}

constexpr size_t kMaxStepsWithPreparedStatements = 4;

// Values by their text, up to `capacity` of them, the least recently used dropped first.
template <class Value>
class RecentlyUsed {
 public:
  explicit RecentlyUsed(size_t capacity) : capacity_(capacity) {}
  const Value* find(std::string_view text) {
    auto it = index_.find(text);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->second;
  }
  void add(std::string text, Value value) {
    order_.emplace_front(std::move(text), std::move(value));
    index_[order_.front().first] = order_.begin();
    if (order_.size() > capacity_) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
  }
  void clear() {
    index_.clear();
    order_.clear();
  }

 private:
  size_t capacity_;
  using Entry = std::pair<std::string, Value>;
  std::list<Entry> order_;
  std::unordered_map<std::string_view, typename std::list<Entry>::iterator> index_;  // keys view the list's texts
};

// Translated statements by text, with their prepared SQLite statements: a repeated query costs
// neither translation nor preparation. Long batches (the program's writes, whose texts carry their
// values and never repeat) are not kept.
class PlanCache {
 public:
  std::shared_ptr<Plan> get(std::string_view text) {
    if (const auto* plan = plans_.find(text)) return *plan;
    std::shared_ptr<Plan> plan = tsql::parseBatch(text);
    if (plan->steps.size() <= kMaxStepsWithPreparedStatements) plans_.add(std::string(text), plan);
    return plan;
  }
  void clear() { plans_.clear(); }

 private:
  RecentlyUsed<std::shared_ptr<Plan>> plans_{256};
};

void bindParams(Core& core, sqlite3_stmt* st, const SqlStep& step, const Params& params) {
  for (size_t n = 0; n < step.params.size(); ++n) {
    const std::string& name = step.params[n];
    const Value* value = nullptr;
    for (const auto& [k, v] : params)
      if (tsql::equalsNoCase(k, name)) value = &v;
    if (!value) throw SqlError("No value was given for the parameter :" + name + ".");
    int i = static_cast<int>(n + 1);
    int rc;
    if (std::holds_alternative<std::monostate>(*value)) rc = sqlite3_bind_null(st, i);
    else if (auto* iv = std::get_if<std::int64_t>(value)) rc = sqlite3_bind_int64(st, i, *iv);
    else if (auto* dv = std::get_if<double>(value)) rc = sqlite3_bind_double(st, i, *dv);
    else {
      const auto& s = std::get<std::string>(*value);
      rc = sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) throw core.failure();
  }
}

// The values of a write bound in place of its literals (sqlite::bindWrite), from `first` on.
void bindValues(Core& core, sqlite3_stmt* st, int first, const std::vector<sqlite::BoundValue>& values) {
  int i = first;
  for (const sqlite::BoundValue& value : values) {
    int rc;
    if (const auto* text = std::get_if<std::string>(&value))
      rc = sqlite3_bind_text(st, i, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    else if (const auto* whole = std::get_if<std::int64_t>(&value))
      rc = sqlite3_bind_int64(st, i, *whole);
    else
      rc = sqlite3_bind_double(st, i, std::get<double>(value));
    if (rc != SQLITE_OK) throw core.failure();
    ++i;
  }
}

// A prepared statement borrowed from a plan step (or made for one use when the step's own is busy
// or was made for an older schema).
class Prepared {
 public:
  // `text` is the step's text as it runs (its own, or resolved for this run only).
  Prepared(Core& core, SqlStep& step, bool keep, const std::string& text) : step_(&step) {
    // Also before a kept statement runs again: a rollback may have taken the views away.
    if (!step.namesCatalogue) step.namesCatalogue = sqlite::namesCatalogueView(step.sql);
    if (*step.namesCatalogue) core.needCatalogueViews();
    if (keep && step.prepared && !step.preparedInUse && step.preparedSchema == step.resolvedSchema) {
      stmt_ = step.prepared;
      step.preparedInUse = true;
      return;
    }
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(core.db, text.data(), static_cast<int>(text.size()), keep ? SQLITE_PREPARE_PERSISTENT : 0,
                           &stmt_, &tail) != SQLITE_OK)
      throw core.failure();
    core.sizeCacheOnceSchemaRead();
    try {
      sqlite::requireNoTail(text, tail);
    } catch (...) {
      sqlite3_finalize(stmt_);
      throw;
    }
    if (keep && !step.preparedInUse) {
      sqlite3_finalize(step.prepared);
      step.prepared = stmt_;
      step.preparedSchema = step.resolvedSchema;
      step.preparedInUse = true;
    } else {
      owned_ = true;
    }
  }
  ~Prepared() {
    if (owned_) {
      sqlite3_finalize(stmt_);
    } else {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
      step_->preparedInUse = false;
    }
  }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  SqlStep* step_;
  sqlite3_stmt* stmt_ = nullptr;
  bool owned_ = false;
};

class SqliteResultSet : public ResultSet, private OpenQuery {
 public:
  // An empty result: no columns, no rows.
  SqliteResultSet() = default;
  SqliteResultSet(std::shared_ptr<Core> core, std::shared_ptr<Plan> plan, std::unique_ptr<Prepared> stmt,
                  bool firstRow)
      : core_(std::move(core)), plan_(std::move(plan)), stmt_(std::move(stmt)), firstRow_(firstRow), done_(!firstRow) {
    if (!done_) core_->openQueries.push_back(this);
  }
  ~SqliteResultSet() override {
    release();
    stmt_.reset();  // before the plan and the database it belongs to
  }

  bool next() override {
    if (detached_) return nextDetached();
    if (!stmt_) return false;
    if (beforeFirst_) {
      beforeFirst_ = false;
      return firstRow_;
    }
    if (done_) return false;
    core_->requireNotWaiting();
    int rc = sqlite3_step(stmt_->get());
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    release();
    if (rc == SQLITE_DONE) return false;
    throw core_->failure();
  }
  int columnCount() const override {
    if (detached_) return static_cast<int>(names_.size());
    return stmt_ ? sqlite3_column_count(stmt_->get()) : 0;
  }
  std::string columnName(int column) const override {
    check(column);
    if (detached_) return names_[static_cast<size_t>(column)];
    const char* n = sqlite3_column_name(stmt_->get(), column);
    return n ? n : "";
  }
  bool isNull(int column) const override {
    check(column);
    return detached_ ? stored(column).type == SQLITE_NULL : sqlite3_column_type(stmt_->get(), column) == SQLITE_NULL;
  }
  std::string text(int column) const override {
    check(column);
    return detached_ ? stored(column).text : textAt(stmt_->get(), column);
  }
  std::int64_t integer(int column) const override {
    check(column);
    return detached_ ? stored(column).integer : sqlite3_column_int64(stmt_->get(), column);
  }
  double real(int column) const override {
    check(column);
    return detached_ ? stored(column).real : sqlite3_column_double(stmt_->get(), column);
  }

 private:
  // A column of a row read into memory by detach(), with what each accessor answers for it.
  struct Cell {
    int type = SQLITE_NULL;
    std::string text;
    std::int64_t integer = 0;
    double real = 0;
  };

  static std::string textAt(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
      case SQLITE_NULL:
        return {};
      case SQLITE_INTEGER:
        return std::to_string(sqlite3_column_int64(st, column));
      case SQLITE_FLOAT:
        return sqlite::formatReal(sqlite3_column_double(st, column));
      default: {
        const void* p = sqlite3_column_blob(st, column);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, column)))
                 : std::string();
      }
    }
  }

  static Cell readCell(sqlite3_stmt* st, int column) {
    Cell c;
    c.type = sqlite3_column_type(st, column);
    c.text = textAt(st, column);  // copied before the number conversions below
    c.integer = sqlite3_column_int64(st, column);
    c.real = sqlite3_column_double(st, column);
    return c;
  }

  // The column of the current row after detach(); a blank cell before the first row and after the last.
  const Cell& stored(int column) const {
    static const Cell kNone;
    if (row_ < 0 || static_cast<size_t>(row_) >= rows_.size()) return kNone;
    return rows_[static_cast<size_t>(row_)][static_cast<size_t>(column)];
  }

  void check(int column) const {
    if (column < 0 || column >= columnCount())
      throw SqlError("Column index " + std::to_string(column) + " is out of range.");
  }

  void release() {
    if (!core_) return;
    auto& open = core_->openQueries;
    open.erase(std::remove(open.begin(), open.end(), static_cast<OpenQuery*>(this)), open.end());
  }

  // The rows still to come (and the one being read) move into memory; the statement goes, and
  // with it the old state of the database it held. A failure while reading them is raised where
  // the reader would have met it.
  void detach() override {
    sqlite3_stmt* st = stmt_->get();
    const int columns = sqlite3_column_count(st);
    for (int c = 0; c < columns; ++c) {
      const char* n = sqlite3_column_name(st, c);
      names_.push_back(n ? n : "");
    }
    auto take = [&] {
      std::vector<Cell> row;
      row.reserve(static_cast<size_t>(columns));
      for (int c = 0; c < columns; ++c) row.push_back(readCell(st, c));
      rows_.push_back(std::move(row));
    };
    take();  // an open query is on a row: the first, not yet handed out, or the current one
    row_ = beforeFirst_ ? -1 : 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) take();
    if (rc != SQLITE_DONE) failure_ = core_->failure().what();
    release();
    stmt_.reset();
    detached_ = true;
  }

  bool nextDetached() {
    if (static_cast<size_t>(row_ + 1) < rows_.size()) {
      ++row_;
      return true;
    }
    row_ = static_cast<long>(rows_.size());
    if (!failure_.empty()) {
      std::string failure = std::move(failure_);
      failure_.clear();
      throw SqlError(failure);
    }
    return false;
  }

  std::shared_ptr<Core> core_;
  std::shared_ptr<Plan> plan_;
  std::unique_ptr<Prepared> stmt_;
  bool firstRow_ = false;
  bool beforeFirst_ = true;
  bool done_ = true;
  // After detach(): the rows, the one being read, and a failure still to report.
  bool detached_ = false;
  std::vector<std::string> names_;
  std::vector<std::vector<Cell>> rows_;
  long row_ = -1;
  std::string failure_;
};

std::atomic<long long> nextSpid{51};

std::shared_ptr<Core> openCore(const ConnectionTarget& target, const ConnectionOptions& options);

// True for a plan that only reads: one SELECT, which may run on a reading connection.
bool readsOnly(const Plan& plan) {
  if (plan.steps.size() != 1) return false;
  const auto* step = std::get_if<SqlStep>(&plan.steps.front().body);
  if (!step || step->write) return false;
  std::string_view sql = step->sql;
  sql.remove_prefix(std::min(sql.size(), sql.find_first_not_of(" \t\r\n(")));
  const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  return tsql::equalsNoCase(sql.substr(0, 6), "SELECT") && (sql.size() == 6 || !wordChar(sql[6]));
}

class SqliteConnection : public Connection {
 public:
  SqliteConnection(std::shared_ptr<Core> core, ConnectionTarget target, ConnectionOptions options)
      : core_(std::move(core)), target_(std::move(target)), options_(std::move(options)) {}
  ~SqliteConnection() override { close(); }

  bool isOpen() const override { return core_ != nullptr; }

  void close() override {
    if (!core_) return;
    if (transactions_ > 0 && !sqlite3_get_autocommit(core_->db)) {
      Authorizer::Trusted trusted(core_->authorizer);
      sqlite3_exec(core_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    transactions_ = 0;
    cache_.clear();
    writes_.clear();
    readers_.clear();  // a result set still being read keeps its database open
    core_.reset();
  }

  void begin() override {
    requireUsable();
    if (transactions_ > 0) throw SqlError("A transaction is already active on this connection.");
    beginTransaction("");
  }

  void commit() override {
    requireUsable();
    if (transactions_ == 0) throw SqlError("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    transactions_ = 1;  // the program's commit ends every level a batch opened inside it
    commitTransaction();
  }

  void rollback() override {
    requireUsable();
    if (transactions_ > 0) rollbackAll();
  }

  bool inTransaction() const override { return transactions_ > 0; }

  void execute(std::string_view batch, const Params& params) override {
    requireUsable();
    std::shared_ptr<Plan> plan = cache_.get(batch);
    bool keep = plan->steps.size() <= kMaxStepsWithPreparedStatements;
    Run run(*this, params, keep);
    for (Step& s : plan->steps) runStep(s, run);
    run.done();
  }

  std::unique_ptr<ResultSet> query(std::string_view sql, const Params& params) override {
    requireUsable();
    std::shared_ptr<Plan> plan = cache_.get(sql);
    if (plan->steps.empty()) return std::make_unique<SqliteResultSet>();
    // Outside a transaction a query reads on a connection of its own, so that however long it
    // stays open this connection can still wait for the write lock. Inside one it must see the
    // transaction's own changes.
    if (transactions_ == 0 && readsOnly(*plan))
      if (Reader* reader = idleReader()) return reader->query(sql, params);
    bool keep = plan->steps.size() <= kMaxStepsWithPreparedStatements;
    Run run(*this, params, keep);
    for (size_t i = 0; i + 1 < plan->steps.size(); ++i) runStep(plan->steps[i], run);
    Step& last = plan->steps.back();
    auto* sql1 = std::get_if<SqlStep>(&last.body);
    if (!sql1) {
      runStep(last, run);
      run.done();
      return std::make_unique<SqliteResultSet>();
    }
    auto stmt = std::make_unique<Prepared>(*core_, *sql1, keep, textOf(*sql1, keep));
    bindParams(*core_, stmt->get(), *sql1, params);
    if (!sqlite3_stmt_readonly(stmt->get())) beforeWrite();
    int rc = sqlite3_step(stmt->get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw core_->failure();
    run.done();
    return std::make_unique<SqliteResultSet>(core_, plan, std::move(stmt), rc == SQLITE_ROW);
  }

  void queryEach(std::string_view batch, const std::function<void(ResultSet&)>& each, const Params& params) override {
    requireUsable();
    std::shared_ptr<Plan> plan = cache_.get(batch);
    bool keep = plan->steps.size() <= kMaxStepsWithPreparedStatements;
    Run run(*this, params, keep);
    run.plan = plan;
    run.each = &each;
    for (Step& s : plan->steps) runStep(s, run);
    run.done();
  }

  std::string backendName() const override { return "SQLite"; }

 private:
  // A reading connection: its own database handle, with plans prepared for it.
  struct Reader {
    std::shared_ptr<Core> core;
    PlanCache cache;

    std::unique_ptr<ResultSet> query(std::string_view sql, const Params& params) {
      std::shared_ptr<Plan> plan = cache.get(sql);
      auto& step = std::get<SqlStep>(plan->steps.front().body);
      auto stmt = std::make_unique<Prepared>(*core, step, true, step.sql);
      bindParams(*core, stmt->get(), step, params);
      int rc = sqlite3_step(stmt->get());
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw core->failure();
      return std::make_unique<SqliteResultSet>(core, plan, std::move(stmt), rc == SQLITE_ROW);
    }
  };
  // Queries open at once beyond this many (reads nested deeper) run on this connection itself.
  static constexpr size_t kMaxReaders = 4;

  // A reading connection without an open query, opened when every one has one.
  Reader* idleReader() {
    for (auto& r : readers_)
      if (r->core->openQueries.empty() && !r->core->inBusyWait) return r.get();
    if (readers_.size() >= kMaxReaders) return nullptr;
    auto reader = std::make_unique<Reader>();
    reader->core = openCore(target_, options_);
    reader->core->functions.spid = core_->functions.spid;  // @@SPID names the program's connection
    readers_.push_back(std::move(reader));
    return readers_.back().get();
  }

  // Before this connection starts to write outside a transaction: queries still open on it are
  // read into memory, so that it holds no read and SQLite lets it wait for another writer.
  void beforeWrite() {
    if (transactions_ == 0) core_->releaseReads();
  }

  void requireUsable() const {
    requireOpen();
    core_->requireNotWaiting();
  }

  // One execute() or query(): a transaction the batch itself began and left open when it fails is
  // rolled back, so that a script written all-or-nothing leaves nothing behind.
  class Run {
   public:
    Run(SqliteConnection& c, const Params& p, bool k) : c_(c), params(p), keep(k), openBefore_(c.transactions_ > 0) {
      c_.schemaKnown_ = false;  // another connection may have changed it since the last call
    }
    ~Run() {
      if (!finished_ && !openBefore_ && c_.core_ && c_.transactions_ > 0) {
        try {
          c_.rollbackAll();
        } catch (const SqlError&) {
          // The first failure is the one reported; the transaction ends with the connection.
        }
      }
    }
    void done() { finished_ = true; }

   private:
    SqliteConnection& c_;

   public:
    const Params& params;
    const bool keep;
    // queryEach(): the plan being run and where its result sets go.
    std::shared_ptr<Plan> plan;
    const std::function<void(ResultSet&)>* each = nullptr;

   private:
    bool openBefore_;
    bool finished_ = false;
  };

  void requireOpen() const {
    if (!core_) throw SqlError("The connection to the embedded database is closed.");
  }

  void exec(const char* sql) {
    Authorizer::Trusted trusted(core_->authorizer);
    if (sqlite3_exec(core_->db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw core_->failure();
  }

  void beginTransaction(const std::string& name) {
    if (transactions_ == 0) {
      beforeWrite();
      exec("BEGIN IMMEDIATE");
      transactionName_ = name;
    }
    ++transactions_;
  }

  void commitTransaction() {
    if (transactions_ == 0) throw SqlError("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    if (transactions_ == 1) {
      if (sqlite3_get_autocommit(core_->db)) {
        transactions_ = 0;
        throw SqlError("The transaction was rolled back by the database after an error.");
      }
      exec("COMMIT");
    }
    --transactions_;
  }

  void rollbackTransaction(const std::string& name) {
    if (transactions_ == 0)
      throw SqlError("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    if (!name.empty() && !tsql::equalsNoCase(name, transactionName_))
      throw SqlError("Cannot roll back " + name + ". No transaction or savepoint of that name was found.");
    rollbackAll();
  }

  void rollbackAll() {
    transactions_ = 0;
    if (!sqlite3_get_autocommit(core_->db)) exec("ROLLBACK");
  }

  // The schema version of the file, read once per call and again after a schema change.
  std::uint64_t schemaVersion() {
    if (!schemaKnown_) {
      Authorizer::Trusted trusted(core_->authorizer);
      sqlite::Statement q(core_->db, "PRAGMA main.schema_version");
      std::uint64_t version = q.step() ? static_cast<std::uint64_t>(q.integer(0)) : 0;
      if (version != tablesVersion_) {
        tables_.clear();
        writes_.clear();
      }
      tablesVersion_ = version;
      schemaKnown_ = true;
    }
    // 0 stands for "not resolved" in a step; a new file's version 0 counts as 1.
    return tablesVersion_ + 1;
  }

  const sqlite::TableColumns* tableColumns(const std::string& table) {
    std::string key = lowerAscii(table);
    auto it = tables_.find(key);
    if (it == tables_.end()) {
      Authorizer::Trusted trusted(core_->authorizer);
      it = tables_.emplace(std::move(key), sqlite::loadTableColumns(core_->db, table)).first;
    }
    return it->second.get();
  }

  // The text a step runs: for an INSERT or UPDATE, with the values it writes converted for the
  // columns they go to. A kept step keeps it for the next run; a step of a long batch, which runs
  // once, is resolved into a buffer the batch reuses.
  const std::string& textOf(SqlStep& step, bool keep) {
    if (!step.write) return step.sql;
    std::uint64_t version = schemaVersion();
    const sqlite::TableColumns* columns = tableColumns(step.write->table);
    if (!keep) {
      resolved_ = sqlite::resolveWrite(step, columns);
      return resolved_;
    }
    if (step.resolvedSchema != version) {
      step.resolved = sqlite::resolveWrite(step, columns);
      step.resolvedSchema = version;
    }
    return step.resolved;
  }

  // A write of literal values runs on the prepared statement of the writes that differ from it
  // only in those values, with its values bound: SQLite parses a batch of a thousand INSERT lines
  // of the time sheet once instead of a thousand times. False for a write without such values.
  bool runBoundWrite(SqlStep& step, const Run& run) {
    schemaVersion();
    const int first = static_cast<int>(step.params.size()) + 1;
    sqlite::BoundWrite bound = sqlite::bindWrite(step, tableColumns(step.write->table), first);
    if (bound.values.empty()) return false;
    const std::shared_ptr<Plan>* known = writes_.find(bound.text);
    std::shared_ptr<Plan> shape = known ? *known : nullptr;
    if (!shape) {
      shape = std::make_shared<Plan>();
      SqlStep shared;
      shared.sql = bound.text;
      shape->steps.push_back(Step{std::move(shared)});
      writes_.add(std::move(bound.text), shape);
    }
    SqlStep& shared = std::get<SqlStep>(shape->steps.front().body);
    Prepared stmt(*core_, shared, true, shared.sql);
    bindParams(*core_, stmt.get(), step, run.params);
    bindValues(*core_, stmt.get(), first, bound.values);
    beforeWrite();
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) throw core_->failure();
    return true;
  }

  void runSql(SqlStep& step, const Run& run) {
    if (step.write && !run.each && runBoundWrite(step, run)) return;
    auto stmt = std::make_unique<Prepared>(*core_, step, run.keep, textOf(step, run.keep));
    bindParams(*core_, stmt->get(), step, run.params);
    if (!sqlite3_stmt_readonly(stmt->get())) beforeWrite();
    if (run.each && sqlite3_column_count(stmt->get()) > 0) {
      int rc = sqlite3_step(stmt->get());
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw core_->failure();
      SqliteResultSet rs(core_, run.plan, std::move(stmt), rc == SQLITE_ROW);
      (*run.each)(rs);
      return;
    }
    int rc;
    while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) throw core_->failure();
  }

  void runStep(Step& step, const Run& run) {
    if (auto* sql = std::get_if<SqlStep>(&step.body)) {
      runSql(*sql, run);
    } else if (auto* cmd = std::get_if<tsql::SchemaCommand>(&step.body)) {
      beforeWrite();
      {
        Authorizer::Trusted trusted(core_->authorizer);
        sqlite::runSchemaCommand(core_->db, *cmd);
      }
      schemaKnown_ = false;
    } else if (auto* branch = std::get_if<tsql::IfStep>(&step.body)) {
      bool holds;
      {
        Prepared stmt(*core_, branch->condition, run.keep, branch->condition.sql);
        bindParams(*core_, stmt.get(), branch->condition, run.params);
        int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW) throw core_->failure();
        holds = sqlite3_column_int64(stmt.get(), 0) != 0;
      }
      for (Step& s : holds ? branch->thenSteps : branch->elseSteps) runStep(s, run);
    } else {
      const auto& t = std::get<tsql::TransactionStep>(step.body);
      switch (t.kind) {
        case tsql::TransactionStep::Kind::Begin: beginTransaction(t.name); break;
        case tsql::TransactionStep::Kind::Commit: commitTransaction(); break;
        case tsql::TransactionStep::Kind::Rollback: rollbackTransaction(t.name); break;
      }
    }
  }

  std::shared_ptr<Core> core_;
  ConnectionTarget target_;  // what a reading connection opens
  ConnectionOptions options_;
  std::vector<std::unique_ptr<Reader>> readers_;
  PlanCache cache_;
  int transactions_ = 0;  // open BEGIN TRANSACTION levels, the program's begin() included
  std::string transactionName_;
  bool schemaKnown_ = false;
  std::uint64_t tablesVersion_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const sqlite::TableColumns>> tables_;
  std::string resolved_;  // the text of the step a long batch runs now
  // Writes by their text with the values bound (runBoundWrite), each a plan of one prepared step.
  RecentlyUsed<std::shared_ptr<Plan>> writes_{32};
};

// True when the file's header says it is in WAL mode (its read and write versions, bytes 18 and
// 19, are 2); the mode stays with the file once set.
bool inWalMode(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[20] = {};
  if (!in.read(header, sizeof header)) return false;
  return std::string_view(header, 16) == std::string_view("SQLite format 3\0", 16) && header[18] == 2 &&
         header[19] == 2;
}

// The file format recorded in user_version (read through SQLite, which sees a write-ahead log's
// newer value; the header on disk may not yet). This reads no schema.
int fileFormat(sqlite3* db) {
  sqlite::Statement q(db, "PRAGMA main.user_version");
  return q.step() ? static_cast<int>(q.integer(0)) : 0;
}

// What SQLite may hold for the whole process before its page caches stop growing: each then reuses
// its own least recently used pages. Each connection may keep up to 32 MiB of pages
// (Core::sizeCacheOnceSchemaRead), and a program holds several: the main database's writer and up
// to four readers, the common database's, a report's own connection with its readers. The bound
// keeps them together within what one window's work needs. (A sort's memory follows its
// connection's cache size instead: SQLite's sorter does not look at this bound.)
constexpr sqlite3_int64 kProcessMemoryBytes = sqlite3_int64{96} << 20;

// Sets the bound once, unless the program set one of its own before.
void boundProcessMemory() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sqlite3_soft_heap_limit64(-1) == 0) sqlite3_soft_heap_limit64(kProcessMemoryBytes);
  });
}

std::shared_ptr<Core> openCore(const ConnectionTarget& target, const ConnectionOptions& options) {
  namespace fs = std::filesystem;
  boundProcessMemory();
  const std::string& path = target.database;
  if (path.empty()) throw SqlError("No database file is named for the embedded database.");
  fs::path parent = fs::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw SqlError("Cannot open the database file \"" + path + "\": the folder \"" + parent.string() +
                   "\" does not exist.");
  if (options.openExistingOnly && path != ":memory:") {
    if (!fs::exists(path, ec)) throw SqlError("The database file \"" + path + "\" does not exist.");
    // Empty: no byte in the file, nor in a write-ahead log beside it.
    std::error_code sizeError, walError;
    const auto walSize = fs::file_size(path + "-wal", walError);
    if (fs::is_regular_file(path, ec) && fs::file_size(path, sizeError) == 0 && !sizeError &&
        (walError || walSize == 0))
      throw SqlError("The database file \"" + path + "\" is empty.");
  }
  sqlite::makeDatabaseFilePrivate(path);  // it holds passwords: its user's only
  auto core = std::make_shared<Core>();
  const int create = options.openExistingOnly ? 0 : SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &core->db, SQLITE_OPEN_READWRITE | create | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string message = core->db ? sqlite3_errmsg(core->db) : "out of memory";
    throw SqlError("Cannot open the database file \"" + path + "\": " + message);
  }
  try {
    int unused = 0;
    auto config = [&](int option, int value, const char* what) {
      if (sqlite3_db_config(core->db, option, value, nullptr) != SQLITE_OK)
        throw SqlError(std::string("Could not set ") + what + ": " + sqlite3_errmsg(core->db));
    };
    // Several processes (the program, qrvadmin, a second workstation) share a workspace: readers
    // never block the writer in WAL mode, and writers wait for each other instead of failing at once.
    core->busyTimeout = std::chrono::milliseconds(std::max(0, options.busyTimeoutMs));
    if (sqlite3_busy_handler(core->db, waitWhileBusy, core.get()) != SQLITE_OK) throw SqlError(sqlite3_errmsg(core->db));
    // A "name" that matches no column must fail, not turn into a text literal.
    config(SQLITE_DBCONFIG_DQS_DML, 0, "double-quoted names");
    config(SQLITE_DBCONFIG_DQS_DDL, 0, "double-quoted names");
    // No extension loading, no writing SQLite's own schema by hand.
    config(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, "extension loading");
    config(SQLITE_DBCONFIG_DEFENSIVE, 1, "defensive mode");
    core->functions.now = options.embeddedNow;
    core->functions.spid = nextSpid++;
    core->functions.authorizer = &core->authorizer;
    sqlite::registerFunctions(core->db, &core->functions);
    sqlite::registerTextRules(core->db);
    sqlite::registerStoreFunction(core->db);
    core->authorizer.install(core->db);
    Authorizer::Trusted trusted(core->authorizer);
    sqlite3_db_status(core->db, SQLITE_DBSTATUS_SCHEMA_USED, &core->schemaBytesUnread, &unused, 0);
    // Switching to WAL and looking for the side tables both make SQLite read the whole schema (a
    // suite's main database: some 400 tables, 20 ms and more). A file this layer opened before
    // needs neither, so that a statement that names no table reads no schema.
    if (!inWalMode(path) || fileFormat(core->db) != sqlite::kFileFormat) {
      sqlite::exec(core->db, "PRAGMA journal_mode=WAL");
      sqlite::openCatalogue(core->db);
    }
    core->sizeCacheOnceSchemaRead();
    core->catalogName = fs::path(path).stem().string();
  } catch (const SqlError& e) {
    throw SqlError("Cannot open the database file \"" + path + "\": " + e.what());
  }
  return core;
}

}  // namespace

std::unique_ptr<Connection> openSqliteConnection(const ConnectionTarget& target, const ConnectionOptions& options) {
  return std::make_unique<SqliteConnection>(openCore(target, options), target, options);
}

}  // namespace qrv::sql
