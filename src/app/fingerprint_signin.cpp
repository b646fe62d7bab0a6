/*
 * Identifies a user from a captured fingerprint and signs that user in. SysBiometrics and
 * ZktTemplateMatch each walk a table of stored templates, compare them with the capture through
 * the shared Reader, and load the matched SysUser row into their public fields, counting rows they
 * could not compare in a TemplateTally. FingerprintSignIn connects the chosen database through
 * SysLogIn, runs the identification of its make, closes the connection, signs in with the
 * identified user's stored password and then runs the forced password changes through the window's
 * hooks. templatesForCapture reads the templates ahead for readers that compare while capturing,
 * and sbReaderSettings reads the workstation's reader backend.
 */
#include "app/fingerprint_signin.h"

#include <filesystem>

#include "app/signin.h"
#include "app/signin_rules.h"
#include "platform/machine_config.h"
#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/ini.h"
#include "platform/text.h"

// The statement texts below are the suite's own (other programs' traces compare them byte for
// byte), so their spacing stays as it is.

namespace qrv {
namespace {

using fingerprint::TemplateState;
using fingerprint::Verdict;

// A column's text, empty when this site's table has no such column.
std::string optionalText(const sql::ResultSet& rs, std::string_view name) {
  const int i = rs.columnIndex(name);
  // A negative index means the column is absent, so the optional columns read as empty text.
  return i < 0 ? std::string() : rs.text(i);
}

void count(TemplateTally& tally, TemplateState state) {
  // A usable template adds nothing here; callers count every row in rows themselves.
  switch (state) {
    case TemplateState::Missing:
      ++tally.missing;
      break;
    case TemplateState::Corrupt:
      ++tally.corrupt;
      break;
    case TemplateState::OtherFormat:
      ++tally.otherFormat;
      break;
    case TemplateState::Usable:
      break;
  }
}

// The stored bytes of a template column; empty for NULL.
std::string templateBytes(const sql::ResultSet& rs) { return rs.isNull("FPData") ? std::string() : rs.text("FPData"); }

// For example 1 gives "1 stored template is", 3 gives "3 stored templates are".
std::string templates(int n) { return n == 1 ? "1 stored template is" : std::to_string(n) + " stored templates are"; }

}  // namespace

fingerprint::ReaderSettings sbReaderSettings(const AppContext& ctx) {
  fingerprint::ReaderSettings settings;
  const std::string file = machineConfigFile(ctx.systemRoot);
  // Without a machine configuration file the reader keeps its default settings.
  if (file.empty()) return settings;
  const IniFile ini = IniFile::load(file);
  settings.backend = ini.read("HelpDevice", "Reader");
  settings.sampleFile = ini.read("HelpDevice", "SampleFile");
  if (!settings.sampleFile.empty() && std::filesystem::path(settings.sampleFile).is_relative())
    settings.sampleFile = ctx.session.gEXEPath + settings.sampleFile;
  return settings;
}

std::string TemplateTally::note() const {
  // Missing templates are never mentioned. With otherFormat 2 and corrupt 1 the text is "2 stored
  // templates are in another reader's format ... machine. 1 stored template is damaged and could
  // not be read."
  std::string text;
  if (otherFormat > 0)
    text += templates(otherFormat) +
            " in another reader's format (another make or model) and cannot be matched on this machine.";
  if (corrupt > 0) text += (text.empty() ? "" : " ") + templates(corrupt) + " damaged and could not be read.";
  return text;
}

bool SysBiometrics::sbVerifyID(const fingerprint::Sample* featureSet) {
  // Cleared before the walk so neither a failure nor an empty table leaves an earlier user code,
  // verdict or count behind.
  sbUserCode.clear();
  sbReturnMsg = "START";
  sbVerified = false;
  sbFar = 0;
  tally = {};
  try {
    auto rs = ctx_.gData.query("SELECT * FROM SYSUserBiometrics WITH (NOLOCK)");
    bool any = false;
    while (rs->next()) {
      // The empty feature set is checked only once a first row exists, so an empty table gives "NO
      // Biometric Data FOUND" instead of this dialog.
      if (!any && (!featureSet || featureSet->empty())) {
        sfg_InfoDlg(ctx_, "Empty Featureset or Template!", 0);
        return false;
      }
      any = true;
      ++tally.rows;
      // A row without a usable template cannot identify anyone; the others still can.
      const std::string stored = templateBytes(*rs);
      const TemplateState state = reader_.examine(stored);
      if (state != TemplateState::Usable) {
        count(tally, state);
        continue;
      }
      const Verdict verdict = reader_.verify(*featureSet, stored);
      // A template that passed examine can still be found not comparable by verify; it is counted
      // with the state the verdict names.
      if (verdict.outcome == Verdict::Outcome::NotComparable) {
        count(tally, verdict.state);
        continue;
      }
      // A library error ends the whole walk at once instead of skipping the row.
      if (verdict.outcome == Verdict::Outcome::Error) {
        sbReturnMsg = verdict.errorMessage + " : " + std::to_string(verdict.errorCode);
        sfg_ErrorDlg(ctx_, "SBM-002", sbReturnMsg, ctx_.gData.unitName(), "DPFPVerificationControl1Complete");
        return false;
      }
      // sbVerified and sbFar keep the verdict of the last compared row, so after a walk without a
      // match they describe its final template.
      sbVerified = verdict.outcome == Verdict::Outcome::Match;
      sbFar = verdict.falseAcceptRate;
      if (!sbVerified) continue;
      sbUserCode = rs->text("UserCode");
      if (sbVerifyUser()) {
        sbReturnMsg = "OK";
        return true;
      }
      // A match whose user has no SysUser row ends the walk; later templates are not tried.
      sbReturnMsg = "User Code NOT FOUND on Database (" + sbUserCode + ")";
      return false;
    }
    // any is true when rows existed but none matched.
    sbReturnMsg = any ? "No biometric information found on Database" : "NO Biometric Data FOUND";
    return false;
  } catch (const sql::SqlError& e) {
    // sbUserCode is set only after a match, so a filled one means the failure came from
    // sbVerifyUser, which already showed SBM-003.
    if (sbUserCode.empty())  // the user's read reported its own failure
      sfg_ErrorDlg(ctx_, "SBM-001", std::string("SQL Error on Table: SYSUserBiometrics\r") + e.what(),
                   ctx_.gData.unitName(), "sbVerifyID");
    throw;
  }
}

bool SysBiometrics::sbVerifyUser() {
  try {
    auto rs = ctx_.gData.query(std::string("SELECT * FROM SysUser WITH (NOLOCK)") + " WHERE [UserCode] = " +
                               QuotedStr(sbUserCode));
    if (!rs->next()) return false;
    // Taken back from the row, replacing the code the template carried.
    sbUserCode = rs->text("UserCode");
    sbUsername = rs->text("Username");
    sbUserPswd = rs->text("UserPswd");
    sbSupervisor = optionalText(*rs, "Supervisor");
    sbSuperCardNo = optionalText(*rs, "SuperCardNo");
    sbUserGroup = rs->text("UserGroup");
    return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "SBM-003", std::string("SQL Error on Table: SysUser :-\r") + e.what(), ctx_.gData.unitName(),
                 "sbVerifyUser");
    throw;
  }
}

