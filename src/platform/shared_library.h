// A shared library opened when it is first needed instead of when the program starts. Each of the
// libraries that only some sessions use (HTTP for SMS, the .xlsx writer, the fingerprint readers)
// costs several milliseconds of every start-up when the program is linked against it, mostly for
// its own start-up code and that of the libraries it pulls in.
//
// A user of such a library lists its functions once and gets a table of them:
//
//   #define CURL_FUNCTIONS(X) X(curl_easy_init) X(curl_easy_cleanup)
//   struct CurlApi : qrv::LibraryApi {
//     CURL_FUNCTIONS(QRV_LIBRARY_FUNCTION)
//   };
//   const CurlApi& curlApi() {
//     static const CurlApi api = qrv::loadLibraryApi<CurlApi>("libcurl.so.4", [](auto& lib, CurlApi& a) {
//       CURL_FUNCTIONS(QRV_LIBRARY_BIND)
//     });
//     return api;
//   }
//
// The table is filled once; `error` is empty when the library and every function were found.
// Libraries are never closed: they may have registered types or threads with other libraries.
#pragma once

#include <string>

namespace qrv {

class SharedLibrary {
 public:
  // Opens the library by its file name (searched the way the dynamic linker searches).
  explicit SharedLibrary(const char* fileName);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Empty while the library and every function bound so far were found; else what was missing.
  const std::string& error() const { return error_; }

  // Sets `function` to the library's function `name`, or to nullptr (and error()) when missing.
  template <class Function>
  void bind(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(find(name));
  }

 private:
  void* find(const char* name);

  std::string fileName_;
  void* handle_ = nullptr;
  std::string error_;
};

struct LibraryApi {
  std::string error;  // empty when every function was found
};

// A member of a function table, typed as the function declared by the library's header.
#define QRV_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
// Binds that member, inside the filling function of loadLibraryApi (`lib` and `a` as named there).
#define QRV_LIBRARY_BIND(name) lib.bind(a.name, #name);

template <class Api, class Fill>
Api loadLibraryApi(const char* fileName, Fill fill) {
  Api api;
  SharedLibrary lib(fileName);
  if (lib.error().empty()) fill(lib, api);
  api.error = lib.error();
  return api;
}

}  // namespace qrv
