#pragma once
// Libraries opened when first needed rather than linked, so that the game starts without
// loading them (and all they bring): libcurl with the first web request, SDL2_mixer with the
// sound device. Each stays loaded for the rest of the process, as a linked one would.

#include <dlfcn.h>

#include <string>

namespace engine {

/// Opens the shared library `soname`; null, with `why`, when it cannot be.
inline void* openSharedLibrary(const char* soname, std::string& why) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    why = std::string(soname) + " cannot be loaded (" + (error ? error : "not found") + ")";
  }
  return library;
}

/// Sets `fn` to the function `name` of `library` (opened as `soname`); false, with `why` (the
/// first missing one), when it has none.
template <class Fn>
bool findFunction(void* library, const char* soname, const char* name, Fn& fn, std::string& why) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  if (!fn && why.empty()) why = std::string(soname) + " has no " + name;
  return fn != nullptr;
}

}  // namespace engine

/// A library's calls are listed once, as `X(field, function)` lines of one list macro, and both
/// the fields and their lookup come from it, so no call can be declared and left unfound.
/// ENGINE_LIBRARY_FIELD declares a field of the call's own type.
#define ENGINE_LIBRARY_FIELD(field, function) decltype(&function) field = nullptr;
/// ENGINE_LIBRARY_FIND finds a call; it expects `library`, `soname`, `calls`, `found` and `why`.
#define ENGINE_LIBRARY_FIND(field, function) \
  found &= ::engine::findFunction(library, soname, #function, calls.field, why);