bool ZktTemplateMatch::GetFPData(const fingerprint::Sample& captured, const Show& show) {
  // A user of an earlier capture must never be named for this one.
  sUserCode.clear();
  sBioID = 0;
  tally = {};
  int bioId = 0;
  bool matched = false;
  try {
    auto rs = ctx_.gData.query("SELECT * FROM SYSBiometricDetl WITH (NOLOCK)");
    // No examine step here: verify alone decides, and only its NotComparable verdicts reach the
    // tally.
    while (rs->next()) {
      ++tally.rows;
      const std::string stored = templateBytes(*rs);
      const Verdict verdict = reader_.verify(captured, stored);
      if (verdict.outcome == Verdict::Outcome::NotComparable) count(tally, verdict.state);
      if (verdict.outcome != Verdict::Outcome::Match) continue;
      bioId = static_cast<int>(rs->integer("BioID"));
      matched = true;
      break;
    }
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "912M-004", std::string("SQL Error on Table: SYSBiometricDetl\r") + e.what(),
                 ctx_.gData.unitName(), "GetFPData");
    // Unlike sbVerifyID, a failed read is shown and answered with false instead of rethrown.
    return false;
  }
  // An empty table ends quietly; the status bar is left as it was.
  if (tally.rows == 0) return false;
  if (!matched) {
    show("Error", "No biometric information found on Database");
    return false;
  }
  show("Msg", "Verify Succeed");
  // sBioID is set only for a match, after "Verify Succeed" is on the status bar; a missing user
  // replaces that text.
  sBioID = bioId;
  return loadUser(show);
}

bool ZktTemplateMatch::loadUser(const Show& show) {
  try {
    auto rs = ctx_.gData.query(std::string("SELECT * FROM SysUser WITH (NOLOCK)") + " WHERE [BioID] = " +
                               QuotedStr(std::to_string(sBioID)));
    if (rs->next()) {
      sUserCode = rs->text("UserCode");
      sUsername = rs->text("Username");
      sUserPswd = rs->text("UserPswd");
      sSupervisor = optionalText(*rs, "Supervisor");
      sSuperCardNo = optionalText(*rs, "SuperCardNo");
      sUserGroup = rs->text("UserGroup");
      sReturnMsg = "OK";
      return true;
    }
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "SBM-003", std::string("SQL Error on Table: SysUser :-\r") + e.what(), ctx_.gData.unitName(),
                 "sbVerifyUser");
    return false;
  }
  show("Error", "User Code NOT FOUND on Database (" + sUserCode + ")");
  sReturnMsg = "CANCEL";
  return false;
}

FingerprintSignIn::FingerprintSignIn(AppContext& ctx, SysLogIn& login, const fingerprint::Reader& reader,
                                     FingerprintMake make)
    : digitalPersona(ctx, reader), zkteco(ctx, reader), ctx_(ctx), login_(login), make_(make) {}

