#include "platform/sql/sqlite/sqlite_connection.h"

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <list>
#include <unordered_map>

#include "platform/sql/sqlite/sqlite_functions.h"
#include "platform/sql/sqlite/sqlite_schema.h"
#include "platform/sql/sqlite/sqlite_util.h"
#include "platform/sql/sqlite/tsql_lexer.h"
#include "platform/sql/sqlite/tsql_parser.h"

namespace qrv::sql {
namespace {

using tsql::Plan;
using tsql::SqlStep;
using tsql::Step;

// The open database, shared by the connection and the result sets it handed out, so that a result
// set read after close() still finds its statement valid.
struct Core {
  sqlite3* db = nullptr;
  sqlite::FunctionContext functions;
  ~Core() {
    if (db) sqlite3_close_v2(db);
  }
};

constexpr size_t kMaxStepsWithPreparedStatements = 4;

// Translated statements by text, least recently used dropped first, with their prepared SQLite
// statements: a repeated query costs neither translation nor preparation. Long batches (the
// program's writes, whose texts carry their values and never repeat) are not kept.
class PlanCache {
 public:
  std::shared_ptr<Plan> get(std::string_view text) {
    auto it = index_.find(text);
    if (it != index_.end()) {
      order_.splice(order_.begin(), order_, it->second);
      return it->second->second;
    }
    std::shared_ptr<Plan> plan = tsql::parseBatch(text);
    if (plan->steps.size() > kMaxStepsWithPreparedStatements) return plan;
    order_.emplace_front(std::string(text), plan);
    index_[order_.front().first] = order_.begin();
    if (order_.size() > kCapacity) {
      index_.erase(order_.back().first);
      order_.pop_back();
    }
    return plan;
  }
  void clear() {
    index_.clear();
    order_.clear();
  }

 private:
  static constexpr size_t kCapacity = 256;
  using Entry = std::pair<std::string, std::shared_ptr<Plan>>;
  std::list<Entry> order_;
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // keys view the list's texts
};



void bindParams(sqlite3* db, sqlite3_stmt* st, const Params& params) {
  int n = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(st, i);
    std::string_view name = raw ? std::string_view(raw + 1) : std::string_view();
    const Value* value = nullptr;
    for (const auto& [k, v] : params)
      if (tsql::equalsNoCase(k, name)) value = &v;
    if (!value) throw SqlError("No value was given for the parameter :" + std::string(name) + ".");
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(*value)) rc = sqlite3_bind_null(st, i);
    else if (auto* iv = std::get_if<std::int64_t>(value)) rc = sqlite3_bind_int64(st, i, *iv);
    else if (auto* dv = std::get_if<double>(value)) rc = sqlite3_bind_double(st, i, *dv);
    else {
      const auto& s = std::get<std::string>(*value);
      rc = sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) throw SqlError(sqlite::errorMessage(db));
  }
}

