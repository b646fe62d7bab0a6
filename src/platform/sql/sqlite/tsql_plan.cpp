/*
 * Releases the SQLite statements a plan holds when it is destroyed, recursing into IF branches so
 * nested steps' conditions and statements are finalized too.
 */
#include "platform/sql/sqlite/tsql_plan.h"

#include <sqlite3.h>

namespace qrv::sql::tsql {
namespace {

void finalizeSteps(std::vector<Step>& steps) {
  for (Step& s : steps) {
    if (auto* sql = std::get_if<SqlStep>(&s.body)) {
      // Finalizing a null pointer is a harmless no-op in SQLite, so steps never prepared need no
      // check.
      sqlite3_finalize(sql->prepared);
      sql->prepared = nullptr;
    } else if (auto* branch = std::get_if<IfStep>(&s.body)) {
      sqlite3_finalize(branch->condition.prepared);
      branch->condition.prepared = nullptr;
      finalizeSteps(branch->thenSteps);
      finalizeSteps(branch->elseSteps);
    }
  }
}

}  // namespace

Plan::~Plan() { finalizeSteps(steps); }

}  // namespace qrv::sql::tsql
