/*
 * Shows what the ad network reports, using a layout and a list of creatives read from content.
 * Install builds the object tree, hands over the network and has Bind look up the parts by path.
 * From then on Update polls the network, shows or hides the full-screen ad and the banner, and
 * fills them in. Nothing here decides when an ad starts or ends; the close button only passes the
 * request on to the network. A part missing from the layout is logged once at binding and skipped
 * afterwards, so the rest still works.
 */
#include "app/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/platform/Log.h"

namespace {

// A missing object and a missing component end the same way: one logged error and a null
// reference, which the users of the part test for.
template <class T>
engine::Ref<T> Part(engine::SceneObject& root, const std::string& path) {
    engine::SceneObject* o = root.transform().Find(path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c) engine::Log::Error("ads/overlay.json: no " + path + " with the expected component");
    return engine::Ref<T>(c);
}

engine::Ref<engine::SceneObject> Child(engine::SceneObject& root, const std::string& path) {
    engine::SceneObject* o = root.transform().Find(path);
    if (!o) engine::Log::Error("ads/overlay.json: no " + path);
    return engine::Ref<engine::SceneObject>(o);
}

// Compares first, so that the calls made on every frame of a full-screen ad touch the label only
// when its text differs.
void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (label && label->text != text) label->setText(text);
}

void SetActive(const engine::Ref<engine::SceneObject>& o, bool v) {
    if (o && o->activeSelf() != v) o->SetActive(v);
}

}  // namespace

// A layout that fails to load is logged and leaves root null, so the caller must expect a null
// result. The network must outlive the overlay, which keeps a plain pointer to it.
AdOverlay* AdOverlay::Install(engine::Scene& scene, engine::LocalAdNetwork& network) {
    engine::SceneObject* root = nullptr;
    try {
        root = engine::Templates::Instantiate(scene, engine::Templates::Load("ads/overlay.json"));
    } catch (const engine::ContentError& e) {
        engine::Log::Error(e.what());
    }
    if (!root) return nullptr;
    scene.DontDestroyOnLoad(root);
    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->network_ = &network;
    overlay->creatives_ = LoadCreatives();
    overlay->Bind();
    return overlay;
}

std::vector<AdOverlay::Creative> AdOverlay::LoadCreatives() {
    std::vector<Creative> out;
    auto text = engine::Resources::ReadText("ads/creatives.json");
    if (!text) return out;
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // test catches together with a root that is not an array.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        engine::Log::Error("ads/creatives.json: expected an array of creatives");
        return out;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& c = j[i];
        // Gives an empty string when the entry is no object, the key is absent or its value is not
        // a string, so one bad entry cannot throw.
        auto str = [&c](const char* key) {
            auto it = c.is_object() ? c.find(key) : c.end();
            return c.is_object() && it != c.end() && it->is_string() ? it->get<std::string>()
                                                                     : std::string();
        };
        Creative creative{str("title"), str("tagline"), str("action"),
                          engine::Sprites::Load(str("art")), engine::Sprites::Load(str("icon"))};
        // A tagline or action may be empty; without a title, art or icon the entry is dropped and
        // the others are kept. The log names it by its index in the file, counted from 0.
        if (creative.title.empty() || !creative.art || !creative.icon) {
            engine::Log::Error("ads/creatives.json: /" + std::to_string(i) +
                               ": expected a title and the art and icon sprites");
            continue;
        }
        out.push_back(std::move(creative));
    }
    return out;
}

void AdOverlay::Bind() {
    engine::SceneObject& root = gameObject();
    canvas_ = root.GetComponent<engine::Canvas>();
    fullScreen_ = Child(root, "AdFullScreen");
    banner_ = Child(root, "AdBanner");
    timer_ = Child(root, "AdFullScreen/AdTimer");
    progress_ = Child(root, "AdFullScreen/AdProgress");
    close_ = Part<engine::Button>(root, "AdFullScreen/AdCloseButton");
    closeObject_ = Child(root, "AdFullScreen/AdCloseButton");
    progressFill_ = Part<engine::RectTransform>(root, "AdFullScreen/AdProgress/AdProgressFill");
    timerLabel_ = Part<engine::Label>(root, "AdFullScreen/AdTimer/AdTimerLabel");
    caption_ = Part<engine::Label>(root, "AdFullScreen/AdCaption");
    title_ = Part<engine::Label>(root, "AdFullScreen/AdCard/AdTitle");
    tagline_ = Part<engine::Label>(root, "AdFullScreen/AdCard/AdTagline");
    action_ = Part<engine::Label>(root, "AdFullScreen/AdCard/AdAction/AdActionLabel");
    art_ = Part<engine::Image>(root, "AdFullScreen/AdCard/AdArt");
    bannerTitle_ = Part<engine::Label>(root, "AdBanner/BannerTitle");
    bannerTagline_ = Part<engine::Label>(root, "AdBanner/BannerTagline");
    bannerIcon_ = Part<engine::Image>(root, "AdBanner/BannerIcon");
    if (close_) {
        // The listener holds a reference rather than a bare this, and tests it on each click
        // before reaching for the network.
        engine::Ref<AdOverlay> self(this);
        close_->AddListener([self] {
            if (self && self->network_) self->network_->CloseShowing();
        });
    }
    FitToWindow();
}

