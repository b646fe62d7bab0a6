/*
 * Maps each lookup key to the SELECT text that fills a suite drop-down list. Keys with parameters
 * or conditions have builder functions of their own; every other key is a plain entry whose table,
 * code and description columns and company filter plainStatement assembles into one fixed form.
 * sld_LoadComboSQL finds an entry through an upper-case index, enforces exact spelling for
 * exact-case keys, then calls the builder or plainStatement. The session's gCO, gCmbCO, gBranch
 * and gCmbBranch supply the company and branch filters. The catalogue, the index and the key list
 * are each built once on first use.
 */
#include "common/lookup_catalog.h"

#include <unordered_map>

#include "common/helpers.h"
#include "platform/text.h"
#include "data/sql_builder.h"

namespace qrv {
namespace {

// Holds references only, so an Args is valid just for the builder call that sld_LoadComboSQL makes
// with the caller's strings.
struct Args {
  const Session& s;
  const std::string& p1;
  const std::string& p2;
  const std::string& p3;
};

using Builder = std::string (*)(const Args&);

// Which company a plain row filters on.
enum class CompanyFilter { None, CmbCO, CO };

// One key of the catalogue: either a builder of its own, or a plain code/description read of one
// table, ordered by the code.
struct Entry {
  // The spelling the index upper-cases, and the one an exact-case key must match.
  const char* key;
  KeyMatch match;
  Builder build;  // nullptr for a plain row
  // Table and columns are used only when build is nullptr.
  const char* table;
  const char* code;
  const char* desc;
  // Chooses between gCmbCO, gCO or no company condition in plainStatement.
  CompanyFilter filter;
  const char* extra;  // a third column some plain rows return, or nullptr
};


using sqltext::q;

// --- Rows used by this program ---------------------------------------------------------------
// Byte for byte as every program of the suite builds them (double blanks included): callers append
// their own ordering in xParam3 without a leading blank, and traces of the suite's programs are
// compared line for line. Do not tidy the spacing.

std::string sysCompany(const Args&) { return "SELECT [CO], [COName] FROM SysCompany  WITH (NOLOCK) ORDER BY [CO]"; }

// p1 is the CodeType; p2 "N" drops rows whose UserFld3 is 'N'. E.g. p1 "UOM", p2 "N", p3 blank
// gives "... AND [CodeType] = <quoted UOM>  AND [UserFld3] <> 'N' ORDER BY Code".
std::string sysCodeMaster(const Args& a) {
  std::string sql = "SELECT [Code], [Description] FROM SYSCodeMaster WITH (NOLOCK) WHERE [CO] = " + q(a.s.gCmbCO) +
                    "   AND [CodeType] = " + q(a.p1);
  if (a.p2 == "N") sql += "  AND [UserFld3] <> 'N'";
  // A non-blank p3 replaces the default ordering entirely.
  sql += isBlank(a.p3) ? std::string(" ORDER BY Code") : a.p3;
  return sql;
}

// Uses the session's own gCO and gBranch, not the combo company and branch; the parameters are
// ignored.
std::string svmTechMaster(const Args& a) {
  return "SELECT [TechCode], [TechName] FROM SVMTechMaster WITH (NOLOCK) WHERE [CO] = " + q(a.s.gCO) +
         "   AND [Branch] = " + q(a.s.gBranch) + " ORDER BY [TechName]";
}

// Only rows with Status 'O' are listed, by name.
std::string svmProjectMst(const Args& a) {
  return "SELECT [ProjCode], [ProjName] FROM SVMProjectMst WITH (NOLOCK) WHERE [CO] = " + q(a.s.gCO) +
         "   AND [Branch] = " + q(a.s.gBranch) + "   AND [Status] = 'O' ORDER BY [ProjName]";
}

// p1, when given, narrows the categories to one business line.
std::string svmTimeSheetCats(const Args& a) {
  std::string sql = "SELECT [CatCode], [Description] FROM SVMTimeSheetCats WITH (NOLOCK) WHERE [CO] = " + q(a.s.gCO);
  if (!isBlank(a.p1)) sql += " AND [BusLineCode] = " + q(a.p1);
  return sql + " ORDER BY [CatCode]";
}

std::string svmTechBillCodes(const Args& a) {
  // The description comes from code-master rows of type SVMBIL for the same company and code; p1
  // is always added as the technician condition.
  std::string sql =
      "SELECT T0.BillCode, T1.Description   FROM SVMTechBillCodes T0 WITH (NOLOCK) INNER JOIN SysCodeMaster T1 "
      "    ON T1.CO = T0.CO    AND T1.CodeType = 'SVMBIL'   AND T1.Code = T0.BillCode  WHERE T0.CO = " +
      q(a.s.gCO) + "   AND T0.Branch = " + q(a.s.gBranch) + "   AND T0.TechCode = " + q(a.p1);
  // A non-blank p3 replaces the default ordering.
  return sql + (isBlank(a.p3) ? std::string(" ORDER BY T0.BillCode ") : a.p3);
}

// DISTINCT collapses repeated code and description pairs; p1 optionally narrows to one business
// line.
std::string svmLineOfBusMst(const Args& a) {
  std::string sql = "SELECT DISTINCT [BusLineCode], [Description] FROM SVMLineOfBusMst WHERE [CO] = " + q(a.s.gCO);
  if (!isBlank(a.p1)) sql += " AND [BusLineCode] = " + q(a.p1);
  return sql + (isBlank(a.p3) ? std::string(" ORDER BY [BusLineCode]") : a.p3);
}

// --- Rows with conditions of their own ---------------------------------------------------------
// Byte for byte as well (see above).

std::string sysBranch(const Args& a) {
  std::string sql = "SELECT [Branch], [ShortName] FROM SysBranch WITH (NOLOCK)";
  // gCmbCO "*ALL*" lists trading branches of every company and ignores p1 and p2. Otherwise p1
  // filters TradingBranch, p2 "X" drops category 'H', and any other non-blank p2 selects that one
  // category.
  if (trimText(a.s.gCmbCO) != "*ALL*") {
    sql += " WHERE [CO] = " + q(a.s.gCmbCO);
    if (!isBlank(a.p1)) sql += " AND [TradingBranch] = " + q(a.p1);
    if (a.p2 == "X")
      sql += " AND [BranchCategory] <> 'H'";
    else if (!isBlank(a.p2))
      sql += " AND [BranchCategory] = " + q(a.p2);
  } else {
    // E.g. "*ALL*" gives "SELECT [Branch], [ShortName] FROM SysBranch WITH (NOLOCK) WHERE
    // [TradingBranch] = 'Y' ORDER BY [DisplaySeq], [Branch]".
    sql += " WHERE [TradingBranch] = 'Y'";
  }
  return sql + " ORDER BY [DisplaySeq], [Branch]";
}

std::string sysWH(const Args& a) {
  std::string sql = "SELECT [WH], [WHName] FROM SYSWH WITH (NOLOCK) WHERE [CO] = " + q(a.s.gCmbCO) +
                    "   AND [Branch] = " + q(isBlank(a.p2) ? a.s.gCmbBranch : a.p2);
  if (!isBlank(a.p3)) sql += " AND WHStatus = " + q(a.p3);
  return sql + " ORDER BY [WH]";
}

std::string sysTxTp(const Args& a) {
  std::string sql = "SELECT [TxTp], [TxTpDesc] FROM SysTxTp WITH (NOLOCK)";
  // p1 limits to one module code.
  if (!isBlank(a.p1)) sql += " WHERE [ModCode] = " + q(a.p1);
  if (!isBlank(a.p2)) {
    static const std::unordered_map<std::string, const char*> kinds = {
        {"0", " [TxTpType] = 'N'"}, {"1", " [TxTpType] = 'S'"}, {"2", " [TxTpType] = 'X'"}, {"3", " [AllowGL] = 'Y'"}};
    // A kind outside the four adds no condition at all rather than a dangling " AND ".
    auto it = kinds.find(a.p2);
    // The kind opens the WHERE when p1 is blank and extends it otherwise, e.g. p1 blank, p2 "3"
    // gives " WHERE [AllowGL] = 'Y'".
    if (it != kinds.end()) sql += (isBlank(a.p1) ? " WHERE " : " AND ") + std::string(it->second);
  }
  return sql + " ORDER BY TxTp";
}

std::string sysTax(const Args& a) {
  std::string sql = "SELECT [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate], [Usage]  FROM SysTax WITH (NOLOCK)";
  // "I" and "O" each include the 'B' rows; any other p1, blank included, adds no filter.
  if (a.p1 == "I")
    sql += " WHERE [Usage] IN ( 'B','I')";
  else if (a.p1 == "O")
    sql += " WHERE [Usage] IN ( 'B','O')";
  else if (a.p1 == "B")
    sql += " WHERE [Usage] = 'B'";
  return sql + " ORDER BY SeqNo";
}

std::string sysTxanSMS(const Args& a) {
  std::string sql =
      "SELECT T0.TxTp, T1.TxTpDesc, T0.MsgType  FROM SysTxanSMS T0  WITH (NOLOCK) INNER JOIN SysTxTp T1    ON T0.TxTp "
      "= T1.TxTp";
  // A blank p1 adds no filter, "U" keeps only 'U', and any other non-blank value keeps 'U' and
  // 'O'.
  if (!isBlank(a.p1)) sql += a.p1 == "U" ? " WHERE T0.MsgType = 'U'" : " WHERE T0.MsgType IN ('U','O')";
  return sql + " ORDER BY T0.TxTp";
}

std::string glgCalendar(const Args& a) {
  // The period is built in SQL as "FromAP - ToAP" text, newest year first.
  return "SELECT [GLYear], CAST([FromAP] as nvarchar(6)) + ' - '+ CAST([ToAP] as nvarchar(6)) AS Period FROM "
         "GLGCALENDAR WITH (NOLOCK) WHERE [CO] = " +
         q(a.s.gCO) + " ORDER BY [GLYear] DESC";
}

// Short aliases keep each catalogue row on one line.
constexpr KeyMatch Any = KeyMatch::AnyCase;
constexpr KeyMatch Exact = KeyMatch::ExactCase;
constexpr CompanyFilter None = CompanyFilter::None;
constexpr CompanyFilter Cmb = CompanyFilter::CmbCO;
constexpr CompanyFilter CO = CompanyFilter::CO;

// Builder entries always match in any case and carry no table data.
Entry special(const char* key, Builder b) { return {key, Any, b, nullptr, nullptr, nullptr, None, nullptr}; }
Entry plain(const char* key, KeyMatch m, const char* table, const char* code, const char* desc, CompanyFilter f,
            const char* extra = nullptr) {
  // extra defaults to nullptr, so most plain rows return two columns.
  return {key, m, nullptr, table, code, desc, f, extra};
}

const std::vector<Entry>& catalogue() {
  // A function-local static, built once on the first call; its elements never move afterwards,
  // which the pointers kept by index() rely on. The row order here is the order sld_LookupKeys
  // reports.
  static const std::vector<Entry> kEntries = {
      special("SYSCOMPANY", sysCompany),
      special("SYSBRANCH", sysBranch),
      special("SYSWH", sysWH),
      plain("SYSSALESREPS", Any, "SysSalesReps", "RepCode", "RepName", Cmb),
      plain("SYSBANK", Any, "SysBank", "BankCode", "BankName", Cmb),
      plain("SYSBUYER", Any, "SysBuyer", "BuyerCode", "BuyerName", Cmb),
      plain("SYSBUDGETPERIODS", Any, "SysBudgetPeriods", "BudgetPeriod", "Description", Cmb),
      plain("SYSFORMS", Any, "SysForms", "FormCode", "FormName", None),
      plain("SYSPRICES", Any, "SysPrices", "PriceCode", "Description", Cmb),
      plain("SYSCURRENCYMST", Any, "SysCurrencyMst", "CCYCode", "CCYName", None),
      plain("SYSMESSAGE", Any, "SysMessage", "MsgCode", "MsgName", Cmb),
      plain("SYSTENDER", Any, "SysTender", "TenderType", "TenderDesc", Cmb),
      plain("SYSUSER", Any, "SysUser", "UserCode", "UserName", None),
      plain("SYSCSVTEMPLATEHDR", Any, "SysCSVTemplateHdr", "TemplateCode", "Description", None),
      special("SYSTXTP", sysTxTp),
      plain("SYSUSERGROUP", Any, "SysUserGroup", "UserGroup", "GroupDesc", Cmb),
      special("SYSTAX", sysTax),
      special("SYSCODEMASTER", sysCodeMaster),
      plain("SYSREPIMAGES", Any, "SysRepImages", "ImageCode", "Description", Cmb),
      plain("SYSREPACCESSLEVEL", Any, "SysRepAccessLevel", "AccessLevel", "Description", None),
      special("SYSTXANSMS", sysTxanSMS),
      plain("SysAppSettings", Any, "SysAppSettings", "SettingCode", "Description", None),
      plain("SysCountryMst", Any, "SysCountryMst", "CountryCode", "CountryName", None),
      plain("SysLanguageMst", Any, "SysLanguageMst", "LanguageCode", "LanguageName", None),
      plain("SysPaymentMethods", Any, "SysPaymentMethods", "PayMethod", "Description", Cmb),
      plain("STKDEPT", Any, "STKDept", "Dept", "Description", Cmb),
      plain("STKSUBDEPT", Any, "STKSubDept", "SubDept", "Description", Cmb),
      plain("PACKSIZES", Any, "PackSizes", "PackSize", "Description", Cmb),
      plain("STKMSTGLPOSTGROUP", Any, "STKMstGLPostGroup", "PostGroup", "Description", Cmb),
      plain("STKMSTSPLITCODES", Any, "STKMstSplitCodes", "SplitCode", "Description1", Cmb),
      plain("STKPROPERTY", Any, "STKProperty", "PropCode", "PropDescription", Cmb),
      plain("STKPRODGROWERS", Any, "STKProdGrowers", "GrowerCode", "GrowerName", Cmb),
      plain("STKPRODSITES", Any, "STKProdSites", "SiteCode", "SiteName", Cmb),
      plain("STKVCATVECHTYPE", Any, "STKVCatVechType", "VechType", "Description", Cmb),
      plain("STKBrands", Any, "STKBrands", "BrandCode", "Description", Cmb),
      plain("STKUOMUnits", Any, "STKUOMUnits", "UOMCode", "Description", Cmb),
      plain("STKUOMConversion", Any, "STKUOMConversion", "ConvCode", "Description", Cmb),
      plain("STKUOMContainer", Any, "STKUOMContainer", "ContainerCode", "Description", Cmb),
      plain("STKUOMPackage", Any, "STKUOMPackage", "PackageCode", "Description", Cmb),
      plain("STKManufacturers", Any, "STKManufacturers", "ManufCode", "ManufName", Cmb),
      plain("CRDGROUPS", Any, "CRDGroups", "GroupCode", "Description", Cmb),
      plain("CRDCLAIMRSN", Any, "CRDClaimRsn", "ReasonCode", "Description", Cmb),
      plain("CRDREBATECODE", Any, "CRDRebateCode", "RebateCode", "Description", Cmb),
      plain("CRDCATEGORY", Any, "CRDCategory", "Category", "Description", Cmb),
      plain("CRDBUYERS", Any, "CRDBuyers", "BuyerCode", "BuyerName", Cmb),
      plain("CRDFILECATS", Any, "CRDFileCats", "FileCat", "Description", Cmb),
      plain("DEBPROVINCEMST", Any, "DEBProvinceMst", "ProvinceCode", "ProvinceName", Cmb),
      plain("DEBMUNICIPALMST", Any, "DEBMunicipalMst", "MunicipalCode", "MunicipalName", Cmb),
      plain("PURCARDRULE", Any, "PURCardRule", "RuleCode", "Description", Cmb),
      plain("GLGBANKMASTER", Any, "GLGBankMaster", "BankCode", "BankName", Cmb),
      plain("GLGACCCATEGORY", Any, "GLGAccCategory", "Category", "Description", Cmb),
      plain("GLGCBTXTP", Any, "GLGCBTxTp", "TxTp", "Description", Cmb, "DrCr"),
      plain("GLGCOSTCENTERMASTER", Any, "GLGCostCenterMaster", "CostCenter", "Description", Cmb),
      special("GLGCALENDAR", glgCalendar),
      plain("DEBAREA", Any, "DEBArea", "AreaCode", "Description", Cmb),
      plain("DEBCATEGORY1", Any, "DEBCategory1", "Category", "Description", Cmb),
      plain("DEBCATEGORY2", Any, "DEBCategory2", "Category", "Description", Cmb),
      plain("DEBGROUP", Any, "DEBGroup", "GroupCode", "Description", Cmb),
      plain("DEBREGION", Any, "DEBRegion", "RegionCode", "Description", Cmb),
      plain("DEBROUTE", Any, "DEBRoute", "RouteCode", "Description", Cmb),
      plain("DEBCRMMASTER", Any, "DEBCRMMaster", "CRMCode", "Description", Cmb),
      plain("DEBCITYMST", Any, "DEBCityMst", "CityCode", "CityName", Cmb),
      plain("POSTILLMASTER", Any, "POSTillMaster", "TillNo", "Description", Cmb),
      plain("POSCASHIERS", Any, "POSCashiers", "EmplNo", "Name", Cmb),
      plain("POSVIPCARDTYPES", Any, "POSVIPCardTypes", "CardType", "Description", Cmb),
      plain("POSVIPCATEGORY", Any, "POSVIPCategory", "VIPCatCode", "Description", Cmb),
      plain("POSVIPCONTRACTS", Any, "POSVIPContracts", "ContractCode", "Description", Cmb),
      plain("POSVIPGRADES", Any, "POSVIPGrades", "GradeCode", "Description", Cmb),
      plain("POSVIPPACKAGE", Any, "POSVIPPackage", "PackageCode", "Description", Cmb),
      plain("POSVIPSTORES", Any, "POSVIPStores", "StoreCode", "StoreName", Cmb),
      plain("POSVIPPROGRESS", Any, "POSVIPProgress", "ProgressCode", "Description", Cmb),
      plain("FLTVEHICLES", Any, "FLTVehicles", "VehicleCode", "Description", Cmb),
      plain("POSCOFTILLMST", Any, "POSCOFTillMst", "COFTillNo", "Name", Cmb),
      special("SVMTECHMASTER", svmTechMaster),
      special("SVMPROJECTMST", svmProjectMst),
      special("SVMTIMESHEETCATS", svmTimeSheetCats),
      special("SVMTECHBILLCODES", svmTechBillCodes),
      special("SVMLINEOFBUSMST", svmLineOfBusMst),
      plain("GSMCRDCATEGORY", Any, "GSMCRDCategory", "Category", "Description", Cmb),
      plain("GSMCRDCLAIMRSN", Any, "GSMCRDClaimRsn", "ReasonCode", "Description", Cmb),
      plain("GSMCRDGROUPS", Any, "GSMCRDGroups", "GroupCode", "Description", Cmb),
      plain("GSMCRDREBATECODE", Any, "GSMCRDRebateCode", "RebateCode", "Description", Cmb),
      plain("GSMVIPCARDTYPES", Any, "GSMVIPCardTypes", "CardType", "Description", Cmb),
      plain("GSMVIPCATEGORY", Any, "GSMVIPCategory", "Category", "Description", Cmb),
      plain("GSMVIPCONTRACTS", Any, "GSMVIPContracts", "ContractCode", "Description", Cmb),
      plain("GSMVIPGRADES", Any, "GSMVIPGrades", "GradeCode", "Description", Cmb),
      plain("GSMVIPPACKAGE", Any, "GSMVIPPackage", "PackageCode", "Description", Cmb),
      plain("GSMMSTSPLITCODES", Any, "GSMMstSplitCodes", "SplitCode", "Description", Cmb),
      plain("GSMVIPPROGRESS", Any, "GSMVIPProgress", "ProgressCode", "Description", Cmb),
      plain("GSMVIPSTORES", Any, "GSMVIPStores", "StoreCode", "StoreName", Cmb),
      plain("GSMBrands", Any, "GSMBrands", "BrandCode", "Description", Cmb),
      plain("GSMUOMUnits", Any, "GSMUOMUnits", "UOMCode", "Description", Cmb),
      plain("GSMUOMConversion", Any, "GSMUOMConversion", "ConvCode", "Description", Cmb),
      plain("GSMUOMContainer", Any, "GSMUOMContainer", "ContainerCode", "Description", Cmb),
      plain("GSMUOMPackage", Any, "GSMUOMPackage", "PackageCode", "Description", Cmb),
      plain("PUROCFORMULA", Any, "PUROCFormula", "FormulaCode", "Description", Cmb),
      plain("WKSLOCATION", Any, "WKSLocation", "LocCode", "Description", CO),
      plain("WKSCOURIERMST", Any, "WKSCourierMst", "CourierCode", "CourierName", CO),
      plain("WKSNOTESTEMPLATES", Any, "WKSNotesTemplates", "TemplateCode", "Description", CO),
      plain("WKSSTATUS", Any, "WKSStatus", "StatusCode", "Description", CO),
      plain("WKSTECHNICIAN", Any, "WKSTechnician", "TechCode", "TechName", CO),
      plain("WKSCHECKLISTHDR", Any, "WKSCheckListHdr", "CheckListCode", "Description", CO),
      plain("CROCodeMaster", Any, "CROCodeMaster", "Code", "Description", CO),
      plain("CROTechMst", Any, "CROTechMst", "TechCode", "TechName", CO),
      plain("CROProcessMst", Any, "CROProcessMst", "ProcessCode", "Description", CO),
      plain("SysMstMetaData", Exact, "SysMstMetaData", "MetaCode", "Description", None),
      plain("WooAttributes", Exact, "WooAttributes", "AttributeID", "Name", CO),
      plain("WooAttributeTerms", Exact, "WooAttributeTerms", "TermID", "Name", CO),
      plain("WooTags", Exact, "WooTags", "TagID", "Name", CO),
      plain("WooCategories", Exact, "WooCategories", "CategoryID", "Name", CO),
      plain("WooShippingClasses", Exact, "WooShippingClasses", "ClassID", "Name", CO),
  };
  return kEntries;
}

// Keys by their upper-case spelling; an exact-case key is checked against its spelling after.
const std::unordered_map<std::string, const Entry*>& index() {
  static const auto kIndex = [] {
    std::unordered_map<std::string, const Entry*> m;
    // emplace keeps the earlier entry if two keys share an upper-case spelling.
    for (const Entry& e : catalogue()) m.emplace(upperAscii(e.key), &e);
    return m;
  }();
  return kIndex;
}

std::string plainStatement(const Entry& e, const Session& s) {
  // E.g. SYSBANK gives "SELECT [BankCode], [BankName] FROM SysBank WITH (NOLOCK) WHERE [CO] =
  // <quoted gCmbCO> ORDER BY [BankCode]"; GLGCBTXTP adds ", [DrCr]" as a third column.
  std::string sql = std::string("SELECT [") + e.code + "], [" + e.desc + "]";
  if (e.extra) sql += std::string(", [") + e.extra + "]";
  sql += std::string(" FROM ") + e.table + " WITH (NOLOCK)";
  // Filter None adds no WHERE, so the whole table is listed.
  if (e.filter == CompanyFilter::CmbCO) sql += " WHERE [CO] = " + q(s.gCmbCO);
  if (e.filter == CompanyFilter::CO) sql += " WHERE [CO] = " + q(s.gCO);
  return sql + " ORDER BY [" + e.code + "]";
}

}  // namespace

const std::vector<LookupKeyInfo>& sld_LookupKeys() {
  // Built once from the catalogue, in the same order.
  static const auto kKeys = [] {
    std::vector<LookupKeyInfo> keys;
    for (const Entry& e : catalogue()) keys.push_back({e.key, e.match});
    return keys;
  }();
  return kKeys;
}

std::string sld_LoadComboSQL(const Session& s, const std::string& xTable, const std::string& xParam1,
                             const std::string& xParam2, const std::string& xParam3) {
  // Upper-casing the request lets "sysbank" find SYSBANK.
  auto it = index().find(upperAscii(xTable));
  if (it == index().end()) return std::string();
  const Entry& e = *it->second;
  // "wootags" finds WooTags through the index but is rejected here because its spelling differs,
  // giving empty.
  if (e.match == KeyMatch::ExactCase && xTable != e.key) return std::string();
  if (e.build) return e.build(Args{s, xParam1, xParam2, xParam3});
  // Plain entries ignore all three parameters.
  return plainStatement(e, s);
}

}  // namespace qrv
