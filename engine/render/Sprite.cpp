/*
 * Turns a resource name or a file path into a shared sprite record by reading only the start of
 * the picture file, enough to learn its pixel size. Load and Problem both ask Find, which resolves
 * the name, picks the PNG or SVG reader by extension and caches either the sprite or the reason
 * there is none, so one lookup answers both. FromFile goes past the cache and reads PNG only. Both
 * readers end in Checked, which holds the limits, so a sprite handed out has sides from 1 to
 * kMaxSpritePixels.
 */
#include "engine/render/Sprite.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

#include "engine/content/Resources.h"

namespace engine {

namespace {

// Find fills just one of the two fields before it stores an entry, so failures are remembered as
// well as sprites.
struct Entry {
    Sprite sprite;
    std::string why;  // when there is no sprite
};
std::map<std::string, Entry>& Cache() {
    static std::map<std::string, Entry> cache;
    return cache;
}

// The value of attribute `name` in the start tag `tag`; nullopt when absent.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    // Walks the tag attribute by attribute instead of searching for the name, so "width" matches
    // neither "stroke-width" nor text inside another attribute's quotes. The first match wins, and
    // the view returned points into the caller's text.
    size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        size_t start = i;
        while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        std::string_view key = tag.substr(start, i - start);
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') {
            if (i == start) ++i;  // a stray character: step over it
            continue;
        }
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        // An unquoted value is not taken: in width=5 height="6" the 5 is read as the next key, has
        // no '=' and is passed over, and height is still found.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        char quote = tag[i++];
        size_t close = tag.find(quote, i);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view value = tag.substr(i, close - i);
        i = close + 1;
        if (key == name) return value;
    }
    return std::nullopt;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A value as a message may quote it: short, printable ASCII.
std::string Shown(std::string_view value) {
    std::string out;
    for (char c : value.substr(0, 40)) out += c >= 0x20 && c < 0x7f ? c : '?';
    return value.size() > 40 ? out + "..." : out;
}

// std::from_chars for a double. The browser build's C++ library has only the integer forms:
// there strtod reads the same characters (none of the leading spaces, '+' or hexadecimal that
// strtod alone would take).
std::from_chars_result ReadDouble(const char* first, const char* last, double& out) {
#ifdef __EMSCRIPTEN__
    const char* stop = first;
    while (stop < last && std::strchr("0123456789.eE+-infatyINFATY", *stop) && *stop) ++stop;
    // strtod needs a terminated string and the range has none, hence the copy; its stopping place
    // is then mapped back into the caller's text.
    std::string text(first, stop);
    if (text.empty() || text[0] == '+') return {first, std::errc::invalid_argument};
    char* end = nullptr;
    // strtod does not clear errno on success, so an older ERANGE could be taken for an overflow.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE && std::isinf(v)) return {ptr, std::errc::result_out_of_range};
    out = v;
    return {ptr, std::errc()};
#else
    return std::from_chars(first, last, out);
#endif
}

// Absent and OtherUnit send SvgPixelSize on to the viewBox; Bad makes it fail even when there is
// one.
enum class Length { Absent, Pixels, OtherUnit, Bad };

// A width or height: a number with no unit or "px". Other units (%, em, mm) give no pixel size.
Length ReadLength(std::string_view text, double& out) {
    text = Trim(text);
    const char* end = text.data() + text.size();
    auto [rest, ec] = ReadDouble(text.data(), end, out);
    if (ec == std::errc::result_out_of_range) {
        // ReadDouble stores nothing in this case; infinity makes Checked refuse the value as too
        // large.
        out = HUGE_VAL;
        return Length::Pixels;
    }
    if (ec != std::errc()) return Length::Bad;
    std::string_view unit = Trim(std::string_view(rest, static_cast<size_t>(end - rest)));
    if (unit.empty() || unit == "px") return Length::Pixels;
    return Length::OtherUnit;
}

bool Checked(const char* what, std::string_view text, double v, int& out, std::string* why) {
    auto fail = [&](const std::string& m) {
        if (why) *why = std::string(what) + " " + m;
        return false;
    };
    // Compared before rounding, so 16384.4 is refused though it would round to 16384. NaN and
    // infinity end here too.
    if (!std::isfinite(v) || v > kMaxSpritePixels)
        return fail(Shown(Trim(text)) + " is beyond " + std::to_string(kMaxSpritePixels) +
                    " pixels");
    // lround takes halves away from zero, so 0.5 is the least value that gives 1 pixel.
    if (!(v >= 0.5)) return fail(Shown(Trim(text)) + " is not a size of a pixel or more");
    out = static_cast<int>(std::lround(v));
    return true;
}

// The size a PNG file's header gives.
bool PngHeaderSize(const std::string& path, int& w, int& h, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24];
    // The signature takes 8 bytes, the first chunk's length and type 8 more, then come width at 16
    // and height at 20, so 24 bytes cover both. A shorter file fails here as well.
    if (!in.read(reinterpret_cast<char*>(b), 24) || b[0] != 0x89 || b[1] != 'P' || b[2] != 'N' ||
        b[3] != 'G') {
        if (why) *why = "not a PNG picture";
        return false;
    }
    // Big-endian: bytes 00 00 02 80 give 640.
    auto be32 = [&](int at) {
        return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
               uint32_t{b[at + 3]};
    };
    return Checked("width", std::to_string(be32(16)), be32(16), w, why) &&
           Checked("height", std::to_string(be32(20)), be32(20), h, why);
}

