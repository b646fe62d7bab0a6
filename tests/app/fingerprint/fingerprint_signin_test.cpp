/*
 * Tests fingerprint sign-in on a SignInWorkspace with a SimulatedReader. They cover template
 * matching by user code (SysBiometrics) and by BioID (ZktTemplateMatch), and the counting of
 * unusable template rows. They also cover the error windows raised on read failures and
 * FingerprintSignIn's whole flow after a capture under both makes: database entry checks, user
 * refusals, forced password changes and password expiry. Templates come from
 * simulatedTemplate(name), and a finger placed with the same text matches them. The fixture
 * records every hook call, so each test compares what a window would have shown.
 */
#include "app/fingerprint_signin.h"

#include <gtest/gtest.h>

#include "app/signin.h"
#include "app/signin_rules.h"
#include "app/signin_workspace.h"
#include "platform/fingerprint/simulated_reader.h"

namespace qrv {
namespace {

using fingerprint::simulatedTemplate;
using fingerprint::SimulatedReader;
using test::SignInWorkspace;

// A reader that returns the library's own failure for every template.
class FailingVerifier : public SimulatedReader {
 public:
  // Built with empty settings; verify reports the same Error verdict for every sample and
  // template, so a test can check how such a verdict reaches the error window and the return
  // message.
  FailingVerifier() : SimulatedReader({}) {}
  fingerprint::Verdict verify(const fingerprint::Sample&, std::string_view) const override {
    fingerprint::Verdict v;
    v.outcome = fingerprint::Verdict::Outcome::Error;
    v.errorMessage = "Verification failed";
    v.errorCode = -2147024809;
    return v;
  }
};

// A workspace with a capturing simulated reader, the sign-in and the hooks a window would lend it.
class FingerprintTest : public ::testing::Test {
 protected:
  // The reader is started, put into capture and polled once before any finger is placed, so
  // finger() gets its sample from a single poll. show records "kind: text", so tests compare kind
  // and text together. forcedChange records the user and answers forcedAnswer, which tests set to
  // accept or decline the change.
  FingerprintTest() : login(w.ctx()) {
    reader.start();
    reader.beginCapture({});
    reader.poll();
    hooks.show = [this](const std::string& kind, const std::string& text) { shown.push_back(kind + ": " + text); };
    hooks.focusDatabaseList = [this] { ++listFocused; };
    hooks.forcedChange = [this](const std::string& userCode) {
      forcedFor.push_back(userCode);
      return forcedAnswer;
    };
  }

  // The sample of a finger placed on the reader.
  std::shared_ptr<const fingerprint::Sample> finger(const std::string& text) {
    // The last event of the poll carries the sample just placed.
    reader.place(text);
    return reader.poll().back().sample;
  }
  std::string tmpl(const std::string& name) { return simulatedTemplate(name); }

  // A new flow is built for each call, but login, reader and workspace are shared, so session
  // state carries over between calls. The return message is copied out before the flow goes away.
  bool signIn(FingerprintMake make, const std::string& fingerName, const std::string& entry = test::kEntry) {
    FingerprintSignIn flow(w.ctx(), login, reader, make);
    const bool ok = flow.signInAfterCapture(entry, *finger(fingerName), hooks);
    dpReturnMsg = flow.digitalPersona.sbReturnMsg;
    return ok;
  }

  std::vector<std::string> errorBoxes() {
    std::vector<std::string> texts;
    for (const auto& c : w.dialogs().callsOf("errorBox")) texts.push_back(c.text);
    return texts;
  }
  // Empty when no cursor call happened; tests expect "RESET" to show the cursor was restored.
  std::string lastCursor() {
    auto cursors = w.dialogs().callsOf("cursor");
    return cursors.empty() ? "" : cursors.back().text;
  }

