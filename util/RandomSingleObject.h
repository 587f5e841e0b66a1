#pragma once
// Random draws from lists that the caller owns, remembering what was drawn between calls.
//
// Pool mode (GetRandomSingle, GetRandomList, ...): a list gets a private copy, made once at its
// first registration, and a pool of the elements not yet drawn; the pool is refilled from the
// copy only when it is empty, so every element comes once before any comes twice.
// Least-used mode (GetRandom, GetRandomRemainOnDic): each element carries a use counter and a
// draw picks at random among the least used.
//
// Lists are told apart by identity (the same list object, never equal content): a list is
// handed over as a shared pointer, which the registry keeps alive while it is registered, so a
// registered list is never mistaken for a new one made at the same address. Everything is
// static and per element type; main thread only. Draws from an empty or unregistered list
// return T{} and never fail.
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"

/// How two elements compare when one is looked up or removed: the type's own ==, except that
/// vectors compare exactly, component by component (a NaN component equals a NaN one).
template <class T>
struct RandomPickEquality {
    static bool Equal(const T& a, const T& b) { return a == b; }
};
template <>
struct RandomPickEquality<engine::Vec3> {
    static bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
    static bool Equal(const engine::Vec3& a, const engine::Vec3& b) {
        return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
    }
};

template <class T>
class RandomSingleObject {
public:
    using List = std::shared_ptr<std::vector<T>>;

    /// The record of one element in the least-used mode.
    struct ObjRandomStatus {
        T obj{};
        bool used = false;  // set when drawn, cleared by ManuaRefesh; read by nothing else
        int countUsed = 0;  // how many times the element has been drawn
        ObjRandomStatus(T o, bool u) : obj(std::move(o)), used(u) {}
    };

    /// The working list of a registered list: its pool (pool mode) or its records (least-used
    /// mode). A list is used in one mode only; the other half stays empty.
    struct WorkingList {
        std::vector<T> pool;
        std::vector<ObjRandomStatus> records;
    };

    /// Working lists by private copy, and private copies by the caller's list.
    static inline std::map<std::shared_ptr<const std::vector<T>>, WorkingList> SpawnRandomDic;
    static inline std::map<List, std::shared_ptr<const std::vector<T>>> KeyDic;

    // ---- pool mode ------------------------------------------------------------------------

    /// One draw from the list's pool; refills the pool first when it is empty.
    static T GetRandomSingle(const List& listObject) {
        if (!listObject) return T{};
        return GetRandomObject(ConvertListToListObject(listObject)).value_or(T{});
    }

    /// True when the list's pool is empty; false for a list that is not registered or has
    /// never been drawn from.
    static bool CheckIsLastObjInPool(const List& listObject) {
        const WorkingList* w = Working(listObject);
        return w && w->pool.empty();
    }

    /// Fills the pool again with every element of the copy, for a list that has a pool.
    static void ManualReFill(const List& listObject) {
        auto key = KeyDic.find(listObject);
        if (key == KeyDic.end()) return;
        auto work = SpawnRandomDic.find(key->second);
        if (work == SpawnRandomDic.end()) return;
        work->second.pool = *key->second;
    }

    /// Takes the first element equal to `obj` out of the list's pool.
    static void RemoveInTemp(const List& ListObj, const T& obj) {
        auto key = KeyDic.find(ListObj);
        if (key == KeyDic.end()) {
            engine::Log::Info("khong co list nay trong danh sach quan ly");
            return;
        }
        auto work = SpawnRandomDic.find(key->second);
        if (work != SpawnRandomDic.end()) EraseFirst(work->second.pool, obj);
    }

    /// Puts an element into the list's pool (registering the list if it is new).
    static void AddObjectToTempList(const T& Object, const List& listObject) {
        if (!listObject) return;
        AddObjectToTemp(ConvertListToListObject(listObject), Object);
    }

    /// `count` draws without repeats: from the pool while it lasts, then (once it has been
    /// refilled) from the elements not yet in this result, taking each out of the pool. The
    /// pool carries over to the next call. Stops early when no new element is left.
    static std::vector<T> GetRandomList(int count, const List& lisInput) {
        std::vector<T> result;
        if (!lisInput) return result;
        bool poolPhase = true;
        for (int i = 0; i < count; ++i) {
            if (poolPhase) {
                std::optional<T> e = GetRandomObject(ConvertListToListObject(lisInput));
                if (!e) break;
                result.push_back(*e);
                if (CheckIsLastObjInPool(lisInput)) {
                    ManualReFill(lisInput);
                    poolPhase = false;
                }
            } else {
                std::optional<T> e = PickException(result, *lisInput);
                if (!e) break;
                RemoveInTemp(lisInput, *e);
                result.push_back(*e);
            }
        }
        return result;
    }

