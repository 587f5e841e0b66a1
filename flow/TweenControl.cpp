/*
 * Schedules delayed calls on the scene's timers and files each timer id in tweenDic under the
 * instance id of its object, which is how KillTween finds them. Calls without an object share the
 * list of key 0. The component is created on first use.
 */
#include "flow/TweenControl.h"

TweenControl* TweenControl::GetInstance() {
    if (_instance) return _instance.get();
    return Init();
}

TweenControl* TweenControl::Init() {
    engine::Scene& scene = engine::Scene::Current();
    engine::SceneObject* obj = scene.CreateObject(NAME);
    _instance = obj->AddComponent<TweenControl>();
    tweenerDic.clear();
    tweenDic.clear();
    scene.DontDestroyOnLoad(obj);
    return _instance.get();
}

engine::TimerId TweenControl::DelayCall(engine::SceneObject* trans, float delay,
                                        std::function<void()> action,
                                        std::function<void()> onComplete, bool ignoreTimeScale) {
    engine::TimerId id =
        scene().timers().Schedule(delay, std::move(action), trans ? trans->instanceId() : 0,
                                  ignoreTimeScale, std::move(onComplete));
    AddTween(trans, id);
    return id;
}

void TweenControl::Kill(engine::TimerId tween) { scene().timers().Kill(tween); }

void TweenControl::AddTween(engine::SceneObject* trans, engine::TimerId tween) {
    tweenDic[trans ? trans->instanceId() : 0].push_back(tween);
}

void TweenControl::KillTween(engine::SceneObject* trans, bool complete) {
    uint64_t key = trans ? trans->instanceId() : 0;
    auto it = tweenDic.find(key);
    if (it == tweenDic.end()) return;
    // The list is copied because completing a call runs its action, which may file or kill work
    // under the same object. For that reason too the erase below goes by key, not by the iterator.
    std::vector<engine::TimerId> list = it->second;
    for (engine::TimerId id : list) scene().timers().Kill(id, complete);
    if (key != 0) scene().timers().KillTarget(key, complete);
    tweenDic.erase(key);
}

void TweenControl::ClearDic() {
    // Only the lists go: the timers run on, and KillTween no longer finds them.
    tweenDic.clear();
    tweenerDic.clear();
}

int TweenControl::FiledCount(const engine::SceneObject* trans) {
    auto it = tweenDic.find(trans ? trans->instanceId() : 0);
    return it == tweenDic.end() ? -1 : static_cast<int>(it->second.size());
}
