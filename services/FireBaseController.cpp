#include "services/FireBaseController.h"

#include "engine/platform/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Settings.h"
#include "flow/LevelManager.h"

void FireBaseController::Awake() { KeepInstance(instance, *this); }

void FireBaseController::LogNamed(const std::string& name) {
    engine::Analytics::LogEvent(name);
    engine::Log::Info(name);
}

void FireBaseController::LogEventWithOneParam(const std::string& eventName) { LogNamed(eventName); }

void FireBaseController::LogStartLevel(int level) {
    engine::Analytics::LogEvent("start_level_" + std::to_string(level));
    engine::Log::Info("start_level_ : " + std::to_string(level));
}

void FireBaseController::LogEndLevel(bool win) {
    int index = LevelManager::Instance()->indexLevel();
    if (win) {
        std::string n = std::to_string(index);
        engine::Analytics::LogEvent("win_level_" + n);
        engine::Log::Info("win_level_: " + n);
        engine::Analytics::TrackAttribution(engine::Settings::String("attributionLevelToken"),
                                            {{"level", n}});
        engine::Log::Info("Attribution: level achieved event sent, level " + n);
    } else {
        std::string n = std::to_string(index + 1);
        engine::Analytics::LogEvent("fail_level_" + n);
        engine::Log::Info("fail_level_: " + n);
    }
}

void FireBaseController::LogNextLevel() {
    LogNamed("next_level_" + std::to_string(LevelManager::Instance()->indexLevel() + 1));
}

void FireBaseController::LogReward(bool complete) {
    std::string n = std::to_string(LevelManager::Instance()->indexLevel() + 1);
    LogNamed((complete ? "ad_reward_complete_level_" : "ad_reward_fail_level_") + n);
}

void FireBaseController::LogClickReward() {
    LogNamed("ad_reward_click_level_" + std::to_string(LevelManager::Instance()->indexLevel() + 1));
}