  SignInWorkspace w;
  SysLogIn login;
  SimulatedReader reader{{}};
  CaptureSignInHooks hooks;
  std::vector<std::string> shown;
  std::vector<std::string> forcedFor;
  bool forcedAnswer = true;
  int listFocused = 0;
  std::string dpReturnMsg;
};

// A relative SampleFile is joined to gEXEPath, while a path starting with '/' is kept as written.
TEST(FingerprintReaderSettings, FromTheMachineConfiguration) {
  test::AppFixture f;
  EXPECT_EQ(sbReaderSettings(f.ctx()).backend, "");  // no file: libfprint
  test::writeFile(f.dir().path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf",
                  "[HelpDevice]\nBDActive =Y\nBDDeviceCode=01\nReader=simulated\nSampleFile=finger.sample\n");
  fingerprint::ReaderSettings s = sbReaderSettings(f.ctx());
  EXPECT_EQ(s.backend, "simulated");
  EXPECT_EQ(s.sampleFile, f.session().gEXEPath + "finger.sample");
  test::writeFile(f.dir().path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf",
                  "[HelpDevice]\nSampleFile=/var/run/finger\n");
  EXPECT_EQ(sbReaderSettings(f.ctx()).sampleFile, "/var/run/finger");
}

// The fields are rows, missing, corrupt and otherFormat; only otherFormat and corrupt are
// reported, in that order. One takes the singular wording and more take the plural: {5,0,2,3}
// gives the three-template sentence, then the two-template one.
TEST(TemplateTallyNote, SaysWhatCouldNotBeMatched) {
  EXPECT_EQ(TemplateTally{}.note(), "");
  EXPECT_EQ((TemplateTally{5, 2, 0, 0}.note()), "");  // empty rows hide nothing
  EXPECT_EQ((TemplateTally{3, 0, 0, 1}.note()),
            "1 stored template is in another reader's format (another make or model) and cannot be matched on this "
            "machine.");
  EXPECT_EQ((TemplateTally{5, 0, 2, 3}.note()),
            "3 stored templates are in another reader's format (another make or model) and cannot be matched on this "
            "machine. 2 stored templates are damaged and could not be read.");
}

// Rows are tried in insertion order, and the first match fills the user fields from that user's
// row. The name, group and card values follow from how the workspace's addUser builds users.
TEST_F(FingerprintTest, PersonaIdentificationFindsTheFirstMatchingUser) {
  w.addUser("ANNA", "PW1");
  w.addUser("BEN", "PW2");
  const std::string a = tmpl("ANNA-INDEX"), shared = tmpl("SHARED"), b = tmpl("BEN-THUMB");
  w.addPersonaTemplate("ANNA", &a);
  w.addPersonaTemplate("BEN", &shared);
  w.addPersonaTemplate("ANNA", &shared);
  w.addPersonaTemplate("BEN", &b);
  w.connectMain();
  SysBiometrics sb(w.ctx(), reader);
  EXPECT_EQ(sb.sbReturnMsg, "START");

  ASSERT_TRUE(sb.sbVerifyID(finger("BEN-THUMB").get()));
  EXPECT_EQ(sb.sbReturnMsg, "OK");
  EXPECT_TRUE(sb.sbVerified);
  EXPECT_EQ(sb.sbUserCode, "BEN");
  EXPECT_EQ(sb.sbUsername, "BEN Name");
  EXPECT_EQ(sb.sbUserPswd, "PW2");
  EXPECT_EQ(sb.sbUserGroup, "STAFF");
  EXPECT_EQ(sb.sbSupervisor, "N");
  EXPECT_EQ(sb.sbSuperCardNo, "C-BEN");

  // Two users with the same finger: the row that comes first wins.
  ASSERT_TRUE(sb.sbVerifyID(finger("SHARED").get()));
  EXPECT_EQ(sb.sbUserCode, "BEN");

  // A failed match clears the user code and the verified flag as well as setting the message.
  EXPECT_FALSE(sb.sbVerifyID(finger("NOBODY").get()));
  EXPECT_EQ(sb.sbReturnMsg, "No biometric information found on Database");
  EXPECT_EQ(sb.sbUserCode, "");
  EXPECT_FALSE(sb.sbVerified);
}

// With no template rows at all, the message differs from the one for a search that finds no match.
TEST_F(FingerprintTest, PersonaIdentificationFailures) {
  w.connectMain();
  SysBiometrics sb(w.ctx(), reader);
  EXPECT_FALSE(sb.sbVerifyID(finger("ANY").get()));
  EXPECT_EQ(sb.sbReturnMsg, "NO Biometric Data FOUND");

  // A template whose user row is gone.
  const std::string ghost = tmpl("GHOST-INDEX");
  w.addPersonaTemplate("GHOST", &ghost);
  EXPECT_FALSE(sb.sbVerifyID(finger("GHOST-INDEX").get()));
  EXPECT_EQ(sb.sbReturnMsg, "User Code NOT FOUND on Database (GHOST)");

  // No features captured.
  EXPECT_FALSE(sb.sbVerifyID(finger("").get()));
  // An empty feature set, or a null sample, raises an info box instead of setting a return
  // message; each call adds one box.
  EXPECT_EQ(w.dialogs().callsOf("info").size(), 1u);
  EXPECT_EQ(w.dialogs().callsOf("info")[0].text, "\r\rEmpty Featureset or Template!");
  EXPECT_FALSE(sb.sbVerifyID(nullptr));
  EXPECT_EQ(w.dialogs().callsOf("info").size(), 2u);

  // The library's own failure.
  FailingVerifier failing;
  // The window joins the library's message and code with " : " behind a leading "\r", and the
  // return message is the same text without the "\r".
  SysBiometrics withFailure(w.ctx(), failing);
  EXPECT_FALSE(withFailure.sbVerifyID(finger("GHOST-INDEX").get()));
  ASSERT_EQ(w.dialogs().callsOf("errorWindow").size(), 1u);
  const ErrorWindowContent e = w.dialogs().callsOf("errorWindow")[0].error;
  EXPECT_EQ(e.errorNumber, "SBM-002");
  EXPECT_EQ(e.message, "\rVerification failed : -2147024809");
  EXPECT_EQ(e.programName, "dmQuorvel");
  EXPECT_EQ(e.routine, "DPFPVerificationControl1Complete");
  EXPECT_EQ(withFailure.sbReturnMsg, "Verification failed : -2147024809");
}

// Each table gets five rows. Null and empty templates count as missing, tmpl("") counts as corrupt
// and the five-byte string counts as another format. The persona table's fifth row still matches,
// while the BioID table holds no usable row: it says nothing found and raises no error window.
TEST_F(FingerprintTest, UnusableTemplateRowsAreSkippedAndCounted) {
  w.addUser("CARL", "PW");
  const std::string empty, corrupt = tmpl(""), vendor("\x03\x00\xA1\xFF\x10", 5), good = tmpl("CARL-INDEX");
  for (auto* bytes : {static_cast<const std::string*>(nullptr), &empty, &corrupt, &vendor, &good})
    w.addPersonaTemplate("CARL", bytes);
  for (auto* bytes : {static_cast<const std::string*>(nullptr), &empty, &corrupt, &vendor, &vendor}) w.addZktTemplate(7, bytes);
  w.connectMain();

  SysBiometrics sb(w.ctx(), reader);
  ASSERT_TRUE(sb.sbVerifyID(finger("CARL-INDEX").get()));
  EXPECT_EQ(sb.sbUserCode, "CARL");
  EXPECT_EQ(sb.tally.rows, 5);
  EXPECT_EQ(sb.tally.missing, 2);
  EXPECT_EQ(sb.tally.corrupt, 1);
  EXPECT_EQ(sb.tally.otherFormat, 1);

  ZktTemplateMatch zk(w.ctx(), reader);
  std::vector<std::string> seen;
  EXPECT_FALSE(zk.GetFPData(*finger("CARL-INDEX"), [&](const std::string& k, const std::string& t) { seen.push_back(k + ": " + t); }));
  EXPECT_EQ(seen, std::vector<std::string>{"Error: No biometric information found on Database"});
  EXPECT_EQ(zk.tally.rows, 5);
  EXPECT_EQ(zk.tally.missing, 2);
  EXPECT_EQ(zk.tally.corrupt, 1);
  EXPECT_EQ(zk.tally.otherFormat, 2);
  EXPECT_TRUE(w.dialogs().callsOf("errorWindow").empty());
}

// With both tables gone, SysBiometrics shows SBM-001 and rethrows, while ZktTemplateMatch shows
// 912M-004 and returns false. rfind(prefix, 0) == 0 checks that the message starts with the
// table's text.
TEST_F(FingerprintTest, ReadFailuresAreShownWithTheirNumbers) {
  w.connectMain();
  w.main("DROP TABLE SYSUserBiometrics");
  w.main("DROP TABLE SYSBiometricDetl");
  SysBiometrics sb(w.ctx(), reader);
  EXPECT_THROW(sb.sbVerifyID(finger("A").get()), sql::SqlError);
  ZktTemplateMatch zk(w.ctx(), reader);
  EXPECT_FALSE(zk.GetFPData(*finger("A"), [](const std::string&, const std::string&) {}));
  const auto windows = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].error.errorNumber, "SBM-001");
  EXPECT_EQ(windows[0].error.message.rfind("\rSQL Error on Table: SYSUserBiometrics\r", 0), 0u);
  EXPECT_EQ(windows[0].error.routine, "sbVerifyID");
  EXPECT_EQ(windows[1].error.errorNumber, "912M-004");
  EXPECT_EQ(windows[1].error.message.rfind("\rSQL Error on Table: SYSBiometricDetl\r", 0), 0u);
  EXPECT_EQ(windows[1].error.routine, "GetFPData");

