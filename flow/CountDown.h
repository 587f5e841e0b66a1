#pragma once
// The level's countdown: shows the seconds left and asks for the judgement once per attempt.
#include "flow/Singleton.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

class CountDown : public Singleton<CountDown> {
public:
    /// Registers the fields (with their ranges and enumeration names) and the methods that
    /// templates may name on this type.
    static void BindFields(engine::TypeRegistry& r);

    float timer = 5;  // seconds left
    bool endGame = false;
    void setTimeMax(float value) { timer = value; }

    void Update() override;
};
