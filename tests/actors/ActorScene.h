#pragma once
// A scene with the game's controllers, a real physics world and a live level, for the actor tests.
// Actors are built in code under one holder object; the level root comes from a tiny template so
// that the level manager spawns, gathers and resets it the way the game does.
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actors/MainObjController.h"
#include "actors/MovingObject.h"
#include "actors/Obstacles.h"
#include "drawing/DrawController.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Network.h"
#include "engine/platform/Prefs.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "flow/CountDown.h"
#include "flow/FlowRegistration.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "screens/SoundController.h"
#include "screens/UIController.h"

namespace actortest {

using engine::BodyType;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

inline constexpr float kStep = 0.02f;

class ActorScene {
public:
    ActorScene() {
        engine::Prefs::SetCurrent(prefs.get());
        engine::Network::SetReachableOverride(true);
        RegisterGameTypes();
        engine::PhysicsWorld::Of(scene).setGravity({0, -9.81f});

        SceneObject* ui = scene.CreateObject("UI");
        auto* controller = ui->AddComponent<UIController>();
        blocker = scene.CreateObject("BlockInput", ui);
        winPanel = scene.CreateObject("WinPanel", ui);
        ratePopup = scene.CreateObject("RatePopup", ui);
        for (SceneObject* o : {blocker, winPanel, ratePopup}) o->SetActive(false);
        controller->blockInput = blocker;
        controller->winPanelOb = winPanel;
        controller->ratePop = ratePopup;
        controller->loseIcon = Icon("LoseIcon", ui);
        controller->winIcon = Icon("WinIcon", ui);

        // The drawing controller's own empty line stays clear of the actors.
        SceneObject* drawing = scene.CreateObject("DrawController");
        drawing->setTag("line");
        drawing->transform().setPosition({0, -1000});
        drawing->AddComponent<DrawController>();

        holder = scene.CreateObject("Actors");
    }
    ~ActorScene() {
        engine::Network::SetReachableOverride(std::nullopt);
        engine::Prefs::SetCurrent(nullptr);
    }
    ActorScene(const ActorScene&) = delete;
    ActorScene& operator=(const ActorScene&) = delete;

    /// A box with its own body, under the holder unless a parent is given.
    SceneObject* Box(const char* name, Vec2 pos, BodyType type, const char* tag = "Untagged",
                     Vec2 size = {1, 1}, SceneObject* parent = nullptr) {
        SceneObject* o = scene.CreateObject(name, parent ? parent : holder);
        o->setTag(tag);
        o->transform().setPosition(Vec3(pos));
        o->AddComponent<engine::Body2D>()->setBodyType(type);
        o->AddComponent<engine::BoxCollider>()->setSize(size);
        return o;
    }
    SceneObject* Ground(Vec2 pos, Vec2 size) {
        return Box("Ground", pos, BodyType::Static, "Untagged", size);
    }

    /// A character whose template body is `bodyType`; it waits as `firstRbType`.
    MainObjController* Character(const char* tag, Vec2 pos, BodyType firstRbType = BodyType::Static,
                                 BodyType bodyType = BodyType::Dynamic) {
        SceneObject* o = Box(tag, pos, bodyType, tag);
        auto* c = o->AddComponent<MainObjController>();
        c->rb = o->GetComponent<engine::Body2D>();
        c->firstRbType = firstRbType;
        return c;
    }

    Obstacles* Obstacle(Obstacles::Type type, Vec2 pos, const char* tag = "Untagged",
                        BodyType bodyType = BodyType::Dynamic) {
        SceneObject* o = Box("Obstacle", pos, bodyType, tag);
        auto* obstacle = o->AddComponent<Obstacles>();
        obstacle->type = type;
        return obstacle;
    }

    /// Spawns the level through the level manager; its Init gathers the holder's actors.
    Level* SpawnLevel() {
        LevelManager* levels = LevelManager::Instance();
        levels->lstLevel = {engine::Templates::Parse(
            "actor-test-level.json", R"({"name": "Level", "components": [{"type": "Level"}]})")};
        levels->SpawnLevel();
        Advance(0.3f);
        return levels->curLevel();
    }

    /// Spawns tests/fixtures/actors/NAME as the level; its objects are found with Find.
    Level* SpawnFixture(const std::string& name) {
        std::ifstream in(std::string(INKGUARD_TEST_FIXTURES) + "/actors/" + name);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        LevelManager* levels = LevelManager::Instance();
        levels->lstLevel = {engine::Templates::Parse("actors/" + name, text)};
        levels->SpawnLevel();
        Advance(0.3f);
        return levels->curLevel();
    }
    /// An object of the spawned level by its template path.
    SceneObject* Find(const std::string& path) const {
        Level* level = LevelManager::Instance()->curLevel();
        return level ? level->transform().Find(path) : nullptr;
    }
    template <class T>
    T* Find(const std::string& path) const {
        SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    /// Gives the sound controller an effect source that knows these clips; the source counts
    /// what it plays.
    engine::AudioSource* HearSounds(std::initializer_list<const char*> clips) {
        SoundController* sound = SoundController::Instance();
        auto* source = sound->gameObject().AddComponent<engine::AudioSource>();
        for (const char* name : clips) {
            auto clip = std::make_shared<engine::AudioClipAsset>();
            clip->name = name;
            sound->audioDic[name] = clip;
        }
        return source;
    }

    /// What the end of a stroke leads to: the line exists, the countdown runs, the level starts.
    void StartAttempt() {
        DrawController::Instance()->drawed = true;
        CountDown::Instance()->endGame = false;
        CountDown::Instance()->timer = 100;
        LevelManager::Instance()->StartLevel();
    }

    void Advance(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i)
            scene.Frame(kStep);
    }
    /// Runs frames until `done` holds; false if it never did within `seconds`.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5f); i < n; ++i) {
            if (done()) return true;
            scene.Frame(kStep);
        }
        return done();
    }

    bool Shown(const engine::Ref<engine::Image>& icon) const {
        return icon && icon->gameObject().activeSelf();
    }
    UIController& ui() const { return *UIController::Instance(); }

    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::InMemory();
    engine::Scene scene;
    SceneObject* holder = nullptr;
    SceneObject* blocker = nullptr;
    SceneObject* winPanel = nullptr;
    SceneObject* ratePopup = nullptr;

private:
    engine::Image* Icon(const char* name, SceneObject* parent) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->SetActive(false);
        return o->AddComponent<engine::Image>();
    }
};

}  // namespace actortest

namespace actortest {
/// Table rows print as their names in test output.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

/// Frame numbers match to within one frame (timers and frames add up their times apart).
inline void ExpectFrames(const std::vector<int>& actual, const std::vector<int>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1) << i;
}

class ActorTest : public ::testing::Test, public ActorScene {};
template <class Case>
class ActorCaseTest : public ::testing::TestWithParam<Case>, public ActorScene {};
}  // namespace actortest