  // The user's read fails after a match.
  w.main("CREATE TABLE SYSUserBiometrics ([UserCode] nvarchar(10), [FPData] varbinary(max))");
  w.main("INSERT INTO SYSUserBiometrics ([UserCode], [FPData]) VALUES ('X', '" + tmpl("A") + "')");
  w.main("DROP TABLE SYSUser");
  EXPECT_THROW(sb.sbVerifyID(finger("A").get()), sql::SqlError);
  const auto after = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(after.size(), 3u);  // one window for the one failure
  EXPECT_EQ(after[2].error.errorNumber, "SBM-003");
  EXPECT_EQ(after[2].error.message.rfind("\rSQL Error on Table: SysUser :-\r", 0), 0u);
  EXPECT_EQ(after[2].error.routine, "sbVerifyUser");
}

// addUser's third argument is the status and its fourth the BioID that ties the user to template
// rows. "Verify Succeed" is shown as soon as a template matches, before the user is read, which is
// why the orphan case shows two lines.
TEST_F(FingerprintTest, ZktMatchByBioId) {
  w.addUser("DORA", "PW", "A", 12);
  const std::string d = tmpl("DORA-INDEX"), orphan = tmpl("ORPHAN");
  w.addZktTemplate(12, &d);
  w.addZktTemplate(99, &orphan);
  w.connectMain();
  ZktTemplateMatch zk(w.ctx(), reader);
  std::vector<std::string> seen;
  auto show = [&](const std::string& k, const std::string& t) { seen.push_back(k + ": " + t); };

  ASSERT_TRUE(zk.GetFPData(*finger("DORA-INDEX"), show));
  EXPECT_EQ(seen, std::vector<std::string>{"Msg: Verify Succeed"});
  EXPECT_EQ(zk.sBioID, 12);
  EXPECT_EQ(zk.sUserCode, "DORA");
  EXPECT_EQ(zk.sUserPswd, "PW");
  EXPECT_EQ(zk.sSuperCardNo, "C-DORA");
  EXPECT_EQ(zk.sReturnMsg, "OK");

  // A template whose BioID no user carries; the user of the last capture is not named.
  seen.clear();
  EXPECT_FALSE(zk.GetFPData(*finger("ORPHAN"), show));
  EXPECT_EQ(seen, (std::vector<std::string>{"Msg: Verify Succeed", "Error: User Code NOT FOUND on Database ()"}));
  EXPECT_EQ(zk.sReturnMsg, "CANCEL");

  // No templates at all: nothing is said.
  w.main("DELETE FROM SYSBiometricDetl");
  seen.clear();
  EXPECT_FALSE(zk.GetFPData(*finger("DORA-INDEX"), show));
  EXPECT_TRUE(seen.empty());
}

