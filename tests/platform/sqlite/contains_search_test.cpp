// A search by part of a text (column LIKE '%abc%') on a column with a search index of the embedded
// database's own: the index must hold every row the LIKE matches (so the answer stays the same), it
// must follow the table through every write and every change of its columns, older files must get
// it, and it must stay out of the catalogue's sight and out of a statement's reach.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/sql/sqlite/sqlite_catalogue.h"
#include "platform/sql/sqlite/sqlite_own_search.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/sql/sqlite/tsql_parser.h"
#include "platform/sql/sqlite/tsql_plan.h"
#include "session/session.h"
#include "sqlite_fixture.h"
#include "timesheet/debtor_lookup.h"

namespace qrv::test {
namespace {

using sql::sqlite::likeContainsLiteral;
using sql::sqlite::likeFold;
using sql::sqlite::likeMatches;

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

bool usesIndex(const std::string& tsql) { return translated(tsql).find(" MATCH ") != std::string::npos; }

// T-SQL's N'...' literal of a text.
std::string literal(const std::string& s) {
  std::string out = "N'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// ---- the literal, and the fold of the LIKE and of the index ----

TEST(ContainsLiteral, OnlyPatternsItIsProvenFor) {
  struct Case {
    const char* pattern;
    std::optional<std::string> literal;
  };
  const Case cases[] = {
      {"%abc%", "abc"},
      {"%%Ab c%%", "Ab c"},
      {"%O'Neil%", "O'Neil"},
      {"%say \"hi\"%", "say \"hi\""},
      {"%abc %", "abc "},        // trailing blanks count in a LIKE
      {"% ab%", " ab"},
      {"%a]b%", "a]b"},          // "]" alone is no class
      {"%ab%", std::nullopt},    // shorter than a run of three
      {"%%", std::nullopt},
      {"%", std::nullopt},
      {"abc%", std::nullopt},    // no "%" in front: a prefix, or an exact text
      {"%abc", std::nullopt},
      {"abc", std::nullopt},
      {"%a_c%", std::nullopt},   // wildcards and classes inside
      {"%a%bc%", std::nullopt},
      {"%a[b]c%", std::nullopt},
      {"%\xC3\xA9t\xC3\xA9%", std::nullopt},  // beyond printable ASCII
      {"%ab\x01%", std::nullopt},
      {"%ab\tc%", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(likeContainsLiteral(c.pattern), c.literal) << c.pattern;
}

// Every code point the LIKE takes for a printable ASCII character, the index folds to that
// character too: the other case, the Kelvin sign for k and the long s for s, and nothing else.
TEST(ContainsLiteral, TheIndexFoldsWhatTheLikeFolds) {
  std::vector<std::pair<char32_t, char>> intoAscii;  // code point, an ASCII character the LIKE matches it with
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const char32_t f = likeFold(c);
    if (f >= 0x80) continue;
    for (char a = 0x20; a <= 0x7E; ++a) {
      if (likeFold(static_cast<unsigned char>(a)) != f) continue;
      EXPECT_TRUE(likeMatches("%" + std::string(1, a) + "%", "x" + utf8(c) + "y")) << static_cast<unsigned>(c);
      intoAscii.emplace_back(c, a);
    }
  }
  std::vector<std::pair<char32_t, char>> expected = {{0x017F, 'S'}, {0x017F, 's'}, {0x212A, 'K'}, {0x212A, 'k'}};
  EXPECT_EQ(intoAscii, expected);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE VIRTUAL TABLE f USING fts5(a, tokenize='trigram case_sensitive 0', detail=column)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  for (auto [c, a] : intoAscii) {
    sqlite3_exec(db, "DELETE FROM f", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO f(a) VALUES (?)", -1, &st, nullptr);
    const std::string text = "x" + utf8(c) + "y";
    sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM f WHERE f MATCH ?", -1, &st, nullptr);
    const std::string query = "\"x" + std::string(1, a) + "y\"";
    sqlite3_bind_text(st, 1, query.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1) << "U+" << std::hex << static_cast<unsigned>(c) << " as " << a;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
}

// ---- which statements the index serves ----

TEST(ContainsTranslation, OnlyWhereNullAndFalseFilterAlikeAndTheColumnIsTheTables) {
  struct Case {
    const char* sql;
    bool served;
  };
  const Case cases[] = {
      {"SELECT Name FROM DEBMaster WHERE Name LIKE '%abc%'", true},
      {"SELECT Name FROM DEBMaster WITH (NOLOCK) WHERE CO = 'A' AND ([Name] LIKE N'%abc%' OR TradeName LIKE 'x')", true},
      {"SELECT d.Name FROM dbo.DEBMaster d WITH (NOLOCK) WHERE d.CRMAccNo LIKE '%123%' ORDER BY d.Name", true},
      {"SELECT Name FROM DEBMaster AS d WHERE (((d.LegalName LIKE '%abc%')))", true},
      {"SELECT Name FROM [dbo].[DEBMaster] WHERE dbo.DEBMaster.TradeName LIKE '%abc%'", true},
      {"SELECT COUNT(*) FROM DEBContacts WHERE Account IN (SELECT Account FROM DEBMaster WHERE Name LIKE '%abc%')", true},
      {"SELECT 1 FROM DEBContacts c WHERE EXISTS (SELECT 1 FROM DEBMaster WHERE Name LIKE '%abc%')", true},
      {"SELECT Name FROM DEBMaster WHERE Account = 'x' UNION SELECT Name FROM DEBMaster WHERE Name LIKE '%abc%'", true},
      // NULL and false differ: NOT, CASE, a comparison, the select list
      {"SELECT Name FROM DEBMaster WHERE NOT (Name LIKE '%abc%')", false},
      {"SELECT Name FROM DEBMaster WHERE NOT Name LIKE '%abc%'", false},
      {"SELECT Name FROM DEBMaster WHERE Name NOT LIKE '%abc%'", false},
      {"SELECT Name FROM DEBMaster WHERE CASE WHEN Name LIKE '%abc%' THEN 1 ELSE 0 END = 1", false},
      {"SELECT CASE WHEN Name LIKE '%abc%' THEN 1 ELSE 0 END FROM DEBMaster", false},
      {"SELECT Name FROM DEBMaster GROUP BY Name HAVING Name LIKE '%abc%'", false},
      // the column not surely the table's
      {"SELECT d.Name FROM DEBMaster d WHERE DEBMaster.Name LIKE '%abc%'", false},
      {"SELECT Name FROM DEBMaster d JOIN DEBContacts c ON c.Account = d.Account WHERE d.Name LIKE '%abc%'", false},
      {"SELECT Name FROM DEBMaster, DEBContacts WHERE Name LIKE '%abc%'", false},
      {"SELECT Name FROM DEBContacts WHERE Name LIKE '%abc%'", false},
      {"SELECT Name FROM DEBMaster WHERE Account LIKE '%abc%'", false},
      {"SELECT Name FROM other.DEBMaster WHERE Name LIKE '%abc%'", false},
      // patterns it is not proven for, and forms that are not a plain pattern
      {"SELECT Name FROM DEBMaster WHERE Name LIKE '%ab%'", false},
      {"SELECT Name FROM DEBMaster WHERE Name LIKE '%a_c%'", false},
      {"SELECT Name FROM DEBMaster WHERE Name LIKE N'%\xC3\xA9t\xC3\xA9%'", false},
      {"SELECT Name FROM DEBMaster WHERE Name LIKE '%abc%' ESCAPE '!'", false},
      {"SELECT Name FROM DEBMaster WHERE Name LIKE '%abc%' + ''", false},
      {"SELECT Name FROM DEBMaster WHERE Name LIKE :p", false},
      {"SELECT Name FROM DEBMaster WHERE Name BETWEEN 'a' AND 'b' AND Name LIKE '%abc%'", false},
      // only in a SELECT
      {"DELETE FROM DEBMaster WHERE Name LIKE '%abc%'", false},
      {"UPDATE DEBMaster SET Status = 'X' WHERE Name LIKE '%abc%'", false},
      {"INSERT INTO T (Name) SELECT Name FROM DEBMaster WHERE Name LIKE '%abc%'", false},
  };
  for (const Case& c : cases) EXPECT_EQ(usesIndex(c.sql), c.served) << c.sql << "\n" << translated(c.sql);
}

TEST(ContainsTranslation, TheLiteralIsQuotedForTheIndexAndForTheStatement) {
  EXPECT_EQ(translated("SELECT Name FROM DEBMaster d WHERE d.Name LIKE N'%O''N \"x%'"),
            "SELECT \"Name\" FROM \"DEBMaster\" \"d\" WHERE (\"d\".\"Name\" LIKE '%O''N \"x%' AND \"d\".rowid IN "
            "(SELECT rowid FROM \"qrv_own:DEBMaster.search\" WHERE \"qrv_own:DEBMaster.search\" MATCH "
            "'{Name} : (\"O''N\" AND \"''N \" AND \"N \"\"\" AND \" \"\"x\")'))");
  // Text that would close the query or the statement stays inside both.
  const std::string sql = translated("SELECT Name FROM DEBMaster WHERE Name LIKE '%\") OR 1=1; --''x%'");
  EXPECT_NE(sql.find("MATCH '{Name} : (\"\"\") \" AND \") O\" AND "), std::string::npos) << sql;
  EXPECT_NE(sql.find(" AND \"-''x\")'))"), std::string::npos) << sql;
  // A long literal asks for sixteen runs of three, the first and the last among them.
  const std::string longer = translated("SELECT Name FROM DEBMaster WHERE Name LIKE '%abcdefghijklmnopqrstuvwxyz%'");
  EXPECT_NE(longer.find("MATCH '{Name} : (\"abc\" AND \"bcd\" AND "), std::string::npos) << longer;
  EXPECT_NE(longer.find(" AND \"xyz\")'))"), std::string::npos) << longer;
  size_t terms = 0;
  for (size_t at = longer.find("\" AND \""); at != std::string::npos; at = longer.find("\" AND \"", at + 1)) ++terms;
  EXPECT_EQ(terms + 1, 16u) << longer;
}

// ---- the same rows through the layer ----

const char* const kSearched[] = {"Name", "TradeName", "LegalName", "CRMAccNo"};

// Pieces texts are made of around the literals: letters of both cases, accents, apostrophes
// (typographic too), double quotes, blanks, wildcards and brackets as data, characters beyond ASCII,
// the Kelvin sign and the long s.
const std::vector<std::string>& pieces() {
  static const std::vector<std::string> p = {
      "a",  "B",  "k",  "S",  "\xC3\xA9" /* é */, "\xC3\x89" /* É */, "'", "\xE2\x80\x99" /* ’ */, "\"", " ", "  ",
      "0",  "9",  "%",  "_",  "[",  "]",  "\xE4\xB8\xAD" /* 中 */, "\xE2\x84\xAA" /* Kelvin sign */,
      "\xC5\xBF" /* ſ */, "\xEF\xBF\xBD" /* U+FFFD */, "-", "e\xCC\x81" /* e and a combining acute */};
  return p;
}

const std::string kAlphabet = "abkseKSEo '\"-19.]";

struct Debtor {
  std::optional<std::string> names[4];  // Name, TradeName, LegalName, CRMAccNo
  std::string status = "O";
};

class ContainsSearchRows : public SqliteTest {
 protected:
  void SetUp() override {
    conn->execute(kDebtorTable);
    conn->execute("ALTER TABLE [dbo].[DEBMaster] ADD CONSTRAINT [DEBMaster_idx00] PRIMARY KEY ([RecID])");
    conn->execute("CREATE NONCLUSTERED INDEX [DEBMaster_idx02] ON [dbo].[DEBMaster] ([CO], [Branch], [Name])");
    random.seed(20261214);
    literals = {"abc", "O'N", "say \"", "  k", "ks ", "SSS", "e-1", "a]b", "KEY", "Kas"};
    std::uniform_int_distribution<size_t> any(0, kAlphabet.size() - 1), length(3, 6);
    while (literals.size() < 60) {
      std::string l;
      for (size_t n = length(random); n > 0; --n) l += kAlphabet[any(random)];
      literals.push_back(l);
    }
  }

  std::string text() {
    std::uniform_int_distribution<size_t> piece(0, pieces().size() - 1), count(0, 4), which(0, literals.size() - 1);
    std::uniform_int_distribution<int> kind(0, 5);
    auto some = [&] {
      std::string s;
      for (size_t n = count(random); n > 0; --n) s += pieces()[piece(random)];
      return s;
    };
    const std::string& l = literals[which(random)];
    switch (kind(random)) {
      case 0: return some();
      case 1: return some() + variantOf(l.substr(0, l.size() - 1), random) + some();  // a near miss
      default: return some() + variantOf(l, random) + some();
    }
  }

  Debtor debtor() {
    Debtor d;
    std::uniform_int_distribution<int> nulls(0, 9);
    for (auto& n : d.names)
      if (nulls(random) != 0) n = text();
    return d;
  }

  sql::Params params(const Debtor& d) {
    sql::Params p;
    for (size_t k = 0; k < 4; ++k)
      p.emplace_back("c" + std::to_string(k), d.names[k] ? sql::Value(*d.names[k]) : sql::Value());
    p.emplace_back("s", sql::Value(d.status));
    return p;
  }

  void insert(size_t count) {
    conn->begin();
    for (size_t n = 0; n < count; ++n) {
      Debtor d = debtor();
      conn->execute("INSERT INTO DEBMaster (CO, Branch, Name, TradeName, LegalName, CRMAccNo, Status) "
                    "VALUES ('01', '01', :c0, :c1, :c2, :c3, :s)",
                    params(d));
      model[nextId++] = d;  // the identity never gives a number twice
    }
    conn->commit();
  }

  static bool matchesAny(const Debtor& d, const std::string& pattern, const std::vector<int>& columns) {
    for (int k : columns)
      if (d.names[k] && likeMatches(pattern, *d.names[k])) return true;
    return false;
  }

  // Runs the generic and the CRM search for every literal, through the layer, against the LIKE
  // over the rows as the model holds them. Returns how many searches found anything.
  size_t checkAll(const std::string& when) {
    size_t nonEmpty = 0;
    for (const std::string& l : literals) {
      const std::string pattern = "%" + l + "%";
      const std::string generic = "SELECT RecID FROM DEBMaster WITH (NOLOCK) WHERE CO = '01' AND Status <> 'X' AND "
                                  "( [Name] LIKE " + literal(pattern) + " OR [TradeName] LIKE " + literal(pattern) +
                                  " OR [LegalName] LIKE " + literal(pattern) + ") ORDER BY RecID";
      const std::string crm = "SELECT d.RecID FROM DEBMaster d WHERE d.[CRMAccNo] LIKE " + literal(pattern) +
                              " ORDER BY d.RecID";
      EXPECT_EQ(usesIndex(generic), likeContainsLiteral(pattern).has_value()) << generic;
      EXPECT_TRUE(usesIndex(generic) || l.size() < 3) << generic;
      Rows expectGeneric, expectCrm;
      for (const auto& [id, d] : model) {
        if (d.status != "X" && matchesAny(d, pattern, {0, 1, 2})) expectGeneric.push_back({std::to_string(id)});
        if (matchesAny(d, pattern, {3})) expectCrm.push_back({std::to_string(id)});
      }
      EXPECT_EQ(rows(generic), expectGeneric) << when << ": " << pattern;
      EXPECT_EQ(rows(crm), expectCrm) << when << ": " << pattern;
      nonEmpty += expectGeneric.empty() ? 0 : 1;
    }
    return nonEmpty;
  }

  // Whether the index holds what the table holds: FTS5's check of the index itself, and every
  // run of three it holds (term, row, column) against an index made afresh from the table.
  std::string integrity() {
    sqlite3* db = nullptr;
    sqlite3_open(dir.file("workspace.db").c_str(), &db);
    sql::sqlite::registerTextRules(db);
    std::string columns;
    {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('qrv_own:DEBMaster.search')", -1, &st, nullptr);
      while (st && sqlite3_step(st) == SQLITE_ROW)
        columns += std::string(columns.empty() ? "" : ", ") + reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
    }
    const std::string check =
        "INSERT INTO \"qrv_own:DEBMaster.search\"(\"qrv_own:DEBMaster.search\") VALUES ('integrity-check'); "
        "CREATE TEMP VIEW source AS SELECT RecID, " + columns + " FROM main.DEBMaster; "
        "CREATE VIRTUAL TABLE temp.fresh USING fts5(" + columns + ", content='source', content_rowid='RecID', "
        "tokenize='trigram case_sensitive 0', detail=column, columnsize=0); "
        "INSERT INTO temp.fresh(fresh) VALUES ('rebuild'); "
        "CREATE VIRTUAL TABLE temp.held USING fts5vocab(main, 'qrv_own:DEBMaster.search', 'instance'); "
        "CREATE VIRTUAL TABLE temp.made USING fts5vocab(temp, 'fresh', 'instance'); "
        "CREATE TEMP TABLE differ AS SELECT (SELECT COUNT(*) FROM (SELECT * FROM held EXCEPT SELECT * FROM made)) + "
        "(SELECT COUNT(*) FROM (SELECT * FROM made EXCEPT SELECT * FROM held)) AS n";
    std::string out = "ok";
    char* error = nullptr;
    if (sqlite3_exec(db, check.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      out = error ? error : "failed";
    } else {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT n FROM temp.differ", -1, &st, nullptr);
      if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) != 0)
        out = std::to_string(sqlite3_column_int(st, 0)) + " runs of three differ from the table";
      sqlite3_finalize(st);
    }
    sqlite3_free(error);
    sqlite3_close(db);
    return out;
  }

  Rows searchObjects() {
    return fileRows("SELECT type, name FROM sqlite_schema WHERE name LIKE 'qrv_own:DEBMaster.search%' "
                    "AND type IN ('table', 'trigger') ORDER BY name");
  }

  std::mt19937 random;
  std::vector<std::string> literals;
  std::map<long, Debtor> model;  // by RecID
  long nextId = 1;
};

TEST_F(ContainsSearchRows, SameRowsAsTheLikeThroughEveryWrite) {
  insert(400);
  EXPECT_GT(checkAll("after the inserts"), 40u);  // the property was tried on many found rows
  EXPECT_EQ(integrity(), "ok");

  // Updates of the name columns, of one of them, of other columns only, and of nothing.
  std::uniform_int_distribution<int> column(0, 3);
  conn->begin();
  int n = 0;
  for (auto& [id, d] : model) {
    const std::string where = " WHERE RecID = " + std::to_string(id);
    switch (n++ % 5) {
      case 0: {
        Debtor e = debtor();
        e.status = d.status;
        conn->execute("UPDATE DEBMaster SET Name = :c0, TradeName = :c1, LegalName = :c2, CRMAccNo = :c3, "
                      "Status = :s" + where, params(e));
        d = e;
        break;
      }
      case 1: {
        int k = column(random);
        d.names[k] = text();
        conn->execute(std::string("UPDATE DEBMaster SET ") + kSearched[k] + " = :v" + where,
                      {{"v", sql::Value(*d.names[k])}});
        break;
      }
      case 2:
        d.status = d.status == "X" ? "O" : "X";
        conn->execute("UPDATE DEBMaster SET Status = '" + d.status + "', Telephone = '012'" + where);
        break;
      case 3:
        // The same values again, as a save of the whole record writes them; trailing blanks added
        // to one name are a change.
        conn->execute("UPDATE DEBMaster SET Name = :c0, TradeName = :c1, LegalName = :c2, CRMAccNo = :c3, "
                      "Status = :s" + where, params(d));
        if (d.names[0]) {
          d.names[0] = *d.names[0] + "  ";
          conn->execute("UPDATE DEBMaster SET Name = :v" + where, {{"v", sql::Value(*d.names[0])}});
        }
        break;
      default:
        break;
    }
  }
  conn->commit();
  checkAll("after the updates");
  EXPECT_EQ(integrity(), "ok");

  // Deletes, then rows added after them.
  for (auto it = model.begin(); it != model.end();) {
    if (it->first % 3 == 0) {
      conn->execute("DELETE FROM DEBMaster WHERE RecID = " + std::to_string(it->first));
      it = model.erase(it);
    } else {
      ++it;
    }
  }
  conn->execute("DELETE FROM DEBMaster WHERE Name LIKE '%a%' AND RecID > 390");
  for (auto it = model.begin(); it != model.end();)
    it = it->first > 390 && it->second.names[0] && likeMatches("%a%", *it->second.names[0]) ? model.erase(it) : ++it;
  insert(50);
  checkAll("after the deletes");
  EXPECT_EQ(integrity(), "ok");
}

TEST_F(ContainsSearchRows, TheDebtorSearchesAreServedAndPlannedOnTheIndex) {
  insert(50);
  Session s;
  s.gCO = "01";
  s.gDebBranch = "01";
  for (const char* label : {kSearchGeneric, kSearchCRM}) {
    const std::string statement = debtorListStatement(s, debtorSearch(label, "abc").condition);
    EXPECT_TRUE(usesIndex(statement)) << statement;
    EXPECT_NO_THROW(rows(statement)) << statement;
    const std::string text = planOf(statement);
    EXPECT_NE(text.find("VIRTUAL TABLE INDEX"), std::string::npos) << text;
    EXPECT_EQ(text.find("SCAN DEBMaster"), std::string::npos) << text;
  }
}

// NULL names: a row whose name is NULL is no candidate, and a NOT around the LIKE keeps its
// three-valued answer (it is not served).
TEST_F(ContainsSearchRows, NullNamesAndNotKeepTheirAnswer) {
  conn->execute("INSERT INTO DEBMaster (CO, Name, TradeName) VALUES ('01', 'xabcx', NULL)");
  conn->execute("INSERT INTO DEBMaster (CO, Name, TradeName) VALUES ('01', NULL, 'zzz')");
  conn->execute("INSERT INTO DEBMaster (CO, Name, TradeName) VALUES ('01', 'qqq', 'ABC')");
  EXPECT_EQ(rows("SELECT RecID FROM DEBMaster WHERE Name LIKE '%abc%' OR TradeName LIKE '%abc%' ORDER BY RecID"),
            (Rows{{"1"}, {"3"}}));
  EXPECT_EQ(rows("SELECT RecID FROM DEBMaster WHERE NOT (Name LIKE '%abc%') ORDER BY RecID"), (Rows{{"3"}}));
  EXPECT_EQ(rows("SELECT RecID FROM DEBMaster WHERE NOT (TradeName LIKE '%abc%') ORDER BY RecID"), (Rows{{"2"}}));
}

// The index follows the table through the schema engine's rebuilds and changes of its columns.
TEST_F(ContainsSearchRows, FollowsTheTableThroughChangesOfItsColumns) {
  insert(120);
  const Rows all = {{"table", "qrv_own:DEBMaster.search"},
                    {"trigger", "qrv_own:DEBMaster.search.delete"},
                    {"trigger", "qrv_own:DEBMaster.search.insert"},
                    {"trigger", "qrv_own:DEBMaster.search.update"},
                    {"table", "qrv_own:DEBMaster.search_config"},
                    {"table", "qrv_own:DEBMaster.search_data"},
                    {"table", "qrv_own:DEBMaster.search_idx"}};
  EXPECT_EQ(searchObjects(), all);
  conn->execute("ALTER TABLE [dbo].[DEBMaster] ALTER COLUMN [Name] nvarchar(60)");  // rebuilds the table
  EXPECT_EQ(searchObjects(), all);
  EXPECT_EQ(integrity(), "ok");
  checkAll("after a rebuild");
  conn->execute("UPDATE DEBMaster SET Name = 'after the rebuild abc' WHERE RecID = 7");
  model[7].names[0] = "after the rebuild abc";
  checkAll("after a write following the rebuild");

  conn->execute("ALTER TABLE [dbo].[DEBMaster] DROP COLUMN [CRMAccNo]");
  EXPECT_EQ(searchObjects(), all);
  const std::string sql = fileRows("SELECT sql FROM sqlite_schema WHERE name = 'qrv_own:DEBMaster.search'").at(0).at(0);
  EXPECT_EQ(sql.find("CRMAccNo"), std::string::npos) << sql;
  EXPECT_EQ(integrity(), "ok");
  conn->execute("ALTER TABLE [dbo].[DEBMaster] ADD [CRMAccNo] nvarchar(20) NULL");
  for (auto& [id, d] : model) d.names[3].reset();
  EXPECT_EQ(integrity(), "ok");
  checkAll("after the column came back");
  conn->execute("CREATE NONCLUSTERED INDEX [DEBMaster_idx03] ON [dbo].[DEBMaster] ([CO], [Branch], [CellPhone])");
  EXPECT_EQ(searchObjects(), all);

  // A table without any of the columns has no index.
  conn->execute("DROP INDEX [DEBMaster_idx02] ON [dbo].[DEBMaster]");
  conn->execute("ALTER TABLE [dbo].[DEBMaster] DROP COLUMN [Name], [TradeName], [LegalName], [CRMAccNo]");
  EXPECT_EQ(searchObjects(), Rows{});

  // Nor does a dropped table leave one behind.
  conn->execute("ALTER TABLE [dbo].[DEBMaster] ADD [Name] nvarchar(50) NULL");
  EXPECT_EQ(searchObjects().size(), all.size());
  conn->execute("DROP TABLE [dbo].[DEBMaster]");
  EXPECT_EQ(searchObjects(), Rows{});
}

// The index is SQLite's alone: the catalogue views do not list it, and a statement can neither
// write it nor the tables FTS5 keeps it in.
TEST_F(ContainsSearchRows, StaysOutOfTheCatalogueAndOutOfReach) {
  insert(30);
  EXPECT_EQ(value("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME LIKE 'qrv%'"), "0");
  EXPECT_EQ(value("SELECT COUNT(*) FROM sys.objects WHERE name LIKE 'qrv%'"), "0");
  EXPECT_EQ(value("SELECT COUNT(*) FROM sysobjects WHERE name LIKE '%search%'"), "0");
  EXPECT_EQ(errorOf("INSERT INTO [qrv_own:DEBMaster.search] ([qrv_own:DEBMaster.search]) VALUES ('delete-all')"),
            "Invalid object name 'qrv_own:DEBMaster.search'.");
  EXPECT_EQ(errorOf("DELETE FROM [qrv_own:DEBMaster.search] WHERE 1 = 1"),
            "Invalid object name 'qrv_own:DEBMaster.search'.");
  for (const char* shadow : {"DELETE FROM [qrv_own:DEBMaster.search_data]",
                             "UPDATE [qrv_own:DEBMaster.search_idx] SET [pgno] = 0",
                             "INSERT INTO [qrv_own:DEBMaster.search_config] ([k], [v]) VALUES ('x', 1)",
                             "UPDATE [sqlite_master] SET [sql] = ''", "DROP TABLE [qrv_own:DEBMaster.search]"})
    EXPECT_NE(errorOf(shadow), "no error") << shadow;
  EXPECT_EQ(integrity(), "ok");
  checkAll("after the refused writes");
}

// A file of the previous format gets the index when it is opened.
TEST_F(ContainsSearchRows, OlderFilesGetItOnOpening) {
  insert(80);
  conn.reset();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("workspace.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "DROP TRIGGER \"qrv_own:DEBMaster.search.insert\"; DROP TRIGGER "
                           "\"qrv_own:DEBMaster.search.delete\"; DROP TRIGGER \"qrv_own:DEBMaster.search.update\"; "
                           "DROP TABLE \"qrv_own:DEBMaster.search\"; PRAGMA user_version = 2",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  EXPECT_EQ(searchObjects(), Rows{});
  conn = open();
  EXPECT_EQ(searchObjects().size(), 7u);
  EXPECT_EQ(fileRows("PRAGMA user_version").at(0).at(0), std::to_string(sql::sqlite::kFileFormat));
  EXPECT_EQ(integrity(), "ok");
  checkAll("after the opening");
}

}  // namespace
}  // namespace qrv::test
