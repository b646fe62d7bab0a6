/*
 * Tests the register-wide search. containsPattern turns typed text into a LIKE pattern whose
 * wildcards are taken literally. searchRegister looks through customers, servers, databases and
 * companies, with a limit for each kind. IncrementalSearch must give what searchRegister gives for
 * each text typed. The fixture's customer names hold %, _, [ and a quote so that each can be
 * searched for as a literal, and server 2 gets remote-access ids to be found by.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register/register_search.h"
#include "support/register_fixture.h"

namespace qrv {
namespace {

// Text is wrapped in % and each LIKE wildcard is bracketed: "a_b" becomes "%a[_]b%", and in "[x]"
// only the opening bracket is escaped, giving "%[[]x]%". A quote is left as it is, and empty text
// gives "%%".
TEST(RegisterSearchPattern, WildcardsTypedAreLiterals) {
  const struct {
    const char* text;
    const char* pattern;
  } cases[] = {{"abc", "%abc%"},     {"100%", "%100[%]%"}, {"a_b", "%a[_]b%"},
               {"[x]", "%[[]x]%"},   {"O'Brien", "%O'Brien%"}, {"", "%%"}};
  for (const auto& c : cases) EXPECT_EQ(containsPattern(c.text), c.pattern) << c.text;
}

class RegisterWideSearch : public ::testing::Test {
 protected:
  RegisterWideSearch() {
    f.addCustomer(10, "Coastal Foods", "A", "D00010");
    f.addCustomer(11, "Café Olé", "A", "D00011");
    f.addCustomer(12, "100% Retail", "A", "D00012");
    f.addCustomer(13, "1000 Stores", "A", "D00013");
    f.addCustomer(14, "Under_score", "A", "D00014");
    f.addCustomer(15, "Underscore", "A", "D00015");
    f.addCustomer(16, "Brack[et] Ltd", "A", "D00016");
    f.addCustomer(17, "O'Brien & Sons", "A", "D00017");
    f.addServer(10, 1, "Head office");
    f.addServer(10, 2, "Cloud box");
    // Only server 2 of customer 10 gets these ids, which is why "coastal" also finds Cloud box.
    f.exec(f.ctx().cfgData,
           "UPDATE ServerMst SET [TeamViewerID] = '123 456 789', [AnyDeskID] = 'coastal@ad', [NinjaSvrName] = 'NINJA-07' "
           "WHERE [ServerID] = 2");
    f.addDatabase(10, 1, 1, "QRV-HQ", 10);
    f.addDatabase(11, 1, 1, "CAFEDB", 3);
    f.addCompany(10, 1, 1, "C01", "HQ");
  }
  // "Kind:name" of each hit.
  std::vector<std::string> find(const std::string& text) {
    std::vector<std::string> found;
    for (const SearchHit& h : searchRegister(f.ctx(), text)) found.push_back(searchKindText(h.kind) + ":" + h.name);
    return found;
  }

  test::RegisterFixture f;
};

TEST_F(RegisterWideSearch, FindsEveryKindByItsTextsAsTheCollationCompares) {
  using V = std::vector<std::string>;
  const struct {
    const char* text;
    V found;
  } cases[] = {
      {"coastal", {"Customer:Coastal Foods", "Server:Cloud box"}},  // the server by its AnyDesk id
      {"  COASTAL FOODS ", {"Customer:Coastal Foods"}},             // trimmed, any case
      {"d00011", {"Customer:Café Olé"}},                            // the suite account
      {"CAFÉ", {"Customer:Café Olé"}},                              // case-insensitive for accented letters
      {"cafe", {"Database:CAFEDB"}},                                // accent-sensitive: "Café" is not "cafe"
      {"456 7", {"Server:Cloud box"}},                              // TeamViewer id
      {"ninja-07", {"Server:Cloud box"}},                           // server name
      {"qrv-hq", {"Database:QRV-HQ"}},                              // database name
      {"Reg QRV", {"Database:QRV-HQ"}},                             // registered name
      {"c01 name", {"Company:C01 NAME"}},                           // company name
      {"100%", {"Customer:100% Retail"}},                           // % is a literal
      {"e_s", {}},                                                  // _ is a literal ("Underscore")
      {"r_s", {"Customer:Under_score"}},
      {"[et]", {"Customer:Brack[et] Ltd"}},                         // [ is a literal
      {"o'brien", {"Customer:O'Brien & Sons"}},                     // a quote is just a character
      {"' OR 1=1 --", {}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(find(c.text), c.found) << "'" << c.text << "'";
  // A 200-character text finds nothing without failing, and a 100-character name is found by its
  // whole text.
  EXPECT_EQ(find(std::string(200, 'x')), V{});
  f.addCustomer(20, std::string(100, 'y'));
  EXPECT_EQ(find(std::string(100, 'y')), V{"Customer:" + std::string(100, 'y')});
}

// A hit carries the keys its window needs: RecID, customer, server and database IDs, plus the
// customer's name. Details join texts with " / "; for a server these are its Ninja name,
// TeamViewer id and AnyDesk id, in that order.
TEST_F(RegisterWideSearch, HitsCarryTheirCustomerAndTheKeysToOpenThem) {
  const auto hits = searchRegister(f.ctx(), "QRV-HQ");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].recId, f.recIdOf("DatabaseMst", "DBName = 'QRV-HQ'"));
  EXPECT_EQ(hits[0].custId, 10);
  EXPECT_EQ(hits[0].serverId, 1);
  EXPECT_EQ(hits[0].dbId, 1);
  EXPECT_EQ(hits[0].customer, "Coastal Foods");
  EXPECT_EQ(hits[0].details, "Reg QRV-HQ / C10");
  const auto servers = searchRegister(f.ctx(), "cloud");
  ASSERT_EQ(servers.size(), 1u);
  EXPECT_EQ(servers[0].details, "NINJA-07 / 123 456 789 / coastal@ad");
}

// Five more servers make six whose texts hold "box", Cloud box included: a limit of 3 cuts servers
// at three, while the default limit returns all six.
TEST_F(RegisterWideSearch, EachKindStopsAtItsLimit) {
  for (int i = 0; i < 5; ++i) f.addServer(10, 10 + i, "Box " + std::to_string(i));
  EXPECT_EQ(searchRegister(f.ctx(), "box", 3).size(), 3u);
  EXPECT_EQ(searchRegister(f.ctx(), "box").size(), 6u);
}

}  // namespace
}  // namespace qrv

namespace qrv {
namespace {

TEST_F(RegisterWideSearch, TypingOnGivesTheSameHitsAsASearchFromScratch) {
  // Six servers for customer 11, odd numbers east and even numbers west, so "rack 1 e" matches
  // Rack 1 east and "rack 1 w" matches none.
  for (int i = 0; i < 6; ++i) f.addServer(11, 20 + i, "Rack " + std::to_string(i) + (i % 2 ? " east" : " west"));
  // Typed on and typed back, with a kind at its limit (3) and kinds with no hit at all.
  const char* typed[] = {"r", "ra", "rac", "rack", "rack 1", "rack 1 e", "rack 1 w", "rack", "rack 5", "o", "oa", "oas",
                         "OAS", "oast", "coast", "x", "xy", ""};
  // Its limit of 3 matches the searchRegister calls it is compared with, and "rack" alone matches
  // six servers, so that kind is cut.
  IncrementalSearch incremental(3);
  auto names = [](const std::vector<SearchHit>& hits) {
    std::vector<std::string> n;
    for (const SearchHit& h : hits) n.push_back(searchKindText(h.kind) + ":" + h.name);
    return n;
  };
  for (const char* text : typed)
    EXPECT_EQ(names(incremental.search(f.ctx(), text)), names(searchRegister(f.ctx(), text, 3))) << "'" << text << "'";
  // After a reset a row added meanwhile is found.
  EXPECT_TRUE(incremental.search(f.ctx(), "zebra").empty());
  f.addCustomer(30, "Zebra Crossing");
  // The earlier "zebra" search was empty because the customer did not yet exist; the reset comes
  // before the longer text so that the new row can be found.
  incremental.reset();
  EXPECT_EQ(names(incremental.search(f.ctx(), "zebra c")), std::vector<std::string>{"Customer:Zebra Crossing"});
}

}  // namespace
}  // namespace qrv
