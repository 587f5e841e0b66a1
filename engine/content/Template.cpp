#include "engine/content/Template.h"

#include <set>

#include "engine/content/ContentJson.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace engine {

using nlohmann::json;

SceneObject* InstanceContext::Find(const std::string& rawPath) const {
    std::string path = rawPath == "." ? "" : rawPath;
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (path.rfind("./", 0) == 0) path = path.substr(2);
    auto it = byPath.find(path);
    if (it != byPath.end() && it->second) return it->second.get();
    return outer ? outer->Find(path) : nullptr;
}

ContentError::ContentError(const std::string& message) : std::runtime_error(OneLine(message)) {}

const TemplateNode* SourceOf(const SceneObject& o) { return o.source().get(); }

namespace {

std::map<std::string, TemplateRef>& Cache() {
    static std::map<std::string, TemplateRef> cache;
    return cache;
}
std::set<std::string>& Loading() {
    static std::set<std::string> loading;
    return loading;
}

const std::set<std::string> kObjectKeys = {"name",     "tag",      "layer", "active",
                                           "position", "rotation", "scale", "components",
                                           "children", "template"};
const std::set<std::string> kOverrideKeys = {"name",     "tag",      "layer", "active",
                                             "position", "rotation", "scale", "template"};

bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0 || key.rfind("_", 0) == 0; }

struct PendingFields {
    Component* component;
    const TypeRegistry::TypeInfo* info;
    const json* node;
    std::string pointer;
    std::shared_ptr<FieldContext> ctx;
};

class Builder {
public:
    Builder(Scene& scene) : scene_(scene) {}

    SceneObject* Build(const TemplateRef& t, const json::json_pointer& ptr, SceneObject* parent,
                       std::shared_ptr<InstanceContext> ctx, const std::string& path,
                       const json* overrides, const std::string& overridePointer) {
        const json& node = t->root.at(ptr);
        auto fctx = std::make_shared<FieldContext>(t->file, ctx);
        return BuildNode(t, node, ptr, parent, ctx, fctx, path, overrides, overridePointer);
    }

    void SetFields() {
        for (auto& p : pending_) {
            FieldContext& ctx = *p.ctx;
            for (auto& [key, value] : p.node->items()) {
                if (key == "type" || IsComment(key)) continue;
                std::string where = p.pointer + "/" + key;
                if (key == "enabled") {
                    if (!value.is_boolean()) Fail(ctx.file(), where, "true or false", value);
                    if (auto* b = dynamic_cast<Behaviour*>(p.component))
                        b->setEnabled(value.get<bool>());
                    continue;
                }
                auto it = p.info->fields.find(key);
                if (it == p.info->fields.end()) {
                    std::string known;
                    for (auto& [k, v] : p.info->fields) known += (known.empty() ? "" : ", ") + k;
                    throw ContentError(ctx.file() + ": at " + where + ": unknown field \"" + key +
                                       "\" of " + p.info->name +
                                       " (fields: " + (known.empty() ? "none" : known) + ")");
                }
                ScopedPointer sp(ctx, p.pointer, key);
                it->second.read(*p.component, value, ctx);
            }
        }
        pending_.clear();
    }

    [[noreturn]] static void Fail(const std::string& file, const std::string& where,
                                  const std::string& expected, const json& got) {
        throw ContentError(file + ": at " + (where.empty() ? "/" : where) + ": expected " +
                           expected + ", got " + Preview(got));
    }

private:
    // Sets the context's pointer to an absolute JSON pointer for the duration of one field.
    struct ScopedPointer {
        ScopedPointer(FieldContext& c, const std::string& base, const std::string& key) : ctx(c) {
            // Split the base pointer into its parts so nested Enter/Leave keep working.
            std::string part;
            for (size_t i = 1; i <= base.size(); ++i) {
                if (i == base.size() || base[i] == '/') {
                    ctx.Enter(part);
                    ++depth;
                    part.clear();
                } else {
                    part += base[i];
                }
            }
            ctx.Enter(key);
            ++depth;
        }
        ~ScopedPointer() {
            while (depth-- > 0) ctx.Leave();
        }
        FieldContext& ctx;
        int depth = 0;
    };

    static std::string Join(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "/" + name;
    }