bool SvgFileSize(const std::string& path, int& w, int& h, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    // The root element follows at most a prolog and a few comments.
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file under 64 KiB ends the read early, which is expected; gcount tells how much is real
    // text. A file that cannot be opened leaves nothing and ends as having no svg element.
    head.resize(static_cast<size_t>(in.gcount()));
    return SvgPixelSize(head, w, h, why);
}

}  // namespace

bool SvgPixelSize(std::string_view text, int& width, int& height, std::string* why) {
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return false;
    };
    // The name must end after "svg", so an element such as "<svgx" is stepped over.
    size_t svg = text.find("<svg");
    while (svg != std::string_view::npos && svg + 4 < text.size() &&
           !std::isspace(static_cast<unsigned char>(text[svg + 4])) && text[svg + 4] != '>' &&
           text[svg + 4] != '/')
        svg = text.find("<svg", svg + 4);
    if (svg == std::string_view::npos) return fail("no <svg> element");
    size_t end = text.find('>', svg);
    if (end == std::string_view::npos) return fail("the <svg> tag does not end");
    std::string_view tag = text.substr(svg + 4, end - svg - 4);

    double w = 0, h = 0;
    Length lw = Length::Absent, lh = Length::Absent;
    auto ww = Attribute(tag, "width"), hh = Attribute(tag, "height");
    if (ww) lw = ReadLength(*ww, w);
    if (hh) lh = ReadLength(*hh, h);
    if (lw == Length::Bad)
        return fail("width \"" + Shown(Trim(*ww)) + "\" is not a number of pixels");
    if (lh == Length::Bad)
        return fail("height \"" + Shown(Trim(*hh)) + "\" is not a number of pixels");
    // The two attributes count only as a pair: width="100%" height="50" viewBox="0 0 200 100"
    // gives 200 x 100, and the 50 is not used.
    if (lw == Length::Pixels && lh == Length::Pixels)
        return Checked("width", *ww, w, width, why) && Checked("height", *hh, h, height, why);

    auto box = Attribute(tag, "viewBox");
    if (!box) return fail("no width and height in pixels and no viewBox");
    double v[4];
    std::string_view rest = *box;
    // Reads min-x, min-y, width and height, parted by spaces or commas; only the last two make the
    // size. Running out of text early fails in ReadDouble, and anything left over fails after the
    // loop.
    for (double& x : v) {
        while (!rest.empty() &&
               (std::isspace(static_cast<unsigned char>(rest.front())) || rest.front() == ','))
            rest.remove_prefix(1);
        auto [next, ec] = ReadDouble(rest.data(), rest.data() + rest.size(), x);
        if (ec == std::errc::result_out_of_range)
            x = HUGE_VAL;
        else if (ec != std::errc())
            return fail("viewBox \"" + Shown(Trim(*box)) + "\" is not four numbers");
        rest.remove_prefix(static_cast<size_t>(next - rest.data()));
    }
    if (!Trim(rest).empty())
        return fail("viewBox \"" + Shown(Trim(*box)) + "\" is not four numbers");
    // These texts only serve the messages; Checked judges the unrounded numbers.
    char wt[32], ht[32];
    std::snprintf(wt, sizeof wt, "%g", v[2]);
    std::snprintf(ht, sizeof ht, "%g", v[3]);
    return Checked("viewBox width", wt, v[2], width, why) &&
           Checked("viewBox height", ht, v[3], height, why);
}

namespace {
const Entry& Find(const std::string& resource) {
    auto& cache = Cache();
    if (auto it = cache.find(resource); it != cache.end()) return it->second;
    Entry entry;
    if (auto path = Resources::Resolve(resource, {".svg", ".png"})) {
        auto asset = std::make_shared<SpriteAsset>();
        asset->path = path->string();
        asset->resource = resource;
        int w = 0, h = 0;
        std::string reason;
        bool ok = path->extension() == ".png" ? PngHeaderSize(asset->path, w, h, &reason)
                                              : SvgFileSize(asset->path, w, h, &reason);
        if (ok) {
            asset->pixelWidth = w;
            asset->pixelHeight = h;
            entry.sprite = asset;
        } else {
            // Messages name the file relative to the content dir. For a file outside it the
            // relative path starts with ".." or is empty, and the resource name is shown instead.
            std::string shown = path->lexically_relative(Resources::contentDir()).string();
            if (shown.empty() || shown.rfind("..", 0) == 0) shown = resource;
            entry.why = shown + ": " + reason;
        }
    } else {
        entry.why = resource + ": no such sprite";
    }
    // A map keeps its elements in place as others are added, so the reference holds until
    // ClearCache. A name that was missing stays missing until then, even if its file appears.
    return cache[resource] = entry;
}
}  // namespace

Sprite Sprites::Load(const std::string& resource) { return Find(resource).sprite; }

std::string Sprites::Problem(const std::string& resource) { return Find(resource).why; }

Sprite Sprites::FromFile(const std::filesystem::path& file, std::string* why) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a PNG is refused too. An error gives a
    // status that is not a regular file and ends the same way.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) {
        if (why) *why = file.string() + ": no such picture";
        return nullptr;
    }
    auto asset = std::make_shared<SpriteAsset>();
    asset->path = file.string();
    asset->resource = file.string();
    std::string reason;
    if (!PngHeaderSize(asset->path, asset->pixelWidth, asset->pixelHeight, &reason)) {
        if (why) *why = file.string() + ": " + reason;
        return nullptr;
    }
    return asset;
}

// Sprites already handed out live on through their shared pointers; a later Load of the same name
// makes a new asset.
void Sprites::ClearCache() { Cache().clear(); }

}  // namespace engine
