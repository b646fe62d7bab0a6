// The embedded catalogue files: their shape, and that every name they use fits together.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "platform/text.h"
#include "schema/catalogue.h"

namespace qrv::schema {
namespace {

// Column and index names are compared upper-cased throughout, so case differences never count as
// different names.
std::string upper(const std::string& s) { return upperAscii(s); }

// Because names are upper-cased, two columns that differ only in case collapse into one entry,
// which the width test uses to find duplicates.
std::set<std::string> columnsOf(const TableDef& def) {
  std::set<std::string> out;
  for (const ColumnDef& c : def.columns) out.insert(upper(c.name));
  return out;
}

// The first five names are the document families' tables, and the last must be TempDocSizes.
TEST(CatalogueTest, SuiteHas159TablesInCatalogueOrderFamiliesFirst) {
  std::vector<std::string> names = suiteCatalogue().tableNames();
  ASSERT_EQ(names.size(), 159u);
  const std::vector<std::string> head = {"DOCHeader", "POSParkHeader", "TempHeader", "ImportHeader", "DOCDetails"};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), names.begin()));
  EXPECT_EQ(names.back(), "TempDocSizes");
  // The 159 names must also be distinct.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 159u);
  const std::vector<std::string> retired = {"TempPurOrdHdrClm", "TempPurOrdDetClm", "TempPurOrdDetDeals", "TempPURXPODetPrice"};
  // The retired tables are kept in the order the catalogue lists them.
  EXPECT_EQ(suiteCatalogue().retired, retired);
}

TEST(CatalogueTest, DefinitionsHaveTheirWidthsAndBeginWithTheIdentity) {
  // Widths of a sample of the suite's tables, RecID included.
  const std::map<std::string, size_t> widths = {
      {"DOCHeader", 135}, {"ImportDetails", 134}, {"DOCPayments", 64}, {"STKMaster", 220}, {"SYSUser", 69},
      {"DEBMaster", 144}, {"DEBContacts", 36}, {"POSTillMaster", 84}, {"TempGRVDetl", 102}, {"SYSCurrencyRates", 4},
      {"TempPurOrdDet", 110}, {"SYSTillControl", 6}, {"SvrTrig", 31}, {"POSParkDetLineDisp", 25}};
  for (const auto& [table, width] : widths) {
    const TableDef* def = suiteCatalogue().find(table);
    ASSERT_NE(def, nullptr) << table;
    EXPECT_EQ(def->columns.size(), width) << table;
  }
  // Every table, not only the sampled ones, must begin with an identity RecID.
  for (const TableDef& def : suiteCatalogue().tables) {
    ASSERT_FALSE(def.columns.empty());
    EXPECT_TRUE(equalsNoCase(def.columns[0].name, "RecID")) << def.names[0];
    EXPECT_EQ(def.columns[0].clause, "int IDENTITY(1, 1) NOT NULL") << def.names[0];
    // A set smaller than the column list means a name appears twice, ignoring case.
    EXPECT_EQ(columnsOf(def).size(), def.columns.size()) << def.names[0] << " names a column twice";
  }
  // SYSBranch spells the column RECID; the case-blind check above accepts it, and the catalogue
  // keeps the spelling as written.
  EXPECT_EQ(suiteCatalogue().find("SYSBranch")->columns[0].name, "RECID");
}

TEST(CatalogueTest, IndexListHas206EffectiveEntriesOver126TablesOnExistingColumns) {
  std::set<std::string> names, tables;
  for (const IndexEntry& e : suiteCatalogue().indexes) {
    const TableDef* def = suiteCatalogue().find(e.table);
    ASSERT_NE(def, nullptr) << e.name;
    std::set<std::string> cols = columnsOf(*def);
    std::smatch m;
    // Each match takes one bracketed key, and the search resumes after it, so every key of the
    // index is checked against the table's columns.
    for (std::string keys = e.keys; std::regex_search(keys, m, std::regex("\\[(\\w+)\\]")); keys = m.suffix())
      EXPECT_TRUE(cols.count(upper(m[1]))) << e.name << " keys on missing column " << m[1];
    // Index names are counted once, ignoring case, and a table is counted only when one of its
    // names is first seen; that gives 206 names over 126 tables.
    if (names.insert(upper(e.name)).second) tables.insert(e.table);
  }
  EXPECT_EQ(names.size(), 206u);
  EXPECT_EQ(tables.size(), 126u);
}

