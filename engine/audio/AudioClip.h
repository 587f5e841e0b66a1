#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClipAsset {
    std::string name;  // the clip's own name, e.g. "Home_sound"
    std::string path;  // resolved sound file, empty when missing
    float length = 0;  // seconds
};
using AudioClip = std::shared_ptr<const AudioClipAsset>;

/// Loads clips by name from the generated sounds dir ("Home_sound" -> sounds/Home_sound.ogg, or
/// sounds/Home_sound.wav); a clip's length is read from its file.
class AudioClips {
public:
    static AudioClip Load(const std::string& name);
    /// Every clip asked for so far (templates ask for theirs when they are built), by name.
    static std::vector<AudioClip> Loaded();
};

}  // namespace engine
