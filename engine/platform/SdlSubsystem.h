#pragma once
// SDL's subsystems held while an owner lives; shared by the window and the audio back end.
#include <cstdint>

namespace engine {

/// Holds SDL subsystems (SDL_INIT_VIDEO, SDL_INIT_AUDIO... as SDL_InitSubSystem takes them)
/// initialised while it lives. SDL counts the requests, so several holders may overlap.
class SdlSubsystem {
public:
    /// Check ok() afterwards; SDL_GetError() says why it failed.
    explicit SdlSubsystem(uint32_t flags);
    ~SdlSubsystem();
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;
    bool ok() const { return ok_; }

private:
    uint32_t flags_;
    bool ok_;
};

}  // namespace engine
