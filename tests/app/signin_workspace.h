// A workspace a user can sign in to: the common database with one database entry ("Test Company",
// company "01", branch "001") and the main database with the suite's tables, the company, branch,
// an open period around the server's date (2025/12/10) and a user group "STAFF" whose passwords do
// not expire. Users and fingerprint templates are added by each test. The main connection is left
// closed: the sign-in opens it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/sql_builder.h"
#include "schema/upgrade.h"
#include "support/app_fixture.h"

namespace qrv::test {

inline constexpr const char* kEntry = "Test Company";

// Empty common and main databases with the catalogue's tables and columns (no indexes: the upgrade
// run's other steps add nothing these tests read). Making them takes seconds, so they are made once
// per build of the test program, kept in the build folder and copied for every workspace; every
// test of the program runs in a process of its own.
inline std::filesystem::path catalogueDatabases() {
  namespace fs = std::filesystem;
  static const fs::path folder = [] {
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    const std::string prefix = exe.filename().string() + "-";
    const fs::path cache = fs::path(QRV_TEST_CACHE_DIR) /
                           (prefix + std::to_string(fs::last_write_time(exe).time_since_epoch().count()));
    if (fs::exists(cache / "main.db")) return cache;
    const fs::path building = cache.string() + ".part" + std::to_string(::getpid());
    fs::create_directories(building);
    AppFixture f;
    f.session().gLocDBName = (building / "common.db").string();
    f.connectTill();
    schema::SchemaEngine common(f.ctx());
    schema::upgradeDatabase(common, schema::DatabaseKind::Common);
    f.ctx().tData.CloseDB_TIL();
    f.session().gLocDBName = (building / "main.db").string();
    f.connectTill();
    schema::SchemaEngine main(f.ctx());
    for (const schema::Catalogue* c : {&schema::suiteCatalogue(), &schema::programCatalogue()}) {
      schema::createMissingTables(main, *c);
      schema::applyColumnSteps(main, *c);
    }
    f.ctx().tData.CloseDB_TIL();
    // Another process may have finished first: its copy is as good.
    std::error_code ec;
    fs::rename(building, cache, ec);
    if (ec) fs::remove_all(building, ec);
    // Copies of earlier builds of this program are of no more use.
    for (const auto& entry : fs::directory_iterator(QRV_TEST_CACHE_DIR, ec))
      if (entry.path() != cache && entry.path().filename().string().rfind(prefix, 0) == 0 &&
          entry.path().filename().string().find(".part") == std::string::npos)
        fs::remove_all(entry.path(), ec);
    return cache;
  }();
  return folder;
}

class SignInWorkspace : public AppFixture {
 public:
  SignInWorkspace() {
    for (const char* file : {"common.db", "main.db"})
      std::filesystem::copy_file(catalogueDatabases() / file, dir().path() / file);
    connectCommon();
    common("INSERT INTO vcSettings ([Suite], [DisplaySeq], [DisplayName], [SvrCatCode], [DBConnector], [DBHost], "
           "[DBDBase], [DBUser], [DBPswd], [DBOnAzure], [DefCO], [DefBranch], [DefHQBranch]) VALUES (" +
           QuotedStrArray({"QUORVEL", "1", kEntry, "", "SQLite", "", "main.db", "", "", "N", "01", "001", "001"}) + ")");
    common("INSERT INTO vcSettings ([Suite], [DisplaySeq], [DisplayName], [SvrCatCode], [DBConnector], [DBDBase], "
           "[DefCO], [DefBranch]) VALUES (" +
           QuotedStrArray({"QUORVEL", "2", "Second Company", "", "SQLite", "second.db", "01", "001"}) + ")");
    connectMain();
    main("INSERT INTO SYSCompany ([CO], [COName]) VALUES ('01', 'Test Company Ltd')");
    main("INSERT INTO SYSBranch ([CO], [Branch], [BRName]) VALUES ('01', '001', 'Head Office')");
    main("INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APActive], [APOpen]) VALUES "
         "('01', '12', '2025/12/01', '2025/12/31', 'Y', 'Y')");
    main("INSERT INTO SYSUserGroup ([CO], [UserGroup], [GroupDesc], [PswdExp], [PswdExpDays]) VALUES "
         "('01', 'STAFF', 'Staff', 'N', '0')");
    ctx().gData.Disconnect_QRV();
    session().gUserCode.clear();
    session().gCO.clear();
    session().gBranch.clear();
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
    ctx().gData.connection().execute(
        sql, {{"FPData", data ? sql::Value(*data) : sql::Value(std::monostate())}});
    if (!wasOpen) ctx().gData.Disconnect_QRV();
  }
  std::string mainScalar(const std::string& sql) {
    const bool wasOpen = ctx().gData.connected();
    if (!wasOpen) connectMain();
    std::string v = scalar(ctx().gData, sql);
    if (!wasOpen) ctx().gData.Disconnect_QRV();
    return v;
  }

  void common(const std::string& sql) { exec(ctx().cData, sql); }
  void main(const std::string& sql) { exec(ctx().gData, sql); }

};

}  // namespace qrv::test
