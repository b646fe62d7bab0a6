/*
 * Fills single-column and two-column combo lists from the catalogue's statements and reads single
 * records into session parameter slots. Each fill asks sld_LoadComboSQL for the statement, returns
 * untouched on an unknown key, clears the list, adds the header rows xALL asks for, appends one
 * entry per result row, and caps the visible drop-down rows. The period and branch reads leave
 * their results in gIParam and gSParam for the caller. SQL errors from ctx.gData become
 * LookupError with a failure text.
 */
#include "common/lookups.h"

#include <algorithm>
#include <charconv>

#include "platform/text.h"
#include "common/helpers.h"
#include "data/modules.h"
#include "data/sql_builder.h"

namespace qrv {
namespace {

// The unit name that starts every failure text.
constexpr const char* kUnit = "SysLoadData";
// Upper bound on visible drop-down rows.
constexpr int kMaxDropDown = 20;


// A failure text: the unit, then the other texts, in the format's order.
template <class... Texts>
std::string failure(const char* format, const Texts&... texts) {
  return formatText(format, kUnit, texts...);
}

// The entry text of one row of the single-column list.
std::string comboEntry(const std::string& key, const sql::ResultSet& rs) {
  // Keys compare without regard to case; SYSTAX, GLGCBTXTP and GLGCALENDAR add or reformat
  // columns, every other key gives "code - description" from the first two columns.
  if (equalsNoCase(key, "SYSTAX"))
    return rs.text("TaxCode") + " - " + rs.text("TaxDesc") + " (" + shortestDecimal(rs.real("TaxRate")) + ")";
  if (equalsNoCase(key, "GLGCBTXTP"))
    return rs.text("TxTp") + " - " + rs.text("Description") + " (" + rs.text("DrCr") + ")";
  if (equalsNoCase(key, "GLGCALENDAR")) return std::to_string(rs.integer("GLYear")) + " - " + rs.text("Period");
  return rs.text(0) + " - " + rs.text(1);
}

std::vector<std::string> colComboRow(const std::string& key, const sql::ResultSet& rs) {
  // DEBCITYMST repeats the code in the shown column; SYSTXANSMS shows description and message
  // type.
  if (equalsNoCase(key, "DEBCITYMST")) return {rs.text(0), rs.text(0) + " - " + rs.text(1)};
  if (equalsNoCase(key, "SYSTXANSMS")) return {rs.text(0), rs.text(1) + " - " + rs.text(2)};
  return {rs.text(0), rs.text(1)};
}

// E.g. 35 items give 20, 3 items give 3.
int dropDownFor(std::size_t count) { return static_cast<int>(std::min<std::size_t>(count, kMaxDropDown)); }

}  // namespace

void sld_LoadCombo(AppContext& ctx, const std::string& xTable, ComboList& cmbCombo, const std::string& xALL,
                   const std::string& xParam1, const std::string& xParam2, const std::string& xParam3) {
  Session& s = ctx.session;
  // Blank combo company and branch take the session's current ones and stay set for later lookups.
  if (isBlank(s.gCmbCO)) s.gCmbCO = s.gCO;
  if (isBlank(s.gCmbBranch)) s.gCmbBranch = s.gBranch;
  const std::string sql = sld_LoadComboSQL(s, xTable, xParam1, xParam2, xParam3);
  // An unknown key leaves the list as it was.
  if (isBlank(sql)) return;

  cmbCombo.items.clear();
  const std::string header = trimText(xALL);
  // "*BLANK*" adds one blank item, "*NEW*" a blank plus "<Add New>", "N" nothing, and any other
  // value "*ALL* - " followed by xALL untrimmed.
  if (header == "*BLANK*") {
    cmbCombo.items.push_back(" ");
  } else if (header == "*NEW*") {
    cmbCombo.items.push_back(" ");
    cmbCombo.items.push_back("<Add New>");
  } else if (header != "N") {
    cmbCombo.items.push_back("*ALL* - " + xALL);
  }
  try {
    auto rs = ctx.gData.query(sql);
    while (rs->next()) cmbCombo.items.push_back(comboEntry(xTable, *rs));
  } catch (const sql::SqlError& e) {
    throw LookupError(failure("[%s.sld_LoadCombo] SQL Error reading object \"%s\".\r%s", xTable, e.what()));
  }
  // The customs rate comes after the database rows, only for SYSTAX with p1 "I" or "O".
  if (equalsNoCase(xTable, "SYSTAX") && (xParam1 == "I" || xParam1 == "O"))
    cmbCombo.items.push_back("C - Customs VAT Rate");
  cmbCombo.dropDownCount = dropDownFor(cmbCombo.items.size());
}

void sld_LoadColCombo(AppContext& ctx, const std::string& xTable, ColComboList& cmbCombo, const std::string& xALL,
                      const std::string& xParam1, const std::string& xParam2, const std::string& xParam3) {
  const std::string sql = sld_LoadComboSQL(ctx.session, xTable, xParam1, xParam2, xParam3);
  if (isBlank(sql)) return;

  cmbCombo.rows.clear();
  const std::string header = trimText(xALL);
  // Same header choices as sld_LoadCombo, each as a two-column row.
  if (header == "*BLANK*")
    cmbCombo.rows.push_back({"", ""});
  else if (header == "*NEW*")
    cmbCombo.rows.push_back({"<Add New>", ""});
  else if (header != "N")
    cmbCombo.rows.push_back({"*ALL*", xALL});
  try {
    auto rs = ctx.gData.query(sql);
    while (rs->next()) cmbCombo.rows.push_back(colComboRow(xTable, *rs));
  } catch (const sql::SqlError& e) {
    throw LookupError(failure("[%s.sld_LoadColCombo] SQL Error reading object \"%s\".\r%s", xTable, e.what()));
  }
  cmbCombo.dropDownCount = dropDownFor(cmbCombo.rows.size());
}

bool sld_CheckDuplicates(AppContext& ctx, const std::string& sql, const std::string& tableName) {
  try {
    auto rs = ctx.gData.query(sql);
    // True when the statement returns at least one row.
    return rs->next();
  } catch (const sql::SqlError&) {
    throw LookupError(failure("%s.sld_CheckDuplicates] SQL Error reading object \"%s\".\r%s", tableName,
                              ctx.session.gErrorMsg));
  }
}

int sld_GetPrevAP(AppContext& ctx, int xAP, int xAPCnt) {
  Session& s = ctx.session;
  try {
    // Periods at or before xAP, newest first, so xAPCnt counts back: 0 is the newest such period,
    // 1 the one before it.
    auto rs = ctx.gData.query("SELECT [AP], [FromDate], [ToDate]\n  FROM SysAP WITH (NOLOCK)\n WHERE [CO] = " +
                              QuotedStr(s.gCO) + "\n   AND [AP] <= " + QuotedStr(std::to_string(xAP)) +
                              "\n ORDER BY [AP] DESC");
    for (int row = 0; rs->next(); ++row) {
      if (row != xAPCnt) continue;
      const int ap = static_cast<int>(rs->integer("AP"));
      const std::string from = rs->text("FromDate"), to = rs->text("ToDate");
      s.gIParam[0] = ap;
      s.gSParam[0] = from;
      s.gSParam[1] = to;
      s.gSParam[2] = from + " - " + to;
      return ap;
    }
    // Too few rows, or a negative xAPCnt, returns 0 and leaves the slots unchanged.
    return 0;
  } catch (const sql::SqlError& e) {
    throw LookupError(failure("[%s.sld_GetPrevAP] SQL Error reading object \"SysAP\".\r%s", e.what()));
  }
}

std::string sld_GetBranchName(AppContext& ctx, const std::string& xCO, const std::string& xBranch) {
  Session& s = ctx.session;
  // Cleared first, so a missing branch leaves the slots reset.
  sfg_ResetParamFields(s, "");
  try {
    auto rs = ctx.gData.query("SELECT * FROM SYSBranch WITH (NOLOCK) \n WHERE [CO] = " + QuotedStr(xCO) +
                              "\n   AND [Branch] = " + QuotedStr(xBranch));
    if (!rs->next()) return std::string();
    const std::string branch = rs->text("Branch"), name = rs->text("BRName"), shortName = rs->text("ShortName");
    // Slots 0 to 2 hold the long, short and bare names; slots 3 to 11 hold category, online flag,
    // four address lines, phone, fax and email.
    s.gSParam[0] = branch + " - " + name;
    s.gSParam[1] = branch + " - " + shortName;
    s.gSParam[2] = shortName;
    s.gSParam[3] = rs->text("BranchCategory");
    s.gSParam[4] = rs->text("Online");
    s.gSParam[5] = rs->text("BRBusAddress1");
    s.gSParam[6] = rs->text("BRBusAddress2");
    s.gSParam[7] = rs->text("BRBusAddress3");
    s.gSParam[8] = rs->text("BRBusAddress4");
    s.gSParam[9] = rs->text("BRTel");
    s.gSParam[10] = rs->text("BRFax");
    s.gSParam[11] = rs->text("BREmail");
    return name;
  } catch (const sql::SqlError& e) {
    throw LookupError(failure("[%s.sld_GetBranchName] SQL Error reading object \"SYSBranch\".\r%s", e.what()));
  }
}

}  // namespace qrv
