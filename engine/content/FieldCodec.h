#pragma once
// Reading typed field values from template JSON. FieldCodec<T>::Read throws ContentError through
// FieldContext::Fail with the file, the JSON path and what was expected.
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

class FieldContext {
public:
    FieldContext(std::string file, std::shared_ptr<InstanceContext> instance)
        : file_(std::move(file)), instance_(std::move(instance)) {}

    /// Throws a ContentError: "<file>: at <pointer>: expected <what>, got <json>".
    [[noreturn]] void Fail(const std::string& expected, const nlohmann::json& got) const;
    /// Descends into a member or element for messages; pop with Leave.
    void Enter(const std::string& key) { pointer_.push_back(key); }
    void Leave() { pointer_.pop_back(); }
    /// The values read next are member `key` of `node`, which lies inside `root`. Only pointers
    /// are kept (they must outlive the reads): the JSON path is worked out for a message alone.
    void ReadFrom(const nlohmann::json* root, const nlohmann::json* node, const std::string* key) {
        root_ = root;
        node_ = node;
        key_ = key;
    }
    std::string pointer() const;
    const std::string& file() const { return file_; }

    /// The object at a template path of this instantiation; null when absent.
    SceneObject* FindObject(const std::string& path) const {
        return instance_ ? instance_->Find(path) : nullptr;
    }
    const std::shared_ptr<InstanceContext>& instance() const { return instance_; }

private:
    std::string file_;
    std::shared_ptr<InstanceContext> instance_;
    const nlohmann::json* root_ = nullptr;
    const nlohmann::json* node_ = nullptr;
    const std::string* key_ = nullptr;
    std::vector<std::string> pointer_;
};

/// The JSON pointer ("/children/0/name") of `node` inside `root`; "" when it is the root or not
/// inside it. A search of the tree: for messages, not for loops.
std::string PointerOf(const nlohmann::json& root, const nlohmann::json* node);

/// Fails unless every key of the object `j` is in `allowed`; `what` names the value for the
/// message ("an animation key").
void OnlyKeys(const nlohmann::json& j, const std::set<std::string>& allowed,
              const std::string& what, FieldContext& ctx);
/// The string member `key` of the object `j`; fails when it is missing or not a string.
std::string RequiredString(const nlohmann::json& j, const char* key, const std::string& what,
                           FieldContext& ctx);

/// A layer given as a number from 0 to 31 or by a name defined with LayerNames; empty when `j` is
/// neither.
std::optional<int> ParseLayer(const nlohmann::json& j);
/// What ParseLayer accepts, for messages: "a layer (0 to 31, or one of Default, ...)".
std::string LayerExpectation();

/// Names of an enumeration's values, for templates (values may also be given as integers).
template <class E>
struct EnumNames {
    static inline std::vector<std::pair<std::string, int>> names;
};
template <class E>
void RegisterEnum(std::vector<std::pair<std::string, int>> names) {
    EnumNames<E>::names = std::move(names);
}

const TemplateNode* SourceOf(const SceneObject& o);

/// The largest magnitude of a number in a template: far beyond any position, size, speed or time
/// the game uses, and small enough that products and sums of a few stay finite in 32-bit floats.
constexpr double kMaxFieldNumber = 1e6;

/// `j` as a number within +-kMaxFieldNumber; false for anything else.
bool FieldNumber(const nlohmann::json& j, double& out);
/// `j` as an integer from `min` to `max`; false for anything else.
bool FieldInteger(const nlohmann::json& j, long long min, long long max, long long& out);

/// What a number field accepts beyond being a number, checked when a template is loaded.
struct Range {
    double min = -kMaxFieldNumber;
    double max = kMaxFieldNumber;
    bool aboveMin = false;  // min itself is refused: sizes and masses above 0

    bool Accepts(double v) const { return (aboveMin ? v > min : v >= min) && v <= max; }
    /// "a number above 0", "an integer from 0 to 1000", ...
    std::string Expected(bool integer) const;
};
/// Sizes, radii and masses.
inline constexpr Range kPositive{0, kMaxFieldNumber, true};
/// Widths, drags, densities, counts and durations.
inline constexpr Range kNonNegative{0, kMaxFieldNumber, false};

/// Fails through `ctx` unless `value` (each coordinate of a vector) lies in `range`.
template <class V>
void CheckRange(const V& value, const Range& range, const nlohmann::json& j, FieldContext& ctx) {
    if constexpr (std::is_same_v<V, Vec2>) {
        if (!range.Accepts(value.x) || !range.Accepts(value.y))
            ctx.Fail("[x, y] with each " + range.Expected(false).substr(2), j);
    } else {
        static_assert(std::is_arithmetic_v<V>, "ranges apply to numbers and vectors");
        if (!range.Accepts(static_cast<double>(value)))
            ctx.Fail(range.Expected(std::is_integral_v<V>), j);
    }
}

