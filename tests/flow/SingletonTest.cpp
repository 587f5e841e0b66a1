/*
 * Checks which instance survives when a behaviour may exist only once, for classes built on
 * Singleton and for one that keeps a static reference through KeepInstance(). The tests add
 * components to a scene, ask for the kept instance and run a frame where marked objects have to be
 * gone. One typed test runs the duplicate case for both idioms and relies on a start counter that
 * each class inherits.
 */
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "flow/Singleton.h"

namespace {

class Keeper : public Singleton<Keeper> {
public:
    int value = 7;
};

// Counts the starts of every instance, the removed duplicates' included.
template <class Self>
struct StartCounter {
    // Each Self gets a counter of its own. It is static and outlives the scene of a test, so it
    // must be zeroed before it is used.
    static inline int starts = 0;
};

class Based : public Singleton<Based>, public StartCounter<Based> {
public:
    void Start() override { ++starts; }
};

class Slotted : public engine::Behaviour, public StartCounter<Slotted> {
public:
    static inline engine::Ref<Slotted> instance;
    static Slotted* Kept() { return instance.get(); }
    // Settles the duplicate question on creation, before Start() has a chance to run on the
    // newcomer.
    void Awake() override { KeepInstance(instance, *this); }
    void Start() override { ++starts; }
};

class SingletonTest : public ::testing::Test {
protected:
    engine::Scene scene;
    engine::Log::Capture log;
};

TEST_F(SingletonTest, SceneInstanceIsKeptWithoutCreatingOne) {
    auto* k = scene.CreateObject("keeper")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), k);
    // With a start position of 0, rfind() can match only at the front, so a result of 0 means the
    // name begins with the prefix.
    for (auto& o : scene.objects()) EXPECT_NE(o->name().rfind("(singleton) ", 0), 0u);
}

TEST_F(SingletonTest, MissingInstanceIsCreatedOnNamedObjectWithDefaults) {
    Keeper* k = Keeper::Instance();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->gameObject().name(), "(singleton) Keeper");
    EXPECT_TRUE(k->gameObject().dontDestroyOnLoad());
    EXPECT_EQ(k->value, 7);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SingletonTest, DuplicateCreatedLaterDestroysItsOwnObject) {
    auto* first = scene.CreateObject("a")->AddComponent<Keeper>();
    engine::SceneObject* second = scene.CreateObject("b");
    second->AddComponent<Keeper>();
    // Checked before any frame has run: the mark is set while the component is being added.
    EXPECT_TRUE(second->destroyMarked());
    scene.Frame(0.01);
    EXPECT_EQ(Keeper::Instance(), first);
    // The whole object "b" is gone, not just its component.
    EXPECT_EQ(scene.objects().size(), 1u);
}

// Both idioms of a kept controller remove a duplicate the same way: marked at its creation,
// never started, gone at the end of the frame.
template <class T>
class DuplicateTest : public SingletonTest {};
using KeptKinds = ::testing::Types<Based, Slotted>;
struct KindName {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, Based> ? "SingletonBase" : "StaticInstance";
    }
};
TYPED_TEST_SUITE(DuplicateTest, KeptKinds, KindName);

TYPED_TEST(DuplicateTest, IsMarkedAtCreationNeverStartsAndGoesAtTheEndOfTheFrame) {
    TypeParam::starts = 0;
    // The base class depends on the type parameter, so its members need this-> and the member
    // template needs the template keyword to parse.
    auto* first = this->scene.CreateObject("a")->template AddComponent<TypeParam>();
    engine::SceneObject* second = this->scene.CreateObject("b");
    second->AddComponent<TypeParam>();
    EXPECT_TRUE(second->destroyMarked());
    EXPECT_EQ(this->scene.objects().size(), 2u);  // marked, not destroyed inside Awake
    this->scene.Frame(0.01);
    // Two components were added but one start is counted, so the marked duplicate was passed over
    // in the frame that removed it.
    EXPECT_EQ(TypeParam::starts, 1);
    EXPECT_EQ(this->scene.objects().size(), 1u);
    // Slotted has no Instance() and Based has no Kept(), so the branch must be dropped at compile
    // time.
    if constexpr (std::is_same_v<TypeParam, Based>) {
        EXPECT_EQ(Based::Instance(), first);
    } else {
        EXPECT_EQ(Slotted::Kept(), first);
        EXPECT_TRUE(first->gameObject().dontDestroyOnLoad());
    }
}

TEST_F(SingletonTest, TwoCreatedTogetherLogTheErrorAndKeepTheFirst) {
    // Both keepers are in the scene before the lifecycle resumes, unlike the tests above, where
    // the second arrives after the first is settled.
    scene.SuspendLifecycle();
    auto* a = scene.CreateObject("a")->AddComponent<Keeper>();
    scene.CreateObject("b")->AddComponent<Keeper>();
    scene.ResumeLifecycle();
    EXPECT_EQ(Keeper::Instance(), a);
    EXPECT_EQ(
        log.Count("[Singleton] Something went really wrong  - there should never be more than 1 "
                  "singleton! Reopenning the scene might fix it."),
        1u);
    scene.Frame(0.01);
    EXPECT_EQ(scene.objects().size(), 1u);  // the second destroyed itself
}

TEST_F(SingletonTest, DestroyedInstanceIsLookedUpAgain) {
    auto* k = scene.CreateObject("a")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), k);
    scene.Destroy(&k->gameObject());
    // The frame completes the removal; the lookup after it finds no keeper and makes a new one, as
    // the changed object name shows.
    scene.Frame(0.01);
    Keeper* again = Keeper::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject().name(), "(singleton) Keeper");
}

}  // namespace
