// Runs the statement corpus: every statement shape the program sends, with the rows SQL Server
// returns for it. Format of a corpus file:
//
//   == case name            starts a case; cases run in order on one workspace
//   execute:                the lines that follow form one batch, executed
//   query:                  the lines that follow form one query ...
//   params: Name=value; ... ... bound as text parameters
//   expect:                 ... whose rows follow, values separated by " | "; "(none)" for no rows
//   error:                  text that the message of the failing execute or query contains
//
// Lines starting with "#" are comments. Statement lines are joined with line breaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/sql/odbc/odbc_parameters.h"
#include "platform/sql/sqlite/tsql_parser.h"
#include "sqlite_fixture.h"

namespace qrv::test {
namespace {

struct CorpusCase {
  std::string name;
  int line = 0;
  std::string execute;
  std::string query;
  sql::Params params;
  std::vector<std::string> expect;
  bool expectRows = false;
  std::string error;
  bool expectError = false;
};

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

std::vector<CorpusCase> loadCorpus(const std::filesystem::path& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::vector<CorpusCase> cases;
  std::string line, section;
  int number = 0;
  auto append = [](std::string& to, const std::string& l) { to += (to.empty() ? "" : "\n") + l; };
  while (std::getline(in, line)) {
    ++number;
    line = trimRight(line);
    if (line.rfind("#", 0) == 0) continue;
    if (line.rfind("== ", 0) == 0) {
      cases.push_back({});
      cases.back().name = line.substr(3);
      cases.back().line = number;
      section.clear();
      continue;
    }
    if (cases.empty()) continue;
    CorpusCase& c = cases.back();
    if (line == "execute:" || line == "query:" || line == "expect:" || line == "error:") {
      section = line;
      if (line == "expect:") c.expectRows = true;
      if (line == "error:") c.expectError = true;
      continue;
    }
    if (line.rfind("params:", 0) == 0) {
      std::string rest = line.substr(7);
      size_t pos = 0;
      while (pos < rest.size()) {
        size_t semi = rest.find(';', pos);
        std::string pair = rest.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
        size_t eq = pair.find('=');
        if (eq != std::string::npos) {
          std::string key = pair.substr(0, eq);
          key.erase(0, key.find_first_not_of(' '));
          c.params.emplace_back(key, pair.substr(eq + 1));
        }
        if (semi == std::string::npos) break;
        pos = semi + 1;
      }
      continue;
    }
    if (section == "execute:") append(c.execute, line);
    else if (section == "query:") append(c.query, line);
    else if (section == "expect:" && !line.empty() && line != "(none)") c.expect.push_back(line);
    else if (section == "error:" && !line.empty()) c.error = line;
  }
  return cases;
}

std::string joinRow(const std::vector<std::string>& row) {
  std::string s;
  for (size_t i = 0; i < row.size(); ++i) s += (i ? " | " : "") + row[i];
  return s;
}

std::filesystem::path corpusPath(const std::string& file) {
  // Found from the tests folder (a compiler cache may leave __FILE__ relative to the build).
  return std::filesystem::path(QRV_TEST_DATA_DIR).parent_path() / "platform" / "sqlite" / "corpus" / file;
}

const char* const kCorpusFiles[] = {"program_statements.txt", "schema_statements.txt", "server_answers.txt"};

class CorpusTest : public SqliteTest {
 protected:
  void runFile(const std::string& file) {
    auto path = corpusPath(file);
    auto cases = loadCorpus(path);
    ASSERT_FALSE(cases.empty()) << path;
    for (const auto& c : cases) {
      SCOPED_TRACE(file + ":" + std::to_string(c.line) + " " + c.name);
      try {
        if (!c.execute.empty()) conn->execute(c.execute, c.params);
        if (!c.query.empty()) {
          auto rs = conn->query(c.query, c.params);
          std::vector<std::string> got;
          for (const auto& row : rowsOf(*rs)) got.push_back(joinRow(row));
          if (c.expectRows) EXPECT_EQ(got, c.expect);
        }
        EXPECT_FALSE(c.expectError) << "expected the error: " << c.error;
      } catch (const sql::SqlError& e) {
        EXPECT_TRUE(c.expectError) << "unexpected error: " << e.what();
        if (c.expectError) {
          EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
      }
    }
  }
};

TEST_F(CorpusTest, ProgramStatements) { runFile("program_statements.txt"); }
TEST_F(CorpusTest, SchemaStatements) { runFile("schema_statements.txt"); }
TEST_F(CorpusTest, ServerAnswers) { runFile("server_answers.txt"); }

// A statement cut short anywhere, as a damaged script or a lost line would cut it, gives a plan or
// an error: the readers never look past the end of the text (under the sanitizers, a read past the
// end fails the run).
TEST(CorpusPrefixes, EveryPrefixOfEveryStatementParsesOrFails) {
  size_t statements = 0, prefixes = 0, failures = 0;
  for (const char* file : kCorpusFiles) {
    std::vector<std::string> texts;
    for (const auto& c : loadCorpus(corpusPath(file))) {
      std::istringstream lines(c.execute);
      for (std::string line; std::getline(lines, line);)
        if (!line.empty()) texts.push_back(line);
      if (!c.query.empty()) texts.push_back(c.query);
    }
    for (const std::string& text : texts) {
      ++statements;
      for (size_t n = 0; n <= text.size(); ++n) {
        // A prefix in its own buffer, so that a read past its end is a read past the allocation.
        std::unique_ptr<char[]> copy(new char[n ? n : 1]);
        std::copy(text.data(), text.data() + n, copy.get());
        std::string_view prefix(copy.get(), n);
        ++prefixes;
        try {
          sql::tsql::parseBatch(prefix);
        } catch (const sql::SqlError&) {
          ++failures;
        }
        try {
          sql::odbc::rewriteNamedParameters(prefix);
        } catch (const sql::SqlError&) {
        }
      }
    }
  }
  EXPECT_GT(statements, 250u);
  // Most prefixes are incomplete statements and fail; every whole statement parses.
  EXPECT_GT(failures, prefixes / 2);
  EXPECT_LT(failures, prefixes);
}

}  // namespace
}  // namespace qrv::test
