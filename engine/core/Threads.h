#pragma once
// How many threads a piece of work may spread over. The browser build has one thread (its
// page's), so work that the desktop shares out among helper threads runs there on the caller's.
#include <thread>

namespace engine {

/// The machine's hardware threads (0 when unknown, as std::thread says); 1 without threads.
inline unsigned HardwareThreads() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    return std::thread::hardware_concurrency();
#endif
}

}  // namespace engine
