#pragma once
// The front end of the local ad network: draws the full-screen ad in front of everything (an
// ad card of our own, the countdown, a close control and, for a rewarded video, its progress)
// and the banner in its bottom strip, as the network says they are showing. Its layout is
// content/ads/overlay.json, the ads' texts and pictures content/ads/creatives.json.
//
// The overlay's canvas is fitted to the window's own shape (not the game's reference screen),
// so the banner covers exactly the strip that the game's viewport leaves free.
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

class AdOverlay : public engine::Behaviour {
public:
    /// Builds the overlay in the scene; null (and logged) when its layout cannot be loaded.
    static AdOverlay* Install(engine::Scene& scene, engine::LocalAdNetwork& network);

    void Update() override;

    struct Creative {
        std::string title, tagline, action;
        engine::Sprite art, icon;
    };
    /// The ads' creatives from content/ads/creatives.json; a bad file is logged and the layout's
    /// own texts and pictures stay.
    static std::vector<Creative> LoadCreatives();

private:
    void Bind();
    void FitToWindow();
    void ShowFullScreen(const engine::LocalAdNetwork::FullScreenView& view);
    void ShowBanner(const engine::LocalAdNetwork::BannerState& banner);
    const Creative* CreativeFor(uint32_t index) const;

    engine::LocalAdNetwork* network_ = nullptr;
    std::vector<Creative> creatives_;
    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::SceneObject> fullScreen_, banner_, timer_, closeObject_;
    engine::Ref<engine::Button> close_;
    engine::Ref<engine::RectTransform> progressFill_;
    engine::Ref<engine::SceneObject> progress_;
    engine::Ref<engine::Label> timerLabel_, caption_, title_, tagline_, action_;
    engine::Ref<engine::Label> bannerTitle_, bannerTagline_;
    engine::Ref<engine::Image> art_, bannerIcon_;
    // The banner as last laid out: the same one is not laid out again every frame.
    std::optional<engine::LocalAdNetwork::BannerState> shownBanner_;
    int fittedWidth_ = 0, fittedHeight_ = 0;  // the window size the canvas was fitted to
    uint64_t seenViews_ = ~uint64_t{0};       // the network's viewChanges() last shown
    bool fullOnScreen_ = false;               // a full-screen ad was shown at the last update
};
