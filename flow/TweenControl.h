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

    /// Number of pending timers filed under an object; -1 when it has none. A timer leaves its
    /// list once it has run or been killed, so the registry holds pending work only.
    static int FiledCount(const engine::SceneObject* trans);
    /// Number of pending timers filed under any object.
    static size_t FiledTotal();

private:
    static TweenControl* Init();
    static void Forget(uint64_t key, engine::TimerId tween);

    static inline engine::Ref<TweenControl> _instance;
    // Keyed by object identity (instance id), never by address, which may be reused.
    static inline std::map<uint64_t, std::vector<engine::TimerId>> tweenDic;
};
