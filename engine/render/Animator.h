#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Plays named states defined in the template: keyed local scale, rotation and colour over time.
/// Colour keys tint the SpriteRenderer or Image on the same object.
class Animator : public Behaviour {
public:
    struct Key {
        float t = 0;  // seconds from the state's start
        Vec2 scale{1, 1};
        float rotation = 0;  // degrees, added to the pose the object had when the state began
        Color color = Color::White();
    };
    /// Keys in increasing t; a looping state restarts at its last key's t.
    struct State {
        std::string name;
        bool loop = false;
        std::vector<Key> keys;
        // Which channels the keys drive; a template state drives only those its keys name,
        // so that a scale pulse leaves a sprite's own colour alone.
        bool animatesScale = true;
        bool animatesRotation = true;
        bool animatesColor = true;
    };
    std::vector<State> states;
    /// Played when the object becomes active; empty: none.
    std::string defaultState;

    /// Plays the named state from its start; an unknown name stops playback.
    void Play(const std::string& state);
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }
    bool isPlaying() const { return playing_; }

    void OnEnable() override;
    void Update() override;

private:
    const State* Find(const std::string& name) const;
    void Apply();
    std::string current_;
    float time_ = 0;
    bool playing_ = false;
    float baseRotation_ = 0;
    float appliedRotation_ = 0;  // the offset the last Apply added to the object's rotation
};

}  // namespace engine
