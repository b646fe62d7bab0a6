/*
 * Tests the SMS request routines on an embedded main database that holds template, user, contact,
 * loyalty member and PIN tables, with a local gateway and a FakeService as the two routes. SetUp
 * creates the tables, makes the gateway accept every message, writes the SMS system parameters and
 * then calls syssms_Init. The service log is attached only after Init, and the last test shows
 * Init keeps it. Each test inserts template rows and recipients, calls syssms_SendSMS, and checks
 * what the gateway or service received, which PIN rows were written and which error dialogs
 * appeared. Parameter 238 picks the route: "H" for the gateway, "C" for the service.
 */
#include "data/modules.h"
#include "messaging/sms_request.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/sql_builder.h"
#include "messaging/support/fake_service.h"
#include "messaging/support/sms_parameters.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using nlohmann::json;
using test::AppFixture;
using test::FakeService;
using test::LocalServer;
using test::ReceivedRequest;

// The gateway's answer when a message is accepted.
constexpr const char* kAccepted = R"({"status":"1","message":"Sent","details":""})";

// An embedded main database with the SMS tables, a gateway and a service stand-in, and the SMS
// parameters pointing at them.
class SmsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    f.connectCommon();
    f.connectMain();
    Session& s = f.session();
    // The debtor branch that contacts are filtered on; a contact in another branch is skipped in
    // the PIN test.
    s.gDebBranch = "D01";
    main("CREATE TABLE SysTxanSMS ([CO] nvarchar(10), [Branch] nvarchar(10), [TxTp] nvarchar(10), "
         "[MsgType] nvarchar(1), [TxtHeader] nvarchar(max), [TxtTrailer] nvarchar(max), [SeqNo] int)");
    main("CREATE TABLE SysUserSMS ([CO] nvarchar(10), [Branch] nvarchar(10), [TxTp] nvarchar(10), "
         "[MsgType] nvarchar(1), [UserCode] nvarchar(20))");
    main("CREATE TABLE SysUser ([UserCode] nvarchar(20), [UserName] nvarchar(50), [CellNo] nvarchar(20))");
    main("CREATE TABLE DEBContacts ([CO] nvarchar(10), [Branch] nvarchar(10), [Account] nvarchar(20), "
         "[Title] nvarchar(10), [Name] nvarchar(50), [Surname] nvarchar(50), [CellPhone] nvarchar(20), "
         "[Status] nvarchar(1), [SMSTxans] nvarchar(1), [SMSOTP] nvarchar(1), [PrtySeq] int)");
    main("CREATE TABLE POSVIPMembers ([VIPCardNo] nvarchar(20), [Name] nvarchar(50), [CellNo] nvarchar(20))");
    main("CREATE TABLE SysTxanOTP ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), [Branch] nvarchar(10), "
         "[TxTp] nvarchar(10), [TxTpKey] nvarchar(30), [Status] nvarchar(1), [OTP] nvarchar(10), "
         "[CellNo] nvarchar(20), [ReqDate] nvarchar(10), [ReqTime] nvarchar(8), [ReqUser] nvarchar(20), "
         "[ReqMacID] nvarchar(20), [UpdDate] nvarchar(10), [UpdTime] nvarchar(8), [DocNo] nvarchar(20), "
         "[SMSMessage] nvarchar(max))");
    // Every message sent to the gateway gets this status "1" reply unless a test replaces it.
    gateway.reply(200, kAccepted);
    param(99, "QUORVEL");
    param(103, "gateway.example");
    // The gateway address ends in "?"; requests arrive at "/sms/api" with their values in the
    // query.
    param(104, gateway.url("/sms/api?"));
    param(105, "gwuser");
    param(106, "gw pass&#1");
    param(238, "H");
    param(239, service.server.url("/rest"));
    param(240, test::kUser);
    param(241, test::kPassword);
    // Init comes after the parameters are written.
    syssms_Init(s, request);
    // Set after Init, so the tests can see whether Init keeps it.
    request.comms.transport.serviceLog = &serviceLog;
  }

  void main(const std::string& sql) { f.exec(f.ctx().gData, sql); }
  void param(int number, const std::string& value) { test::setSysParam(f.session(), number, value); }
  void templ(const std::string& type, const std::string& msgType, const std::string& header, const std::string& trailer,
             int seq = 1) {
    // Templates belong to company '01', branch '001'. Header and trailer are expanded, then joined
    // with one blank between them.
    main("INSERT INTO SysTxanSMS VALUES ('01', '001', " + QuotedStr(type) + ", " + QuotedStr(msgType) + ", " +
         QuotedStr(header) + ", " + QuotedStr(trailer) + ", " + std::to_string(seq) + ")");
  }
  void user(const std::string& code, const std::string& cell, const std::string& type, const std::string& msgType) {
    main("INSERT INTO SysUser VALUES (" + QuotedStr(code) + ", 'Name', " + QuotedStr(cell) + ")");
    main("INSERT INTO SysUserSMS VALUES ('01', '001', " + QuotedStr(type) + ", " + QuotedStr(msgType) + ", " +
         QuotedStr(code) + ")");
  }
  // sms and otp are the Y/N flags for ordinary messages and PINs; seq is the priority the contacts
  // are sent in.
  void contact(const std::string& account, const std::string& cell, const std::string& sms, const std::string& otp,
               int seq, const std::string& branch = "D01") {
    main("INSERT INTO DEBContacts VALUES ('01', " + QuotedStr(branch) + ", " + QuotedStr(account) +
         ", 'Mr', 'N', 'S', " + QuotedStr(cell) + ", 'A', " + QuotedStr(sms) + ", " + QuotedStr(otp) + ", " +
         std::to_string(seq) + ")");
  }

  // The numbers and texts the gateway received, in order.
  std::vector<std::pair<std::string, std::string>> gatewayMessages() const {
    std::vector<std::pair<std::string, std::string>> out;
    // Only the "to" and "text" query values are kept, in the order the gateway received them.
    for (const auto& r : gateway.requests()) out.emplace_back(r.param("to"), r.param("text"));
    return out;
  }
  // Every column except RecID, as text, in insertion order.
  std::vector<std::vector<std::string>> pinRows() {
    std::vector<std::vector<std::string>> rows;
    auto rs = f.ctx().gData.query(
        "SELECT [CO], [Branch], [TxTp], [TxTpKey], [Status], [OTP], [CellNo], [ReqDate], [ReqTime], [ReqUser], "
        "[ReqMacID], [UpdDate], [UpdTime], [DocNo], [SMSMessage] FROM SysTxanOTP ORDER BY [RecID]");
    while (rs->next()) {
      std::vector<std::string> row;
      for (int c = 0; c < rs->columnCount(); ++c) row.push_back(rs->text(c));
      rows.push_back(row);
    }
    return rows;
  }
  // Both kinds of error dialog are gathered, so a test can see that none appeared.
  std::vector<RecordingDialogPort::Call> errorWindows() {
    std::vector<RecordingDialogPort::Call> out;
    for (const auto& c : f.dialogs().calls)
      if (c.kind == "errorWindow" || c.kind == "errorBox") out.push_back(c);
    return out;
  }

  AppFixture f;
  LocalServer gateway;
  FakeService service;
  SmsRequest request;
  std::vector<std::string> serviceLog;
};

