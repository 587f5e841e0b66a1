#pragma once
// The game's contact with analytics, remote configuration and (for won levels) attribution.
#include <string>

#include "flow/Singleton.h"

class FireBaseController : public engine::Behaviour {
public:
    static inline engine::Ref<FireBaseController> instance;

    void Awake() override;

    void LogEventWithOneParam(const std::string& eventName);
    void LogStartLevel(int level);
    void LogEndLevel(bool win);
    void LogNextLevel();
    void LogReward(bool complete);
    void LogClickReward();

private:
    void LogNamed(const std::string& name);
};
