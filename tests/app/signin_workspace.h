// The suite site of the sign-in tests (entry "Demo Site", company "01", branch "001", periods around
// 2025/12/10) with a second database entry "Second Company" and a user group "STAFF" whose
// passwords do not expire, for users and fingerprint templates that each test adds. The main
// connection is left closed: the sign-in opens it.
#pragma once

#include <string>

#include "data/sql_builder.h"
#include "support/suite_site.h"

namespace qrv::test {

inline constexpr const char* kEntry = "Demo Site";

class SignInWorkspace : public SuiteSite {
 public:
  SignInWorkspace() {
    common("INSERT INTO vcSettings ([Suite], [DisplaySeq], [DisplayName], [SvrCatCode], [DBConnector], [DBDBase], "
           "[DefCO], [DefBranch]) VALUES (" +
           QuotedStrArray({"QUORVEL", "2", "Second Company", "", "SQLite", "second.db", "01", "001"}) + ")");
    onMain("INSERT INTO SYSUserGroup ([CO], [UserGroup], [GroupDesc], [PswdExp], [PswdExpDays]) VALUES "
           "('01', 'STAFF', 'Staff', 'N', '0')");
  }

  // A user of company 01, branch 001. `bioId` links the ZKTeco templates.
  void addUser(const std::string& code, const std::string& password, const std::string& status = "A",
               int bioId = 0, const std::string& group = "STAFF") {
    onMain("INSERT INTO SYSUser ([UserCode], [UserPswd], [UserName], [Status], [DefCO], [DefBranch], [PswdDate], "
           "[UserGroup], [Supervisor], [SuperCardNo], [BioID]) VALUES (" +
           QuotedStrArray({code, password, code + " Name", status, "01", "001", "2025/12/01", group, "N", "C-" + code,
                           std::to_string(bioId)}) +
           ")");
    onMain("INSERT INTO SYSUserComp ([UserCode], [CO], [Branch], [ModCode]) VALUES (" +
           QuotedStrArray({code, "01", "001", "TSH"}) + ")");
  }

  // A DigitalPersona template row with these bytes; nullptr stores NULL.
  void addPersonaTemplate(const std::string& userCode, const std::string* bytes) {
    onMain("INSERT INTO SYSUserBiometrics ([UserCode], [FPDescription], [FPMask], [FPData]) VALUES (" +
               QuotedStr(userCode) + ", 'Right index', '2', :FPData)",
           bytes);
  }
  // A ZKTeco template row.
  void addZktTemplate(int bioId, const std::string* bytes) {
    onMain("INSERT INTO SYSBiometricDetl ([BioID], [FPMask], [FPDescription], [FPData]) VALUES (" +
               QuotedStr(std::to_string(bioId)) + ", '2', 'Right index', :FPData)",
           bytes);
  }

  // Runs a statement on the main database, opening it for the statement when the test left it
  // closed. `data` binds :FPData (nullptr: NULL), as the enrolling programs store template bytes.
  void onMain(const std::string& sql, const std::string* data = nullptr) {
    const bool wasOpen = ctx().gData.connected();
    if (!wasOpen) connectMain();
    ctx().gData.connection().execute(sql, {{"FPData", data ? sql::Value(*data) : sql::Value(std::monostate())}});
    if (!wasOpen) ctx().gData.Disconnect_QRV();
  }

  void common(const std::string& sql) { exec(ctx().cData, sql); }
  void main(const std::string& sql) { exec(ctx().gData, sql); }
};

}  // namespace qrv::test