// The session user is cleared before each make, so each pass proves that this make signed the user
// in, opened the connection and restored the cursor.
TEST_F(FingerprintTest, SignInAfterACaptureWithEitherMake) {
  w.addUser("EVA", "SECRET", "A", 5);
  const std::string e = tmpl("EVA-INDEX");
  w.addPersonaTemplate("EVA", &e);
  w.addZktTemplate(5, &e);
  for (FingerprintMake make : {FingerprintMake::DigitalPersona, FingerprintMake::ZKTeco}) {
    w.session().gUserCode.clear();
    ASSERT_TRUE(signIn(make, "EVA-INDEX")) << static_cast<int>(make);
    EXPECT_EQ(w.session().gUserCode, "EVA");
    EXPECT_EQ(w.session().gUserPswd, "SECRET");
    EXPECT_EQ(w.session().gCO, "01");
    EXPECT_EQ(w.session().gBranch, "001");
    EXPECT_EQ(w.session().gDBDisplayName, test::kEntry);
    EXPECT_TRUE(w.ctx().gData.connected());
    EXPECT_EQ(lastCursor(), "RESET");
    EXPECT_TRUE(forcedFor.empty());
  }
  EXPECT_EQ(shown, std::vector<std::string>{"Msg: Verify Succeed"});  // the ZKTeco match says so
  EXPECT_TRUE(errorBoxes().empty());
}

