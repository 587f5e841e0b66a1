/*
 * Loads with RTLD_NOW, so unresolved symbols fail the load rather than a later call, and keeps
 * dlerror's text, which may be null.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* file) : handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : std::string("cannot load ") + file;
    }
}

void* SharedLibrary::Find(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace engine
