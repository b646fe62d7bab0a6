// Finding the customer (debtor) account and contact of a task: the look-ups of the time logging
// window, the statements of the debtor and contact selection lists with their searches, and the job
// list of the job selection window.
#pragma once

#include <optional>
#include <string>

#include "session/context.h"

namespace qrv {

// Module names the selection windows give their error windows and failure texts.
inline constexpr const char* kDebtorSelectModule = "QRV002";
inline constexpr const char* kContactSelectModule = "QRV002A";
inline constexpr const char* kJobSelectModule = "TSH001";

// ---- look-ups of the time logging window

// The outcome of a look-up by key: found (with the stored values), not found, or a database
// failure that the error window has already shown.
enum class LookupOutcome { Found, NotFound, Failed };

struct DebtorAccount {
  LookupOutcome outcome = LookupOutcome::NotFound;
  std::string account, name;
};

// The debtor of the session's debtor branch with exactly this account (as typed). A failure shows
// the error window (routine "GetDebtorAccount").
DebtorAccount GetDebtorAccount(AppContext& ctx, const std::string& account);
std::string debtorAccountStatement(const Session& s, const std::string& account);

struct DebtorContact {
  LookupOutcome outcome = LookupOutcome::NotFound;
  std::string name, cellPhone, email;
};

// The contact of the account with exactly this name. A failure shows the error window (routine
// "GetDebtorContact").
DebtorContact GetDebtorContact(AppContext& ctx, const std::string& account, const std::string& contact);
std::string debtorContactStatement(const Session& s, const std::string& account, const std::string& contact);

// ---- the debtor selection list (TfrmQRV002)

// The list: at most 500 rows by name without a condition, every matching row with one.
std::string debtorListStatement(const Session& s, const std::string& condition);
// The condition of "Show All": every debtor, beyond the 500-row limit.
std::string debtorShowAllCondition();
// The condition a start text gives: accounts or names that begin with it (trimmed).
std::string debtorStartCondition(const std::string& startText);

// The four searches, by the label the search panel shows.
inline constexpr const char* kSearchAccount = "Account No.";
inline constexpr const char* kSearchName = "Debtors Name";
inline constexpr const char* kSearchGeneric = "*Name Generic*";
inline constexpr const char* kSearchCRM = "CRM Acc.No.";

struct DebtorSearch {
  std::string condition;     // empty: no search (the panel closes, the list stays)
  std::string searchStatus;  // label, "  [", text, "]"
};
// `text` is the search text as typed; the searches trim it except where the suite's name condition
// uses it untrimmed.
DebtorSearch debtorSearch(const std::string& label, const std::string& text);

// The status display of the debtor list ("O" is "Open" ...); other values as stored.
std::string debtorStatusText(const std::string& status);

// ---- the contact selection list (TfrmQRV002A)

std::string contactListStatement(const Session& s, const std::string& account, const std::string& condition);
// The condition of a start text, and of the searches "Name" and "Cellphone"; empty for an empty text.
std::string contactStartCondition(const std::string& startText);
std::string contactSearchCondition(const std::string& label, const std::string& text);

// ---- the job selection list (TfrmTSH001)

// The account's jobs below status 6, newest first.
std::string jobListStatement(const Session& s, const std::string& account);
// The status display of the job list ("0" is "LOW" ...); other values as stored.
std::string jobStatusText(const std::string& status);

}  // namespace qrv
