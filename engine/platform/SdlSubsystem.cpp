/*
 * Ties one SDL_QuitSubSystem to each successful SDL_InitSubSystem, so a failed start releases
 * nothing.
 */
#include "engine/platform/SdlSubsystem.h"

#include <SDL.h>

namespace engine {

SdlSubsystem::SdlSubsystem(uint32_t flags) : flags_(flags), ok_(SDL_InitSubSystem(flags) == 0) {}

SdlSubsystem::~SdlSubsystem() {
    if (ok_) SDL_QuitSubSystem(flags_);
}

}  // namespace engine
