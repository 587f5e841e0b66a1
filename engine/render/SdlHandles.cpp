/*
 * Releases SDL resources for the owning handles, with the pointer type selecting the call.
 */
#include "engine/render/SdlHandles.h"

#include <SDL.h>

namespace engine::detail {

void SdlDeleter::operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
// Destroying a renderer also frees its textures, so their TexturePtrs must go first.
void SdlDeleter::operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
void SdlDeleter::operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
void SdlDeleter::operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }

}  // namespace engine::detail
