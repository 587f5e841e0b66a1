/*
 * Measures text by asking SDL_ttf itself, so that layouts agree with what is drawn. Each call that
 * needs a font starts the library and opens the font for itself, and keeps neither afterwards.
 */
#include "engine/render/TextMetrics.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/render/Fonts.h"
#include "engine/render/internal/Renderer.h"
#include "engine/render/internal/TtfHandles.h"

namespace engine {

namespace {

FontPtr OpenFont(const TtfLibrary& ttf, int pixels, bool bold) {
    const std::string path = Fonts::Path(bold).string();
    // A library that did not start leaves the font null, so both failures share one log line.
    FontPtr font(ttf.ok() ? TTF_OpenFont(path.c_str(), pixels) : nullptr);
    if (!font) Log::Error("text: cannot open font " + path + ": " + TTF_GetError());
    return font;
}

}  // namespace

TextExtent MeasureText(const std::string& text, int pixels, bool bold) {
    // Declared before the font, so that the font is destroyed first, while the library is still
    // up.
    TtfLibrary ttf;
    FontPtr font = OpenFont(ttf, pixels, bold);
    if (!font) return {};
    TextExtent extent;
    if (TTF_SizeUTF8(font.get(), text.c_str(), &extent.width, nullptr) != 0) {
        Log::Error(std::string("text: TTF_SizeUTF8 failed: ") + TTF_GetError());
        return {};
    }
    extent.lineHeight = TTF_FontLineSkip(font.get());
    return extent;
}

int WrappedLines(const std::string& text, int pixels, bool bold, int width) {
    if (text.empty()) return 0;
    TtfLibrary ttf;
    FontPtr font = OpenFont(ttf, pixels, bold);
    if (!font) return 0;
    // Wrapped as the renderer wraps: by SDL_ttf, into a picture one line skip high per line.
    SurfacePtr set(TTF_RenderUTF8_Blended_Wrapped(font.get(), text.c_str(), SDL_Color{0, 0, 0, 255},
                                                  static_cast<Uint32>(std::max(1, width))));
    if (!set) {
        Log::Error(std::string("text: TTF_RenderUTF8_Blended_Wrapped failed: ") + TTF_GetError());
        return 0;
    }
    const int skip = std::max(1, TTF_FontLineSkip(font.get()));
    // Rounds to the nearest line, as the picture may be a few pixels off a multiple: with a skip
    // of 20, a height of 57 gives 67 / 20 = 3, where plain division would give 2.
    return (set->h + skip / 2) / skip;
}

}  // namespace engine
