/*
 * Defines a macro that writes the two C functions libFuzzer looks for: a one-time setup that
 * points Resources at the content folders, then a call for each input. Those functions have fixed
 * names, so the macro is used once per fuzz program, and INKGUARD_CONTENT_DIR and
 * INKGUARD_GENERATED_DIR must be defined where it is used.
 */
#pragma once
// One libFuzzer target around an entry of FuzzEntries.h: a broken promise is a finding. The
// targets play on the content of the source tree, as the tests do.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/content/Resources.h"

// Only `problem` decides: an input the entry refuses still returns 0. The message goes to stderr,
// after the entry's name, before abort() ends the process, which libFuzzer records as a crash.
#define INKGUARD_FUZZ_TARGET(entry)                                                     \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                \
        engine::Resources::setContentDir(INKGUARD_CONTENT_DIR);                         \
        engine::Resources::setGeneratedDir(INKGUARD_GENERATED_DIR);                     \
        return 0;                                                                       \
    }                                                                                   \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {           \
        std::string problem =                                                           \
            entry(std::string_view(reinterpret_cast<const char*>(data), size)).problem; \
        if (!problem.empty()) {                                                         \
            std::fprintf(stderr, "%s: %s\n", #entry, problem.c_str());                  \
            std::abort();                                                               \
        }                                                                               \
        return 0;                                                                       \
    }
