/*
 * Files delayed calls by scene object on top of the scene's timers. DelayCall schedules a timer
 * and records its id under the object's instance id; the record goes when the call runs, through
 * Forget, or when Kill or KillTween cancels it. The map is static while the timers belong to the
 * scene, so the two must be changed together.
 */
#include "flow/TweenControl.h"

#include <algorithm>
#include <memory>

TweenControl* TweenControl::GetInstance() {
    if (_instance) return _instance.get();
    return Init();
}

TweenControl* TweenControl::Init() {
    engine::Scene& scene = engine::Scene::Current();
    engine::SceneObject* obj = scene.CreateObject(NAME);
    _instance = obj->AddComponent<TweenControl>();
    tweenDic.clear();
    scene.DontDestroyOnLoad(obj);
    return _instance.get();
}

engine::TimerId TweenControl::DelayCall(engine::SceneObject* trans, float delay,
                                        std::function<void()> action,
                                        std::function<void()> onComplete, bool ignoreTimeScale) {
    // Key 0 gathers the calls made with no object.
    uint64_t key = trans ? trans->instanceId() : 0;
    // The id is known only once scheduled; the call reads it when it runs.
    auto self = std::make_shared<engine::TimerId>(0);
    engine::TimerId id = scene().timers().Schedule(
        delay,
        [key, self, action = std::move(action)] {
            Forget(key, *self);
            if (action) action();
        },
        key, ignoreTimeScale, std::move(onComplete));
    *self = id;
    tweenDic[key].push_back(id);
    return id;
}

void TweenControl::Kill(engine::TimerId tween) {
    if (!scene().timers().IsPending(tween)) return;
    scene().timers().Kill(tween);
    for (auto& [key, list] : tweenDic)
        if (std::find(list.begin(), list.end(), tween) != list.end()) {
            // Forget may erase the map entry being iterated, so the loop must end here.
            Forget(key, tween);
            return;
        }
}

void TweenControl::Forget(uint64_t key, engine::TimerId tween) {
    auto it = tweenDic.find(key);
    if (it == tweenDic.end()) return;
    std::erase(it->second, tween);
    // An emptied list goes too, so FiledCount answers -1, not 0.
    if (it->second.empty()) tweenDic.erase(it);
}

void TweenControl::KillTween(engine::SceneObject* trans, bool complete) {
    uint64_t key = trans ? trans->instanceId() : 0;
    auto it = tweenDic.find(key);
    if (it == tweenDic.end()) return;
    // A copy, because completing a call runs Forget, which edits the list in the map.
    std::vector<engine::TimerId> list = it->second;
    for (engine::TimerId id : list) scene().timers().Kill(id, complete);
    if (key != 0) scene().timers().KillTarget(key, complete);
    tweenDic.erase(key);
}

// Drops the records only: scheduled timers stay, and their Forget then finds nothing.
void TweenControl::ClearDic() { tweenDic.clear(); }

int TweenControl::FiledCount(const engine::SceneObject* trans) {
    auto it = tweenDic.find(trans ? trans->instanceId() : 0);
    return it == tweenDic.end() ? -1 : static_cast<int>(it->second.size());
}

size_t TweenControl::FiledTotal() {
    size_t n = 0;
    for (const auto& [key, list] : tweenDic) n += list.size();
    return n;
}
