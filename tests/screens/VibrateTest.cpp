/*
 * Checks the vibration component and the settings popup that switches it, with a recording motor
 * in place of a device. The on/off setting is one static flag shared by all components and
 * sessions, so the fixture resets it before each test. Each rumble that reaches the motor adds its
 * length to a list, which shows both whether a buzz happened and how long it was.
 */
#include "screens/Vibrate.h"

#include <vector>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/platform/Vibration.h"

namespace {

// Records rumbles instead of reaching a device.
struct VibrateTest : ::testing::Test {
    std::vector<float> buzzes;
    VibrateTest() {
        Vibrate::IsVibrate = false;
        // Returning true reports the rumble as played.
        engine::Vibration::SetMotor([this](float seconds, float) {
            buzzes.push_back(seconds);
            return true;
        });
    }
    // The motor lambda captures this fixture, so it has to be unregistered before the fixture is
    // gone.
    ~VibrateTest() override { engine::Vibration::SetMotor({}); }
};

TEST_F(VibrateTest, EveryStartTurnsTheSharedSettingOnAndTheToggleFlipsIt) {
    engine::Scene scene;
    auto* first = scene.CreateObject("a")->AddComponent<Vibrate>();
    EXPECT_FALSE(Vibrate::IsVibrate);  // until it starts
    scene.Frame(0.1);
    EXPECT_TRUE(Vibrate::IsVibrate);
    first->OnandOff();
    EXPECT_FALSE(Vibrate::IsVibrate);
    first->OnVibration();
    EXPECT_TRUE(buzzes.empty());
    first->OnandOff();
    EXPECT_TRUE(Vibrate::IsVibrate);
    first->OnVibration();
    EXPECT_EQ(buzzes, (std::vector<float>{Vibrate::kBuzzSeconds}));

    first->OnandOff();
    // The setting is off at this point, and a new component's start turns it on again for the
    // first one too.
    scene.CreateObject("b")->AddComponent<Vibrate>();
    scene.Frame(0.1);
    EXPECT_TRUE(Vibrate::IsVibrate);  // the second one's start
}

TEST_F(VibrateTest, WithoutAMotorNothingPlaysAndNothingFails) {
    engine::Vibration::SetMotor({});
    Vibrate::IsVibrate = true;
    engine::Scene scene;
    // No frame runs, so the component never starts; the flag has to be set by hand above for the
    // call to get as far as the motor.
    scene.CreateObject("a")->AddComponent<Vibrate>()->OnVibration();
    EXPECT_FALSE(engine::Vibration::Vibrate(0, 1));
    EXPECT_FALSE(engine::Vibration::Vibrate(-1, 1));
    // This machine has no rumble device; with one, the same call plays.
    if (!engine::Vibration::Available()) {
        EXPECT_FALSE(engine::Vibration::Vibrate(0.05f));
    }
}

TEST_F(VibrateTest, TheSettingsPopupSwitchesVibrationAndBuzzesWhenTurnedOn) {
    SessionOptions o;
    o.quietLog = true;
    GameSession session(o);
    ASSERT_TRUE(session.ok()) << session.error();
    session.Frame();
    EXPECT_TRUE(Vibrate::IsVibrate);
    std::string why;
    ASSERT_TRUE(session.PressButton("SettingButton", &why)) << why;
    session.Frame();
    // The button is named after the state it shows: pressing the "on" button switches vibration
    // off and puts the "off" button in its place. Only the way back on buzzes.
    ASSERT_TRUE(session.PressButton("VibrateOnButton", &why)) << why;
    EXPECT_FALSE(Vibrate::IsVibrate);
    EXPECT_TRUE(session.Find("VibrateOffButton"));
    EXPECT_FALSE(session.Find("VibrateOnButton"));
    EXPECT_TRUE(buzzes.empty());
    ASSERT_TRUE(session.PressButton("VibrateOffButton", &why)) << why;
    EXPECT_TRUE(Vibrate::IsVibrate);
    EXPECT_TRUE(session.Find("VibrateOnButton"));
    EXPECT_EQ(buzzes.size(), 1u);
}

}  // namespace