TEST_F(SmsFixture, PlaceHoldersAreExpandedInOrderThenAmpersandAndCapitalH) {
  request.syssms_Account = "ACC1";
  request.syssms_AccName = "Bo";
  request.syssms_Amount = 1234.5;
  request.syssms_TranDate = "2025/12/01";
  request.syssms_User = "USR01";
  request.syssms_RefNo = "  R9 ";
  request.syssms_DocNo = " D7";
  request.syssms_Details = "det ";
  request.syssms_Balance = -12.345;
  request.syssms_OTP = 4821;
  struct Case {
    std::string text;
    std::string expanded;
  };
  // Each value is trimmed and set between two blanks, so "  R9 " becomes " R9 ". Then "&" becomes
  // "n" and every capital H becomes "h". For example, "Hi @AccName# & welcome" becomes "Hi  Bo  &
  // welcome" and then "hi  Bo  n welcome".
  const std::vector<Case> cases = {
      {"Hi @AccName# & welcome", "hi  Bo  n welcome"},  // every capital H is written small
      {"HAPPY", "hAPPY"},
      {"Dear @AccName#,", "Dear  Bo ,"},
      {"no place-holder", "no place-holder"},
      {"@Account#|@AccName#|@Amount#|@TranDate#|@CurrDate#|@CurrDateTime#|@User#|@RefNo#|@DocNo#|@Details#|@Balance#|@OTP#",
       " ACC1 | Bo | 1234.50 | 2025/12/01 | 2025/12/10 | 2025/12/10 14:05:09 | USR01 | R9 | D7 | det | -12.35 | 4821 "},
      {"@AccName#@AccName#", " Bo  Bo "},
  };
  for (const auto& c : cases) EXPECT_EQ(syssms_Make_Message(f.ctx(), request, c.text), c.expanded) << c.text;

  // A value is not searched again for the place-holder it replaced.
  request.syssms_AccName = "@AccName#";
  // The inserted value is not searched again, so it stays as literal text.
  EXPECT_EQ(syssms_Make_Message(f.ctx(), request, "@AccName#"), " @AccName# ");
}