// A reference screen of the window's own shape, at least the reference screen, so that anchors
// reach the window's edges whatever its shape.
void AdOverlay::FitToWindow() {
    if (!canvas_) return;
    const engine::Input& in = scene().input();
    // A window without area has no aspect ratio; the last fit stays until a real size arrives.
    if (in.screenWidth <= 0 || in.screenHeight <= 0) return;
    if (in.screenWidth == fittedWidth_ && in.screenHeight == fittedHeight_) return;
    fittedWidth_ = in.screenWidth;
    fittedHeight_ = in.screenHeight;
    float aspect = static_cast<float>(in.screenWidth) / static_cast<float>(in.screenHeight);
    constexpr float w = engine::kReferenceWidth, h = engine::kReferenceHeight;
    // Widens or heightens the reference, never shrinks it: a window shape twice as wide as w / h
    // gives {2w, h}, one half as wide gives {w, 2h}.
    canvas_->referenceResolution =
        aspect > w / h ? engine::Vec2{h * aspect, h} : engine::Vec2{w, w / aspect};
}

// Wraps the network's index round the list: with 3 creatives, index 7 picks number 1. Null when
// none were loaded, and the callers then leave the layout's own texts and pictures alone.
const AdOverlay::Creative* AdOverlay::CreativeFor(uint32_t index) const {
    if (creatives_.empty()) return nullptr;
    return &creatives_[index % creatives_.size()];
}

void AdOverlay::Update() {
    FitToWindow();
    // While no ad is in front, the overlay changes only when the network's views do.
    if (network_) {
        const uint64_t views = network_->viewChanges();
        // A full-screen ad needs every frame for its countdown. The flag dates from the previous
        // update, so the frame on which the ad has gone still gets through and hides it.
        if (!fullOnScreen_ && views == seenViews_) return;
        seenViews_ = views;
    }
    auto full = network_ ? network_->fullScreen() : std::nullopt;
    fullOnScreen_ = full.has_value();
    auto banner = network_ ? network_->banner() : std::nullopt;
    SetActive(fullScreen_, full.has_value());
    if (full) ShowFullScreen(*full);
    SetActive(banner_, banner.has_value());
    if (!banner) {
        // Forgotten while hidden, so the next banner is laid out even if it equals the last one.
        shownBanner_.reset();
    } else if (!shownBanner_ || shownBanner_->creative != banner->creative ||
               shownBanner_->heightFraction != banner->heightFraction ||
               shownBanner_->position != banner->position) {
        ShowBanner(*banner);
        shownBanner_ = banner;
    }
}

void AdOverlay::ShowFullScreen(const engine::LocalAdNetwork::FullScreenView& view) {
    bool rewarded = view.format == engine::AdFormat::Rewarded;
    if (const Creative* c = CreativeFor(view.creative)) {
        SetText(title_, c->title);
        SetText(tagline_, c->tagline);
        SetText(action_, c->action);
        if (art_ && art_->sprite != c->art) art_->sprite = c->art;
    }
    // Rounded up, so the count reaches 0 only when the time is over: 3.2 s into a 5 s ad shows 2.
    // The lower bound covers an elapsed time past the duration.
    int left = static_cast<int>(std::ceil(std::max(view.duration - view.elapsed, 0.0)));
    // A rewarded video may be closed at any moment (it then earns nothing); an interstitial
    // only once its countdown is over.
    bool closable = rewarded || view.ended;
    SetActive(closeObject_, closable);
    SetActive(timer_, !view.ended);
    if (timer_) {
        // The timer shifts from -40 to -190 while the close control is showing, and back when it
        // is not.
        if (auto* rt = timer_->GetComponent<engine::RectTransform>())
            rt->anchoredPosition.x = closable ? -190.0f : -40.0f;
    }
    SetText(timerLabel_, std::to_string(left));
    SetActive(progress_, rewarded);
    // The bar's right anchor is the share played: 6 s of 15 s gives 0.4. A zero duration is left
    // out because it cannot be divided by.
    if (progressFill_ && view.duration > 0)
        progressFill_->anchorMax.x =
            static_cast<float>(std::clamp(view.elapsed / view.duration, 0.0, 1.0));
    if (rewarded)
        SetText(caption_, view.ended ? "Reward earned! You can close the ad."
                                     : "Watch to the end to earn your reward");
    else
        SetText(caption_,
                view.ended ? "" : "You can close this ad in " + std::to_string(left) + " s");
}

void AdOverlay::ShowBanner(const engine::LocalAdNetwork::BannerState& banner) {
    if (banner_) {
        if (auto* rt = banner_->GetComponent<engine::RectTransform>()) {
            bool top = banner.position == engine::AdPosition::Top;
            // The strip spans the full width. A heightFraction of 0.1 anchors it from 0.9 to 1 at
            // the top, or from 0 to 0.1 at the bottom.
            rt->anchorMin = {0, top ? 1 - banner.heightFraction : 0};
            rt->anchorMax = {1, top ? 1 : banner.heightFraction};
        }
    }
    if (const Creative* c = CreativeFor(banner.creative)) {
        SetText(bannerTitle_, c->title);
        SetText(bannerTagline_, c->tagline);
        if (bannerIcon_ && bannerIcon_->sprite != c->icon) bannerIcon_->sprite = c->icon;
    }
}
