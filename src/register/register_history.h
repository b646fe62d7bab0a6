// The history of the register's records: every stored change of a server, a database or a company
// inside a database keeps, per changed field, its old and new text with the stamp of the change
// (table RegisterHistory of the register database). The rows go into the statement buffer behind
// the change itself, so that both are stored in one transaction or neither is. Passwords are kept
// only as "changed".
#pragma once

#include <string>
#include <vector>

#include "register/register_records.h"
#include "session/context.h"

namespace qrv {

enum class RegisterKind { Server, Database, Company };

// "Server", "Database", "Company": what RegisterHistory.RecordKind holds.
std::string registerKindText(RegisterKind kind);

// The text a password change leaves in the history, old and new alike.
inline constexpr const char* kPasswordChangedText = "changed";

struct FieldChange {
  std::string column, oldText, newText;
  bool operator==(const FieldChange&) const = default;
};

// The fields a save changes, in the window's order.
std::vector<FieldChange> serverChanges(const ServerRecord& before, const ServerRecord& after);
std::vector<FieldChange> databaseChanges(const DatabaseRecord& before, const DatabaseChange& after);
// Adding: every field from nothing; deleting: every field to nothing.
std::vector<FieldChange> companyChanges(RecordFunction function, const CompanyRecord& before,
                                        const CompanyRecord& after);

// The INSERTs of RegisterHistory for `changes` of row `recId` of customer `custId`, stamped with
// the server's date, the workstation's time, the user and the computer. A row being added has no
// RecID yet: `recId` 0 takes the newest RecID of the kind's table, read in the same transaction
// right after the INSERT. Throws sql::SqlError when the server's date cannot be read (shown).
std::vector<std::string> historyStatements(AppContext& ctx, RegisterKind kind, int recId, int custId,
                                           const std::vector<FieldChange>& changes);

struct HistoryEntry {
  std::string date, time, user, computer, column, oldText, newText;
};

// The history of one record, newest first. Throws sql::SqlError on a read failure.
std::vector<HistoryEntry> readHistory(AppContext& ctx, RegisterKind kind, int recId);

}  // namespace qrv

namespace qrv {

// The stamp of a change made now (the server's date). Throws sql::SqlError when the date cannot be
// read (shown).
RowStamp rowStamp(AppContext& ctx);

}  // namespace qrv
