/*
 * Activates a spawner, counts its live copies frame by frame and checks their timing, number and
 * removal. Watch turns each rise in Copies into a frame number. The tests compare those numbers
 * with an interval of 0.8 s, which is 40 frames of 0.02 s.
 */
#include <gtest/gtest.h>

#include "actors/RandomSpawn.h"
#include "actors/SpawnObject.h"
#include "tests/actors/ActorScene.h"

namespace actortest {
namespace {

struct SpawnerFixture : ActorTest {
    void SetUp() override {
        ASSERT_NE(SpawnFixture("effects.json"), nullptr);
        spawner = Find("Spawner");
        spawn = spawner->GetComponent<RandomSpawn>();
    }
    // Live copies under the spawner (the inactive seed does not count).
    int Copies() const {
        int n = 0;
        for (SceneObject* c : spawner->transform().children())
            if (c->activeSelf() && !c->destroyMarked() && c->GetComponent<SpawnObject>()) ++n;
        return n;
    }
    // The frames (from now) at which the number of copies grew.
    std::vector<int> Watch(int frames) {
        std::vector<int> at;
        // seen starts at 0 on each call, so copies that are already alive are reported at frame 0.
        int seen = 0;
        for (int f = 0; f < frames; ++f) {
            for (; seen < Copies(); ++seen) at.push_back(f);
            scene.Frame(kStep);
        }
        return at;
    }
    SceneObject* spawner = nullptr;
    RandomSpawn* spawn = nullptr;
};

TEST_F(SpawnerFixture, CopiesComeEveryFourFifthsOfASecondAndGoWithTheDeactivation) {
    spawner->SetActive(true);
    // 0, 0.8, 1.6 and 2.4 s.
    ExpectFrames(Watch(200), {0, 40, 80, 120});
    ASSERT_EQ(spawn->explosionLst.size(), 4u);
    SceneObject* first = spawn->explosionLst[0].get();
    EXPECT_NEAR(first->transform().localPosition().x, 1, 1e-4) << "the seed's local pose";
    EXPECT_NEAR(first->transform().localPosition().y, 2, 1e-4);

    spawner->SetActive(false);
    scene.Frame(kStep);
    for (auto& copy : spawn->explosionLst) EXPECT_FALSE(copy) << "destroyed";
}

TEST_F(SpawnerFixture, AtLeastOneCopyAndOneSeriesPerActivation) {
    for (int count : {0, 1}) {
        spawn->countSpawn = count;
        spawner->SetActive(true);
        // 100 frames are 2 s, long enough for a second copy at frame 40 to show up if the count
        // were exceeded.
        EXPECT_EQ(Watch(100).size(), 1u) << "countSpawn " << count;
        spawner->SetActive(false);
        scene.Frame(kStep);
    }
    spawn->countSpawn = 4;
    spawner->SetActive(true);
    Watch(20);  // the second copy is due in 0.4 s
    spawner->SetActive(false);
    // Restarted 20 frames into the first series. A surviving old copy would add a second 0 to the
    // list and a surviving timer an entry near frame 20, so the exact list rules out both.
    spawner->SetActive(true);
    ExpectFrames(Watch(200), {0, 40, 80, 120});
    EXPECT_EQ(Copies(), 4) << "one series of four, not two running side by side";
}

}  // namespace
}  // namespace actortest
