// Sign-in: turns a user code, a password and a chosen database entry into a signed-in session.
// The steps keep the suite's names (module SysLogIn); the branch change calls some of them again on
// a signed-in session.
#pragma once

#include <functional>
#include <string>

#include "app/birthday_greetings.h"
#include "data/modules.h"
#include "session/context.h"

namespace qrv {

class SysLogIn {
 public:
  explicit SysLogIn(AppContext& ctx) : ctx_(ctx) {}

  // The whole sign-in. `xCO` and `xBranch` replace the entry's default company and branch when both
  // are non-blank. False leaves the reason in gErrorMsg (empty when a message box already said it)
  // and gLoginResult "1". Read failures are shown and rethrown (sql::SqlError); a connection that
  // cannot be opened throws ConnectError.
  bool sli_LogIn(const std::string& xUserCode, const std::string& xUserPswd, int xDBaseRecID,
                 const std::string& xCO, const std::string& xBranch);

  // Looks the database entry up by display name; false when there is none (no message).
  bool sli_VerifyDatabase(const std::string& xDBDisplayName);
  // Reads entry sli_DBaseRecID and connects the main database.
  bool sli_DBConnect();

  bool sli_VerifyUser();
  bool sli_VerifyUserCompany();
  bool sli_QUORVEL_LogIn();
  bool sli_LoadCompany();
  bool sli_LoadBranch();
  bool sli_GetPeriod();
  bool sli_Open_AccountingPeriod(int xAP);
  bool sli_SharedBranches();
  void sli_LoadQuorvelSettings();
  void sli_Load_Quorvel_Progs();
  void sli_LoadDefaultBank();
  bool sli_LoadCCYDetails();
  // Sends today's birthday greetings of the branch, off the user's thread when postToUserThread is
  // set (see BirthdayGreetings). False when nobody is due.
  bool sli_Process_Employee_Birthday_SMS();
  BirthdayGreetings& birthdayGreetings() { return greetings_; }

  // Told what the sign-in waits for next (a connection, messages going out), so that a window can
  // say so while it waits.
  std::function<void(const std::string& what)> onStep;
  // Lets work finished on another thread continue on the user's thread (the windowing layer sets it).
  BirthdayGreetings::PostToUserThread postToUserThread;

  // Module values, kept between calls.
  std::string sli_UserCode, sli_UserPswd;
  int sli_DBaseRecID = 0;
  std::string sli_UDefCO, sli_UDefBranch;
  std::string sli_DBDefCO, sli_DBDefBranch, sli_DBDefHQBranch;
  std::string sli_DBDisplayName;

 private:
  bool fail();
  AppContext& ctx_;
  BirthdayGreetings greetings_{ctx_};
};

}  // namespace qrv
