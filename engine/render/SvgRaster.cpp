#include "engine/render/internal/SvgRaster.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <SDL_image.h>

#include "engine/core/Threads.h"

namespace engine {

namespace {

SurfacePtr Whole(const std::string& text, int width, std::string* error) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SurfacePtr surface(rw ? IMG_LoadSizedSVG_RW(rw, width, 0) : nullptr);
    if (rw) SDL_RWclose(rw);
    if (!surface && error) *error = IMG_GetError();
    return surface;
}

// Where an attribute's value is in a tag: the text between its quotes.
struct Span {
    size_t at = std::string::npos, size = 0;
    bool found() const { return at != std::string::npos; }
};

Span Attribute(const std::string& tag, const std::string& name) {
    for (size_t i = tag.find(name); i != std::string::npos; i = tag.find(name, i + 1)) {
        if (i == 0 || !std::isspace(static_cast<unsigned char>(tag[i - 1]))) continue;
        size_t j = i + name.size();
        while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
        if (j >= tag.size() || tag[j] != '=') continue;
        ++j;
        while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
        if (j >= tag.size() || (tag[j] != '"' && tag[j] != '\'')) continue;
        size_t close = tag.find(tag[j], j + 1);
        if (close == std::string::npos) return {};
        return {j + 1, close - j - 1};
    }
    return {};
}

// A length in pixels (a bare number or one in px); nothing for other units.
std::optional<double> Pixels(const std::string& tag, const char* name) {
    Span v = Attribute(tag, name);
    if (!v.found()) return std::nullopt;
    std::string text = tag.substr(v.at, v.size);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "px") == 0)
        text.resize(text.size() - 2);
    char* rest = nullptr;
    double n = std::strtod(text.c_str(), &rest);
    while (rest && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
    if (text.empty() || !rest || *rest) return std::nullopt;
    return n;
}

// The root element's tag: where it is in the text, and the numbers of its size and view box.
struct Root {
    size_t begin = 0, end = 0;  // the tag, "<svg" up to its ">"
    double width = 0, height = 0;
    double view[4] = {0, 0, 0, 0};
};

std::optional<Root> FindRoot(const std::string& text) {
    Root r;
    r.begin = text.find("<svg");
    if (r.begin == std::string::npos) return std::nullopt;
    r.end = text.find('>', r.begin);
    if (r.end == std::string::npos) return std::nullopt;
    const std::string tag = text.substr(r.begin, r.end - r.begin);
    if (Attribute(tag, "preserveAspectRatio").found()) return std::nullopt;
    auto w = Pixels(tag, "width"), h = Pixels(tag, "height");
    Span view = Attribute(tag, "viewBox");
    if (!w || !h || *w <= 0 || *h <= 0 || !view.found()) return std::nullopt;
    std::string numbers = tag.substr(view.at, view.size);
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    char extra = 0;
    if (std::sscanf(numbers.c_str(), "%lf %lf %lf %lf %c", &r.view[0], &r.view[1], &r.view[2],
                    &r.view[3], &extra) != 4 ||
        r.view[2] <= 0 || r.view[3] <= 0)
        return std::nullopt;
    // A view box of another shape than the picture would be fitted into it, not stretched.
    if (std::abs(r.view[2] / r.view[3] - *w / *h) > 1e-6 * (*w / *h)) return std::nullopt;
    r.width = *w;
    r.height = *h;
    return r;
}

