// A prefix LIKE on the embedded database becomes a range on the collation's keys with the LIKE kept
// as the exact test: the range must hold every text the LIKE matches (so the answer stays the
// same), the debtor search must be planned on the name indexes, and the indexes the embedded
// database keeps of its own must stay out of the catalogue's sight.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/sql/sqlite/sqlite_catalogue.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/sql/sqlite/tsql_parser.h"
#include "platform/sql/sqlite/tsql_plan.h"
#include "schema/engine.h"
#include "session/session.h"
#include "sqlite_fixture.h"
#include "support/app_fixture.h"
#include "timesheet/debtor_lookup.h"

namespace qrv::test {
namespace {

using sql::sqlite::compareText;
using sql::sqlite::compareTextWithIcu;
using sql::sqlite::likeMatches;
using sql::sqlite::likePrefixRange;

// ---- generated texts ----

// Pieces texts are made of: letters of both cases, the accents of e, apostrophes and hyphens (which
// the collation counts only in its second round, typographic ones too), blanks, digits,
// punctuation around the ASCII letters' weights, a combining accent, characters that sort after z
// and the greatest weight itself (U+FFFF), the Kelvin sign and long s (which fold to k and s).
const std::vector<std::string>& rangePieces() {
  static const std::vector<std::string> p = {
      "a", "A", "b", "B", "e", "E", "\xC3\xA9" /* é */, "\xC3\x89" /* É */, "k", "K", "s", "S", "z", "Z", "y", "o",
      "O", "n", "'", "-", "\xE2\x80\x99" /* ’ */, "\xE2\x80\x90" /* ‐ */, " ", "  ", "0", "1", "9", ".", ",", "&",
      "~", "^", "]", "{", "|", "}", "\x7F", "\xCC\x81" /* combining acute */, "\xCC\xA3" /* combining dot below */,
      "\xC3\xBE" /* þ */, "\xC3\xB8" /* ø */, "\xCE\xB1" /* α */, "\xE4\xB8\xAD" /* 中 */, "\xEF\xBF\xBF" /* U+FFFF */,
      "\xEF\xBF\xBE" /* U+FFFE */, "\xEF\xBF\xBD" /* U+FFFD */, "\xE2\x84\xAA" /* Kelvin sign */, "\xC5\xBF" /* ſ */,
      "\t"};
  return p;
}

// Characters a prefix is made of (what users type into a search).
const std::string kPrefixAlphabet = "aAbBeEkKsSzZyYoOnN'- 019.,&~^]{|}";

struct Generated {
  std::vector<std::string> prefixes;
  std::vector<std::string> texts;
};

Generated generate(unsigned seed, size_t prefixCount, size_t textsPerPrefix) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> letter(0, 13), any(0, kPrefixAlphabet.size() - 1), prefixLength(1, 4),
      piece(0, rangePieces().size() - 1), suffixLength(0, 5);
  Generated g;
  // Prefixes around the greatest ASCII weights and the ignorables, then random ones.
  for (const char* p : {"z", "Z", "zz", "y", "O'", "O'N", "co-", "Co-op", "a ", "ab  ", "Inv", "Ing", "k", "s", "n-"})
    g.prefixes.push_back(p);
  while (g.prefixes.size() < prefixCount) {
    std::string p(1, "aAbBeEkKsSzZyY"[letter(random)]);
    for (size_t n = prefixLength(random) - 1; n > 0; --n) p += kPrefixAlphabet[any(random)];
    g.prefixes.push_back(p);
  }
  auto suffix = [&] {
    std::string s;
    for (size_t n = suffixLength(random); n > 0; --n) s += rangePieces()[piece(random)];
    return s;
  };
  g.texts = {"", " ", "z", "Z", "zz\xEF\xBF\xBF\xEF\xBF\xBF\xEF\xBF\xBF", "O'Neil", "ONeil", "Oakes", "Co-op", "Coop"};
  for (const std::string& p : g.prefixes) {
    for (size_t k = 0; k < textsPerPrefix; ++k) {
      std::string t = k % 3 == 2 ? suffix() : variantOf(p, random) + suffix();
      // A beginning of the prefix and a little else: texts just outside the range.
      if (k % 5 == 4) t = variantOf(p.substr(0, p.size() - 1), random) + suffix();
      g.texts.push_back(t);
    }
  }
  return g;
}

// ---- the range against the LIKE ----

TEST(LikeRange, HoldsEveryTextThePatternMatches) {
  const Generated g = generate(20261214, 80, 30);
  size_t matched = 0, ranged = 0;
  for (const std::string& prefix : g.prefixes) {
    const std::string pattern = prefix + "%";
    auto range = likePrefixRange(pattern);
    ASSERT_TRUE(range) << pattern;
    ++ranged;
    for (const std::string& t : g.texts) {
      if (!likeMatches(pattern, t)) continue;
      ++matched;
      EXPECT_LE(compareText(range->lower, t), 0) << pattern << " / " << t;
      EXPECT_LT(compareText(t, range->upper), 0) << pattern << " / " << t;
      EXPECT_LE(compareTextWithIcu(range->lower, t), 0) << pattern << " / " << t << " (ICU)";
      EXPECT_LT(compareTextWithIcu(t, range->upper), 0) << pattern << " / " << t << " (ICU)";
    }
  }
  EXPECT_EQ(ranged, g.prefixes.size());
  EXPECT_GT(matched, 800u);  // the property was tried on many matching texts, not on none
}

// The range is narrow: the next ASCII weight, not everything after the prefix.
TEST(LikeRange, UpperBoundIsTheNextWeight) {
  struct Case {
    const char* pattern;
    const char* lower;
    const char* upper;
  };
  const Case cases[] = {
      {"abc%", "abc", "abd"},
      {"ABC%%", "ABC", "ABD"},
      {"Smith%", "Smith", "Smiti"},
      {"O'%", "O'", "p"},         // the apostrophe counts only in the second round
      {"co-%", "co-", "cp"},
      {"az%", "az", "a\xEF\xBF\xBF"},  // nothing in ASCII weighs more than z
      {"a9%", "a9", "aa"},        // digits come before letters
  };
  for (const Case& c : cases) {
    auto range = likePrefixRange(c.pattern);
    ASSERT_TRUE(range) << c.pattern;
    EXPECT_EQ(range->lower, c.lower) << c.pattern;
    EXPECT_EQ(compareText(range->upper, c.upper), 0) << c.pattern << ": " << range->upper;
  }
}

TEST(LikeRange, PatternsWithoutAProvenRangeAreLeftAlone) {
  const char* const patterns[] = {
      "%", "", "abc", "%abc%", "ab%c", "a_c%", "a[b]%", "_%",  // no prefix, or wildcards inside
      "1%", "100%", "-1%", " a%", "'a%", ".5%",               // a number's text could match
      "i%", "In%", "INF%",                                     // ... "Inf"
      "\xC3\xA9t\xC3\xA9%", "a\xC3\xA9%", "a\x01%",           // beyond printable ASCII
  };
  for (const char* p : patterns) EXPECT_FALSE(likePrefixRange(p)) << p;
}

// ---- the same rows through the layer ----

class LikeRangeRows : public SqliteTest {
 protected:
  void SetUp() override {
    conn->execute(
        "CREATE TABLE [dbo].[T] ([RecID] int IDENTITY(1, 1) NOT NULL, [Name] nvarchar(60) NULL, [Num] int NULL, "
        "[Amount] float NULL)");
    conn->execute("CREATE NONCLUSTERED INDEX [T_name] ON [dbo].[T] ([Name])");
  }

