/*
 * Checks RandomSingleObject, which draws random elements from pools kept for each list. A pool
 * belongs to the shared list object, not to its contents: KeyDic leads from the list to a key, and
 * SpawnRandomDic from the key to the pool of elements left to draw and the usage records. The
 * typed suite runs the same cases for characters, object references and vectors. The dictionaries
 * are static and outlive a test, so the fixture and the two plain tests at the end free them
 * before and after use.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "util/RandomSingleObject.h"

namespace {

// Object references: distinct objects, compared by identity.
struct Thing {
    // Two Things with the same id are still different elements, because the shared pointers are
    // compared.
    int id;
};
using ThingRef = std::shared_ptr<Thing>;

// Five distinct elements of each type the game carries the pools for.
template <class T>
struct Elements;
template <>
struct Elements<char16_t> {
    static std::vector<char16_t> Five() { return {u'a', u'b', u'c', u'd', u'\u00e9'}; }
};
template <>
struct Elements<ThingRef> {
    // Each call makes new objects, so elements from two calls never match; a test that needs to
    // recognise an element must keep the vector it got.
    static std::vector<ThingRef> Five() {
        std::vector<ThingRef> v;
        for (int i = 0; i < 5; ++i) v.push_back(std::make_shared<Thing>(Thing{1}));  // same content
        return v;
    }
};
template <>
struct Elements<engine::Vec3> {
    static std::vector<engine::Vec3> Five() {
        return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    }
};

template <class T>
struct RandomPoolTest : ::testing::Test {
    using Pools = RandomSingleObject<T>;
    // Clears whatever an earlier test left in the static dictionaries and fixes the seed, so that
    // the draws repeat from run to run.
    void SetUp() override {
        Pools::FreeDictionary();
        engine::Random::Default().Seed(11);
    }
    void TearDown() override { Pools::FreeDictionary(); }
    // `n` may be at most 5. Each call returns a new list object and therefore starts with no pool,
    // even when the contents are the same.
    static typename Pools::List Make(size_t n) {
        auto all = Elements<T>::Five();
        return std::make_shared<std::vector<T>>(all.begin(), all.begin() + static_cast<long>(n));
    }
    // The at() calls throw for a list without a pool, so a draw has to come first.
    static size_t PoolSize(const typename Pools::List& list) {
        return Pools::SpawnRandomDic.at(Pools::KeyDic.at(list)).pool.size();
    }
    // Compares by the same rule as the pools, which for references means identity.
    static bool Has(const std::vector<T>& v, const T& e) {
        return std::any_of(v.begin(), v.end(),
                           [&](const T& x) { return RandomPickEquality<T>::Equal(x, e); });
    }
    static bool Distinct(const std::vector<T>& v) {
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size(); ++j)
                if (RandomPickEquality<T>::Equal(v[i], v[j])) return false;
        return true;
    }
};

struct TypeNames {
    template <class T>
    static std::string GetName(int) {
        // Any type other than the first two is named Vec3, so another element type needs a branch
        // of its own here.
        if (std::is_same_v<T, char16_t>) return "Char16";
        if (std::is_same_v<T, ThingRef>) return "ObjectRef";
        return "Vec3";
    }
};
using ElementTypes = ::testing::Types<char16_t, ThingRef, engine::Vec3>;
TYPED_TEST_SUITE(RandomPoolTest, ElementTypes, TypeNames);

TYPED_TEST(RandomPoolTest, SinglesComeOnceEachThenThePoolRefills) {
    using P = typename TestFixture::Pools;
    auto list = this->Make(3);
    std::vector<TypeParam> drawn;
    for (int i = 0; i < 3; ++i) drawn.push_back(P::GetRandomSingle(list));
    EXPECT_TRUE(this->Distinct(drawn));
    EXPECT_TRUE(P::CheckIsLastObjInPool(list));
    // Three draws have used up all three elements, so this one comes from a refilled pool and
    // leaves 3 - 1 = 2 in it.
    TypeParam fourth = P::GetRandomSingle(list);
    EXPECT_TRUE(this->Has(*list, fourth));
    EXPECT_EQ(this->PoolSize(list), 2u);
    EXPECT_FALSE(P::CheckIsLastObjInPool(list));
}

TYPED_TEST(RandomPoolTest, ListDrawsCarryThePoolOverBetweenCalls) {
    using P = typename TestFixture::Pools;
    auto list = this->Make(5);
    // Takes 3 of 5 and leaves 2 behind for the next call.
    std::vector<TypeParam> first = P::GetRandomList(3, list);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(this->Distinct(first));
    EXPECT_EQ(this->PoolSize(list), 2u);

    // The two left over come first, then one of the other three from the refilled pool.
    std::vector<TypeParam> second = P::GetRandomList(3, list);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_TRUE(this->Distinct(second));
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(this->Has(first, second[static_cast<size_t>(i)]));
    EXPECT_TRUE(this->Has(first, second[2]));
    // The refill restored all five elements and one was drawn, leaving 4.
    EXPECT_EQ(this->PoolSize(list), 4u);
    // The element drawn after the refill must be the one missing from the new pool.
    EXPECT_FALSE(this->Has(P::SpawnRandomDic.at(P::KeyDic.at(list)).pool, second[2]));

    // All five at once: the last draw empties the pool, which is refilled in full.
    auto fresh = this->Make(5);
    std::vector<TypeParam> all = P::GetRandomList(5, fresh);
    EXPECT_EQ(all.size(), 5u);
    EXPECT_TRUE(this->Distinct(all));
    EXPECT_EQ(this->PoolSize(fresh), 5u);
}

TYPED_TEST(RandomPoolTest, LeastUsedDrawsReturnEveryElementOncePerRound) {
    using P = typename TestFixture::Pools;
    constexpr int kRounds = 7;
    auto list = this->Make(5);
    std::vector<int> counts(5, 0);
    // 35 draws in all. No element may come back before the other four have had their turn in the
    // round.
    for (int round = 0; round < kRounds; ++round) {
        std::vector<TypeParam> inRound;
        for (int i = 0; i < 5; ++i) inRound.push_back(P::GetRandom(list));
        EXPECT_TRUE(this->Distinct(inRound)) << "round " << round;
    }
    // After seven full rounds every record stands at 7, and the last round has left each one
    // marked as used.
    for (const auto& r : P::SpawnRandomDic.at(P::KeyDic.at(list)).records) {
        EXPECT_EQ(r.countUsed, kRounds);
        EXPECT_TRUE(r.used);
    }
    // Refreshing clears the marks that belong to the round but keeps the running counts.
    P::ManuaRefesh(list);
    for (const auto& r : P::SpawnRandomDic.at(P::KeyDic.at(list)).records) {
        EXPECT_FALSE(r.used);
        EXPECT_EQ(r.countUsed, kRounds);
    }
}

TYPED_TEST(RandomPoolTest, EqualListsKeepSeparatePools) {
    using P = typename TestFixture::Pools;
    auto a = this->Make(3);
    // Same contents in a different object, so the lookup must treat it as another list.
    auto b = std::make_shared<std::vector<TypeParam>>(*a);
    P::GetRandomSingle(a);
    P::GetRandomSingle(a);
    P::GetRandomSingle(b);
    // Two draws from `a` leave 3 - 2 = 1, one draw from `b` leaves 3 - 1 = 2. A pool shared by
    // content would have mixed these numbers.
    EXPECT_EQ(this->PoolSize(a), 1u);
    EXPECT_EQ(this->PoolSize(b), 2u);
    // Takes away the registration of `a` only; the half-drawn pool of `b` must survive untouched.
    P::Remove(a);
    EXPECT_FALSE(P::KeyDic.count(a));
    EXPECT_EQ(this->PoolSize(b), 2u);
}

TYPED_TEST(RandomPoolTest, TheCallersLaterChangesReachOnlyTheExclusionPick) {
    using P = typename TestFixture::Pools;
    auto all = Elements<TypeParam>::Five();
    auto list = std::make_shared<std::vector<TypeParam>>(all.begin(), all.begin() + 2);
    // The first draw sets up the pool from the two elements present now.
    P::GetRandomSingle(list);
    list->push_back(all[4]);
    // Twenty draws on two elements go through many refills, so this shows that refilling, too,
    // uses the elements from the first draw and not the caller's longer list.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(RandomPickEquality<TypeParam>::Equal(P::GetRandomSingle(list), all[4]));
    // The exclusion pick reads the list as it is now.
    std::vector<TypeParam> exclude{all[0], all[1]};
    EXPECT_TRUE(RandomPickEquality<TypeParam>::Equal(P::GetRandomException(exclude, list), all[4]));
}

TYPED_TEST(RandomPoolTest, EmptyAndUnregisteredListsGiveTheEmptyValue) {
    using P = typename TestFixture::Pools;
    auto empty = std::make_shared<std::vector<TypeParam>>();
    // The empty value is the type's default, for instance a null pointer for references and u'\0'
    // for characters.
    EXPECT_TRUE(RandomPickEquality<TypeParam>::Equal(P::GetRandomSingle(empty), TypeParam{}));
    EXPECT_TRUE(P::GetRandomList(3, empty).empty());
    EXPECT_TRUE(RandomPickEquality<TypeParam>::Equal(P::GetRandom(empty), TypeParam{}));
    // A null list is answered like an empty one.
    EXPECT_TRUE(RandomPickEquality<TypeParam>::Equal(P::GetRandomSingle(nullptr), TypeParam{}));

    // None of the calls down to the KeyDic check may register the list: reading the remainder,
    // asking about the last element, refreshing and refilling all leave it unknown.
    auto unregistered = this->Make(2);
    EXPECT_TRUE(
        RandomPickEquality<TypeParam>::Equal(P::GetRandomRemainOnDic(unregistered), TypeParam{}));
    EXPECT_FALSE(P::CheckIsLastObjInPool(unregistered));
    P::ManuaRefesh(unregistered);
    P::ManualReFill(unregistered);
    EXPECT_FALSE(P::KeyDic.count(unregistered));
    // Everything excluded: nothing to pick.
    EXPECT_TRUE(RandomPickEquality<TypeParam>::Equal(
        P::GetRandomException(*unregistered, unregistered), TypeParam{}));

    // More than the list holds: every element once, then the draw stops.
    auto three = this->Make(3);
    // Within one call the pool is not refilled to repeat elements, so asking for 5 of 3 returns 3.
    std::vector<TypeParam> got = P::GetRandomList(5, three);
    EXPECT_EQ(got.size(), 3u);
    EXPECT_TRUE(this->Distinct(got));
}

TEST(RandomPoolLog, UnknownListsAreReportedAndAddingRegisters) {
    using P = RandomSingleObject<char16_t>;
    P::FreeDictionary();
    engine::Log::Capture log;
    auto list = std::make_shared<std::vector<char16_t>>(std::vector<char16_t>{u'x', u'y'});
    // Removing from an unknown list only logs a message; it must not register the list.
    P::RemoveInTemp(list, u'x');
    EXPECT_TRUE(log.Contains("khong co list nay trong danh sach quan ly"));
    EXPECT_FALSE(P::KeyDic.count(list));

    // Adding, by contrast, gives the list a key but no pool yet, so KeyDic and SpawnRandomDic can
    // disagree. Code that goes from one to the other has to allow for a key without an entry.
    P::AddObjectToTempList(u'z', list);
    EXPECT_TRUE(log.Contains("list not remain"));
    EXPECT_TRUE(P::KeyDic.count(list));
    EXPECT_FALSE(P::SpawnRandomDic.count(P::KeyDic.at(list)));
    // Remove leaves a registration without a pool alone.
    P::Remove(list);
    EXPECT_TRUE(P::KeyDic.count(list));

    // This draw builds the pool from x and y and takes one, leaving 1. Adding z makes 2, and
    // removing the absent q keeps it at 2.
    P::GetRandomSingle(list);
    P::AddObjectToTempList(u'z', list);
    P::RemoveInTemp(list, u'q');  // not in the pool: nothing happens
    EXPECT_EQ(P::SpawnRandomDic.at(P::KeyDic.at(list)).pool.size(), 2u);
    // Still one message: the second add found a pool and logged nothing.
    EXPECT_EQ(log.Count("list not remain"), 1u);
    P::FreeDictionary();
    EXPECT_TRUE(P::KeyDic.empty());
    EXPECT_TRUE(P::SpawnRandomDic.empty());
}

TEST(RandomPoolEquality, ElementsCompareByTheirTypesRule) {
    using V = RandomPickEquality<engine::Vec3>;
    float nan = std::nanf("");
    EXPECT_TRUE(V::Equal({1, 2, 3}, {1, 2, 3}));
    // The comparison has no tolerance that would hide a difference of 0.0001.
    EXPECT_FALSE(V::Equal({1, 2, 3}, {1, 2, 3.0001f}));
    // Under plain float comparison NaN differs from itself. Here it counts as equal, so a vector
    // holding NaN can still be recognised.
    EXPECT_TRUE(V::Equal({nan, 0, 0}, {nan, 0, 0}));

    // Removing takes the first equal element only; references compare by identity.
    using R = RandomSingleObject<ThingRef>;
    R::FreeDictionary();
    auto a = std::make_shared<Thing>(Thing{7}), twin = std::make_shared<Thing>(Thing{7});
    auto list = std::make_shared<std::vector<ThingRef>>(std::vector<ThingRef>{a, twin, a});
    // The draw registers the list, without which ManualReFill does nothing. The refill then puts
    // back the drawn element, so the pool is a, twin, a whichever one came out.
    R::GetRandomSingle(list);
    R::ManualReFill(list);
    // Takes out only the `a` at the front. The twin stays despite its equal id, and so does the
    // second `a`, leaving twin, a.
    R::RemoveInTemp(list, a);
    // A reference into the static dictionary, so it is used only before FreeDictionary below.
    const auto& pool = R::SpawnRandomDic.at(R::KeyDic.at(list)).pool;
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool[0], twin);
    EXPECT_EQ(pool[1], a);
    R::FreeDictionary();
}

}  // namespace
