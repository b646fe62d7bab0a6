// A signed-in-able site on embedded databases: the common and main databases with the suite's
// tables (made once per test program from the table catalogue, then copied), one database entry,
// one company and branch, one user "TECH" with the password "SECRET", open and active periods around
// the fixture's server date (2025/12/10).
#pragma once

#include "support/app_fixture.h"

namespace qrv::test {

class SuiteSite : public AppFixture {
 public:
  SuiteSite();
  // RecID of the database entry "Demo Site".
  int entryId() const { return 1; }
};

}  // namespace qrv::test
