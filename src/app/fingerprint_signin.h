// Fingerprint sign-in: which reader a workstation uses, finding the user whose stored template
// matches a captured finger (module SysBiometrics for DigitalPersona readers, the template match of
// the ZKTeco window), and the sign-in that follows a capture. The windows TfrmCMN999C and
// TfrmCMN999D only lay this out. Templates are read here and never written: other programs of the
// suite enrol them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "session/context.h"
#include "platform/fingerprint/reader.h"
#include "platform/fingerprint/reader_factory.h"

namespace qrv {

class SysLogIn;

// The reader backend of this workstation: machine configuration section HelpDevice, keys Reader
// ("libfprint" or "simulated") and SampleFile (the simulated reader's sample file; a relative path
// is taken from the program folder).
fingerprint::ReaderSettings sbReaderSettings(const AppContext& ctx);

// The two reader makes, by the workstation's device code.
enum class FingerprintMake {
  DigitalPersona,  // "01": templates in SYSUserBiometrics, by user code
  ZKTeco,          // "02": templates in SYSBiometricDetl, by the user's BioID
};

// How many stored templates a walk could not compare, and why.
struct TemplateTally {
  int rows = 0;
  int missing = 0;      // NULL or empty
  int corrupt = 0;      // this reader's format, unreadable
  int otherFormat = 0;  // another maker's or reader model's format

  // Plain words about the templates that could not be compared; empty when every one could.
  std::string note() const;
};

// Module SysBiometrics: DigitalPersona identification. The identified user's values stay in the
// module's fields until the next identification.
class SysBiometrics {
 public:
  SysBiometrics(AppContext& ctx, const fingerprint::Reader& reader) : ctx_(ctx), reader_(reader) {}

  // Compares the captured feature set with every stored template in the server's order; the first
  // match names the user, whose row sbVerifyUser loads. False leaves the reason in sbReturnMsg. A
  // failed read of the templates (error SBM-001) or of the user (SBM-003) is shown and rethrown.
  // Rows without a usable template are skipped and counted in `tally`.
  bool sbVerifyID(const fingerprint::Sample* featureSet);
  // Loads the SysUser row of sbUserCode; false when there is none.
  bool sbVerifyUser();

  std::string sbUserCode, sbUsername, sbUserPswd, sbSupervisor, sbSuperCardNo, sbUserGroup;
  std::string sbReturnMsg = "START";  // "START", "OK" or the reason of a failure
  bool sbVerified = false;            // the library's last verdict
  double sbFar = 0;                   // the false-accept rate it reported (kept, not used)
  TemplateTally tally;

 private:
  AppContext& ctx_;
  const fingerprint::Reader& reader_;
};

// The ZKTeco window's template match and the user it identified.
class ZktTemplateMatch {
 public:
  // Shows a text on the window's status bar with a message kind ("Msg", "Error").
  using Show = std::function<void(const std::string& kind, const std::string& text)>;

  ZktTemplateMatch(AppContext& ctx, const fingerprint::Reader& reader) : ctx_(ctx), reader_(reader) {}

  // Compares the captured template with every stored one in the server's order; the first match's
  // BioID names the user. False when there is no template (nothing shown), no match, no such user
  // or a failed read (each shown). Rows without a usable template are skipped and counted in `tally`.
  bool GetFPData(const fingerprint::Sample& captured, const Show& show);

  std::string sUserCode, sUsername, sUserPswd, sSupervisor, sSuperCardNo, sUserGroup;
  int sBioID = 0;
  std::string sReturnMsg;
  TemplateTally tally;

 private:
  bool loadUser(const Show& show);

  AppContext& ctx_;
  const fingerprint::Reader& reader_;
};

// What a fingerprint window lends the sign-in that follows a capture.
struct CaptureSignInHooks {
  // A text on the window's status bar with its message kind; an empty kind clears the panel.
  std::function<void(const std::string& kind, const std::string& text)> show;
  // Gives the database list the focus.
  std::function<void()> focusDatabaseList;
  // The forced password change for a user code; true when it answered "OK".
  std::function<bool(const std::string& userCode)> forcedChange;
};

// The sign-in after a capture, shared by both windows.
class FingerprintSignIn {
 public:
  FingerprintSignIn(AppContext& ctx, SysLogIn& login, const fingerprint::Reader& reader, FingerprintMake make);

  // Database entry, identification, sign-in with the identified user's stored password, and the
  // forced password changes. True: a complete session (the window closes with "OK"). False: the
  // reason was shown and the window stays open; the session may already be signed in when a forced
  // change was refused. Never throws.
  bool signInAfterCapture(const std::string& displayName, const fingerprint::Sample& sample,
                          const CaptureSignInHooks& hooks);

  // The stored templates of a database entry, for readers that compare while they capture. Read
  // quietly: a database that cannot be reached gives none (the sign-in after the capture then says
  // what is wrong). Leaves the main connection closed.
  std::vector<std::string> templatesForCapture(const std::string& displayName);

  FingerprintMake make() const { return make_; }
  std::string sDBDisplayName;
  SysBiometrics digitalPersona;
  ZktTemplateMatch zkteco;
  // The tally of the last identification of this window's make.
  const TemplateTally& tally() const;

 private:
  bool stop(const std::string& message, const CaptureSignInHooks& hooks);

  AppContext& ctx_;
  SysLogIn& login_;
  FingerprintMake make_;
};

}  // namespace qrv