// A blank entry focuses the database list, and an unknown entry reports missing settings; both
// stop before any matching.
TEST_F(FingerprintTest, DatabaseEntryStops) {
  const std::string e = tmpl("X");
  w.addPersonaTemplate("X", &e);
  EXPECT_FALSE(signIn(FingerprintMake::DigitalPersona, "X", "  "));
  EXPECT_EQ(listFocused, 1);
  EXPECT_FALSE(signIn(FingerprintMake::ZKTeco, "X", "Removed Company"));
  EXPECT_EQ(shown, (std::vector<std::string>{"Error: Select the Log-In Company",
                                             "Error: Selected Database has NOT Settings Defined"}));
  EXPECT_EQ(lastCursor(), "RESET");
}

// The persona path reports the lack of templates, while the BioID path stays silent.
TEST_F(FingerprintTest, NoTemplatesDependsOnTheMake) {
  w.addUser("FAY", "PW");
  EXPECT_FALSE(signIn(FingerprintMake::DigitalPersona, "FAY"));
  EXPECT_EQ(shown, std::vector<std::string>{"Error: NO Biometric Data FOUND"});
  shown.clear();
  EXPECT_FALSE(signIn(FingerprintMake::ZKTeco, "FAY"));
  EXPECT_TRUE(shown.empty());  // stays ready without a word
  EXPECT_EQ(lastCursor(), "RESET");
  EXPECT_EQ(w.session().gUserCode, "");
}

// The persona path names the template's user code; the BioID path shows success, then an empty
// code.
TEST_F(FingerprintTest, MatchedUserMissingKeepsTheWindowOpen) {
  const std::string g = tmpl("GONE");
  w.addPersonaTemplate("GONE", &g);
  w.addZktTemplate(3, &g);
  EXPECT_FALSE(signIn(FingerprintMake::DigitalPersona, "GONE"));
  EXPECT_FALSE(signIn(FingerprintMake::ZKTeco, "GONE"));
  EXPECT_EQ(shown, (std::vector<std::string>{"Error: User Code NOT FOUND on Database (GONE)", "Msg: Verify Succeed",
                                             "Error: User Code NOT FOUND on Database ()"}));
  EXPECT_EQ(w.session().gUserCode, "");
}