    /// A uniform pick among the elements of `ListObj` (as it is now) that are not in `listEx`;
    /// no memory between calls.
    static T GetRandomException(const std::vector<T>& listEx, const List& ListObj) {
        if (!ListObj) return T{};
        return PickException(listEx, *ListObj).value_or(T{});
    }

    // ---- least-used mode ------------------------------------------------------------------

    /// Registers the list with one record per element (if it is not registered yet), then
    /// draws one of the least used elements.
    static T GetRandom(const List& listInput) {
        if (!listInput) return T{};
        if (!KeyDic.count(listInput)) {
            auto copy = ConvertListToListObject(listInput);
            WorkingList& w = SpawnRandomDic[copy];
            w.records.clear();
            for (const T& e : *listInput) w.records.emplace_back(e, false);
        }
        return GetRandomRemainOnDic(listInput);
    }

    /// One draw among the records with the smallest use count, for a registered list.
    static T GetRandomRemainOnDic(const List& listInput) {
        WorkingList* w = Working(listInput);
        if (!w || w->records.empty()) return T{};
        int least = w->records.front().countUsed;
        for (const auto& r : w->records) least = std::min(least, r.countUsed);
        std::vector<ObjRandomStatus*> kept;
        for (auto& r : w->records)
            if (r.countUsed == least) kept.push_back(&r);
        ObjRandomStatus* chosen = kept[static_cast<size_t>(
            engine::Random::Default().Range(0, static_cast<int>(kept.size())))];
        chosen->used = true;
        ++chosen->countUsed;
        return chosen->obj;
    }

    /// Clears every record's `used` flag; the counters stay.
    static void ManuaRefesh(const List& listInput) {
        if (WorkingList* w = Working(listInput))
            for (auto& r : w->records) r.used = false;
    }

    // ---- registry -------------------------------------------------------------------------

    /// Forgets a list that has a working list (a registration without one stays).
    static void Remove(const List& listObject) {
        auto key = KeyDic.find(listObject);
        if (key == KeyDic.end()) return;
        auto work = SpawnRandomDic.find(key->second);
        if (work == SpawnRandomDic.end()) return;
        SpawnRandomDic.erase(work);
        KeyDic.erase(key);
    }

    /// Forgets every list of this element type.
    static void FreeDictionary() {
        SpawnRandomDic.clear();
        KeyDic.clear();
    }

private:
    // The list's private copy, made from its elements at its first registration.
    static std::shared_ptr<const std::vector<T>> ConvertListToListObject(const List& listSource) {
        auto it = KeyDic.find(listSource);
        if (it != KeyDic.end()) return it->second;
        auto copy = std::make_shared<const std::vector<T>>(*listSource);
        KeyDic.emplace(listSource, copy);
        return copy;
    }

    static void AddObjectToTemp(const std::shared_ptr<const std::vector<T>>& listObject,
                                const T& obj) {
        auto work = SpawnRandomDic.find(listObject);
        if (work == SpawnRandomDic.end()) {
            engine::Log::Info("list not remain");
            return;
        }
        work->second.pool.push_back(obj);
    }

    // One pool draw; empty when the list (and so its copy) holds nothing.
    static std::optional<T> GetRandomObject(const std::shared_ptr<const std::vector<T>>& copy) {
        std::vector<T>& pool = ReFill(SpawnRandomDic[copy].pool, *copy);
        if (pool.empty()) return std::nullopt;
        T e = pool[Pick(pool.size())];
        EraseFirst(pool, e);
        return e;
    }

    static std::vector<T>& ReFill(std::vector<T>& listTarget, const std::vector<T>& listSource) {
        if (listTarget.empty()) listTarget = listSource;
        return listTarget;
    }

    static std::optional<T> PickException(const std::vector<T>& listEx,
                                          const std::vector<T>& list) {
        std::vector<const T*> left;
        for (const T& e : list)
            if (!Contains(listEx, e)) left.push_back(&e);
        if (left.empty()) return std::nullopt;
        return *left[Pick(left.size())];
    }

    // pick(n): random(0, 100 n) mod n, uniform over 0 .. n - 1.
    static size_t Pick(size_t n) {
        int m = static_cast<int>(n);
        return static_cast<size_t>(engine::Random::Default().Range(0, 100 * m) % m);
    }

    static WorkingList* Working(const List& list) {
        auto key = KeyDic.find(list);
        if (key == KeyDic.end()) return nullptr;
        auto work = SpawnRandomDic.find(key->second);
        return work == SpawnRandomDic.end() ? nullptr : &work->second;
    }

    static bool Contains(const std::vector<T>& list, const T& obj) {
        for (const T& e : list)
            if (RandomPickEquality<T>::Equal(e, obj)) return true;
        return false;
    }

    static void EraseFirst(std::vector<T>& list, const T& obj) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (RandomPickEquality<T>::Equal(*it, obj)) {
                list.erase(it);
                return;
            }
    }
};
