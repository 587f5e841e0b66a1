/*
 * Owns the one installed audio back end, a silent one until SetCurrent replaces it, and issues
 * generation and voice numbers.
 */
#include "engine/audio/AudioBackend.h"

#include <atomic>

#include "engine/audio/NullAudioBackend.h"

namespace engine {

namespace {
// Built on the first call, so it works even while other files' globals are being initialised.
std::unique_ptr<AudioBackend>& Installed() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    return backend;
}
}  // namespace

AudioBackend& AudioBackend::Current() { return *Installed(); }

namespace {
uint64_t g_generation = 1;
}

void AudioBackend::SetCurrent(std::unique_ptr<AudioBackend> backend) {
    Installed() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    ++g_generation;
}

uint64_t AudioBackend::Generation() { return g_generation; }

int AudioBackend::NextVoice() {
    static std::atomic<int> next{1};
    return next++;
}

}  // namespace engine