    void ApplyObjectKeys(SceneObject* obj, const json& node, const std::string& file,
                         const std::string& where, bool isOverride) {
        if (!node.is_object()) Fail(file, where, "an object", node);
        for (auto& [key, value] : node.items()) {
            if (IsComment(key)) continue;
            const auto& allowed = isOverride ? kOverrideKeys : kObjectKeys;
            if (!allowed.count(key))
                throw ContentError(file + ": at " + where + "/" + key + ": unknown key \"" + key +
                                   "\" of an object (keys: name, tag, layer, active, position, "
                                   "rotation, scale, components, children" +
                                   (isOverride ? std::string() : std::string(", template")) + ")");
        }
        auto at = [&](const char* key) { return where + "/" + key; };
        if (node.contains("name")) {
            if (!node["name"].is_string()) Fail(file, at("name"), "a string", node["name"]);
            obj->setName(node["name"].get<std::string>());
        }
        if (node.contains("tag")) {
            if (!node["tag"].is_string()) Fail(file, at("tag"), "a string", node["tag"]);
            obj->setTag(node["tag"].get<std::string>());
        }
        if (node.contains("layer")) {
            const json& l = node["layer"];
            std::optional<int> layer = ParseLayer(l);
            if (!layer) Fail(file, at("layer"), LayerExpectation(), l);
            obj->setLayer(*layer);
        }
        if (node.contains("position")) {
            Vec3 p;
            ReadAt<Vec3>(node["position"], p, file, at("position"));
            obj->transform().setLocalPosition(p);
        }
        if (node.contains("rotation")) {
            float r = 0;
            ReadAt<float>(node["rotation"], r, file, at("rotation"));
            obj->transform().setLocalRotationDegrees(r);
        }
        if (node.contains("scale")) {
            const json& s = node["scale"];
            Vec2 v{1, 1};
            if (s.is_number()) {
                float both = 1;
                ReadAt<float>(s, both, file, at("scale"));
                v = {both, both};
            } else {
                ReadAt<Vec2>(s, v, file, at("scale"));
            }
            obj->transform().setLocalScale(v);
        }
        if (node.contains("active")) {
            if (!node["active"].is_boolean())
                Fail(file, at("active"), "true or false", node["active"]);
            obj->SetActive(node["active"].get<bool>());
        }
    }

    template <class T>
    static void ReadAt(const json& j, T& out, const std::string& file, const std::string& where) {
        try {
            FieldContext ctx(file, nullptr);
            FieldCodec<T>::Read(j, out, ctx);
        } catch (const ContentError&) {
            Fail(file, where, std::is_same_v<T, float> ? "a number" : "an array of numbers", j);
        }
    }

    SceneObject* BuildNode(const TemplateRef& t, const json& node, const json::json_pointer& ptr,
                           SceneObject* parent, const std::shared_ptr<InstanceContext>& ctx,
                           const std::shared_ptr<FieldContext>& fctx, const std::string& path,
                           const json* overrides, const std::string& overridePointer) {
        std::string where = ptr.to_string();
        if (!node.is_object()) Fail(t->file, where, "an object", node);

        if (node.contains("template")) {
            // A nested template: built with its own paths, then this node's overrides applied.
            const json& ref = node["template"];
            if (!ref.is_string())
                Fail(t->file, where + "/template", "a template resource name", ref);
            for (auto& [key, value] : node.items())
                if (!IsComment(key) && !kOverrideKeys.count(key))
                    throw ContentError(t->file + ": at " + where + "/" + key + ": unknown key \"" +
                                       key +
                                       "\" beside \"template\" (allowed: name, tag, layer, active, "
                                       "position, rotation, scale)");
            TemplateRef nested;
            try {
                nested = Templates::Load(ref.get<std::string>());
            } catch (const ContentError& e) {
                throw ContentError(t->file + ": at " + where + "/template: " + e.what());
            }
            auto nctx = std::make_shared<InstanceContext>();
            SceneObject* obj = Build(nested, json::json_pointer(), parent, nctx, "", &node, where);
            // The outer template sees the nested objects under this node's path.
            std::string name = obj->name();
            std::string base = Join(PathParent(path), name);
            for (auto& [p, r] : nctx->byPath)
                ctx->byPath.emplace(p.empty() ? base : Join(base, p), r);
            return obj;
        }

        SceneObject* obj = scene_.CreateObject("Object", parent);
        if (!firstCreated_) firstCreated_ = obj;
        ApplyObjectKeys(obj, node, t->file, where, false);
        if (overrides) ApplyObjectKeys(obj, *overrides, fctx->file(), overridePointer, true);
        std::string myPath = overrides ? "" : path;
        ctx->byPath.emplace(myPath, Ref<SceneObject>(obj));
        obj->setSource(std::make_shared<TemplateNode>(TemplateNode{t, ptr, myPath, ctx}));

        if (node.contains("components")) {
            const json& comps = node["components"];
            if (!comps.is_array())
                Fail(t->file, where + "/components", "an array of components", comps);
            for (size_t i = 0; i < comps.size(); ++i) {
                const json& c = comps[i];
                std::string cw = where + "/components/" + std::to_string(i);
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    Fail(t->file, cw, "a component object with a \"type\"", c);
                const auto* info = TypeRegistry::Get().Find(c["type"].get<std::string>());
                if (!info) {
                    std::string names;
                    for (auto& n : TypeRegistry::Get().Names())
                        names += (names.empty() ? "" : ", ") + n;
                    throw ContentError(t->file + ": at " + cw + "/type: unknown component type \"" +
                                       c["type"].get<std::string>() + "\" (types: " + names + ")");
                }
                Component* comp = info->add(*obj);
                pending_.push_back({comp, info, &c, cw, fctx});
            }
        }
        if (node.contains("children")) {
            const json& kids = node["children"];
            if (!kids.is_array()) Fail(t->file, where + "/children", "an array of objects", kids);
            for (size_t i = 0; i < kids.size(); ++i) {
                const json& k = kids[i];
                std::string childName = k.is_object() && k.contains("name") && k["name"].is_string()
                                            ? k["name"].get<std::string>()
                                            : "Object";
                BuildNode(t, k, ptr / "children" / i, obj, ctx, fctx, Join(myPath, childName),
                          nullptr, "");
            }
        }
        return obj;
    }