  void insert(const std::vector<std::string>& texts) {
    conn->execute("BEGIN TRAN");
    for (const std::string& t : texts) conn->execute("INSERT INTO T (Name) VALUES (:n)", {{"n", sql::Value(t)}});
    conn->execute("INSERT INTO T (Name) VALUES (NULL)");
    conn->execute("COMMIT");
  }

  std::vector<std::string> recIds(const std::string& where) {
    std::vector<std::string> out;
    for (const auto& row : rows("SELECT RecID FROM T WHERE " + where + " ORDER BY RecID")) out.push_back(row[0]);
    return out;
  }

  static std::string literal(const std::string& s) {
    std::string out = "N'";
    for (char c : s) {
      if (c == '\'') out += '\'';
      out += c;
    }
    return out + "'";
  }
};

TEST_F(LikeRangeRows, SameRowsAsTheLikeAlone) {
  const Generated g = generate(1214, 40, 25);
  insert(g.texts);
  size_t nonEmpty = 0;
  for (const std::string& prefix : g.prefixes) {
    const std::string pattern = prefix + "%";
    std::vector<std::string> expected, notExpected;
    for (size_t k = 0; k < g.texts.size(); ++k)
      (likeMatches(pattern, g.texts[k]) ? expected : notExpected).push_back(std::to_string(k + 1));
    nonEmpty += expected.empty() ? 0 : 1;
    EXPECT_EQ(recIds("Name LIKE " + literal(pattern)), expected) << pattern;
    EXPECT_EQ(recIds("T.[Name] LIKE " + literal(pattern) + " AND RecID > 0"), expected) << pattern;
    // NOT of the rewritten predicate: the same three-valued answer, NULL stays out.
    EXPECT_EQ(recIds("NOT (Name LIKE " + literal(pattern) + ")"), notExpected) << pattern;
    EXPECT_EQ(recIds("(RecID < 0 OR Name LIKE " + literal(pattern) + ")"), expected) << pattern;
  }
  EXPECT_GT(nonEmpty, 30u);
}

// Numbers in number columns compare below every text: a letter prefix matches none of them, and a
// digit prefix keeps the plain LIKE.
TEST_F(LikeRangeRows, NumberColumnsGiveWhatTheLikeGives) {
  conn->execute("INSERT INTO T (Name, Num, Amount) VALUES ('x', 15, 1.5)");
  conn->execute("INSERT INTO T (Name, Num, Amount) VALUES ('y', -15, -0.25)");
  conn->execute("INSERT INTO T (Name, Num, Amount) VALUES ('z', 150, 1e20)");
  EXPECT_EQ(recIds("Num LIKE '1%'"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(recIds("Num LIKE '-1%'"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(recIds("Amount LIKE '1%'"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(recIds("Num LIKE 'a%'"), (std::vector<std::string>{}));
  EXPECT_EQ(recIds("NOT (Num LIKE 'a%')"), (std::vector<std::string>{"1", "2", "3"}));
}

// Patterns that keep the plain LIKE still work: parameters, ESCAPE, a pattern joined from parts.
TEST_F(LikeRangeRows, OtherFormsAreUnchanged) {
  insert({"abc", "ab_c", "ABD", "xabc"});
  EXPECT_EQ(rows("SELECT RecID FROM T WHERE Name LIKE :p ORDER BY RecID", {{"p", sql::Value(std::string("ab%"))}}),
            (Rows{{"1"}, {"2"}, {"3"}}));
  EXPECT_EQ(recIds("Name LIKE 'ab!_%' ESCAPE '!'"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(recIds("Name LIKE 'ab' + '%'"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(recIds("Name NOT LIKE 'ab%'"), (std::vector<std::string>{"4"}));
  EXPECT_EQ(value("SELECT COUNT(*) FROM T WHERE CASE WHEN Name LIKE 'AB%' THEN 1 ELSE 0 END = 1"), "3");
}

// ---- the debtor search's plan, and the own indexes ----

class DebtorPlan : public SqliteTest {
 protected:
  void SetUp() override {
    conn->execute(kDebtorTable);
    conn->execute("ALTER TABLE [dbo].[DEBMaster] ADD CONSTRAINT [DEBMaster_idx00] PRIMARY KEY ([RecID])");
    conn->execute("CREATE NONCLUSTERED INDEX [DEBMaster_idx01] ON [dbo].[DEBMaster] ([CO], [Branch], [Account])");
    conn->execute("CREATE NONCLUSTERED INDEX [DEBMaster_idx02] ON [dbo].[DEBMaster] ([CO], [Branch], [Name])");
    conn->execute("CREATE NONCLUSTERED INDEX [DEBMaster_idx03] ON [dbo].[DEBMaster] ([CO], [Branch], [CellPhone])");
    session.gCO = "01";
    session.gDebBranch = "01";
  }
  Rows sqliteIndexes() {
    return fileRows("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'DEBMaster' ORDER BY name");
  }
  Session session;
};

TEST_F(DebtorPlan, NameSearchSeeksTheThreeNameIndexes) {
  const std::string statement = debtorListStatement(session, debtorSearch(kSearchName, "Smi").condition);
  const std::string plan = planOf(statement);
  EXPECT_NE(plan.find("MULTI-INDEX OR"), std::string::npos) << plan;
  EXPECT_NE(plan.find("DEBMaster_idx02 (CO=? AND Branch=? AND Name>? AND Name<?)"), std::string::npos) << plan;
  EXPECT_NE(plan.find("qrv_own:DEBMaster.TradeName (CO=? AND Branch=? AND TradeName>? AND TradeName<?)"),
            std::string::npos)
      << plan;
  EXPECT_NE(plan.find("qrv_own:DEBMaster.LegalName (CO=? AND Branch=? AND LegalName>? AND LegalName<?)"),
            std::string::npos)
      << plan;
  // The start-of-list search (account or name) seeks too.
  const std::string start = planOf(debtorListStatement(session, debtorStartCondition("Smi")));
  EXPECT_NE(start.find("Account>? AND Account<?"), std::string::npos) << start;
  EXPECT_NE(start.find("Name>? AND Name<?"), std::string::npos) << start;
}

TEST_F(DebtorPlan, NameSearchFindsWhatTheLikeFinds) {
  const char* const rowsToAdd[][4] = {{"A1", "Smith", "", ""},       {"A2", "Jones", "SMITHS", ""},
                                      {"A3", "Brown", "", "smíth"},   {"A4", "Smi''th", "", ""},
                                      {"A5", "Oakes", "", "Smi th"},  {"A6", "Zulu", "Smj", "Smh"}};
  for (const auto& r : rowsToAdd)
    conn->execute(std::string("INSERT INTO DEBMaster (CO, Branch, Account, Name, TradeName, LegalName, Status) VALUES "
                              "('01', '01', '") + r[0] + "', N'" + r[1] + "', N'" + r[2] + "', N'" + r[3] + "', 'O')");
  Rows found = rows(debtorListStatement(session, debtorSearch(kSearchName, "smi").condition));
  std::vector<std::string> accounts;
  for (const auto& row : found) accounts.push_back(row[1]);
  // In name order (the apostrophe before the t); "Smi th" is found by its legal name, "smíth" is not
  // found (í is not i), nor "Smj" and "Smh" next to the range.
  EXPECT_EQ(accounts, (std::vector<std::string>{"A2", "A5", "A4", "A1"}));
}

// The own indexes are SQLite's alone: the catalogue views list the catalogue's indexes only, and
// they follow the table through changes of its columns.
TEST_F(DebtorPlan, OwnIndexesStayOutOfTheCatalogue) {
  EXPECT_EQ(sqliteIndexes(), (Rows{{"DEBMaster.DEBMaster_idx01"},
                                   {"DEBMaster.DEBMaster_idx02"},
                                   {"DEBMaster.DEBMaster_idx03"},
                                   {"qrv_own:DEBMaster.LegalName"},
                                   {"qrv_own:DEBMaster.TradeName"}}));
  EXPECT_EQ(rows("SELECT i.name FROM sys.indexes i WHERE i.object_id = OBJECT_ID('DEBMaster') ORDER BY i.name"),
            (Rows{{"DEBMaster_idx00"}, {"DEBMaster_idx01"}, {"DEBMaster_idx02"}, {"DEBMaster_idx03"}}));
  EXPECT_EQ(value("SELECT COUNT(*) FROM sysindexes WHERE name LIKE 'qrv%'"), "0");
  conn->execute("ALTER TABLE [dbo].[DEBMaster] ALTER COLUMN [TradeName] nvarchar(80)");
  EXPECT_EQ(sqliteIndexes().size(), 5u);
  conn->execute("ALTER TABLE [dbo].[DEBMaster] DROP COLUMN [LegalName]");
  EXPECT_EQ(sqliteIndexes(), (Rows{{"DEBMaster.DEBMaster_idx01"},
                                   {"DEBMaster.DEBMaster_idx02"},
                                   {"DEBMaster.DEBMaster_idx03"},
                                   {"qrv_own:DEBMaster.TradeName"}}));
  conn->execute("ALTER TABLE [dbo].[DEBMaster] ADD [LegalName] nvarchar(50) NULL");
  EXPECT_EQ(sqliteIndexes().size(), 5u);
  conn->execute("DROP INDEX [DEBMaster_idx03] ON [dbo].[DEBMaster]");
  EXPECT_EQ(sqliteIndexes().size(), 4u);
  const std::string plan = planOf(debtorListStatement(session, debtorSearch(kSearchName, "Smi").condition));
  EXPECT_NE(plan.find("MULTI-INDEX OR"), std::string::npos) << plan;
}

// A workspace of the previous format gets the own indexes when it is opened.
TEST_F(DebtorPlan, OlderWorkspacesGetThemOnOpening) {
  conn.reset();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("workspace.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "DROP INDEX \"qrv_own:DEBMaster.TradeName\"; DROP INDEX \"qrv_own:DEBMaster.LegalName\"; "
                     "DELETE FROM sqlite_stat1; PRAGMA user_version = 1",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  EXPECT_EQ(sqliteIndexes().size(), 3u);
  conn = open();
  EXPECT_EQ(sqliteIndexes().size(), 5u);
  EXPECT_EQ(fileRows("PRAGMA user_version").at(0).at(0), std::to_string(sql::sqlite::kFileFormat));
}

// The schema engine compares the catalogue with the database through the catalogue views: it
// neither reports nor drops the own indexes, and changing a name column keeps them.
TEST(OwnIndexes, SurviveTheSchemaEngine) {
  AppFixture fx;
  fx.connectTill();
  schema::SchemaEngine engine{fx.ctx()};
  std::vector<std::string> executed;
  engine.setObserver([&](const schema::ChangeStatement& c, bool) { executed.push_back(c.sql); });
  ASSERT_TRUE(engine.sdb_CreateTable("DEBMaster", kDebtorTable));
  ASSERT_TRUE(engine.sdb_AddIndex("DEBMaster", "DEBMaster_idx02", "[CO], [Branch], [Name]", ""));
  executed.clear();
  EXPECT_TRUE(engine.sdb_AddIndex("DEBMaster", "DEBMaster_idx02", "[CO], [Branch], [Name]", ""));
  EXPECT_FALSE(engine.sdb_Check_Index_Dependancy("DEBMaster", "TradeName", "N"));
  EXPECT_TRUE(engine.sdb_AlterColumn("DEBMaster", "TradeName", "nvarchar", "80"));
  EXPECT_EQ(executed, (std::vector<std::string>{"ALTER TABLE [dbo].[DEBMaster]  ALTER COLUMN [TradeName] nvarchar(80)"}));
  std::set<std::string> own;
  for (const auto& entry : std::filesystem::directory_iterator(fx.dir().path())) {
    if (entry.path().extension() != ".db") continue;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND name LIKE 'qrv_own:%'", -1, &st,
                         nullptr);
      while (st && sqlite3_step(st) == SQLITE_ROW) own.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
  }
  EXPECT_EQ(own, (std::set<std::string>{"qrv_own:DEBMaster.LegalName", "qrv_own:DEBMaster.TradeName"}));
}

}  // namespace
}  // namespace qrv::test
