/*
 * Turns raw and queued input into one frame's state: press edges first, then the UI's claim, then
 * what the game sees.
 */
#include "engine/core/Input.h"

namespace engine {

void Input::Sample() {
    keys_.swap(queuedKeys_);
    queuedKeys_.clear();
    text_.swap(queuedText_);
    queuedText_.clear();
    wheel_ = queuedWheel_;
    queuedWheel_ = 0;
    rawPressedThisFrame_ = rawDown_ && !prevRawDown_;
    rawReleasedThisFrame_ = !rawDown_ && prevRawDown_;
    prevRawDown_ = rawDown_;
    down_ = up_ = false;
    if (rawPressedThisFrame_) claimed_ = uiClaim && uiClaim(rawPosition_);
    if (!claimed_) {
        down_ = rawPressedThisFrame_;
        held_ = rawDown_;
        up_ = rawReleasedThisFrame_;
        position_ = rawPosition_;
    } else {
        held_ = false;
        // Cleared only after the branch is chosen, so up_ stays false on the release frame too.
        if (rawReleasedThisFrame_) claimed_ = false;
    }
    if (onSampled) onSampled();
}

}  // namespace engine
