#pragma once
// A simple contract over the skeletal animation component beside it (or in its children):
// play an animation by name on the first track with callbacks kept per animation name, switch
// skins, swap the skeleton data, and hear every animation event through one callback.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/ui/RectTransform.h"

class SpineAnimationWorldOT : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    /// Completion and start callbacks by animation name; an entry stays until replaced.
    std::map<std::string, Callback> callBackEndDic;
    std::map<std::string, Callback> callBackStartDic;
    /// Receives every event of the component's animations; may be empty.
    std::function<void(const engine::SkeletonEvent&)> onEventAction;
    engine::Ref<engine::SkeletonAnimation> ske;
    engine::Ref<engine::RectTransform> _rect;
    /// The three notifications are subscribed on the component's current animation state.
    bool addEvent = false;

    /// The component on this object, else the first in its children; null when neither has one.
    engine::SkeletonAnimation* thisSkeletonControl();
    engine::RectTransform* thisRect();

    /// Subscribes to the component's notifications (or, if its animation state does not exist
    /// yet, once more at the end of the frame).
    void Awake() override;
    void OnDestroy() override;

    /// Plays `animationName` on track 0, then stores the callbacks under that name (an empty
    /// callback clears the stored one).
    void SetAnimation(const std::string& animationName, bool loop, Callback completeAnimation = {},
                      Callback startAnimation = {});
    /// The skin change, then the same without the test for the component. `removeCallBack` has
    /// no effect.
    void SetAnimation(const std::string& skinName, const std::string& animationName, bool loop,
                      Callback completeAnimation, Callback startAnimation, bool removeCallBack);
    void ChangeSkin(const std::string& skinName);
    void SetSkin(const std::string& skinName);
    /// Gives the component new skeleton data, rebuilds it and subscribes again.
    void SetSkeletonDataAsset(const engine::SkeletonDataAsset& asset);
    /// Forgets the completion and start callbacks stored under `anim`. Stored callbacks cannot
    /// be compared, so `callBack` only says that the caller means its own: every callback of
    /// that name goes.
    void RemoveCallBack(const std::string& anim, const Callback& callBack);

private:
    void AddCallBack(const std::string& anim, Callback callBack);
    void AddStartCallBack(const std::string& anim, Callback callBack);
    void AnimationState_Start(engine::TrackEntry& entry);
    void AnimationState_Complete(engine::TrackEntry& entry);
    void AnimationState_Event(engine::TrackEntry& entry, const engine::SkeletonEvent& e);
    /// Subscribes the three handlers on the current state; false when there is none.
    bool Subscribe();
    void WaitStep();
    void ChangeSkinSteps(const std::string& skinName);
    void PlayOnFirstTrack(const std::string& animationName, bool loop, Callback complete,
                          Callback start);
    void Unsubscribe();

    std::weak_ptr<engine::AnimationState> subscribedState_;
    engine::AnimationState::ListenerId listeners_[3] = {0, 0, 0};
};
