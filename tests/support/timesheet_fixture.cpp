/*
 * Builds the time-logging tables from the table catalogue on the main database and fills them with
 * a small seeded company for timesheet tests. columnsOf gives each table's columns and
 * createTimesheetTables turns them into CREATE statements. The fixture constructor sets up the
 * session, connects common and main, creates the tables and inserts the rows. The remaining
 * helpers count rows, add a time sheet and read back what a status bar slot shows.
 */
#include "support/timesheet_fixture.h"

#include <stdexcept>

#include "data/sql_builder.h"
#include "schema/catalogue.h"

namespace qrv::test {
namespace {

std::string q(const std::string& v) { return QuotedStr(v); }

// The definition of a table from the catalogue, with the column steps the program's catalogue adds.
std::vector<schema::ColumnDef> columnsOf(const std::string& table) {
  // The program catalogue is looked up first, so its definition wins when both catalogues have the
  // table. A name found in neither throws.
  const schema::TableDef* def = schema::programCatalogue().find(table);
  if (!def) def = schema::suiteCatalogue().find(table);
  if (!def) throw std::runtime_error("no catalogue table " + table);
  std::vector<schema::ColumnDef> columns = def->columns;
  // Only Add steps of blocks that name the table are appended, in block order. A step of type
  // varchar, length 10 and default N becomes "varchar(10) DEFAULT ('N')".
  for (const auto& block : schema::programCatalogue().steps)
    for (const auto& named : block.tables)
      if (named == table)
        for (const auto& step : block.steps)
          if (step.kind == schema::StepKind::Add)
            columns.push_back({step.column, step.type + (step.length.empty() ? "" : "(" + step.length + ")") +
                                                (step.defaultValue.empty() ? "" : " DEFAULT ('" + step.defaultValue + "')")});
  return columns;
}

}  // namespace

void createTimesheetTables(DataModule& module) {
  for (const char* table : {"SVMTimeSheet", "SVMJobHeader", "SVMTechMaster", "SVMTechBillCodes", "SVMTimeSheetCats",
                            "SVMLineOfBusMst", "SVMProjectMst", "SYSCodeMaster", "DEBMaster", "DEBContacts"})
    module.connection().execute(schema::createTableText(table, columnsOf(table)));
}

TimesheetFixture::TimesheetFixture() {
  Session& s = session();
  // Stock and debtor branch are set to 001, the branch most of the seed rows use.
  s.gStkBranch = "001";
  s.gDebBranch = "001";
  s.gModCode = "TSH";
  connectCommon();
  connectMain();
  createTimesheetTables(ctx().gData);

  // T09 is in branch 002 but shares user USR01 with T01, so one user has a technician in two
  // branches.
  run("INSERT INTO SVMTechMaster ([CO], [Branch], [TechCode], [TechName], [QuorvelUserCode], [Status]) VALUES "
      "('01', '001', 'T01', 'Anna Tech', 'USR01', 'A'), ('01', '001', 'T02', 'Ben Tech', 'USR02', 'A'), "
      "('01', '002', 'T09', 'Other Branch', 'USR01', 'A')");
  run("INSERT INTO SYSCodeMaster ([CO], [CodeType], [Code], [Description], [UserFld3]) VALUES "
      "('01', 'SVMLOB', 'SUP', 'Support', 'Y'), ('01', 'SVMLOB', 'DEV', 'Development', 'Y'), "
      "('01', 'SVMBIL', 'STD', 'Standard rate', 'Y'), ('01', 'SVMBIL', 'AH', 'After hours', 'Y'), "
      "('01', 'SVMBIL', 'NC', 'No charge', 'Y')");
  // T01 may bill STD and AH; T02 may bill only NC.
  run("INSERT INTO SVMTechBillCodes ([CO], [Branch], [TechCode], [BillCode]) VALUES "
      "('01', '001', 'T01', 'STD'), ('01', '001', 'T01', 'AH'), ('01', '001', 'T02', 'NC')");
  run("INSERT INTO SVMTimeSheetCats ([CO], [CatCode], [Description], [BusLineCode]) VALUES "
      "('01', 'INST', 'Installation', 'SUP'), ('01', 'CALL', 'Support call', 'SUP'), "
      "('01', 'CODE', 'Programming', 'DEV')");
  run("INSERT INTO SVMProjectMst ([CO], [Branch], [ProjCode], [ProjName], [Status]) VALUES "
      "('01', '001', 'P001', 'Cloud migration', 'O'), ('01', '001', 'P002', 'Closed project', 'C')");
  // The debtors cover statuses O, C and X, and one account is in branch 002. ABC010 has an
  // account, name and trade name that all differ from one another.
  run("INSERT INTO DEBMaster ([CO], [Branch], [Account], [Name], [TradeName], [LegalName], [Status], [Telephone], "
      "[CellPhone], [Contact], [DefBranch], [CRMAccNo]) VALUES "
      "('01', '001', 'ACC001', 'Acme Trading', 'Acme', 'Acme Trading (Pty) Ltd', 'O', '011 1', '0821110001', 'Anna', '001', 'CRM-77'), "
      "('01', '001', 'ACC002', 'Beta Motors', 'Beta Cars', 'Beta Holdings', 'C', '011 2', '0821110002', 'Ben', '002', 'CRM-78'), "
      "('01', '001', 'ABC010', 'Cape Foods', 'ABC Catering', 'Cape Foods Ltd', 'O', '021 3', '', '', '001', ''), "
      "('01', '001', 'GONE01', 'Gone Away', '', '', 'X', '', '', '', '', ''), "
      "('01', '002', 'ACC003', 'Other Branch Debtor', '', '', 'O', '', '', '', '', '')");
  // ACC001 gets contacts with priority sequences 1 and 2, the first titled MAIN; ACC002 gets none.
  run("INSERT INTO DEBContacts ([CO], [Branch], [DebtorType], [Account], [Title], [Name], [Surname], [CellPhone], "
      "[EMail], [MailStmt], [MailInv], [MailOTP], [SMSOTP], [Status], [PrtySeq], [SMSTxans], [SMSMarketing], "
      "[WhatsAppStmt], [WhatsAppTxans], [WhatsAppOTP], [WhatsAppMarketing]) VALUES "
      "('01', '001', 'D', 'ACC001', 'MAIN', 'Anna', 'Naidoo', '0825550001', 'anna@acme.example', 'Y', 'Y', 'N', 'N', 'A', 1, 'N', 'N', 'N', 'Y', 'N', 'N'), "
      "('01', '001', 'D', 'ACC001', 'Mr', 'Carl', 'Botha', '0825550002', 'carl@acme.example', 'N', 'N', 'N', 'N', 'A', 2, 'N', 'N', 'N', 'N', 'N', 'N')");
  // Three jobs, all of T01, with statuses 1, 5 and 6.
  run("INSERT INTO SVMJobHeader ([CO], [Branch], [JobNo], [Account], [Name], [Status], [Priority], [Description], "
      "[DateLogged], [TimeLogged], [TechCode]) VALUES "
      "('01', '001', 1001, 'ACC001', 'Acme Trading', '1', 'Normal', 'Printer install', '2025/12/01', '08:00:00', 'T01'), "
      "('01', '001', 1002, 'ACC002', 'Beta Motors', '5', 'High', 'Server move', '2025/12/02', '09:00:00', 'T01'), "
      "('01', '001', 1003, 'ACC001', 'Acme Trading', '6', 'Low', 'Closed job', '2025/11/01', '10:00:00', 'T01')");
}

std::string shownInSlot(const RecordingStatusBar& bar, const Session& s, int slot) {
  bool ownerDrawn = false;
  // The loop keeps overwriting, so the last switch for the slot decides; a slot that was never
  // switched shows nothing.
  for (const auto& sw : bar.switches)
    if (sw.panel == slot) ownerDrawn = sw.ownerDrawn;
  if (!ownerDrawn) return {};
  // Slots are 1-based: slot 2 reads index 1 of gStatusType and gStatusMsg and gives, for example,
  // "E/Saved".
  return s.gStatusType[static_cast<size_t>(slot - 1)] + "/" + s.gStatusMsg[static_cast<size_t>(slot - 1)];
}

int TimesheetFixture::count(const std::string& table, const std::string& where) {
  // The WHERE clause is added only for a non-empty condition. The count comes back as text, and
  // std::stoi turns it into an int.
  return std::stoi(value("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where)));
}

std::int64_t TimesheetFixture::addTimeSheet(const std::string& account, const std::string& dateStarted, double hours,
                                            const std::string& notes, const std::string& techCode) {
  // std::to_string writes the hours with six decimals, so 1.5 goes in as 1.500000.
  run("INSERT INTO SVMTimeSheet ([CO], [Branch], [Notes], [DateLogged], [TimeLogged], [Account], [Name], [Contact], "
      "[Cellphone], [TechCode], [BillCode], [Category], [DateStarted], [TimeStarted], [DateComplete], [TimeComplete], "
      "[JobNo], [TotalHours], [Hours], [LOB], [JobType], [TicketNo], [MondayTaskID], [ProjCode]) VALUES ('01', '001', " +
      q(notes) + ", '2025/12/01', '07:30:00', " + q(account) + ", 'Logged Name', 'Anna', '0825550001', " + q(techCode) +
      ", 'STD', 'CALL', " + q(dateStarted) + ", '', '', '', '0', '', " + std::to_string(hours) +
      ", 'SUP', '', '0', '0', '')");
  // The new row is taken to be the one with the highest RecID.
  return std::stoll(value("SELECT MAX(RecID) FROM SVMTimeSheet"));
}

}  // namespace qrv::test