TEST_F(SmsFixture, AmountsHaveTwoDecimalsAfterEightSignificantDigits) {
  struct Case {
    double amount;
    std::string text;
  };
  // Amounts are rounded to two decimals: 99.995 gives 100.00 and -0.001 gives 0.00 with no sign.
  // Only eight significant digits are kept, so 1234567.891 gives 1234567.90 and 12345678.4 gives
  // 12345678.00.
  const std::vector<Case> cases = {{0, "0.00"},         {5, "5.00"},           {0.005, "0.01"},
                                   {12.345, "12.35"},   {-12.345, "-12.35"},   {99.995, "100.00"},
                                   {1234567.891, "1234567.90"}, {12345678.4, "12345678.00"}, {-0.001, "0.00"}};
  for (const auto& c : cases) {
    request.syssms_Amount = c.amount;
    EXPECT_EQ(syssms_Make_Message(f.ctx(), request, "@Amount#"), " " + c.text + " ") << c.amount;
  }
}

TEST_F(SmsFixture, GatewayRouteDeliversEveryUserMessageWithEncodedQuery) {
  templ("POSEMP", "U", "Happy Birthday @AccName#", "From @User# & team");
  user("U1", "0821234567", "POSEMP", "U");
  user("U2", "(083)555.1234", "POSEMP", "U");
  // Users with no cell number, or subscribed to another message type, are not selected.
  user("U3", "", "POSEMP", "U");               // no cell number: not selected
  user("U4", "0841112222", "POSEMP", "O");     // other message type
  request.syssms_TxTp = "POSEMP";
  request.syssms_AccName = "Ann";

  ASSERT_TRUE(syssms_SendSMS(f.ctx(), request)) << request.syssms_ReturnMsg;

  // The header becomes "Happy Birthday  Ann " and the trailer "From  USR01  & team". They are
  // joined with a single blank before "From", then "&" and the capital H are rewritten.
  const std::string message = "happy Birthday  Ann From  USR01  n team";
  auto got = gatewayMessages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::make_pair(std::string("0821234567"), message));
  EXPECT_EQ(got[1], std::make_pair(std::string("(083)555.1234"), message));
  const ReceivedRequest r = gateway.requests()[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/sms/api");
  EXPECT_EQ(r.param("action"), "message_send");
  EXPECT_EQ(r.param("username"), "gwuser");
  EXPECT_EQ(r.param("password"), "gw pass&#1");
  EXPECT_EQ(r.param("from"), "QUORVEL");
  EXPECT_EQ(r.rawQuery.find(' '), std::string::npos) << r.rawQuery;
  // The blank, "&" and "#" of the gateway password are percent-encoded in the query.
  EXPECT_NE(r.rawQuery.find("password=gw%20pass%26%231&"), std::string::npos) << r.rawQuery;
  // The gateway route neither calls the service nor writes PIN rows.
  EXPECT_TRUE(service.server.requests().empty());
  EXPECT_TRUE(pinRows().empty());
}