// Status "I" passes matching but is refused by the sign-in's user check.
TEST_F(FingerprintTest, InactiveUserIsRefusedBySignIn) {
  w.addUser("GUS", "PW", "I", 4);
  const std::string g = tmpl("GUS");
  w.addPersonaTemplate("GUS", &g);
  w.addZktTemplate(4, &g);
  EXPECT_FALSE(signIn(FingerprintMake::DigitalPersona, "GUS"));
  EXPECT_FALSE(signIn(FingerprintMake::ZKTeco, "GUS"));
  // One box each, from the sign-in's user check; no second "System Log-In ERROR" box.
  EXPECT_EQ(errorBoxes(), (std::vector<std::string>{"The User as marked as INACTIVE", "The User as marked as INACTIVE"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"Msg: Verify Succeed", ": "}));  // the ZKTeco panel is cleared
  EXPECT_EQ(w.session().gLoginResult, "1");
}

// Removing the user's company row denies access. The persona path wraps the refusal in a "System
// Log-In ERROR" box, while the BioID path passes it only to show, so the box count stays at one.
TEST_F(FingerprintTest, SignInRefusalsAreShownAsEachMakeShowsThem) {
  w.addUser("HAL", "PW", "A", 8);
  w.onMain("DELETE FROM SYSUserComp WHERE [UserCode] = 'HAL'");
  const std::string h = tmpl("HAL");
  w.addPersonaTemplate("HAL", &h);
  w.addZktTemplate(8, &h);
  const std::string refusal = "This User is NOT Allowed Access to :-\rCompany : 01 - Branch : 001";
  EXPECT_FALSE(signIn(FingerprintMake::DigitalPersona, "HAL"));
  EXPECT_EQ(errorBoxes(), std::vector<std::string>{"System Log-In ERROR\r\r" + refusal});
  EXPECT_FALSE(signIn(FingerprintMake::ZKTeco, "HAL"));
  EXPECT_EQ(errorBoxes().size(), 1u);
  EXPECT_EQ(shown, (std::vector<std::string>{"Msg: Verify Succeed", "Error: " + refusal}));
}

// Declining the forced change returns false even though the session already holds the user;
// accepting returns true. With expiry on as well, the change is asked once for each reason.
TEST_F(FingerprintTest, DefaultAndExpiredPasswordsMustBeChanged) {
  w.addUser("IDA", w.session().gDefaultPassword);
  const std::string i = tmpl("IDA");
  w.addPersonaTemplate("IDA", &i);

  forcedAnswer = false;
  EXPECT_FALSE(signIn(FingerprintMake::DigitalPersona, "IDA"));
  EXPECT_EQ(forcedFor, std::vector<std::string>{"IDA"});
  EXPECT_EQ(w.session().gUserCode, "IDA");  // signed in, but the window stays open
  EXPECT_EQ(lastCursor(), "RESET");

  forcedAnswer = true;
  forcedFor.clear();
  EXPECT_TRUE(signIn(FingerprintMake::DigitalPersona, "IDA"));
  EXPECT_EQ(forcedFor, std::vector<std::string>{"IDA"});

  // Expired as well (5 days from 2025/12/01 is before 2025/12/10): asked twice.
  w.onMain("UPDATE SYSUserGroup SET [PswdExp] = 'Y', [PswdExpDays] = '5'");
  forcedFor.clear();
  EXPECT_TRUE(signIn(FingerprintMake::DigitalPersona, "IDA"));
  EXPECT_EQ(forcedFor, (std::vector<std::string>{"IDA", "IDA"}));
}

// The password expires only when the stored date plus the days falls strictly before the
// workstation's date, so 9 days is not yet expired while 8 is.
TEST_F(FingerprintTest, ExpiredPasswordAlone) {
  w.addUser("JON", "PW", "A", 2);
  const std::string j = tmpl("JON");
  w.addZktTemplate(2, &j);
  w.onMain("UPDATE SYSUserGroup SET [PswdExp] = 'Y', [PswdExpDays] = '9'");  // 2025/12/10: not yet
  EXPECT_TRUE(signIn(FingerprintMake::ZKTeco, "JON"));
  EXPECT_TRUE(forcedFor.empty());
  w.onMain("UPDATE SYSUserGroup SET [PswdExpDays] = '8'");  // 2025/12/09: expired
  forcedAnswer = false;
  EXPECT_FALSE(signIn(FingerprintMake::ZKTeco, "JON"));
  EXPECT_EQ(forcedFor, std::vector<std::string>{"JON"});
}

