#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

#ifdef __EMSCRIPTEN__
// The browser build links what it uses and loads nothing while it runs.
SharedLibrary::SharedLibrary(const char* file)
    : error_(std::string("cannot load ") + file + " (the browser build loads no libraries)") {}
#else
SharedLibrary::SharedLibrary(const char* file) : handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : std::string("cannot load ") + file;
    }
}
#endif

void* SharedLibrary::Find(const char* name) const {
#ifdef __EMSCRIPTEN__
    (void)name;
    return nullptr;
#else
    return handle_ ? dlsym(handle_, name) : nullptr;
#endif
}

}  // namespace engine
