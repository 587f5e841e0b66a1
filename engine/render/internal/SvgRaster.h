#pragma once
// SVG files rasterised through SDL_image, a large picture in bands on several threads.
#include <string>

#include "engine/render/SdlHandles.h"

namespace engine {

/// The SVG document `text` rasterised `width` pixels wide (its height keeps its shape), as
/// SDL_image's IMG_LoadSizedSVG_RW makes it; null with the reason in `error` when it cannot.
/// A picture of at least kSvgBandPixels is made in up to `bands` horizontal bands side by side
/// (each band is the same document with its view box narrowed to the band's rows), at the cost
/// of a few megabytes more at the peak. A document whose size or view box that cannot be done
/// with (units other than pixels, a view box of another shape) is rasterised whole.
SurfacePtr RasterizeSvg(const std::string& text, int width, int bands, std::string* error);

constexpr long kSvgBandPixels = 256L * 1024;

}  // namespace engine
