// The embedded backend's own statements (catalogue side tables, record load and save) bind their
// values through one helper that checks what SQLite answers.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_util.h"

namespace qrv::sql::sqlite {
namespace {

struct MemoryDatabase {
  MemoryDatabase() { sqlite3_open(":memory:", &db); }
  ~MemoryDatabase() { sqlite3_close(db); }
  sqlite3* db = nullptr;
};

// A value bound to a place the statement does not have is refused, instead of the statement
// running with NULL where the value should be.
TEST(EmbeddedStatement, ABindThatSQLiteRefusesThrows) {
  MemoryDatabase m;
  Statement st(m.db, "SELECT ?1, ?2");
  EXPECT_NO_THROW(st.bind(1, std::int64_t{7}).bind(2, std::string_view("x")));
  EXPECT_THROW(st.bind(3, std::int64_t{7}), SqlError);
  EXPECT_THROW(st.bind(0, std::string_view("x")), SqlError);
  EXPECT_THROW(st.bindNull(3), SqlError);
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.integer(0), 7);
  EXPECT_EQ(st.text(1), "x");
}

}  // namespace
}  // namespace qrv::sql::sqlite
