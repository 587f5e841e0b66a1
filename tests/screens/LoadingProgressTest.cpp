/*
 * Checks that SetProgress() passes on each value as given and runs onFinish whenever the value is
 * 1 or more. A recording subclass keeps what it is told to show, which lets the tests see values
 * before any drawing limits them. LoadingBar is tested separately, because keeping the picture
 * within the bar is its own job.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "screens/LoadingBar.h"
#include "screens/LoadingProgress.h"

namespace {

// Records what it is asked to show.
struct RecordingProgress : LoadingProgress {
    std::vector<float> shown;
    float stored() const { return progress; }

protected:
    void UpdateProgress(float value) override { shown.push_back(value); }
};

struct LoadingProgressTest : ::testing::Test {
    engine::Scene scene;
    // Activation happens here, before the constructor body sets onFinish, so the first 0 is
    // already recorded when a test begins.
    RecordingProgress* p = scene.CreateObject("loading")->AddComponent<RecordingProgress>();
    int finished = 0;
    LoadingProgressTest() {
        p->onFinish = [this] { ++finished; };
    }
};

TEST_F(LoadingProgressTest, ReachingOneFinishesEveryTimeAndValuesAreNotClamped) {
    EXPECT_EQ(p->shown, (std::vector<float>{0}));  // on activation
    p->SetProgress(0.99f);
    EXPECT_FALSE(p->IsFinished());
    EXPECT_EQ(finished, 0);
    p->SetProgress(1.0f);
    // A repeated 1 counts again: finishing is not remembered between calls.
    p->SetProgress(1.0f);
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(p->IsFinished());
    p->SetProgress(2.5f);
    EXPECT_FLOAT_EQ(p->stored(), 2.5f);
    EXPECT_EQ(p->shown.back(), 2.5f);
    EXPECT_EQ(finished, 3);

    p->onFinish = nullptr;
    p->SetProgress(1.0f);  // no callback set: nothing to run
    EXPECT_EQ(finished, 3);
}

TEST_F(LoadingProgressTest, NaNIsShownButNeverFinishesAndReactivatingStartsOver) {
    // NaN compares false with every number, so it cannot pass as having reached 1.
    p->SetProgress(std::nanf(""));
    EXPECT_TRUE(std::isnan(p->shown.back()));
    EXPECT_FALSE(p->IsFinished());
    EXPECT_EQ(finished, 0);

    // A value other than 0 is stored first, so that the reset on reactivation can be seen.
    p->SetProgress(0.7f);
    p->gameObject().SetActive(false);
    p->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(p->stored(), 0);
    EXPECT_EQ(p->shown.back(), 0);
}

TEST(LoadingBarTest, FillsFromTheLeftAndShowsThePercentageWithinTheBar) {
    engine::Scene scene;
    engine::SceneObject* o = scene.CreateObject("bar");
    // Kept inactive while the fields are wired, because activation already shows a value and would
    // otherwise do so before fillRect and percentTxt are set.
    o->SetActive(false);
    auto* bar = o->AddComponent<LoadingBar>();
    auto* fill = scene.CreateObject("fill", o)->AddComponent<engine::RectTransform>();
    auto* label = o->AddComponent<engine::Label>();
    bar->fillRect = fill;
    bar->percentTxt = label;
    o->SetActive(true);
    struct Case {
        float value, anchor;
        const char* text;
    };
    // 1.5 and -1 are held to the ends of the bar and NaN counts as empty. For 0.999 the text
    // rounds 99.9 up to "100%", while the anchor keeps the exact value.
    for (Case c : {Case{0.42f, 0.42f, "42%"},
                   {1.5f, 1, "100%"},
                   {-1, 0, "0%"},
                   {std::nanf(""), 0, "0%"},
                   {0.999f, 0.999f, "100%"}}) {
        bar->SetProgress(c.value);
        EXPECT_FLOAT_EQ(fill->anchorMax.x, c.anchor) << c.value;
        EXPECT_EQ(label->text, c.text) << c.value;
    }
}

}  // namespace