TEST_F(SmsFixture, ServiceRouteReadsNoGatewayAndSendsWithMessageId) {
  // "C" sends through the service instead of the gateway.
  param(238, "C");
  templ("POSEMP", "U", "Hello @AccName#", "");
  user("U1", "082-123-4567", "POSEMP", "U");
  request.syssms_TxTp = "POSEMP";
  request.syssms_AccName = "Bo";

  ASSERT_TRUE(syssms_SendSMS(f.ctx(), request));

  EXPECT_TRUE(gateway.requests().empty());
  auto sends = service.to("/rest/v3/bulkmessages");
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(json::parse(sends[0].body),
            json::parse(R"({"messages":[{"destination":"082-123-4567","content":"hello  Bo ","messageId":"single-id-20251210140509123"}]})"));
  // After a successful send the return message is empty.
  EXPECT_EQ(request.comms.sysc_ReturnMsg, "");
  std::string log;
  for (auto& l : serviceLog) log += l + "\n";
  EXPECT_NE(log.find("v3/bulkmessages"), std::string::npos);
  EXPECT_EQ(log.find(test::kPassword), std::string::npos) << log;
  EXPECT_EQ(log.find(test::kKey), std::string::npos) << log;
}

// A PIN request (MsgType "O") uses the "O" user templates and the "N" contact templates, and skips
// the "U" template. Contacts qualify by their PIN flag alone, even with the SMS flag "N", and are
// taken in priority order: seq 1 before seq 2. Each message sent writes a SysTxanOTP row.
TEST_F(SmsFixture, PinRequestRecordsOneRowPerUserAndCustomerPinContact) {
  templ("DEBPIN", "O", "Your PIN @OTP#", "", 1);
  templ("DEBPIN", "N", "PIN for @Account#: @OTP#", "", 2);
  templ("DEBPIN", "U", "not for a PIN request", "", 3);
  user("U1", "0821234567", "DEBPIN", "O");
  contact("ACC1", "0831112222", "N", "Y", 2);
  contact("ACC1", "0831113333", "Y", "Y", 1);
  contact("ACC1", "0831114444", "Y", "N", 3);   // takes no PINs
  contact("ACC1", "0831115555", "Y", "Y", 4, "001");  // not the debtor branch
  request.syssms_TxTp = "DEBPIN";
  request.syssms_TxTpKey = "INV-77";
  request.syssms_MsgType = "O";
  request.syssms_Account = "ACC1";
  request.syssms_OTP = 90210;

  ASSERT_TRUE(syssms_SendSMS(f.ctx(), request));

  auto got = gatewayMessages();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], std::make_pair(std::string("0821234567"), std::string("Your PIN  90210 ")));
  EXPECT_EQ(got[1], std::make_pair(std::string("0831113333"), std::string("PIN for  ACC1 :  90210 ")));
  EXPECT_EQ(got[2], std::make_pair(std::string("0831112222"), std::string("PIN for  ACC1 :  90210 ")));
  auto rows = pinRows();
  ASSERT_EQ(rows.size(), 3u);
  // Status "0", the request time, user USR01 and machine WS07 are written; the update and document
  // fields stay empty.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"01", "001", "DEBPIN", "INV-77", "0", "90210", "0821234567",
                                               "2025/12/10", "14:05:09", "USR01", "WS07", "", "", "",
                                               "Your PIN  90210 "}));
  EXPECT_EQ(rows[1][6], "0831113333");
  EXPECT_EQ(rows[2][6], "0831112222");
}

// A customer message goes to that account's contacts whose SMS flag is "Y" and whose cell number
// is not blank, in priority order; other accounts are skipped and no PIN row is written.
TEST_F(SmsFixture, CustomerMessageGoesToContactsWithCellNumbersInPriorityOrder) {
  templ("DEBINV", "C", "Invoice @DocNo# for @Amount#", "Thanks");
  contact("ACC1", "0832222222", "Y", "N", 2);
  contact("ACC1", "0831111111", "Y", "N", 1);
  contact("ACC1", "  ", "Y", "N", 3);        // no cell number
  contact("ACC1", "0833333333", "N", "N", 4);  // takes no messages
  contact("ACC2", "0834444444", "Y", "N", 1);
  request.syssms_TxTp = "DEBINV";
  request.syssms_Account = "ACC1";
  request.syssms_DocNo = "IN001";
  request.syssms_Amount = 99.5;

  ASSERT_TRUE(syssms_SendSMS(f.ctx(), request));

  const std::string message = "Invoice  IN001  for  99.50 Thanks";
  auto got = gatewayMessages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], std::make_pair(std::string("0831111111"), message));
  EXPECT_EQ(got[1], std::make_pair(std::string("0832222222"), message));
  EXPECT_TRUE(pinRows().empty());
}

