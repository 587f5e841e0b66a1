/*
 * Connects one skeletal animation component to callbacks stored by animation name. Awake puts
 * three listeners on the component's animation state; start and completion notices are then looked
 * up by name, while skeleton events go straight to one action. Both SetAnimation overloads end in
 * PlayOnFirstTrack, which sets track 0 and then stores the callbacks. The subscriptions belong to
 * one animation state, so swapping the skeleton data drops them and runs Awake again. Listeners
 * hold a Ref and test it, so a notice that outlives this object does nothing.
 */
#include "screens/SpineAnimationWorldOT.h"

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

engine::SkeletonAnimation* SpineAnimationWorldOT::thisSkeletonControl() {
    // A found component is kept, so the search runs only while ske is empty; a search that finds
    // nothing is repeated on the next call.
    if (!ske) {
        ske = GetComponent<engine::SkeletonAnimation>();
        if (!ske) ske = gameObject().GetComponentInChildren<engine::SkeletonAnimation>();
    }
    return ske.get();
}

engine::RectTransform* SpineAnimationWorldOT::thisRect() {
    if (!_rect) _rect = GetComponent<engine::RectTransform>();
    return _rect.get();
}

void SpineAnimationWorldOT::Awake() {
    // addEvent makes a repeated Awake harmless. SetSkeletonDataAsset clears it first when it needs
    // this method to subscribe anew.
    if (!thisSkeletonControl() || addEvent) return;
    if (Subscribe()) {
        addEvent = true;
        return;
    }
    WaitStep();
}

// The component may build its animation state later in this frame; one more try at its end.
void SpineAnimationWorldOT::WaitStep() {
    engine::Ref<SpineAnimationWorldOT> self(this);
    // The object may be gone by the end of the frame, hence the Ref in place of a bare this. A
    // failed second try leaves addEvent false, so a later Awake can still subscribe.
    scene().WaitForEndOfFrame([self] {
        SpineAnimationWorldOT* w = self.get();
        if (!w) return;
        if (!w->Subscribe()) {
            engine::Log::Error("add fail!!");
            return;
        }
        w->addEvent = true;
    });
}

bool SpineAnimationWorldOT::Subscribe() {
    engine::SkeletonAnimation* control = thisSkeletonControl();
    // The conditional produces a temporary shared_ptr, which the const reference keeps alive until
    // the method returns. A missing component thus becomes an empty state and ends in the same
    // false.
    const std::shared_ptr<engine::AnimationState>& state =
        control ? control->sharedAnimationState() : nullptr;
    if (!state) return false;
    if (subscribedState_.lock() == state) return true;  // never twice on one state
    // Listeners on an earlier state that is still alive must go before their ids are overwritten
    // below, or they could no longer be removed.
    Unsubscribe();
    engine::Ref<SpineAnimationWorldOT> self(this);
    listeners_[0] = state->AddCompleteListener([self](engine::TrackEntry& e) {
        if (SpineAnimationWorldOT* w = self.get()) w->AnimationState_Complete(e);
    });
    listeners_[1] = state->AddStartListener([self](engine::TrackEntry& e) {
        if (SpineAnimationWorldOT* w = self.get()) w->AnimationState_Start(e);
    });
    listeners_[2] =
        state->AddEventListener([self](engine::TrackEntry& e, const engine::SkeletonEvent& ev) {
            if (SpineAnimationWorldOT* w = self.get()) w->AnimationState_Event(e, ev);
        });
    subscribedState_ = state;
    return true;
}

void SpineAnimationWorldOT::Unsubscribe() {
    // The weak pointer does not keep the state alive: if the state has been destroyed, there is
    // nothing to remove. The reset makes a second call do nothing.
    if (auto old = subscribedState_.lock())
        for (auto id : listeners_) old->RemoveListener(id);
    subscribedState_.reset();
}

void SpineAnimationWorldOT::OnDestroy() { Unsubscribe(); }

void SpineAnimationWorldOT::AnimationState_Start(engine::TrackEntry& entry) {
    auto it = callBackStartDic.find(entry.animationName());
    if (it == callBackStartDic.end() || !it->second) return;
    Callback run = it->second;  // the callback may store a new one under its own name
    run();
}

void SpineAnimationWorldOT::AnimationState_Complete(engine::TrackEntry& entry) {
    auto it = callBackEndDic.find(entry.animationName());
    if (it == callBackEndDic.end() || !it->second) return;
    // The copy keeps the running function alive when it replaces its own entry. A cheer with hops
    // left does just that: its completion plays the same name again, which assigns this map entry.
    // The entry also stays after the run, so a looping animation is answered on every completion,
    // which the idle round count relies on.
    Callback run = it->second;
    run();
}