// A password date that is blank or no date counts as expired: the forced change follows, nothing
// is thrown, the cursor comes back, and the next finger is taken as the first was.
TEST_F(FingerprintTest, APasswordDateThatIsNoDateAsksForAChange) {
  // For each unusable date, a declined change must fail without throwing, and an accepted one on
  // the next finger must sign in.
  w.addUser("KIM", "PW", "A", 3);
  const std::string k = tmpl("KIM");
  w.addZktTemplate(3, &k);
  w.onMain("UPDATE SYSUserGroup SET [PswdExp] = 'Y', [PswdExpDays] = '30'");
  for (const char* date : {"''", "'   '", "'not a date'", "'2025/02/30'", "'2025-12-01'", "NULL"}) {
    SCOPED_TRACE(date);
    w.onMain(std::string("UPDATE SysUser SET [PswdDate] = ") + date + " WHERE [UserCode] = 'KIM'");
    forcedFor.clear();
    forcedAnswer = false;
    bool ok = true;
    EXPECT_NO_THROW(ok = signIn(FingerprintMake::ZKTeco, "KIM"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(forcedFor, std::vector<std::string>{"KIM"});
    EXPECT_EQ(lastCursor(), "RESET");
    forcedAnswer = true;
    EXPECT_TRUE(signIn(FingerprintMake::ZKTeco, "KIM"));  // the next finger
  }
}

// A forced change that fails in a way nobody foresaw leaves the window ready for the next finger.
TEST_F(FingerprintTest, AFailureInTheForcedChangeDoesNotEscape) {
  w.addUser("LEE", w.session().gDefaultPassword);
  const std::string l = tmpl("LEE");
  w.addPersonaTemplate("LEE", &l);
  // The hook throws; the flow must catch it, show its what() text as an Error and return false.
  hooks.forcedChange = [](const std::string&) -> bool { throw std::runtime_error("the window could not open"); };
  bool ok = true;
  EXPECT_NO_THROW(ok = signIn(FingerprintMake::DigitalPersona, "LEE"));
  EXPECT_FALSE(ok);
  EXPECT_EQ(lastCursor(), "RESET");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "Error: the window could not open");
}

TEST_F(FingerprintTest, UnreachableDatabaseSaysSoAndStaysUsable) {
  // Points the second entry at a folder that does not exist; its one error box text is also passed
  // to show.
  w.common("UPDATE vcSettings SET [DBDBase] = '/nonexistent-folder/main.db' WHERE [DisplayName] = 'Second Company'");
  EXPECT_FALSE(signIn(FingerprintMake::DigitalPersona, "ANY", "Second Company"));
  ASSERT_EQ(errorBoxes().size(), 1u);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Error: " + errorBoxes()[0]);
  EXPECT_EQ(lastCursor(), "RESET");
}

// Each make reads only its own table, skips rows with a null template and leaves gData
// disconnected. Unknown and blank entries give no templates.
TEST_F(FingerprintTest, TemplatesForCaptureAreTheEntrysStoredOnes) {
  const std::string a = tmpl("A"), b = tmpl("B");
  w.addPersonaTemplate("A", &a);
  w.addPersonaTemplate("B", nullptr);
  w.addZktTemplate(1, &b);
  SysLogIn other(w.ctx());
  FingerprintSignIn persona(w.ctx(), other, reader, FingerprintMake::DigitalPersona);
  FingerprintSignIn zkt(w.ctx(), other, reader, FingerprintMake::ZKTeco);
  EXPECT_EQ(persona.templatesForCapture(test::kEntry), std::vector<std::string>{a});
  EXPECT_EQ(zkt.templatesForCapture(test::kEntry), std::vector<std::string>{b});
  EXPECT_FALSE(w.ctx().gData.connected());
  EXPECT_TRUE(persona.templatesForCapture("Removed Company").empty());
  EXPECT_TRUE(persona.templatesForCapture("").empty());
}

// A server category with no entries gives an empty list and one error window under the calling
// program's name. sli_FirstSelection returns the match's index, 0 when nothing matches and -1 for
// an empty list. With allow "N", expiry never applies.
TEST(SignInRules, DatabaseEntriesFirstSelectionAndExpiry) {
  SignInWorkspace w;
  EXPECT_EQ(sli_DatabaseEntries(w.ctx(), "CMN999C"), (std::vector<std::string>{test::kEntry, "Second Company"}));
  w.session().gSvrCatCode = "EU";
  EXPECT_TRUE(sli_DatabaseEntries(w.ctx(), "CMN999C").empty());
  ASSERT_EQ(w.dialogs().callsOf("errorWindow").size(), 1u);
  EXPECT_EQ(w.dialogs().callsOf("errorWindow")[0].error.errorNumber, "900002");
  EXPECT_EQ(w.dialogs().callsOf("errorWindow")[0].error.programName, "CMN999C");

  const std::vector<std::string> list{"A", "B"};
  EXPECT_EQ(sli_FirstSelection(list, "B"), 1);
  EXPECT_EQ(sli_FirstSelection(list, "C"), 0);
  EXPECT_EQ(sli_FirstSelection(list, ""), 0);
  EXPECT_EQ(sli_FirstSelection({}, "A"), -1);

  Session& s = w.session();
  s.gPswdDate = "2025/12/01";
  s.gPswdExpDays = 8;
  s.gAllowPswdExp = "Y";
  EXPECT_TRUE(sli_PasswordExpired(w.ctx()));  // 2025/12/09 before 2025/12/10
  s.gPswdExpDays = 9;
  EXPECT_FALSE(sli_PasswordExpired(w.ctx()));
  s.gPswdExpDays = 8;
  s.gAllowPswdExp = "N";
  EXPECT_FALSE(sli_PasswordExpired(w.ctx()));
}

// The expiry of a password date as stored, the workstation's date being 2025/12/10. A date that is
// blank or no date says nothing about when the password was set: it counts as expired.
TEST(SignInRules, PasswordExpiryOfEveryStoredDate) {
  // Padded and single-digit-day dates are read as dates. An impossible day, dash separators and
  // trailing text all count as expired. A huge day count must not wrap around, and allow "N"
  // ignores the date entirely.
  const struct {
    const char* allow;
    const char* date;
    int days;
    bool expired;
  } cases[] = {
      {"Y", "2025/12/01", 8, true},   {"Y", "2025/12/01", 9, false},  {"Y", " 2025/12/01 ", 8, true},
      {"Y", "2025/12/1", 9, false},   {"Y", "", 30, true},            {"Y", "   ", 30, true},
      {"Y", "not a date", 30, true},  {"Y", "2025/02/30", 30, true},  {"Y", "2025-12-01", 30, true},
      {"Y", "2025/12/01x", 30, true}, {"Y", "9999/12/31", 30, false}, {"Y", "2025/12/01", 5000000, false},
      {"Y", "0001/01/01", -1, true},  {"N", "", 30, false},           {"N", "not a date", 30, false},
  };
  SignInWorkspace w;
  Session& s = w.session();
  for (const auto& c : cases) {
    s.gAllowPswdExp = c.allow;
    s.gPswdDate = c.date;
    s.gPswdExpDays = c.days;
    // Starts opposite to the expected value, so a throw that skips the assignment still fails the
    // check below.
    bool expired = !c.expired;
    EXPECT_NO_THROW(expired = sli_PasswordExpired(w.ctx())) << c.date;
    EXPECT_EQ(expired, c.expired) << c.allow << " '" << c.date << "' + " << c.days;
  }
}

}  // namespace
}  // namespace qrv
