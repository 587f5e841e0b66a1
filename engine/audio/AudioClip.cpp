#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <fstream>
#include <iterator>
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

// Length of an Ogg Vorbis file in seconds, 0 when it is not one: the last page's granule
// position (samples per channel) over the rate in the first page's identification header.
float OggLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), {});
    auto u8 = [&](size_t at) { return static_cast<unsigned char>(b[at]); };
    if (b.size() < 28 || b.compare(0, 4, "OggS") != 0) return 0;
    const size_t packet = 27 + u8(26);
    if (b.size() < packet + 16 || u8(packet) != 1 || b.compare(packet + 1, 6, "vorbis") != 0)
        return 0;
    const uint32_t rate = U32(reinterpret_cast<const unsigned char*>(b.data()) + packet + 12);
    if (rate == 0) return 0;
    // Page by page to the last one (a page: 27 bytes, its segment table, its segments).
    uint64_t granule = ~uint64_t{0};
    for (size_t at = 0; at + 27 <= b.size() && b.compare(at, 4, "OggS") == 0;) {
        const size_t segments = u8(at + 26);
        if (at + 27 + segments > b.size()) break;
        uint64_t g = 0;
        for (int k = 7; k >= 0; --k) g = (g << 8) | u8(at + 6 + static_cast<size_t>(k));
        if (g != ~uint64_t{0}) granule = g;  // all ones: the page ends no packet
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments; ++i) size += u8(at + 27 + i);
        at += size;
    }
    if (granule == ~uint64_t{0}) return 0;
    return static_cast<float>(static_cast<double>(granule) / rate);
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
    // The game ships its sounds as Ogg Vorbis; a WAV file of the name serves as well.
    if (auto path = Resources::Resolve("sounds/" + name, {".ogg", ".wav"})) {
        asset->path = path->string();
        asset->length =
            path->extension() == ".ogg" ? OggLength(asset->path) : WavLength(asset->path);
    }
    cache[name] = asset;
    return asset;
}

std::vector<AudioClip> AudioClips::Loaded() {
    std::vector<AudioClip> out;
    for (auto& [name, clip] : Cache()) out.push_back(clip);
    return out;
}

}  // namespace engine
