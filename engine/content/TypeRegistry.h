#pragma once
// The component registry: type name -> factory, fields and methods that templates may name.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/SceneObject.h"

namespace engine {

class TypeRegistry {
public:
    struct FieldInfo {
        std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
        /// What a number field accepts beyond being a number; none when any number goes.
        std::optional<Range> range;
        /// The names and values of an enumeration field (null for other fields), as
        /// RegisterEnum gave them.
        const std::vector<std::pair<std::string, int>>* enumValues = nullptr;

        /// The enumeration's value names in the order given; empty for other fields.
        std::vector<std::string> EnumNames() const;
        /// The name of an enumeration value, or "" when it has none.
        std::string EnumName(int value) const;
    };
    struct MethodInfo {
        /// Builds the call for a target and an optional argument (null when absent).
        std::function<std::function<void()>(Component&, const nlohmann::json*, FieldContext&)> bind;
    };
    struct TypeInfo {
        std::string name;
        std::function<Component*(SceneObject&)> add;
        std::function<bool(const Component*)> is;
        std::map<std::string, FieldInfo> fields;
        std::map<std::string, MethodInfo> methods;
    };

    static TypeRegistry& Get();

    template <class T>
    class Builder {
    public:
        Builder(TypeInfo& info) : info_(info) {}
        /// A public member set straight from JSON.
        template <class F>
        Builder& Field(const std::string& name, F T::*member) {
            FieldInfo& f = Describe<F>(name);
            f.read = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
            };
            return *this;
        }
        /// A number (or vector) member that must lie in `range`.
        template <class F>
        Builder& Field(const std::string& name, F T::*member, Range range) {
            FieldInfo& f = Describe<F>(name);
            f.range = range;
            f.read = [member, range](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                F v{};
                FieldCodec<F>::Read(j, v, ctx);
                CheckRange(v, range, j, ctx);
                static_cast<T&>(c).*member = v;
            };
            return *this;
        }
        /// A value handed to a setter.
        template <class V>
        Builder& Setter(const std::string& name, std::function<void(T&, const V&)> set) {
            Describe<V>(name).read = [set](Component& c, const nlohmann::json& j,
                                           FieldContext& ctx) {
                V v{};
                FieldCodec<V>::Read(j, v, ctx);
                set(static_cast<T&>(c), v);
            };
            return *this;
        }
        /// A number (or vector) handed to a setter, that must lie in `range`.
        template <class V>
        Builder& Setter(const std::string& name, std::function<void(T&, const V&)> set,
                        Range range) {
            FieldInfo& f = Describe<V>(name);
            f.range = range;
            f.read = [set, range](Component& c, const nlohmann::json& j, FieldContext& ctx) {
                V v{};
                FieldCodec<V>::Read(j, v, ctx);
                CheckRange(v, range, j, ctx);
                set(static_cast<T&>(c), v);
            };
            return *this;
        }
        /// A method that button bindings may call, without an argument or with one.
        template <class Owner>
        Builder& Method(const std::string& name, void (Owner::*m)()) {
            info_.methods[name].bind = [m, name](Component& c, const nlohmann::json* arg,
                                                 FieldContext& ctx) {
                if (arg) ctx.Fail("no argument for method " + name, *arg);
                Ref<T> target(static_cast<T*>(&c));
                return std::function<void()>([target, m] {
                    if (T* t = target.get()) (t->*m)();
                });
            };
            return *this;
        }
        template <class Owner, class A>
        Builder& Method(const std::string& name, void (Owner::*m)(A)) {
            using Arg = std::decay_t<A>;
            info_.methods[name].bind = [m, name](Component& c, const nlohmann::json* arg,
                                                 FieldContext& ctx) {
                Arg value{};
                if (!arg) ctx.Fail("an \"arg\" for method " + name, nlohmann::json());
                FieldCodec<Arg>::Read(*arg, value, ctx);
                Ref<T> target(static_cast<T*>(&c));
                return std::function<void()>([target, m, value] {
                    if (T* t = target.get()) (t->*m)(value);
                });
            };
            return *this;
        }
        /// Takes over the fields and methods of a registered base type.
        Builder& Base(const std::string& baseName) {
            const TypeInfo* base = TypeRegistry::Get().Find(baseName);
            if (base) {
                for (auto& [k, v] : base->fields) info_.fields.emplace(k, v);
                for (auto& [k, v] : base->methods) info_.methods.emplace(k, v);
            }
            return *this;
        }

    private:
        // The field's entry, described afresh: its enumeration's names when it has one.
        template <class F>
        FieldInfo& Describe(const std::string& name) {
            FieldInfo& f = info_.fields[name];
            f = FieldInfo{};
            if constexpr (std::is_enum_v<F>) f.enumValues = &engine::EnumNames<F>::names;
            return f;
        }

        TypeInfo& info_;
    };

    template <class T>
    Builder<T> Register(const std::string& name) {
        TypeInfo& info = types_[name];
        info.name = name;
        info.add = [](SceneObject& o) -> Component* { return o.AddComponent<T>(); };
        info.is = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        return Builder<T>(info);
    }

    const TypeInfo* Find(const std::string& name) const;
    /// A field of a registered type; null when the type or the field is unknown.
    const FieldInfo* FindField(const std::string& type, const std::string& field) const;
    /// The registered type names, sorted (for error messages).
    std::vector<std::string> Names() const;

private:
    std::map<std::string, TypeInfo> types_;
};

/// A member of a base class, as a member of T, for TypeRegistry::Builder<T>::Field.
template <class T, class B, class F>
F T::*As(F B::*member) {
    return static_cast<F T::*>(member);
}

}  // namespace engine
