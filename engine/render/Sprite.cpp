#include "engine/render/Sprite.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/content/Resources.h"

namespace engine {

namespace {

std::map<std::string, Sprite>& Cache() {
    static std::map<std::string, Sprite> cache;
    return cache;
}

bool PngSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), 24)) return false;
    if (b[0] != 0x89 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return false;
    w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
    h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
    return true;
}

// The SVG's own size: width/height attributes, else the viewBox.
bool SvgSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    auto svg = head.find("<svg");
    if (svg == std::string::npos) return false;
    auto end = head.find('>', svg);
    std::string tag = head.substr(svg, end == std::string::npos ? std::string::npos : end - svg);
    std::smatch m;
    static const std::regex width(R"(\swidth\s*=\s*"([0-9.]+)(px)?")");
    static const std::regex height(R"(\sheight\s*=\s*"([0-9.]+)(px)?")");
    static const std::regex viewBox(
        R"(viewBox\s*=\s*"\s*[-0-9.]+[\s,]+[-0-9.]+[\s,]+([0-9.]+)[\s,]+([0-9.]+)\s*")");
    float fw = 0, fh = 0;
    if (std::regex_search(tag, m, width)) fw = std::stof(m[1]);
    if (std::regex_search(tag, m, height)) fh = std::stof(m[1]);
    if ((fw <= 0 || fh <= 0) && std::regex_search(tag, m, viewBox)) {
        fw = std::stof(m[1]);
        fh = std::stof(m[2]);
    }
    if (fw <= 0 || fh <= 0) return false;
    w = static_cast<int>(fw + 0.5f);
    h = static_cast<int>(fh + 0.5f);
    return true;
}

}  // namespace

Sprite Sprites::Load(const std::string& resource) {
    auto& cache = Cache();
    if (auto it = cache.find(resource); it != cache.end()) return it->second;
    Sprite result;
    if (auto path = Resources::Resolve(resource, {".svg", ".png"})) {
        auto asset = std::make_shared<SpriteAsset>();
        asset->path = path->string();
        asset->resource = resource;
        int w = 0, h = 0;
        bool ok =
            path->extension() == ".png" ? PngSize(asset->path, w, h) : SvgSize(asset->path, w, h);
        if (ok) {
            asset->pixelWidth = w;
            asset->pixelHeight = h;
            result = asset;
        }
    }
    cache[resource] = result;
    return result;
}

void Sprites::ClearCache() { Cache().clear(); }

}  // namespace engine