// A prepared statement borrowed from a plan step (or made for one use when the step's own is busy).
class Prepared {
 public:
  Prepared(sqlite3* db, SqlStep& step, bool keep) : step_(&step) {
    if (step.prepared && !step.preparedInUse) {
      stmt_ = step.prepared;
      step.preparedInUse = true;
      return;
    }
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db, step.sql.data(), static_cast<int>(step.sql.size()), keep ? SQLITE_PREPARE_PERSISTENT : 0,
                           &stmt_, &tail) != SQLITE_OK)
      throw SqlError(sqlite::errorMessage(db));
    if (keep && !step.prepared) {
      step.prepared = stmt_;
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

class SqliteResultSet : public ResultSet {
 public:
  // An empty result: no columns, no rows.
  SqliteResultSet() = default;
  SqliteResultSet(std::shared_ptr<Core> core, std::shared_ptr<Plan> plan, std::unique_ptr<Prepared> stmt,
                  bool firstRow)
      : core_(std::move(core)), plan_(std::move(plan)), stmt_(std::move(stmt)), firstRow_(firstRow), done_(!firstRow) {}
  ~SqliteResultSet() override {
    stmt_.reset();  // before the plan and the database it belongs to
  }

  bool next() override {
    if (!stmt_) return false;
    if (beforeFirst_) {
      beforeFirst_ = false;
      return firstRow_;
    }
    if (done_) return false;
    int rc = sqlite3_step(stmt_->get());
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    if (rc == SQLITE_DONE) return false;
    throw SqlError(sqlite::errorMessage(core_->db));
  }
  int columnCount() const override { return stmt_ ? sqlite3_column_count(stmt_->get()) : 0; }
  std::string columnName(int column) const override {
    check(column);
    const char* n = sqlite3_column_name(stmt_->get(), column);
    return n ? n : "";
  }
  bool isNull(int column) const override {
    check(column);
    return sqlite3_column_type(stmt_->get(), column) == SQLITE_NULL;
  }
  std::string text(int column) const override {
    check(column);
    sqlite3_stmt* st = stmt_->get();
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
  std::int64_t integer(int column) const override {
    check(column);
    return sqlite3_column_int64(stmt_->get(), column);
  }
  double real(int column) const override {
    check(column);
    return sqlite3_column_double(stmt_->get(), column);
  }

 private:
  void check(int column) const {
    if (!stmt_ || column < 0 || column >= sqlite3_column_count(stmt_->get()))
      throw SqlError("Column index " + std::to_string(column) + " is out of range.");
  }

  std::shared_ptr<Core> core_;
  std::shared_ptr<Plan> plan_;
  std::unique_ptr<Prepared> stmt_;
  bool firstRow_ = false;
  bool beforeFirst_ = true;
  bool done_ = true;
};

std::atomic<long long> nextSpid{51};

class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(std::shared_ptr<Core> core) : core_(std::move(core)) {}
  ~SqliteConnection() override { close(); }

  bool isOpen() const override { return core_ != nullptr; }

  void close() override {
    if (!core_) return;
    if (txn_ && !sqlite3_get_autocommit(core_->db)) sqlite3_exec(core_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    txn_ = false;
    cache_.clear();
    core_.reset();
  }

  void begin() override {
    requireOpen();
    if (txn_) throw SqlError("A transaction is already active on this connection.");
    sqlite::exec(core_->db, "BEGIN IMMEDIATE");
    txn_ = true;
  }

  void commit() override {
    requireOpen();
    if (!txn_) throw SqlError("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    if (sqlite3_get_autocommit(core_->db)) {
      txn_ = false;
      throw SqlError("The transaction was rolled back by the database after an error.");
    }
    sqlite::exec(core_->db, "COMMIT");
    txn_ = false;
  }

  void rollback() override {
    requireOpen();
    if (!txn_) throw SqlError("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
    txn_ = false;
    if (!sqlite3_get_autocommit(core_->db)) sqlite::exec(core_->db, "ROLLBACK");
  }

  bool inTransaction() const override { return txn_; }

  void execute(std::string_view batch, const Params& params) override {
    requireOpen();
    std::shared_ptr<Plan> plan = cache_.get(batch);
    bool keep = plan->steps.size() <= kMaxStepsWithPreparedStatements;
    for (Step& s : plan->steps) run(s, params, keep);
  }

  std::unique_ptr<ResultSet> query(std::string_view sql, const Params& params) override {
    requireOpen();
    std::shared_ptr<Plan> plan = cache_.get(sql);
    if (plan->steps.empty()) return std::make_unique<SqliteResultSet>();
    bool keep = plan->steps.size() <= kMaxStepsWithPreparedStatements;
    for (size_t i = 0; i + 1 < plan->steps.size(); ++i) run(plan->steps[i], params, keep);
    Step& last = plan->steps.back();
    auto* sql1 = std::get_if<SqlStep>(&last.body);
    if (!sql1) {
      run(last, params, keep);
      return std::make_unique<SqliteResultSet>();
    }
    auto stmt = std::make_unique<Prepared>(core_->db, *sql1, keep);
    bindParams(core_->db, stmt->get(), params);
    int rc = sqlite3_step(stmt->get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw SqlError(sqlite::errorMessage(core_->db));
    return std::make_unique<SqliteResultSet>(core_, plan, std::move(stmt), rc == SQLITE_ROW);
  }

  std::string backendName() const override { return "SQLite"; }

 private:
  void requireOpen() const {
    if (!core_) throw SqlError("The connection to the embedded database is closed.");
  }

  void run(Step& step, const Params& params, bool keep) {
    if (auto* sql = std::get_if<SqlStep>(&step.body)) {
      Prepared stmt(core_->db, *sql, keep);
      bindParams(core_->db, stmt.get(), params);
      int rc;
      while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) throw SqlError(sqlite::errorMessage(core_->db));
    } else if (auto* cmd = std::get_if<tsql::SchemaCommand>(&step.body)) {
      sqlite::runSchemaCommand(core_->db, *cmd);
    } else {
      auto& branch = std::get<tsql::IfStep>(step.body);
      SqlStep condition{branch.conditionSql};
      bool holds;
      {
        Prepared stmt(core_->db, condition, false);
        bindParams(core_->db, stmt.get(), params);
        int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW) throw SqlError(sqlite::errorMessage(core_->db));
        holds = sqlite3_column_int64(stmt.get(), 0) != 0;
      }
      for (Step& s : holds ? branch.thenSteps : branch.elseSteps) run(s, params, keep);
    }
  }

  std::shared_ptr<Core> core_;
  PlanCache cache_;
  bool txn_ = false;
};

}  // namespace

std::unique_ptr<Connection> openSqliteConnection(const ConnectionTarget& target, const ConnectionOptions& options) {
  namespace fs = std::filesystem;
  const std::string& path = target.database;
  if (path.empty()) throw SqlError("No database file is named for the embedded database.");
  fs::path parent = fs::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::is_directory(parent, ec))
    throw SqlError("Cannot open the database file \"" + path + "\": the folder \"" + parent.string() +
                   "\" does not exist.");
  auto core = std::make_shared<Core>();
  int rc = sqlite3_open_v2(path.c_str(), &core->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string message = core->db ? sqlite3_errmsg(core->db) : "out of memory";
    throw SqlError("Cannot open the database file \"" + path + "\": " + message);
  }
  // Several processes (the program, qrvadmin, a second workstation) share a workspace: readers never
  // block the writer in WAL mode, and writers wait for each other instead of failing at once.
  sqlite3_busy_timeout(core->db, 10000);
  // A "name" that matches no column must fail, not turn into a text literal.
  sqlite3_db_config(core->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(core->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  try {
    sqlite::exec(core->db, "PRAGMA journal_mode=WAL");
    core->functions.now = options.embeddedNow;
    core->functions.spid = nextSpid++;
    sqlite::registerFunctions(core->db, &core->functions);
    sqlite::installCatalogue(core->db, fs::path(path).stem().string());
  } catch (const SqlError& e) {
    throw SqlError("Cannot open the database file \"" + path + "\": " + e.what());
  }
  return std::make_unique<SqliteConnection>(std::move(core));
}

}  // namespace qrv::sql