const TemplateTally& FingerprintSignIn::tally() const {
  // The tally of the make this window uses; the other module's tally is ignored.
  return make_ == FingerprintMake::DigitalPersona ? digitalPersona.tally : zkteco.tally;
}

bool FingerprintSignIn::stop(const std::string& message, const CaptureSignInHooks& hooks) {
  if (!message.empty()) hooks.show("Error", message);
  // Every failure of the sign-in returns through here, so the busy cursor is always reset.
  ctx_.dialogs.setCursor("RESET");
  return false;
}

bool FingerprintSignIn::signInAfterCapture(const std::string& displayName, const fingerprint::Sample& sample,
                                           const CaptureSignInHooks& hooks) {
  Session& s = ctx_.session;
  const bool dp = make_ == FingerprintMake::DigitalPersona;
  ctx_.dialogs.setCursor("BUSY");
  sDBDisplayName = displayName;
  if (isBlank(sDBDisplayName)) {
    if (hooks.focusDatabaseList) hooks.focusDatabaseList();
    return stop("Select the Log-In Company", hooks);
  }

  std::string userCode, password;
  try {
    if (!login_.sli_VerifyDatabase(sDBDisplayName)) return stop("Selected Database has NOT Settings Defined", hooks);
    // sli_VerifyDatabase left the entry's record ID in gDBaseRecID; the login needs it before it
    // connects.
    login_.sli_DBaseRecID = s.gDBaseRecID;
    if (!login_.sli_DBConnect()) return stop("", hooks);

    if (dp) {
      // SQL failures thrown from sbVerifyID reach the catch for std::exception below, which shows
      // gErrorMsg.
      if (!digitalPersona.sbVerifyID(&sample)) return stop(digitalPersona.sbReturnMsg, hooks);
      userCode = digitalPersona.sbUserCode;
      password = digitalPersona.sbUserPswd;
    } else {
      if (!zkteco.GetFPData(sample, hooks.show)) return stop("", hooks);
      userCode = zkteco.sUserCode;
      password = zkteco.sUserPswd;
    }
    // The sign-in opens the main database again.
    ctx_.gData.Disconnect_QRV();

    // The password is the identified user's stored one, never typed at this window.
    if (!login_.sli_LogIn(userCode, password, s.gDBaseRecID, "", "")) {
      if (!dp) {
        // The refusal replaces "Verify Succeed"; a refusal already shown in a message box leaves
        // the panel empty.
        hooks.show(isBlank(s.gErrorMsg) ? "" : "Error", s.gErrorMsg);
        return stop("", hooks);
      }
      // DigitalPersona reports the refusal in a message box; the ZKTeco branch above uses the
      // status panel.
      if (!isBlank(s.gErrorMsg)) ctx_.dialogs.errorBox("System Log-In ERROR\r\r" + s.gErrorMsg);
      return stop("", hooks);
    }
  } catch (const ConnectError& e) {
    ctx_.dialogs.errorBox(e.what());
    // A connection failure is shown twice: in a message box and on the status panel.
    return stop(e.what(), hooks);
  } catch (const std::exception&) {
    // Read failures were shown in the error window where they happened; the window stays usable.
    return stop(s.gErrorMsg, hooks);
  }

  try {
    // The session is already signed in here. A stored password equal to gDefaultPassword, after
    // trimming, demands a change; a missing hook counts as refused.
    if (trimText(password) == s.gDefaultPassword && !(hooks.forcedChange && hooks.forcedChange(userCode)))
      return stop("", hooks);
    // An expired password takes the same forced change; sign-in is complete only when neither
    // check refuses.
    if (sli_PasswordExpired(ctx_) && !(hooks.forcedChange && hooks.forcedChange(userCode))) return stop("", hooks);
  } catch (const std::exception& e) {
    // The window stays ready for the next finger.
    return stop(e.what(), hooks);
  }
  ctx_.dialogs.setCursor("RESET");
  return true;
}

std::vector<std::string> FingerprintSignIn::templatesForCapture(const std::string& displayName) {
  std::vector<std::string> found;
  if (isBlank(displayName)) return found;
  // The table follows the make, as for the identification after the capture.
  const std::string table = make_ == FingerprintMake::DigitalPersona ? "SYSUserBiometrics" : "SYSBiometricDetl";
  try {
    if (!login_.sli_VerifyDatabase(displayName)) return found;
    login_.sli_DBaseRecID = ctx_.session.gDBaseRecID;
    if (login_.sli_DBConnect()) {
      auto rs = ctx_.gData.query("SELECT [FPData] FROM " + table + " WITH (NOLOCK)");
      while (rs->next())
        if (!rs->isNull(0)) found.push_back(rs->text(0));
    }
  } catch (const std::exception&) {
    // Said again, with its message, by the sign-in after the capture.
  }
  // Closed in every case, whether or not the connection was ever made.
  ctx_.gData.Disconnect_QRV();
  return found;
}

}  // namespace qrv