TEST(CatalogueTest, StockSearchColumnsExistWithTheirTypes) {
  const TableDef* stk = suiteCatalogue().find("STKMaster");
  std::map<std::string, std::string> clause;
  for (const ColumnDef& c : stk->columns) clause[c.name] = c.clause;
  EXPECT_EQ(clause["StockCode"], "nvarchar(25)");
  EXPECT_EQ(clause["Description1"], "nvarchar(150)");
  EXPECT_EQ(clause["CostDecimal"], "int DEFAULT 0 NOT NULL");
  EXPECT_EQ(clause["AvgCostIncl"], "float DEFAULT 0 NOT NULL");
  EXPECT_EQ(clause["Property10"], "nvarchar(10)");
  EXPECT_NE(stockSearchProcedureText().find("CREATE PROCEDURE [dbo].[stkproc_STK_GetStockData]"), std::string_view::npos);
}

// Every step must be able to reach the shape its table definition gives, or the second run would
// change the database again: a length set must equal the definition's length.
TEST(CatalogueTest, LengthStepsAgreeWithTheDefinitions) {
  // Steps of both catalogues are checked, and a step's table may be defined in either one.
  for (const Catalogue* cat : {&suiteCatalogue(), &programCatalogue()})
    for (const StepBlock& block : cat->steps)
      for (const std::string& table : block.tables) {
        const TableDef* def = suiteCatalogue().find(table);
        if (!def) def = programCatalogue().find(table);
        ASSERT_NE(def, nullptr) << table;
        for (const ColumnStep& step : block.steps) {
          // Only length steps are compared; a matching column's clause must read exactly
          // type(length), for example nvarchar(25).
          if (step.kind != StepKind::Length) continue;
          for (const ColumnDef& c : def->columns)
            if (equalsNoCase(c.name, step.column))
              EXPECT_EQ(c.clause, step.type + "(" + step.length + ")") << table << "." << step.column;
        }
      }
}

TEST(CatalogueTest, ProgramTablesCarryTheColumnsThePartsRead) {
  const TableDef* ts = programCatalogue().find("SVMTimeSheet");
  ASSERT_NE(ts, nullptr);
  std::set<std::string> cols = columnsOf(*ts);
  for (const char* c : {"CO", "Branch", "Notes", "DateLogged", "TimeLogged", "Account", "Name", "Contact", "Cellphone",
                        "TechCode", "BillCode", "Category", "DateStarted", "TimeStarted", "DateComplete", "TimeComplete",
                        "JobNo", "TotalHours", "Hours", "LOB", "JobType", "TicketNo", "MondayTaskID", "ProjCode",
                        "DTODate", "DTOTime", "DTOUser", "DTOMacID"})
    EXPECT_TRUE(cols.count(upper(c))) << c;
  ASSERT_NE(commonCatalogue().find("vcSettings"), nullptr);
  std::set<std::string> settings = columnsOf(*commonCatalogue().find("vcSettings"));
  EXPECT_TRUE(settings.count("IMG01") && settings.count("IMG02") && settings.count("VREPORTPATH"));
  // The register catalogue must define all four tables.
  for (const char* t : {"CustMst", "ServerMst", "DatabaseMst", "DatabaseCO"}) EXPECT_NE(registerCatalogue().find(t), nullptr);
}

TEST(CatalogueTest, ParseErrorsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"table T\n    A\n", "x.cat:2: a column needs a name and a type clause"},
      {"steps T\n    widen A nvarchar(5)\n", "x.cat:2: unknown step \"widen\""},
      {"steps T\n    add A nvarchar(1) N\n", "x.cat:2: a default is a quoted literal"},
      {"index T T_idx01 CO, Branch\n", "x.cat:1: index keys are bracketed column names"},
      {"\n    A int\n", "x.cat:2: indented line outside a table or steps block"},
  };
  // Each bad text must throw CatalogueError, with the message prefixed by the file name and the
  // line number it was given.
  for (const Case& c : cases) {
    try {
      parseCatalogue(c.text, "x.cat");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const CatalogueError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // '#' starts a comment, runs of spaces separate fields, the quotes around a default are removed,
  // and "max" is accepted as a length.
  Catalogue ok = parseCatalogue("steps T  # comment\n    add  A  nvarchar(1)  'N'\n    length B nvarchar(max)\n", "y.cat");
  ASSERT_EQ(ok.steps.size(), 1u);
  EXPECT_EQ(ok.steps[0].steps[0].defaultValue, "N");
  EXPECT_EQ(ok.steps[0].steps[0].length, "1");
  EXPECT_EQ(ok.steps[0].steps[1].length, "max");
}

TEST(CatalogueTest, CreateTextLinesUpTheTypeClauses) {
  // Each bracketed name is padded to the same width so the type clauses start in one column, and
  // the last clause is followed by " )".
  std::string text = createTableText("T", {{"RecID", "int IDENTITY(1, 1) NOT NULL"}, {"Code", "nvarchar(10)"}});
  EXPECT_EQ(text, "CREATE TABLE [dbo].[T] ([RecID]                         int IDENTITY(1, 1) NOT NULL,"
                  "[Code]                          nvarchar(10) )");
}

}  // namespace
}  // namespace qrv::schema
