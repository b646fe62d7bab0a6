/*
 * Checks that loadLibraryApi binds a shared library's functions into a struct from one X-macro
 * list. A library that fails to load sets the struct's error text, and the binder is never run.
 * SharedLibrary::bind leaves a name it cannot find null and keeps only the first missing name in
 * its error.
 */
#include "platform/shared_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qrv {
namespace {

// One list supplies both the field declarations and the binding calls, so a name added here gets a
// field and a bind together.
#define PROCESS_FUNCTIONS(X) X(getpid) X(getppid)

struct ProcessApi : LibraryApi {
  PROCESS_FUNCTIONS(QRV_LIBRARY_FUNCTION)
};

TEST(SharedLibrary, FunctionsOfALoadedLibraryAreCallable) {
  ProcessApi api = loadLibraryApi<ProcessApi>("libc.so.6", [](SharedLibrary& lib, ProcessApi& a) {
    PROCESS_FUNCTIONS(QRV_LIBRARY_BIND)
  });
  ASSERT_EQ(api.error, "");
  ASSERT_NE(api.getpid, nullptr);
  EXPECT_EQ(api.getpid(), ::getpid());
  EXPECT_EQ(api.getppid(), ::getppid());
}

TEST(SharedLibrary, AMissingLibraryIsNamedAndNothingIsBound) {
  bool filled = false;
  ProcessApi api = loadLibraryApi<ProcessApi>("libqrv-not-installed.so.1", [&](SharedLibrary&, ProcessApi&) {
    filled = true;
  });
  EXPECT_FALSE(filled);
  EXPECT_NE(api.error.find("The library libqrv-not-installed.so.1 could not be loaded: "), std::string::npos)
      << api.error;
  EXPECT_EQ(api.getpid, nullptr);
}

TEST(SharedLibrary, TheFirstMissingFunctionIsNamed) {
  SharedLibrary lib("libc.so.6");
  void (*missing)() = nullptr;
  void (*alsoMissing)() = nullptr;
  pid_t (*present)() = nullptr;
  lib.bind(missing, "qrv_no_such_function");
  lib.bind(present, "getpid");
  // Binding a present function between two misses still succeeds, and the later miss does not
  // replace the first message.
  lib.bind(alsoMissing, "qrv_nor_this_one");
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(alsoMissing, nullptr);
  EXPECT_NE(present, nullptr);
  EXPECT_EQ(lib.error(), "The library libc.so.6 has no function qrv_no_such_function");
}

}  // namespace
}  // namespace qrv
