#include "app/StartupLoader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"
#include "screens/LoadingBar.h"

bool StartupLoader::Run(engine::Scene& scene, const Hooks& hooks) {
    std::vector<engine::AudioClip> clips = engine::AudioClips::Loaded();
    // A draw without budget counts the sprites still to be rasterised. Until the bar shows,
    // nothing drawn is seen: the work is only to make what is drawn.
    bool shown = false;
    auto work = [&](int newSprites) {
        return shown || !hooks.prepare ? hooks.draw(newSprites) : hooks.prepare(newSprites);
    };
    const int sprites = std::max(0, work(0));
    const int total = sprites + static_cast<int>(clips.size());

    engine::SceneObject* panel = scene.FindByName(kPanelName);
    LoadingBar* bar = panel ? panel->GetComponentInChildren<LoadingBar>(true) : nullptr;
    engine::Ref<engine::SceneObject> panelRef(panel);
    const double start = hooks.now();
    size_t loaded = 0;
    int left = sprites;
    while (total > 0) {
        if (shown) {
            int done = std::max(0, sprites - left) + static_cast<int>(loaded);
            bar->SetProgress(static_cast<float>(done) / static_cast<float>(total));
        }
        // Once every sprite is made there is nothing to draw for, unless the bar moves.
        if (left > 0 || shown) left = std::max(0, work(shown ? kRastersPerStep : kPreparedPerStep));
        if (shown && !hooks.show()) break;
        if (loaded < clips.size()) engine::AudioBackend::Current().Preload(clips[loaded++]);
        if (left == 0 && loaded == clips.size()) break;
        if (!shown && bar && hooks.now() - start > kShowAfter) {
            bar->onFinish = [panelRef] {
                if (panelRef) panelRef->SetActive(false);
            };
            panel->SetActive(true);
            shown = true;
        }
    }
    if (shown) bar->SetProgress(1);
    engine::Log::Info("start-up: " + std::to_string(sprites) + " sprites and " +
                      std::to_string(clips.size()) + " sounds ready in " +
                      std::to_string(std::lround((hooks.now() - start) * 1000)) + " ms" +
                      (shown ? ", with the loading bar" : ""));
    return shown;
}