TEST_F(SmsFixture, LoyaltyTypesGoToTheFirstMemberWithAPinRow) {
  main("INSERT INTO POSVIPMembers VALUES ('CARD9', 'Vee', '0845550000')");
  // The second member's cell number equals the first member's card number, so both rows match
  // CARD9; only the first one is used.
  main("INSERT INTO POSVIPMembers VALUES ('CARD8', 'Second', 'CARD9')");
  templ("VIPPTS", "C", "Points @Balance#", "");
  request.syssms_TxTp = "VIPPTS";
  request.syssms_Account = "CARD9";
  request.syssms_Balance = 250;

  ASSERT_TRUE(syssms_SendSMS(f.ctx(), request));

  auto got = gatewayMessages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, "0845550000");
  auto rows = pinRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][6], "0845550000");
  // Even for a non-PIN message type, the loyalty route records a PIN row holding the message; 250
  // shows as " 250.00 ".
  EXPECT_EQ(rows[0][14], "Points  250.00 ");
}

TEST_F(SmsFixture, TemplateRowsDecideWhatIsSent) {
  // Template rows are sent in SeqNo order. A row with a blank header and trailer, or with an
  // unknown recipient kind, sends nothing.
  templ("T1", "U", "  ", "  ", 1);            // blank header and trailer: nothing
  templ("T1", "U", "First", "Tail", 2);
  templ("T1", "U", "Second", "", 3);            // no trailer: ends in the blank
  templ("T1", "X", "Unknown type", "", 4);       // no recipient kind
  user("U1", "0821234567", "T1", "U");
  request.syssms_TxTp = "T1";

  ASSERT_TRUE(syssms_SendSMS(f.ctx(), request));

  auto got = gatewayMessages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].second, "First Tail");
  // With no trailer, the joining blank is kept at the end.
  EXPECT_EQ(got[1].second, "Second ");
}

TEST_F(SmsFixture, RequestWithoutTypeOrTemplateFails) {
  request.syssms_TxTp = "  ";
  EXPECT_FALSE(syssms_SendSMS(f.ctx(), request));
  // A blank type is refused before any read.
  EXPECT_EQ(request.syssms_ReturnMsg, "No Transaction Type");

  templ("POSEMP", "O", "PIN only", "");
  request.syssms_TxTp = "POSEMP";  // asks for the other templates: none
  EXPECT_FALSE(syssms_SendSMS(f.ctx(), request));
  // With no template of the kinds asked for, the call fails silently, with no message, send or
  // dialog.
  EXPECT_EQ(request.syssms_ReturnMsg, "");
  EXPECT_TRUE(gateway.requests().empty());
  EXPECT_TRUE(errorWindows().empty());
}

