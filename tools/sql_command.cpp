// qrvadmin sql: runs T-SQL batches on any connection the program can open and prints the rows.
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "admin_context.h"
#include "commands.h"
#include "data/data_module.h"
#include "data/modules.h"
#include "platform/sql/connection.h"

namespace qrv::admin {
namespace {

// The target is used only when no workspace is given. hasQuery is kept apart from query so that an
// empty -Q "" still counts as a given batch.
struct SqlOptions {
  sql::ConnectionTarget target;
  std::string workspace, connection, query;
  bool hasQuery = false;
};

// The line matches when it is "GO" in any letter case, with spaces, tabs or carriage returns
// around it. "GO 5", "GOTO" and a blank line are not separators.
bool isGoLine(const std::string& line) {
  size_t b = line.find_first_not_of(" \t\r");
  size_t e = line.find_last_not_of(" \t\r");
  if (b == std::string::npos) return false;
  std::string word = line.substr(b, e - b + 1);
  return word.size() == 2 && (word[0] == 'G' || word[0] == 'g') && (word[1] == 'O' || word[1] == 'o');
}

// Batches of standard input, separated by lines reading GO.
std::vector<std::string> readBatches(std::istream& in) {
  // Text after the last GO is pushed at the end. So "a\nGO\n" gives ["a\n", ""], and empty input
  // gives one empty batch; runBatches skips both empty ones.
  std::vector<std::string> batches;
  std::string line, current;
  while (std::getline(in, line)) {
    if (isGoLine(line)) {
      batches.push_back(current);
      current.clear();
    } else {
      current += line;
      current += '\n';
    }
  }
  batches.push_back(current);
  return batches;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The column names, then each row as it is read: nothing is kept but the line being written, which
// goes out whole (one write per row, not one per value).
void printResult(sql::ResultSet& rs, std::ostream& out) {
  // A result with no columns prints nothing, not even a header line.
  const int n = rs.columnCount();
  if (n == 0) return;
  std::string line;
  for (int i = 0; i < n; ++i) {
    if (i) line += '\t';
    line += rs.columnName(i);
  }
  line += '\n';
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  while (rs.next()) {
    line.clear();
    for (int i = 0; i < n; ++i) {
      if (i) line += '\t';
      if (rs.isNull(i)) line += "NULL";
      else line += rs.text(i);
    }
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

// Stops at the first batch that fails or whose rows could not be written out (a full disk: the
// rest would be lost as well).
int runBatches(sql::Connection& conn, const std::vector<std::string>& batches) {
  for (const std::string& batch : batches) {
    // Skips the empty tail after a final GO and any batch of only whitespace.
    if (blank(batch)) continue;
    try {
      conn.queryEach(batch, [](sql::ResultSet& rs) { printResult(rs, std::cout); });
    } catch (const sql::SqlError& e) {
      // The rows already printed are flushed first, so they come out before the error on a shared
      // terminal.
      std::cout.flush();
      std::cerr << e.what() << '\n';
      return 1;
    }
    // The flush result reports whether this batch's rows reached the output. It is checked before
    // the next batch runs.
    if (!std::cout.flush()) {
      std::cerr << "qrvadmin sql: the output could not be written\n";
      return 1;
    }
  }
  return 0;
}

int runSql(const SqlOptions& o) {
  std::vector<std::string> batches;
  if (o.hasQuery) {
    batches.push_back(o.query);
  } else {
    batches = readBatches(std::cin);
  }
  // A workspace takes precedence over a direct target. ws lives only in this block, so the
  // module's connection is used while its context still exists.
  if (!o.workspace.empty()) {
    WorkspaceContext ws(o.workspace);
    DataModule& module = openWorkspaceConnection(ws.context(), o.connection);
    return runBatches(module.connection(), batches);
  }
  sql::ConnectionOptions options;
  auto conn = sql::openConnection(o.target, options);
  return runBatches(*conn, batches);
}

}  // namespace

void addSqlCommand(CLI::App& app, int& exitCode) {
  // The options are shared with the callbacks below, which run at parse time after this function
  // has returned.
  auto o = std::make_shared<SqlOptions>();
  CLI::App* cmd = app.add_subcommand(
      "sql",
      "Runs T-SQL batches on a database and prints each result set as tab-separated lines (NULL as NULL). "
      "Without -Q the batches come from standard input, separated by lines reading GO.");
  auto provider = cmd->add_option("--provider", o->target.provider,
                                  "SQLite for an embedded database file (created when missing); any other name is "
                                  "SQL Server through ODBC");
  // Each direct-connection field needs --provider, so none of them can be combined with
  // --workspace.
  cmd->add_option("--server", o->target.server, "SQL Server host (host,port or host\\instance)")->needs(provider);
  cmd->add_option("--database", o->target.database, "database name, or the file of an embedded database")
      ->needs(provider);
  cmd->add_option("--user", o->target.user, "SQL Server user")->needs(provider);
  cmd->add_option("--password", o->target.password, "SQL Server password")->needs(provider);
  auto workspace = cmd->add_option("--workspace", o->workspace, "a workspace folder (see qrvadmin demo)")
                       ->excludes(provider);
  auto connection = cmd->add_option("--connection", o->connection, "which of the workspace's connections")
                        ->check(CLI::IsMember({"common", "main", "till", "config"}))
                        ->needs(workspace);
  // --workspace and --connection each require the other.
  workspace->needs(connection);
  cmd->add_option("-Q", o->query, "one batch to run instead of standard input")->each([o](const std::string&) {
    o->hasQuery = true;
  });
  // The parser cannot require one of two options, so that rule is checked here. The batches' exit
  // status is handed back through exitCode.
  cmd->callback([o, &exitCode] {
    if (o->workspace.empty() && o->target.provider.empty())
      throw CLI::RequiredError("--provider or --workspace");
    exitCode = runSql(*o);
  });
}

}  // namespace qrv::admin
