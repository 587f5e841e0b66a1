#pragma once
// The characters of the home screen and the win popup: a skeleton that idles, and cheers now
// and then, when it is tapped, or when its screen comes up.
#include <string>

#include "screens/SpineAnimationWorldOT.h"

class UICharacterAnimation : public engine::Behaviour {
public:
    engine::Ref<SpineAnimationWorldOT> skeletonAnim;
    std::string skinName;  // empty: the skeleton's own
    std::string idleAnim = "idle";
    std::string cheerAnim = "cheer";
    bool cheerOnEnable = false;
    int cheersInRow = 1;        // hops in one cheer
    int idleRoundsBetween = 3;  // idle rounds before it cheers by itself; 0: only when asked

    void OnEnable() override;
    /// Cheers now (a layout button on the character calls it).
    void Cheer();
    void Idle();

private:
    void CheerStep();
    int cheersLeft_ = 0;
    int idleRounds_ = 0;
};
