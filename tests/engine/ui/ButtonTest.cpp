/*
 * Clicks a button directly, without pointer input, and checks through a shared list of names which
 * handlers ran and in which order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

struct ButtonTest : ::testing::Test {
    Scene scene;
    SceneObject* parent = scene.CreateObject("panel");
    Button* button = scene.CreateObject("button", parent)->AddComponent<Button>();
    std::vector<std::string> calls;
};

TEST_F(ButtonTest, ClickRunsBindingsThenListenersOnlyWhenUsable) {
    // The listener is added before the binding, so the order expected below cannot come from the
    // order of adding.
    button->AddListener([&] { calls.push_back("listener"); });
    button->AddBinding([&] { calls.push_back("binding"); });
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"binding", "listener"}));

    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
    };
    const Case cases[] = {
        {"parent inactive", [&] { parent->SetActive(false); }, [&] { parent->SetActive(true); }},
        {"disabled", [&] { button->setEnabled(false); }, [&] { button->setEnabled(true); }},
        {"not interactable", [&] { button->interactable = false; },
         [&] { button->interactable = true; }},
    };
    // Each obstacle is removed again and a working click is required, which shows that it alone
    // blocked the click and leaves a usable button for the next case.
    for (const Case& c : cases) {
        calls.clear();
        c.spoil();
        EXPECT_FALSE(button->Click()) << c.what;
        EXPECT_TRUE(calls.empty()) << c.what;
        c.mend();
        EXPECT_TRUE(button->Click()) << c.what;
    }
}

TEST_F(ButtonTest, HandlersChangingTheListsAffectOnlyLaterClicks) {
    button->AddListener([&] {
        calls.push_back("first");
        // Empties the list while one of its handlers is running. The click must still reach
        // "second" and must not run "replacement", so it cannot simply walk the live list.
        button->RemoveAllListeners();
        button->AddListener([&] { calls.push_back("replacement"); });
    });
    button->AddListener([&] { calls.push_back("second"); });
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"replacement"}));
}

}  // namespace