/// How a field type is read from JSON. Each module declares the specialisations for its own types
/// next to its registration (engine/physics/PhysicsRegistration.h and so on); a field of a type
/// without a visible specialisation does not compile.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& out, FieldContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("true or false", j);
        out = j.get<bool>();
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static_assert(sizeof(T) <= sizeof(int) || std::is_signed_v<T>, "limits must fit long long");
    static void Read(const nlohmann::json& j, T& out, FieldContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("an integer", j);
        constexpr long long lo = std::numeric_limits<T>::min();
        constexpr long long hi = static_cast<long long>(std::numeric_limits<T>::max());
        long long v = 0;
        if (!FieldInteger(j, lo, hi, v))
            ctx.Fail("an integer from " + std::to_string(lo) + " to " + std::to_string(hi), j);
        out = static_cast<T>(v);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, FieldContext& ctx) {
        if (!j.is_number()) ctx.Fail("a number", j);
        double v = 0;
        if (!FieldNumber(j, v)) ctx.Fail("a number from -1000000 to 1000000", j);
        out = static_cast<T>(v);
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, FieldContext& ctx) {
        if (!j.is_string()) ctx.Fail("a string", j);
        out = j.get<std::string>();
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const nlohmann::json& j, E& out, FieldContext& ctx) {
        auto& names = EnumNames<E>::names;
        long long v = 0;
        if (FieldInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) {
            for (auto& [n, value] : names)
                if (value == v) {
                    out = static_cast<E>(v);
                    return;
                }
        }
        if (j.is_string()) {
            for (auto& [n, v] : names)
                if (n == j.get<std::string>()) {
                    out = static_cast<E>(v);
                    return;
                }
        }
        std::string list;
        for (auto& [n, v] : names) list += (list.empty() ? "" : ", ") + n;
        ctx.Fail("one of " + list, j);
    }
};

template <>
struct FieldCodec<Vec2> {
    static void Read(const nlohmann::json& j, Vec2& out, FieldContext& ctx);
};
template <>
struct FieldCodec<Vec3> {
    static void Read(const nlohmann::json& j, Vec3& out, FieldContext& ctx);
};
template <>
struct FieldCodec<Color> {
    static void Read(const nlohmann::json& j, Color& out, FieldContext& ctx);
};
template <>
struct FieldCodec<Gradient> {
    static void Read(const nlohmann::json& j, Gradient& out, FieldContext& ctx);
};
template <>
struct FieldCodec<Rect> {
    static void Read(const nlohmann::json& j, Rect& out, FieldContext& ctx);
};
template <>
struct FieldCodec<TemplateRef> {
    static void Read(const nlohmann::json& j, TemplateRef& out, FieldContext& ctx);
};

/// The object a reference names by path; null for a JSON null. Fails on anything else.
SceneObject* ReadObjectPath(const nlohmann::json& j, FieldContext& ctx);

/// A reference to an object of the same template, by path.
template <>
struct FieldCodec<Ref<SceneObject>> {
    static void Read(const nlohmann::json& j, Ref<SceneObject>& out, FieldContext& ctx) {
        out = ReadObjectPath(j, ctx);
    }
};

/// A reference to a component of type T on an object of the same template, by the object's path.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, FieldContext& ctx) {
        SceneObject* o = ReadObjectPath(j, ctx);
        if (!o) {
            out.reset();
            return;
        }
        T* c = o->GetComponent<T>();
        if (!c) ctx.Fail("an object that has the referenced component", j);
        out = c;
    }
};

/// Reads the member `key` of the object `j` into `out`, with the key in the path of messages.
template <class V>
void ReadMember(const nlohmann::json& j, const char* key, V& out, FieldContext& ctx) {
    ctx.Enter(key);
    FieldCodec<V>::Read(j[key], out, ctx);
    ctx.Leave();
}

template <class T>
void ReadArray(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx) {
    if (!j.is_array()) ctx.Fail("an array", j);
    out.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.Enter(std::to_string(i));
        T v{};
        FieldCodec<T>::Read(j[i], v, ctx);
        out.push_back(std::move(v));
        ctx.Leave();
    }
}

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx) {
        ReadArray(j, out, ctx);
    }
};

/// A list of templates is read and parsed side by side before each is loaded.
template <>
struct FieldCodec<std::vector<TemplateRef>> {
    static void Read(const nlohmann::json& j, std::vector<TemplateRef>& out, FieldContext& ctx);
};

}  // namespace engine
