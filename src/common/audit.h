// The audit trail writer. It does not execute anything: it validates the entry prepared in the
// session (saud_* fields) and hands back one INSERT INTO SYSAUDIT text, which the caller appends
// behind its own change so that both run in one transaction.
#pragma once

#include <cstdint>
#include <string>

#include "session/context.h"

namespace qrv {

// Resets the entry: saud_ModCode from gModCode, every other field empty or 0. saud_ReturnSQL
// keeps its last value.
void saud_InitAuditFields(Session& s);

// Validates the entry and builds the statement: true with saud_ReturnSQL, or false with the
// reason in saud_ReturnMsg. The stamp date comes from the server, like every record stamp; a
// failure to read it is shown and passed on.
bool saud_Write_Audit(AppContext& ctx);

// One SYSAUDIT row for statement building.
class TSysAudit {
 public:
  TSysAudit() { InitVars(); }

  void Prepare() { InitVars(); }
  // Empties the row and its statement, sets the values and zFoundRecID to 0.
  void InitVars();
  // Checks the required fields in order; the code and message are those of the LAST failing check.
  bool ValidateData();
  // The INSERT text for the row (fields cut to the table's widths, every value quoted).
  std::string Build_Insert_SQL() const;
  // "0" with zReturnSQL set when the row is valid, else zErrorCode + " - " + zErrorMessage.
  void GenerateSQL(std::string& result);

  std::string zErrorCode, zErrorMessage, zReturnSQL;
  std::int32_t zFoundRecID = 0;
  std::string zCO, zBranch, zMODCode, zFormCode, zAccount, zStockCode, zLinkCode, zDescription1, zFieldName,
      zFieldDesc, zOldText, zNewText, zDTODate, zDTOTime, zDTOUser, zDTOMacID;
  double zOldValue = 0, zNewValue = 0;
};

}  // namespace qrv
