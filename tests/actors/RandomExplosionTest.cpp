/*
 * Plays a three-part explosion from a JSON fixture frame by frame and checks when each part
 * appears and sounds. SetUp starts listening for the sound and collects the parts; Watch then
 * steps the scene and fills shownAt and booms, which the tests compare with expected frames. Both
 * lists outlive a Watch call, so a test that wants fresh frame numbers has to reset shownAt
 * itself, while booms keeps adding up.
 */
#include <gtest/gtest.h>

#include "actors/RandomExplosion.h"
#include "tests/actors/ActorScene.h"

namespace actortest {
namespace {

struct ExplosionFixture : ActorTest {
    void SetUp() override {
        sound = HearSounds({"Boom"});
        ASSERT_NE(SpawnFixture("effects.json"), nullptr);
        blast = Find("Blast");
        for (const char* name : {"Blast/A", "Blast/B", "Blast/C"}) parts.push_back(Find(name));
    }
    // Frame numbers (from now) at which each explosion first showed and at which "Boom" sounded.
    void Watch(int frames) {
        // State is sampled before the scene is stepped, so whatever the activation does at once
        // counts as frame 0. A frame is recorded once per new sound, even if several start
        // together.
        for (int f = 0; f < frames; ++f) {
            for (size_t i = 0; i < parts.size(); ++i)
                if (parts[i]->activeSelf() && shownAt[i] < 0) shownAt[i] = f;
            while (static_cast<int>(booms.size()) < sound->oneShotCount()) booms.push_back(f);
            scene.Frame(kStep);
        }
    }
    engine::AudioSource* sound = nullptr;
    SceneObject* blast = nullptr;
    std::vector<SceneObject*> parts;
    std::vector<int> shownAt = {-1, -1, -1};
    std::vector<int> booms;
};

TEST_F(ExplosionFixture, SeriesPlaysEachExplosionInTurnNudgedAtMostFixedPos) {
    std::vector<Vec3> before;
    for (SceneObject* p : parts) before.push_back(p->transform().position());
    blast->SetActive(true);
    Watch(40);
    // 0.2 s apart: frames 0, 10 and 20 at 0.02 s a frame.
    ExpectFrames(shownAt, {0, 10, 20});
    ExpectFrames(booms, {0, 10, 20});
    for (size_t i = 0; i < parts.size(); ++i) {
        Vec3 d = parts[i]->transform().position() - before[i];
        EXPECT_LE(std::abs(d.x), 1.0f);
        EXPECT_LE(std::abs(d.y), 1.0f);
        EXPECT_EQ(parts[i]->GetComponent<engine::Animator>()->currentState(), "Pop");
    }

    blast->SetActive(false);
    for (SceneObject* p : parts) EXPECT_FALSE(p->activeSelf());
    Vec3 displaced = parts[0]->transform().position();
    blast->SetActive(true);
    Watch(40);
    EXPECT_EQ(booms.size(), 6u) << "a second activation plays the whole series again";
    EXPECT_LE(std::abs(parts[0]->transform().position().x - displaced.x), 1.0f)
        << "from where the first series left it";
}

TEST_F(ExplosionFixture, ReactivatedWhileItsStepIsPendingPlaysOneSeries) {
    blast->SetActive(true);
    Watch(5);  // the second explosion is due in 0.1 s
    blast->SetActive(false);
    blast->SetActive(true);
    // booms is not reset, so its total would betray a leftover series: 1 sound before the restart
    // plus 3 after it makes 4.
    shownAt = {-1, -1, -1};
    Watch(60);
    EXPECT_EQ(booms.size(), 4u) << "one from the first activation, three from the second";
    ExpectFrames(shownAt, {0, 10, 20});
    EXPECT_EQ(blast->GetComponent<RandomExplosion>()->explosionIndex, 3);
}

}  // namespace
}  // namespace actortest
