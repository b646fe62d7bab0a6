// A signed-in workspace for the over-ride and password change tests: company "01", branch "001",
// user "USR01", the common and main databases connected, and the tables those checks read and
// write (SysUser, SYSGrpAccess, SYSUserAccess, SYSAudit) with nothing in them.
#pragma once

#include <string>

#include "data/sql_builder.h"
#include "support/app_fixture.h"

namespace qrv::test {

// Each instance opens its own connections and creates the four tables fresh, so tests share no
// rows.
class SecurityWorkspace : public AppFixture {
 public:
  SecurityWorkspace() {
    connectCommon();  // today's date comes from the server
    connectMain();
    // RecID is an identity starting at 1, so the first addUser row gets RecID 1.
    main("CREATE TABLE SysUser ([RecID] int IDENTITY(1, 1) NOT NULL, [UserCode] nvarchar(10), "
         "[UserPswd] nvarchar(50), [UserName] nvarchar(50), [Supervisor] nvarchar(1), [UserGroup] nvarchar(10), "
         "[PswdDate] nvarchar(10))");
    main("CREATE TABLE SYSGrpAccess ([CO] nvarchar(10), [UserGroup] nvarchar(20), [ModCode] nvarchar(10), "
         "[AccessNo] int, [AccessName] nvarchar(100), [Options] nvarchar(1))");
    main("CREATE TABLE SYSUserAccess ([CO] nvarchar(10), [Branch] nvarchar(10), [UserCode] nvarchar(20), "
         "[ModCode] nvarchar(10), [AccessNo] int, [AccessName] nvarchar(100), [Options] nvarchar(1))");
    main("CREATE TABLE SYSAudit ([CO] nvarchar(10), [Branch] nvarchar(10), [ModCode] nvarchar(10), "
         "[FormCode] nvarchar(20), [Account] nvarchar(20), [StockCode] nvarchar(25), [LinkCode] nvarchar(25), "
         "[Description1] nvarchar(50), [FieldName] nvarchar(50), [FieldDesc] nvarchar(200), "
         "[OldText] nvarchar(200), [NewText] nvarchar(200), [OldValue] float, [NewValue] float, "
         "[DTODate] nvarchar(10), [DTOTime] nvarchar(8), [DTOUser] nvarchar(20), [DTOMacID] nvarchar(20))");
  }

  // main runs statements against the main connection, ctx().gData. mainScalar returns a single
  // value read from it.
  void main(const std::string& sql) { exec(ctx().gData, sql); }
  std::string mainScalar(const std::string& sql) { return scalar(ctx().gData, sql); }

  // The name defaults to the code plus " Name" when left empty. PswdDate is a fixed value, so
  // tests can see whether a store changed it. Every value goes through QuotedStrArray.
  void addUser(const std::string& code, const std::string& password, const std::string& supervisor = "N",
               const std::string& group = "STAFF", const std::string& name = "") {
    main("INSERT INTO SysUser ([UserCode], [UserPswd], [UserName], [Supervisor], [UserGroup], [PswdDate]) VALUES (" +
         QuotedStrArray({code, password, name.empty() ? code + " Name" : name, supervisor, group, "2020/01/01"}) + ")");
  }
  // Inserts in column order with a blank AccessName; value lands in Options.
  void groupRight(const std::string& group, const std::string& mod, int no, const std::string& value,
                  const std::string& co = "01") {
    main("INSERT INTO SYSGrpAccess VALUES (" + QuotedStrArray({co, group, mod}) + ", " + std::to_string(no) + ", '', " +
         QuotedStr(value) + ")");
  }
  // The default branch and company are the ones the workspace signs in with, so the row matches
  // the session.
  void userRight(const std::string& user, const std::string& mod, int no, const std::string& value,
                 const std::string& branch = "001", const std::string& co = "01") {
    main("INSERT INTO SYSUserAccess VALUES (" + QuotedStrArray({co, branch, user, mod}) + ", " + std::to_string(no) +
         ", '', " + QuotedStr(value) + ")");
  }
  // The column name is placed in brackets as given, while the code is quoted by QuotedStr.
  std::string userColumn(const std::string& code, const std::string& column) {
    return mainScalar("SELECT [" + column + "] FROM SysUser WHERE [UserCode] = " + QuotedStr(code));
  }
};

}  // namespace qrv::test
