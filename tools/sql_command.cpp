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

struct SqlOptions {
  sql::ConnectionTarget target;
  std::string workspace, connection, query;
  bool hasQuery = false;
};

SqlOptions parse(const std::vector<std::string>& args) {
  SqlOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw std::runtime_error("missing value after " + args[i]);
      return args[++i];
    };
    const std::string& a = args[i];
    if (a == "--provider") o.target.provider = value();
    else if (a == "--server") o.target.server = value();
    else if (a == "--database") o.target.database = value();
    else if (a == "--user") o.target.user = value();
    else if (a == "--password") o.target.password = value();
    else if (a == "--workspace") o.workspace = value();
    else if (a == "--connection") o.connection = value();
    else if (a == "-Q") { o.query = value(); o.hasQuery = true; }
    else throw std::runtime_error("unknown option " + a);
  }
  if (o.workspace.empty() && o.target.provider.empty())
    throw std::runtime_error("give --provider ... or --workspace DIR --connection NAME");
  if (!o.workspace.empty() && o.connection.empty()) throw std::runtime_error("--workspace needs --connection");
  return o;
}

bool isGoLine(const std::string& line) {
  size_t b = line.find_first_not_of(" \t\r");
  size_t e = line.find_last_not_of(" \t\r");
  if (b == std::string::npos) return false;
  std::string word = line.substr(b, e - b + 1);
  return word.size() == 2 && (word[0] == 'G' || word[0] == 'g') && (word[1] == 'O' || word[1] == 'o');
}

// Batches of standard input, separated by lines reading GO.
std::vector<std::string> readBatches(std::istream& in) {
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

void printResult(sql::ResultSet& rs, std::ostream& out) {
  const int n = rs.columnCount();
  if (n == 0) return;
  for (int i = 0; i < n; ++i) out << (i ? "\t" : "") << rs.columnName(i);
  out << '\n';
  while (rs.next()) {
    for (int i = 0; i < n; ++i) out << (i ? "\t" : "") << (rs.isNull(i) ? std::string("NULL") : rs.text(i));
    out << '\n';
  }
}

int runBatches(sql::Connection& conn, const std::vector<std::string>& batches) {
  for (const std::string& batch : batches) {
    if (blank(batch)) continue;
    try {
      auto rs = conn.query(batch);
      printResult(*rs, std::cout);
    } catch (const sql::SqlError& e) {
      std::cout.flush();
      std::cerr << e.what() << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace

int runSqlCommand(const std::vector<std::string>& args) {
  SqlOptions o = parse(args);
  std::vector<std::string> batches;
  if (o.hasQuery) {
    batches.push_back(o.query);
  } else {
    batches = readBatches(std::cin);
  }
  if (!o.workspace.empty()) {
    WorkspaceContext ws(o.workspace);
    DataModule& module = openWorkspaceConnection(ws.context(), o.connection);
    return runBatches(module.connection(), batches);
  }
  sql::ConnectionOptions options;
  auto conn = sql::openConnection(o.target, options);
  return runBatches(*conn, batches);
}

}  // namespace qrv::admin
