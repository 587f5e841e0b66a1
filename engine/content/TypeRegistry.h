#pragma once
// The component registry: type name -> factory, fields and methods that templates may name.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/core/SceneObject.h"

namespace engine {

class TypeRegistry {
public:
    struct FieldInfo {
        std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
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
            info_.fields[name].read = [member](Component& c, const nlohmann::json& j,
                                               FieldContext& ctx) {
                FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
            };
            return *this;
        }
        /// A number (or vector) member that must lie in `range`.
        template <class F>
        Builder& Field(const std::string& name, F T::*member, Range range) {
            info_.fields[name].read = [member, range](Component& c, const nlohmann::json& j,
                                                      FieldContext& ctx) {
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
            info_.fields[name].read = [set](Component& c, const nlohmann::json& j,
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
            info_.fields[name].read = [set, range](Component& c, const nlohmann::json& j,
                                                   FieldContext& ctx) {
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
