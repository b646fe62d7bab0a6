/*
 * Tests maskSecrets, which replaces each secret by a fixed mask inside quoted literals always and
 * in bare text only when asked. The second test shows qrv_ExecSQL, given a list of secrets,
 * masking them in the error file and the error box, while the database's reason still shows.
 */
#include <gtest/gtest.h>

#include "data/sql_builder.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

// Every occurrence becomes eight # whatever the secret's length; with bare false the comment's
// AB12 stays, with bare true it is masked too. The secret O'K is found in its doubled literal
// form. Masking does not rescan its output: each # of "##" becomes eight, giving sixteen.
TEST(MaskSecrets, LiteralsAlwaysBareTextOnlyWhenAsked) {
  struct Case {
    const char* text;
    std::vector<std::string> secrets;
    bool bare;
    const char* masked;
  } cases[] = {
      {"SET P = 'AB12', Q = 'X'", {"AB12"}, false, "SET P = '########', Q = 'X'"},
      {"SET P = 'AB12' -- AB12", {"AB12"}, false, "SET P = '########' -- AB12"},
      {"SET P = 'AB12' -- AB12", {"AB12"}, true, "SET P = '########' -- ########"},
      {"SET P = 'O''K'", {"O'K"}, false, "SET P = '########'"},            // the quote doubled in the literal
      {"P = 'A', Q = 'B'", {"A", "B"}, false, "P = '########', Q = '########'"},
      {"SYSUSER = 'USER'", {"USER"}, false, "SYSUSER = '########'"},       // statement words stay
      {"nothing here", {""}, true, "nothing here"},                        // an empty secret masks nothing
      {"value ## here", {"#"}, true, "value ################ here"},       // ends, even for a mask character
  };
  for (const auto& c : cases) EXPECT_EQ(maskSecrets(c.text, c.secrets, c.bare), c.masked) << c.text;
}

TEST(MaskSecrets, MainExecutorMasksInTheErrorFileAndTheMessage) {
  test::AppFixture f;
  f.connectAll();
  f.exec(f.ctx().gData, "CREATE TABLE T (A int NOT NULL, B nvarchar(10) NOT NULL)");
  // This row is valid, but the batch as a whole fails, so it is rolled back, as the count of zero
  // shows.
  sfg_AddSQL(f.session(), "INSERT INTO T (A, B) VALUES ('1', 'PASS77')", "NEW");
  // Fails, and the database's message quotes the value.
  sfg_AddSQL(f.session(), "UPDATE T SET A = A + 'PASS77'", "");
  // The second argument lists the secrets to mask.
  EXPECT_FALSE(f.ctx().gData.qrv_ExecSQL(1, {"PASS77"}));
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT COUNT(*) FROM T"), "0");
  const std::string file = test::readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT");
  EXPECT_EQ(file,
            "INSERT INTO T (A, B) VALUES ('1', '########') ;\n"
            "UPDATE T SET A = A + '########' ;\n");
  auto boxes = f.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("SQL Error\r", 0), 0u);
  EXPECT_NE(boxes[0].text.find("Conversion failed"), std::string::npos) << boxes[0].text;
  // The reason survives, yet the quoted secret inside it is masked.
  EXPECT_EQ(boxes[0].text.find("PASS77"), std::string::npos) << boxes[0].text;
}

}  // namespace
}  // namespace qrv