void SpineAnimationWorldOT::AnimationState_Event(engine::TrackEntry&,
                                                 const engine::SkeletonEvent& e) {
    if (onEventAction) onEventAction(e);
}

void SpineAnimationWorldOT::AddCallBack(const std::string& anim, Callback callBack) {
    // An empty callback is stored, not erased, which is why the handlers test the function as well
    // as the lookup.
    callBackEndDic[anim] = std::move(callBack);
}

void SpineAnimationWorldOT::AddStartCallBack(const std::string& anim, Callback callBack) {
    callBackStartDic[anim] = std::move(callBack);
}

void SpineAnimationWorldOT::RemoveCallBack(const std::string& anim, const Callback&) {
    callBackEndDic.erase(anim);
    callBackStartDic.erase(anim);
}

void SpineAnimationWorldOT::SetAnimation(const std::string& animationName, bool loop,
                                         Callback completeAnimation, Callback startAnimation) {
    engine::SkeletonAnimation* control = thisSkeletonControl();
    if (!control || !control->animationState()) {
        engine::Log::Error("null skeleton");
        return;
    }
    PlayOnFirstTrack(animationName, loop, std::move(completeAnimation), std::move(startAnimation));
}

void SpineAnimationWorldOT::SetAnimation(const std::string& skinName,
                                         const std::string& animationName, bool loop,
                                         Callback completeAnimation, Callback startAnimation,
                                         bool /*removeCallBack*/) {
    // An unknown skin is only logged, and the animation is still played. With no component or
    // state this overload ends silently in PlayOnFirstTrack, where the shorter one logs an error.
    ChangeSkinSteps(skinName);
    PlayOnFirstTrack(animationName, loop, std::move(completeAnimation), std::move(startAnimation));
}

// The callbacks are stored after the animation is set, so a start delivered while it is being
// set runs the start callback stored for that name before.
void SpineAnimationWorldOT::PlayOnFirstTrack(const std::string& animationName, bool loop,
                                             Callback complete, Callback start) {
    engine::SkeletonAnimation* control = thisSkeletonControl();
    engine::AnimationState* state = control ? control->animationState() : nullptr;
    if (!state) return;
    // A null result means the name was refused. Returning here leaves both maps untouched, so
    // callbacks stored earlier under that name survive.
    if (!state->SetAnimation(0, animationName, loop)) {
        engine::Log::Error("SpineAnimationWorldOT on " + gameObject().name() +
                           ": the skeleton has no animation \"" + animationName + "\"");
        return;
    }
    AddCallBack(animationName, std::move(complete));
    AddStartCallBack(animationName, std::move(start));
}

void SpineAnimationWorldOT::ChangeSkin(const std::string& skinName) { ChangeSkinSteps(skinName); }

void SpineAnimationWorldOT::SetSkin(const std::string& skinName) { ChangeSkinSteps(skinName); }

void SpineAnimationWorldOT::ChangeSkinSteps(const std::string& skinName) {
    engine::SkeletonAnimation* control = thisSkeletonControl();
    if (!control) return;
    // The listeners are not renewed in this method, so it counts on Initialize(false) keeping the
    // current animation state, unlike the forced rebuild in SetSkeletonDataAsset.
    control->Initialize(false);
    engine::Skeleton* skeleton = control->skeleton();
    if (!skeleton) return;
    if (!skeleton->SetSkin(skinName)) {
        engine::Log::Error("SpineAnimationWorldOT on " + gameObject().name() +
                           ": the skeleton has no skin \"" + skinName + "\"");
        return;
    }
    control->Initialize(false);
    // The slots go back to the setup pose so that they take their attachments from the new skin.
    // Applying the animation state afterwards restores the animated pose, and the world transforms
    // come last because they are computed from that pose.
    skeleton->SetSlotsToSetupPose();
    control->Initialize(false);
    // The new skin shows at once, in the current pose.
    control->animationState()->Apply(*skeleton);
    skeleton->UpdateWorldTransform();
}

void SpineAnimationWorldOT::SetSkeletonDataAsset(const engine::SkeletonDataAsset& asset) {
    engine::SkeletonAnimation* control = thisSkeletonControl();
    if (!control) return;
    control->skeletonDataAsset = asset;
    control->Initialize(true);  // a new animation state: the old subscriptions go with the old
    // The flag must be cleared before Awake, whose guard would otherwise return at once and leave
    // the new state without listeners.
    Unsubscribe();
    addEvent = false;
    Awake();
}
