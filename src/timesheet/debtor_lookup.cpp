/*
 * Builds the SQL text for the debtor and contact look-ups, the debtor, contact and job selection
 * lists and their search conditions, and maps stored status codes to display text. Every statement
 * is limited to the session's company. All except the job list also use the debtor branch, and
 * every value goes through q for quoting. The two Get functions run their statement through
 * ctx.gData and read only the first row. A database error becomes the error window plus a Failed
 * outcome, so callers tell Found, NotFound and Failed apart without catching anything.
 */
#include "timesheet/debtor_lookup.h"

#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "timesheet/time_sheet.h"

namespace qrv {
namespace {

using sqltext::q;

}  // namespace

std::string debtorAccountStatement(const Session& s, const std::string& account) {
  return "SELECT [Account], [Name] \n FROM DEBMaster WITH (NOLOCK) \n WHERE [CO] = " + q(s.gCO) +
         "\n   AND [Branch] = " + q(s.gDebBranch) + "\n   AND [Account] = " + q(account);
}

DebtorAccount GetDebtorAccount(AppContext& ctx, const std::string& account) {
  DebtorAccount found;
  try {
    auto rs = ctx.gData.query(debtorAccountStatement(ctx.session, account));
    // Only the first row is read; with no row the outcome stays NotFound, the struct's default.
    if (rs->next()) {
      found.outcome = LookupOutcome::Found;
      found.account = rs->text("Account");
      found.name = rs->text("Name");
    }
  } catch (const sql::SqlError& e) {
    // The error is shown here, so the caller only checks for Failed and shows nothing further.
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: DEBMaster :-\r") + e.what(), kTimeLoggingModule,
                 "GetDebtorAccount");
    found.outcome = LookupOutcome::Failed;
  }
  return found;
}

std::string debtorContactStatement(const Session& s, const std::string& account, const std::string& contact) {
  return "SELECT [Name], [CellPhone], [Email] \n FROM DEBContacts WITH (NOLOCK) \n WHERE [CO] = " + q(s.gCO) +
         "\n   AND [Branch] = " + q(s.gDebBranch) + "\n   AND [Account] = " + q(account) +
         "\n   AND [Name] = " + q(contact);
}

DebtorContact GetDebtorContact(AppContext& ctx, const std::string& account, const std::string& contact) {
  DebtorContact found;
  try {
    auto rs = ctx.gData.query(debtorContactStatement(ctx.session, account, contact));
    if (rs->next()) {
      found.outcome = LookupOutcome::Found;
      found.name = rs->text("Name");
      found.cellPhone = rs->text("CellPhone");
      found.email = rs->text("Email");
    }
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: DEBContacts :-\r") + e.what(), kTimeLoggingModule,
                 "GetDebtorContact");
    found.outcome = LookupOutcome::Failed;
  }
  return found;
}

std::string debtorListStatement(const Session& s, const std::string& condition) {
  // Without a condition the list is capped at 500 rows; any non-empty condition, even one that
  // filters nothing, drops the cap.
  std::string sql = condition.empty() ? "SELECT TOP(500)  " : "SELECT ";
  sql += " [Status], [Account], [Name], [TradeName], [LegalName], ";
  sql += " [Telephone], [CellPhone], [Contact], [DefBranch]";
  sql += "  FROM DEBMaster WITH (NOLOCK) ";
  sql += " WHERE [CO] = " + q(s.gCO);
  sql += "   AND [Branch] = " + q(s.gDebBranch);
  sql += "   AND [Status] <> 'X'";
  sql += condition;
  sql += " ORDER BY [Name]";
  return sql;
}

// Its purpose is to give debtorListStatement a non-empty condition, so that Show All lifts the
// TOP(500) cap.
std::string debtorShowAllCondition() { return " AND [Account] > " + q(""); }

std::string debtorStartCondition(const std::string& startText) {
  const std::string pattern = q(trimText(startText) + "%");
  return " AND ( [Account] LIKE " + pattern + " OR [Name] LIKE " + pattern + ")";
}

DebtorSearch debtorSearch(const std::string& label, const std::string& text) {
  DebtorSearch search;
  const std::string trimmed = trimText(text);
  // A blank text leaves both condition and status empty, which the caller takes as no search.
  if (trimmed.empty()) return search;
  search.searchStatus = label + "  [" + trimmed + "]";
  // Example: label kSearchAccount with text " 12 " gives the condition " AND [Account] LIKE " +
  // q("12%") and the status "Account No.  [12]".
  if (label == kSearchAccount) {
    search.condition = " AND [Account] LIKE " + q(trimmed + "%");
  } else if (label == kSearchName) {
    // The [Name] pattern uses the text as typed, while the trade and legal name patterns use the
    // trimmed text.
    search.condition = " AND ( [Name] LIKE " + q(text + "%") + " OR [TradeName] LIKE " + q(trimmed + "%") +
                       " OR [LegalName] LIKE " + q(trimmed + "%") + ")";
  } else if (label == kSearchGeneric) {
    // Each pattern is wrapped in % on both sides, so the text may appear anywhere in the column.
    search.condition = " AND ( [Name] LIKE " + q("%" + text + "%") + " OR [TradeName] LIKE " +
                       q("%" + trimmed + "%") + " OR [LegalName] LIKE " + q("%" + trimmed + "%") + ")";
  } else if (label == kSearchCRM) {
    search.condition = " AND [CRMAccNo] LIKE " + q("%" + trimmed + "%");
  }
  // A label that matches none of the four keeps the status but gives an empty condition.
  return search;
}

std::string debtorStatusText(const std::string& status) {
  if (status == "O") return "Open";
  if (status == "C") return "Closed";
  if (status == "I") return "Inactive";
  if (status == "H") return "On Hold";
  if (status == "T") return "Temp.Stop";
  return status;
}

std::string contactListStatement(const Session& s, const std::string& account, const std::string& condition) {
  return "SELECT * FROM DEBContacts WITH (NOLOCK)  WHERE CO = " + q(s.gCO) + " AND Branch = " + q(s.gDebBranch) +
         " AND Account = " + q(account) + condition + " ORDER BY Name ";
}

std::string contactStartCondition(const std::string& startText) {
  const std::string trimmed = trimText(startText);
  return trimmed.empty() ? std::string() : " AND Name LIKE " + q(trimmed + "%");
}

std::string contactSearchCondition(const std::string& label, const std::string& text) {
  const std::string trimmed = trimText(text);
  // Labels other than "Name" and "Cellphone", and blank texts, add no condition.
  if (trimmed.empty()) return {};
  if (label == "Name") return " AND Name LIKE " + q(trimmed + "%");
  if (label == "Cellphone") return " AND Cellphone LIKE " + q(trimmed + "%");
  return {};
}

std::string jobListStatement(const Session& s, const std::string& account) {
  // Unlike the debtor statements, this one filters on the session's gBranch. Status is compared as
  // text, so only values sorting before '6' are listed.
  return "SELECT * FROM SVMJobHeader  WHERE CO = " + q(s.gCO) + " AND Branch = " + q(s.gBranch) +
         " AND Account = " + q(account) + " AND Status < '6' ORDER BY RecID Desc ";
}

std::string jobStatusText(const std::string& status) {
  if (status == "0") return "LOW";
  if (status == "1") return "NORMAL";
  if (status == "5") return "HIGH";
  if (status == "9") return "CRITICAL";
  return status;
}

}  // namespace qrv
