#pragma once
// Small list helpers shared by the game. FunctionCommon<> holds the scene helpers;
// FunctionCommon<T> the operations on lists of T (kept for 16-bit characters and object
// references, and usable with any copyable element type).
#include <cstddef>
#include <span>
#include <vector>

#include "engine/platform/Random.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

template <class T = void>
class FunctionCommon {
public:
    /// A new list with the same elements in the same order (the elements are not deep-copied).
    static std::vector<T> CloneList(const std::vector<T>& listObj) { return listObj; }

    /// Exchanges two positions in place and returns the same list. A position outside the
    /// list leaves it as it was.
    static std::vector<T>& SwapIndex(std::vector<T>& listSwap, int index1, int index2) {
        auto inside = [&](int i) { return i >= 0 && static_cast<size_t>(i) < listSwap.size(); };
        if (inside(index1) && inside(index2) && index1 != index2)
            std::swap(listSwap[static_cast<size_t>(index1)], listSwap[static_cast<size_t>(index2)]);
        return listSwap;
    }

    /// A new list holding the elements of `target` in random order, every ordering equally
    /// likely; `target` is left unchanged.
    static std::vector<T> Swap(const std::vector<T>& target,
                               engine::Random& random = engine::Random::Default()) {
        std::vector<size_t> positions(target.size());
        for (size_t i = 0; i < positions.size(); ++i) positions[i] = i;
        std::vector<T> result;
        result.reserve(target.size());
        while (!positions.empty()) {
            int m = static_cast<int>(positions.size());
            auto k = static_cast<size_t>(random.Range(0, 1000 * m) % m);
            result.push_back(target[positions[k]]);
            positions.erase(positions.begin() + static_cast<std::ptrdiff_t>(k));
        }
        return result;
    }

    /// A new list with the array's elements in order (a C array, a std::array or a span).
    static std::vector<T> ArrayToList(std::span<const T> array) {
        return std::vector<T>(array.begin(), array.end());
    }
};

/// The scene helpers (FunctionCommon<>).
template <>
class FunctionCommon<void> {
public:
    /// Destroys every direct child of the target (at the end of the frame).
    static void DeleteAllChild(engine::Component& target);
    static void DeleteAllChild(engine::SceneObject& target);
};