TEST_F(SmsFixture, FailedReadsAreShownAndEndTheRequest) {
  struct Case {
    std::string type, msgType, drop, table, routine;
  };
  const std::vector<Case> cases = {
      {"T1", "U", "SysTxanSMS", "SysTxanSMS", "syssms_GetTxTp"},
      {"T1", "U", "SysUserSMS", "SysUserSMS", "syssms_GetUsers"},
      {"T1", "C", "DEBContacts", "DEBContacts", "sysc_SendSMS_By_TxTp"},
      {"T1", "N", "DEBContacts", "DEBContacts", "sysc_SendSMS_By_TxTp"},
      {"VIP1", "C", "POSVIPMembers", "POSVIPMembers", "syssms_Process_VIPMember_SMS"},
      {"VIP1", "N", "POSVIPMembers", "POSVIPMembers", "syssms_Process_VIPMember_OTP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine + " " + c.msgType);
    // Each case gets a fresh fixture holding only SysTxanSMS. The reads of the other tables fail
    // because those tables were never created, and the first case drops SysTxanSMS itself.
    AppFixture g;
    g.connectCommon();
    g.connectMain();
    g.exec(g.ctx().gData, "CREATE TABLE SysTxanSMS ([CO] nvarchar(10), [Branch] nvarchar(10), [TxTp] nvarchar(10), "
                          "[MsgType] nvarchar(1), [TxtHeader] nvarchar(max), [TxtTrailer] nvarchar(max))");
    g.exec(g.ctx().gData, "INSERT INTO SysTxanSMS VALUES ('01', '001', " + QuotedStr(c.type) + ", " +
                              QuotedStr(c.msgType) + ", 'Hello', '')");
    if (c.drop == "SysTxanSMS") g.exec(g.ctx().gData, "DROP TABLE SysTxanSMS");
    SmsRequest r;
    syssms_Init(g.session(), r);
    r.syssms_TxTp = c.type;
    EXPECT_FALSE(syssms_SendSMS(g.ctx(), r));
    ASSERT_EQ(g.dialogs().calls.size(), 1u);
    const auto& call = g.dialogs().calls[0];
    EXPECT_EQ(call.kind, "errorWindow");
    // Each failed read shows one error window with number 999999 and the routine that failed, then
    // ends the request.
    EXPECT_EQ(call.error.errorNumber, "999999");
    EXPECT_EQ(call.error.routine, c.routine);
    EXPECT_NE(call.error.message.find("SQL Error on Table: " + c.table + " :-\r"), std::string::npos)
        << call.error.message;
  }
}

TEST_F(SmsFixture, FailedPinInsertIsReportedAndTheMessageStillGoes) {
  // Without the PIN table, the PIN insert fails.
  main("DROP TABLE SysTxanOTP");
  main("INSERT INTO POSVIPMembers VALUES ('CARD9', 'Vee', '0845550000')");
  templ("VIPOTP", "N", "PIN @OTP#", "");
  request.syssms_TxTp = "VIPOTP";
  request.syssms_MsgType = "O";
  // The account is given as the member's cell number, and the member is still found.
  request.syssms_Account = "0845550000";
  request.syssms_OTP = 7;

  EXPECT_TRUE(syssms_SendSMS(f.ctx(), request));

  auto errors = errorWindows();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind, "errorBox");
  // The failed insert shows an error box, but the message is still sent and the call succeeds.
  EXPECT_EQ(errors[0].text.rfind("SQL Error\r", 0), 0u) << errors[0].text;
  auto got = gatewayMessages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].second, "PIN  7 ");
}

TEST_F(SmsFixture, UndeliveredMessagesDoNotStopTheRequest) {
  templ("T1", "U", "Hi", "");
  // A number with blanks fails the phone check, so only U2 reaches the gateway.
  user("U1", "082 123 4567", "T1", "U");  // rejected before sending
  user("U2", "0821234567", "T1", "U");
  gateway.reply(200, R"({"status":0})");
  request.syssms_TxTp = "T1";

  EXPECT_TRUE(syssms_SendSMS(f.ctx(), request));
  EXPECT_EQ(gateway.requests().size(), 1u);
  // The gateway's status 0 is kept as the return text, while the request as a whole still
  // succeeds.
  EXPECT_EQ(request.comms.sysc_ReturnMsg, "SMS Not Sent\r\rResponse Status = 0\rMessage = \rDetail = ");
}

TEST_F(SmsFixture, InitResetsTheRequestButKeepsMessageAndTransport) {
  request.syssms_TxTp = "X";
  request.syssms_Amount = 3;
  request.syssms_OTP = 5;
  request.syssms_Message = "kept";
  request.syssms_ReturnMsg = "old";
  request.comms.transport.caFile = "/ca.pem";
  syssms_Init(f.session(), request);
  EXPECT_EQ(request.syssms_TxTp, "");
  EXPECT_EQ(request.syssms_Amount, 0);
  EXPECT_EQ(request.syssms_OTP, 0);
  EXPECT_EQ(request.syssms_ReturnMsg, "");
  // After Init the user is the session's user code, USR01.
  EXPECT_EQ(request.syssms_User, "USR01");
  EXPECT_EQ(request.syssms_Message, "kept");
  EXPECT_EQ(request.comms.transport.caFile, "/ca.pem");
  // Init resets the request fields but keeps the message text and the whole transport, including
  // the log set in SetUp.
  EXPECT_EQ(request.comms.transport.serviceLog, &serviceLog);
}

}  // namespace
}  // namespace qrv
