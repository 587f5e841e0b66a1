/*
 * Alternates a looping idle with short runs of cheering, each stage started by the completion
 * callback of the one before. Idle counts its rounds and hands over to Cheer, whose steps count
 * down and lead back to Idle.
 */
#include "screens/UICharacterAnimation.h"

void UICharacterAnimation::OnEnable() {
    if (!skeletonAnim) return;
    if (!skinName.empty()) skeletonAnim->SetSkin(skinName);
    if (cheerOnEnable)
        Cheer();
    else
        Idle();
}

void UICharacterAnimation::Idle() {
    if (!skeletonAnim) return;
    idleRounds_ = 0;
    engine::Ref<UICharacterAnimation> self(this);
    skeletonAnim->SetAnimation(idleAnim, true, [self] {
        UICharacterAnimation* c = self.get();
        if (!c || c->idleRoundsBetween <= 0) return;
        // With idleRoundsBetween at 3, the third completed round starts the cheer.
        if (++c->idleRounds_ >= c->idleRoundsBetween) c->Cheer();
    });
}

void UICharacterAnimation::Cheer() {
    if (!skeletonAnim) return;
    // Zero or a negative setting still gives one hop.
    cheersLeft_ = std::max(1, cheersInRow);
    CheerStep();
}

void UICharacterAnimation::CheerStep() {
    engine::Ref<UICharacterAnimation> self(this);
    skeletonAnim->SetAnimation(cheerAnim, false, [self] {
        UICharacterAnimation* c = self.get();
        if (!c) return;
        if (--c->cheersLeft_ > 0)
            c->CheerStep();
        else
            c->Idle();
    });
}
