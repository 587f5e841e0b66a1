#pragma once
// The registry of timed work: one-shot delayed calls filed under a scene object, so that
// everything filed under one object can be cancelled at once.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

class TweenControl : public engine::Behaviour {
public:
    static inline const std::string NAME = "Tween Control";

    static TweenControl* GetInstance();

    /// Runs `action` once after `delay` seconds of scaled time (unscaled with ignoreTimeScale);
    /// `onComplete`, if given, runs right after it. The id cancels this call alone (Kill).
    engine::TimerId DelayCall(engine::SceneObject* trans, float delay, std::function<void()> action,
                              std::function<void()> onComplete = {}, bool ignoreTimeScale = false);
    /// Cancels everything filed under `trans`; with `complete` pending calls run now instead.
    void KillTween(engine::SceneObject* trans, bool complete = false);
    /// Cancels one delayed call; an ended one is left alone.
    void Kill(engine::TimerId tween);
    void ClearDic();

    /// Number of timers filed under an object (ended ones included); -1 when it has no list.
    static int FiledCount(const engine::SceneObject* trans);

private:
    static TweenControl* Init();
    void AddTween(engine::SceneObject* trans, engine::TimerId tween);

    static inline engine::Ref<TweenControl> _instance;
    // Keyed by object identity (instance id), never by address, which may be reused.
    static inline std::map<uint64_t, std::vector<engine::TimerId>> tweenerDic;
    static inline std::map<uint64_t, std::vector<engine::TimerId>> tweenDic;
};
