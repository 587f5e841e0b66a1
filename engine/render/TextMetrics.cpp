/*
 * Measures a text with SDL_ttf, opening the UI font anew on each call; a failure to open or to
 * measure is logged and gives {0, 0}.
 */
#include "engine/render/TextMetrics.h"

#include "engine/platform/Log.h"
#include "engine/render/Fonts.h"
#include "engine/render/internal/Renderer.h"
#include "engine/render/internal/TtfHandles.h"

namespace engine {

TextExtent MeasureText(const std::string& text, int pixels, bool bold) {
    // Declared before `font`, so that the font is released first and the library after it.
    TtfLibrary ttf;
    const std::string path = Fonts::Path(bold).string();
    FontPtr font(ttf.ok() ? TTF_OpenFont(path.c_str(), pixels) : nullptr);
    if (!font) {
        Log::Error("text: cannot open font " + path + ": " + TTF_GetError());
        return {};
    }
    TextExtent extent;
    if (TTF_SizeUTF8(font.get(), text.c_str(), &extent.width, nullptr) != 0) {
        Log::Error(std::string("text: TTF_SizeUTF8 failed: ") + TTF_GetError());
        return {};
    }
    extent.lineHeight = TTF_FontLineSkip(font.get());
    return extent;
}

}  // namespace engine
