/*
 * Polls the preference store's state each frame, opens the notice at the first problem and counts
 * it down.
 */
#include "screens/SaveNotice.h"

#include "engine/core/Scene.h"
#include "engine/platform/Prefs.h"

void SaveNotice::Update() {
    if (!notice) return;
    if (!shown_) {
        if (!engine::Prefs::AnySaveProblem() || engine::Prefs::Current().saveProblem().empty())
            return;
        shown_ = true;
        left_ = showSeconds;
        if (label && engine::Prefs::Current().keptByAnotherCopy()) label->text = keptElsewhereText;
        notice->SetActive(true);
        return;
    }
    // Already closed; shown_ stays set, so it does not open again.
    if (left_ <= 0) return;
    left_ -= scene().time().unscaledDeltaTime;
    if (left_ <= 0) notice->SetActive(false);
}
