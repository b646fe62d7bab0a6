#include "platform/shared_library.h"

#include <dlfcn.h>

namespace qrv {

SharedLibrary::SharedLibrary(const char* fileName) : fileName_(fileName) {
  // RTLD_NOW: a library that lacks a function it needs fails here, not in the middle of its use.
  handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = "The library " + fileName_ + " could not be loaded: " + (why ? why : "unknown error");
  }
}

void* SharedLibrary::find(const char* name) {
  if (!handle_) return nullptr;
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (!symbol && error_.empty()) error_ = "The library " + fileName_ + " has no function " + name;
  return symbol;
}

}  // namespace qrv
