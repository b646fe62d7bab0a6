// The second wall around the embedded database: an authorizer on every connection that lets a
// translated statement do only what the translation emits. The first wall is the translator,
// which writes every SQLite text itself. A translated statement may read and change the program's
// tables and call the functions the translator writes; it may not read or change the layer's side
// tables or SQLite's own, attach files, change settings, define objects or load extensions. The
// layer's own bookkeeping (schema commands, the catalogue, transactions) runs inside a Trusted
// scope.
#pragma once

#include <sqlite3.h>

#include <string>

namespace qrv::sql::sqlite {

class Authorizer {
 public:
  // Installs the authorizer on `db`; the object must outlive the connection. Throws SqlError.
  void install(sqlite3* db);

  // While one is alive, the layer's own statements run unchecked (ATTACH stays refused).
  class Trusted {
   public:
    explicit Trusted(Authorizer& a) : a_(a) { ++a_.trusted_; }
    ~Trusted() { --a_.trusted_; }
    Trusted(const Trusted&) = delete;
    Trusted& operator=(const Trusted&) = delete;

   private:
    Authorizer& a_;
  };

  // The last refusal, in SQL Server's words (the message of a statement SQLite failed with
  // SQLITE_AUTH).
  const std::string& refusal() const { return refusal_; }

  // The failure of the last call on `db`: the refusal when the authorizer refused, otherwise
  // SQLite's message worded as SQL Server words it.
  std::string failure(sqlite3* db) const;

 private:
  static int callback(void* self, int action, const char* a, const char* b, const char* database, const char* view);
  int decide(int action, const char* a, const char* b, const char* view);
  int refuse(std::string message);

  int trusted_ = 0;
  std::string refusal_;
};

}  // namespace qrv::sql::sqlite