    static std::string PathParent(const std::string& path) {
        auto slash = path.rfind('/');
        return slash == std::string::npos ? "" : path.substr(0, slash);
    }

    Scene& scene_;
    std::vector<PendingFields> pending_;
    SceneObject* firstCreated_ = nullptr;

public:
    /// The root of what this builder made (the first object it created), if any.
    SceneObject* firstCreated() const { return firstCreated_; }
};

TemplateRef Validate(std::shared_ptr<Template> t) {
    Scene scratch(false);
    scratch.SuspendLifecycle();
    Builder b(scratch);
    b.Build(t, json::json_pointer(), nullptr, std::make_shared<InstanceContext>(), "", nullptr, "");
    b.SetFields();
    // The scratch scene is dropped without running any hook.
    return t;
}

}  // namespace

void FieldContext::Fail(const std::string& expected, const json& got) const {
    Builder::Fail(file_, pointer(), expected, got);
}

std::string FieldContext::pointer() const {
    std::string p;
    for (auto& part : pointer_)
        if (!part.empty()) p += "/" + part;
    return p;
}

TemplateRef Templates::Parse(const std::string& name, const std::string& text) {
    auto t = std::make_shared<Template>();
    t->file = name;
    t->root = ParseJsonFile(name, text);
    if (!t->root.is_object()) Builder::Fail(name, "", "an object at the root", t->root);
    return Validate(t);
}

TemplateRef Templates::Load(const std::string& resource) {
    auto& cache = Cache();
    if (auto it = cache.find(resource); it != cache.end()) return it->second;
    if (Loading().count(resource)) throw ContentError(resource + ": includes itself");
    auto text = Resources::ReadText(resource);
    if (!text) throw ContentError(resource + ": no such content file");
    Loading().insert(resource);
    TemplateRef t;
    try {
        t = Parse(resource, *text);
    } catch (...) {
        Loading().erase(resource);
        throw;
    }
    Loading().erase(resource);
    cache[resource] = t;
    return t;
}

void Templates::ClearCache() { Cache().clear(); }

namespace {
// Builds with the lifecycle held back, so that every field is set before any Awake; a fault
// removes whatever was built and is logged.
template <class Fn>
SceneObject* BuildGuarded(Scene& scene, Fn build) {
    scene.SuspendLifecycle();
    Builder b(scene);
    SceneObject* root = nullptr;
    try {
        root = build(b);
        b.SetFields();
    } catch (const ContentError& e) {
        Log::Error(e.what());
        if (SceneObject* partial = b.firstCreated()) scene.DestroyImmediate(partial);
        root = nullptr;
    }
    scene.ResumeLifecycle();
    return root;
}
}  // namespace

SceneObject* Templates::Instantiate(Scene& scene, const TemplateRef& t, SceneObject* parent) {
    return BuildGuarded(scene, [&](Builder& b) {
        return b.Build(t, json::json_pointer(), parent, std::make_shared<InstanceContext>(), "",
                       nullptr, "");
    });
}

SceneObject* Templates::Instantiate(Scene& scene, const SceneObject& original,
                                    SceneObject* parent) {
    const TemplateNode* src = original.source().get();
    if (!src) {
        Log::Error("cannot copy \"" + original.name() + "\": it was not built from a template");
        return nullptr;
    }
    return BuildGuarded(scene, [&](Builder& b) {
        auto ctx = std::make_shared<InstanceContext>();
        ctx->outer = src->context;
        SceneObject* root = b.Build(src->tmpl, src->pointer, parent, ctx, src->path, nullptr, "");
        root->setName(original.name());
        root->transform().setLocalPosition(original.transform().localPosition());
        root->transform().setLocalRotationDegrees(original.transform().localRotationDegrees());
        root->transform().setLocalScale(original.transform().localScale());
        root->SetActive(original.activeSelf());
        return root;
    });
}

}  // namespace engine