// The document with its root's height and view box narrowed to [top, top + height) of the
// picture's own units.
std::string Band(const std::string& text, const Root& r, double top, double height) {
    std::string tag = text.substr(r.begin, r.end - r.begin);
    const double perUnit = r.view[3] / r.height;  // view box units per picture unit
    char size[32], view[128];
    std::snprintf(size, sizeof size, "%.9g", height);
    std::snprintf(view, sizeof view, "%.9g %.9g %.9g %.9g", r.view[0], r.view[1] + top * perUnit,
                  r.view[2], height * perUnit);
    // The later of the two first, so that the earlier one's place stays where it was.
    Span h = Attribute(tag, "height"), v = Attribute(tag, "viewBox");
    const bool heightFirst = h.at < v.at;
    const Span& later = heightFirst ? v : h;
    const Span& earlier = heightFirst ? h : v;
    tag.replace(later.at, later.size, heightFirst ? view : size);
    tag.replace(earlier.at, earlier.size, heightFirst ? size : view);
    return text.substr(0, r.begin) + tag + text.substr(r.end);
}

}  // namespace

SurfacePtr RasterizeSvg(const std::string& text, int width, int most, std::string* error) {
    // SDL_image keeps (and never frees) what it parsed of a document without a picture.
    if (text.find("<svg") == std::string::npos) {
        if (error) *error = "no <svg> element";
        return nullptr;
    }
    std::optional<Root> root = FindRoot(text);
    if (!root || width <= 0) return Whole(text, width, error);
    // As SDL_image sizes it: the width asked, the height of the same shape, rounded up.
    const double scale =
        static_cast<double>(static_cast<float>(width) / static_cast<float>(root->width));
    const int height =
        static_cast<int>(std::ceil(static_cast<float>(root->height) * static_cast<float>(scale)));
    const int threads = std::max(1, static_cast<int>(engine::HardwareThreads()));
    const int bands = std::min({most, threads, height / 32});
    if (static_cast<long>(width) * height < kSvgBandPixels || bands < 2)
        return Whole(text, width, error);

    // Each band is made a few rows taller on both sides and trimmed: the rasteriser smooths
    // the first rows of a picture a little differently where shapes come in from above.
    constexpr int kMargin = 8;
    std::vector<SurfacePtr> parts(static_cast<size_t>(bands));
    std::vector<int> rows(static_cast<size_t>(bands) + 1), starts(static_cast<size_t>(bands));
    for (int i = 0; i <= bands; ++i) rows[static_cast<size_t>(i)] = height * i / bands;
    auto make = [&](int i) {
        const int from = std::max(0, rows[static_cast<size_t>(i)] - kMargin);
        const int to = std::min(height, rows[static_cast<size_t>(i) + 1] + kMargin);
        starts[static_cast<size_t>(i)] = from;
        parts[static_cast<size_t>(i)] =
            Whole(Band(text, *root, from / scale, (to - from) / scale), width, nullptr);
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < bands; ++i) helpers.emplace_back(make, i);
    make(0);
    for (std::thread& t : helpers) t.join();

    // Each band must be the width asked and hold its rows (a rounding may add one below).
    for (int i = 0; i < bands; ++i) {
        const SDL_Surface* p = parts[static_cast<size_t>(i)].get();
        const int need = rows[static_cast<size_t>(i) + 1] - starts[static_cast<size_t>(i)];
        if (!p || p->w != width || p->h < need || p->format->format != parts[0]->format->format)
            return Whole(text, width, error);
    }
    const SDL_Surface& first = *parts[0];
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, first.format->BitsPerPixel,
                                                  first.format->format));
    if (!out) return Whole(text, width, error);
    const size_t rowBytes = static_cast<size_t>(width) * first.format->BytesPerPixel;
    for (int i = 0; i < bands; ++i) {
        const SDL_Surface& p = *parts[static_cast<size_t>(i)];
        for (int y = rows[static_cast<size_t>(i)]; y < rows[static_cast<size_t>(i) + 1]; ++y)
            std::memcpy(static_cast<Uint8*>(out->pixels) + static_cast<size_t>(y) * out->pitch,
                        static_cast<const Uint8*>(p.pixels) +
                            static_cast<size_t>(y - starts[static_cast<size_t>(i)]) * p.pitch,
                        rowBytes);
    }
    return out;
}

}  // namespace engine
