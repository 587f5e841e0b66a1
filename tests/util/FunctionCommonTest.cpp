/*
 * Checks FunctionCommon's list helpers and its helper for clearing a scene object's children.
 * Copies must keep their order and have storage of their own, SwapIndex works on the list it is
 * given, and Swap returns a shuffled new list. The shuffle is judged statistically over a seeded
 * generator, so its result repeats from run to run.
 */
#include <array>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "util/FunctionCommon.h"

namespace {

using Chars = FunctionCommon<char16_t>;

TEST(FunctionCommonTest, CloneAndArrayToListCopyInOrder) {
    std::vector<char16_t> src{u'a', u'b', u'c'};
    std::vector<char16_t> copy = Chars::CloneList(src);
    EXPECT_EQ(copy, src);
    // Equal contents are not enough: different addresses show that the copy has its own storage.
    EXPECT_NE(copy.data(), src.data());
    const char16_t array[] = {u'x', u'y'};
    EXPECT_EQ(Chars::ArrayToList(array), (std::vector<char16_t>{u'x', u'y'}));
    // A built-in array cannot have length zero, so std::array supplies the empty case.
    EXPECT_TRUE(Chars::ArrayToList(std::array<char16_t, 0>{}).empty());
    EXPECT_TRUE(Chars::CloneList({}).empty());
    EXPECT_TRUE(Chars::Swap({}).empty());

    // References: the same objects, not copies of them.
    auto obj = std::make_shared<int>(5);
    auto refs = FunctionCommon<std::shared_ptr<int>>::CloneList({obj, obj});
    EXPECT_EQ(refs[1], obj);
}

TEST(FunctionCommonTest, SwapIndexExchangesInPlaceAndIgnoresPositionsOutside) {
    std::vector<char16_t> list{u'a', u'b', u'c'};
    std::vector<char16_t>& same = Chars::SwapIndex(list, 0, 2);
    EXPECT_EQ(&same, &list);
    EXPECT_EQ(list, (std::vector<char16_t>{u'c', u'b', u'a'}));
    Chars::SwapIndex(list, 1, 1);
    // Covers one index below the range, one just past its end, equal indices that are both
    // outside, and both outside on opposite sides. None may change the list.
    for (auto [i, j] : {std::pair{-1, 0}, {0, 3}, {3, 3}, {7, -2}}) Chars::SwapIndex(list, i, j);
    EXPECT_EQ(list, (std::vector<char16_t>{u'c', u'b', u'a'}));
    std::vector<char16_t> none;
    EXPECT_TRUE(Chars::SwapIndex(none, 0, 0).empty());
}

// Over a seeded generator every ordering of four elements comes up about equally often, and
// the result is always a new list with the same elements.
TEST(FunctionCommonTest, SwapGivesEveryOrderingEquallyOften) {
    engine::Random random(2024);
    const std::vector<char16_t> target{u'a', u'b', u'c', u'd'};
    constexpr int kDraws = 24000;  // 1000 per ordering expected
    std::map<std::vector<char16_t>, int> seen;
    for (int i = 0; i < kDraws; ++i) {
        std::vector<char16_t> r = Chars::Swap(target, random);
        ASSERT_NE(r.data(), target.data());
        seen[r]++;
    }
    EXPECT_EQ(target, (std::vector<char16_t>{u'a', u'b', u'c', u'd'}));
    // Four elements have 4! = 24 orderings. This must hold before the sum below, which runs only
    // over orderings that were seen and would miss an absent one.
    ASSERT_EQ(seen.size(), 24u);
    double chi2 = 0;
    for (auto& [order, n] : seen) {
        EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), target.begin()));
        // Chi-squared term: an ordering drawn 1030 times adds 30 * 30 / 1000 = 0.9.
        chi2 += (n - 1000.0) * (n - 1000.0) / 1000.0;
    }
    EXPECT_LT(chi2, 49.7);  // 23 degrees of freedom, p = 0.001

    std::vector<char16_t> one{u'z'};
    std::vector<char16_t> single = Chars::Swap(one, random);
    EXPECT_EQ(single, one);
    EXPECT_NE(single.data(), one.data());
}

TEST(FunctionCommonTest, DeleteAllChildDestroysOnlyTheChildren) {
    engine::Scene scene;
    engine::SceneObject* parent = scene.CreateObject("parent");
    engine::SceneObject* a = scene.CreateObject("a", parent);
    // Not a direct child of the parent, but it has to go along with "a".
    scene.CreateObject("grandchild", a);
    scene.CreateObject("b", parent);
    FunctionCommon<>::DeleteAllChild(*parent);
    EXPECT_EQ(parent->transform().children().size(), 2u);  // at the end of the frame
    // Destruction is deferred, so the children disappear only when a frame runs.
    scene.Frame(1.0 / 60);
    EXPECT_TRUE(parent->transform().children().empty());
    // Only the parent remains, which shows that the grandchild went too.
    EXPECT_EQ(scene.objects().size(), 1u);
}

}  // namespace
