/*
 * Hands out sound clips by name, resolving each name to a WAV file once and measuring its length
 * from the headers alone. Later loads share the same asset from a cache that Load fills and Loaded
 * lists.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <fstream>
#include <map>

#include "engine/content/Resources.h"

namespace engine {

namespace {
uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Length of a PCM WAV file in seconds, 0 when it is not one.
float WavLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return 0;
    if (std::string(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
        return 0;
    uint32_t byteRate = 0;
    unsigned char hdr[8];
    // Chunks are walked in file order: fmt must come before data, or the byte rate is still 0 and
    // so is the length.
    while (in.read(reinterpret_cast<char*>(hdr), 8)) {
        std::string id(reinterpret_cast<char*>(hdr), 4);
        uint32_t size = U32(hdr + 4);
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
            byteRate = U32(fmt + 8);
            (void)U16(fmt);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            // For example, 176400 bytes at 88200 bytes per second give 2 seconds.
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0;
        } else {
            // Chunks are padded to an even length, so a size of 5 skips 6 bytes.
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

std::map<std::string, AudioClip>& Cache() {
    static std::map<std::string, AudioClip> cache;
    return cache;
}

}  // namespace

AudioClip AudioClips::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto asset = std::make_shared<AudioClipAsset>();
    asset->name = name;
    if (auto path = Resources::Resolve("sounds/" + name, {".wav"})) {
        asset->path = path->string();
        asset->length = WavLength(asset->path);
    }
    // A missing file is cached too, with an empty path and length 0, so it is not looked up again.
    cache[name] = asset;
    return asset;
}

std::vector<AudioClip> AudioClips::Loaded() {
    std::vector<AudioClip> out;
    for (auto& [name, clip] : Cache()) out.push_back(clip);
    return out;
}

}  // namespace engine
