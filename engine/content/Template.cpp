/*
 * Turns JSON object trees into scene objects. Load takes a parsed root from the cache, the
 * prefetched texts or a file, and Validate builds it once in a scratch scene so that faults
 * surface at load. Instantiate runs the same Builder on a real scene in two passes: Build creates
 * objects and components and records paths, then SetFields reads the component fields, which may
 * refer to objects created later. The cache, loading, caps and prefetch maps are shared without a
 * lock, so calls belong on one thread. Caps must be set before the templates they limit are
 * loaded.
 */
#include "engine/content/Template.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>
#include <thread>

#include "engine/content/ContentJson.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Threads.h"
#include "engine/platform/Log.h"

namespace engine {

using nlohmann::json;

// Paths are normalised to the form the builder stores, where "" is the root: "." becomes "" and
// "./arm/hand/" becomes "arm/hand".
SceneObject* InstanceContext::Find(const std::string& rawPath) const {
    std::string path = rawPath == "." ? "" : rawPath;
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (path.rfind("./", 0) == 0) path = path.substr(2);
    auto it = byPath.find(path);
    if (it != byPath.end() && it->second) return it->second.get();
    // Also reached when the path is known here but its Ref is empty. A copy made from a live
    // object relies on this step to reach objects outside the copied subtree.
    return outer ? outer->Find(path) : nullptr;
}

// Names, keys and values from files end up in messages, so the text is made one printable line
// here rather than at each throw.
ContentError::ContentError(const std::string& message) : std::runtime_error(OneLine(message)) {}

const TemplateNode* SourceOf(const SceneObject& o) { return o.source().get(); }

namespace {

// Validated templates by resource name. A template that failed to load has no entry, so the next
// Load tries it again.
std::map<std::string, TemplateRef>& Cache() {
    static std::map<std::string, TemplateRef> cache;
    return cache;
}
// Resources whose Load is still running. Nested templates are loaded while their parent is being
// validated, so meeting a name in this set means a cycle.
std::set<std::string>& Loading() {
    static std::set<std::string> loading;
    return loading;
}
// The caps of templates by their root's component type (SetCaps).
std::map<std::string, TemplateCaps>& CapsByRoot() {
    static std::map<std::string, TemplateCaps> caps;
    return caps;
}
// Texts read and parsed ahead by Prefetch, until Load takes them.
std::map<std::string, json>& Fetched() {
    static std::map<std::string, json> fetched;
    return fetched;
}

// A key outside these sets is an error unless IsComment accepts it, so a misspelt key is reported
// instead of being ignored.
const std::set<std::string> kObjectKeys = {"name",     "tag",      "layer", "active",
                                           "position", "rotation", "scale", "components",
                                           "children", "template"};
// No "components" or "children": a node that names a template can restyle the nested root but
// cannot add to it.
const std::set<std::string> kOverrideKeys = {"name",     "tag",      "layer", "active",
                                             "position", "rotation", "scale", "template"};

// Lets authors annotate JSON, which has no comments: "//why" and "_note" are skipped. The prefix
// is tested at position 0, so "a_b" stays an ordinary key.
bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0 || key.rfind("_", 0) == 0; }

// A component whose fields are still to be read. The raw pointers are borrowed from the template
// and the scene, so SetFields must run while both still hold them.
struct PendingFields {
    Component* component;
    const TypeRegistry::TypeInfo* info;
    const json* node;  // the component's object inside tmpl->root
    const Template* tmpl;
    std::shared_ptr<FieldContext> ctx;
};

// Appends a JSON pointer reference token ("~" and "/" escaped).
void AppendToken(std::string& out, const std::string& key) {
    // Escaping character by character keeps the "~" of an escape from being escaped again: "a/b~c"
    // becomes "/a~1b~0c".
    out += '/';
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
}

// Depth-first search that compares addresses, not values, so `node` must be the very element
// inside the tree; a copy of it is not found. On success `out` holds the path, otherwise it is
// back at its length on entry.
bool FindPointer(const json& at, const json* node, std::string& out) {
    if (&at == node) return true;
    size_t mark = out.size();
    if (at.is_object()) {
        for (auto& [key, value] : at.items()) {
            AppendToken(out, key);
            if (FindPointer(value, node, out)) return true;
            // Drops the token of the branch that failed before the next sibling is tried.
            out.resize(mark);
        }
    } else if (at.is_array()) {
        for (size_t i = 0; i < at.size(); ++i) {
            AppendToken(out, std::to_string(i));
            if (FindPointer(at[i], node, out)) return true;
            out.resize(mark);
        }
    }
    return false;
}

// Where a node of a template is, for a message: its pointer, then `key` below it if given.
std::string At(const Template& t, const json& node, const std::string& key = {}) {
    // Searches the whole tree, which is why callers ask for it while composing a fault message and
    // not on the normal path.
    std::string where = PointerOf(t.root, &node);
    if (!key.empty()) AppendToken(where, key);
    return where;
}

// The positions in a component's field: each [x, y] or [x, y, z] inside a list, at any depth.
size_t PointsIn(const json& value) {
    if (!value.is_array()) return 0;
    size_t n = 0;
    for (const json& e : value) {
        // An inner list of two or three numbers counts once. [[0,0],[1,0],[1,1]] gives 3, and
        // [[[0,0],[1,0]],[[2,2]]] gives 2 + 1 = 3. A bare [4,5] gives 0, because its elements are
        // numbers and not lists; objects inside a list also add 0.
        bool point = e.is_array() && (e.size() == 2 || e.size() == 3) &&
                     std::all_of(e.begin(), e.end(), [](const json& x) { return x.is_number(); });
        n += point ? 1 : PointsIn(e);
    }
    return n;
}

// A type counts as a joint as soon as the caps of some root type list it, whichever template is
// being built. Until SetCaps has named joint types, the joint count stays 0.
bool IsJointType(const std::string& type) {
    for (auto& [root, caps] : CapsByRoot())
        if (std::find(caps.jointTypes.begin(), caps.jointTypes.end(), type) !=
            caps.jointTypes.end())
            return true;
    return false;
}

// Builds one tree, nested templates included, and counts what it makes. Call Build, then
// SetFields; a builder is used for a single tree, since the counts and the first created object
// are not reset.
class Builder {
public:
    Builder(Scene& scene) : scene_(scene) {}

    /// What was built so far: objects, joints and points.
    const TemplateCounts& counts() const { return counts_; }

    /// Builds `node` (an object of template `t`). `overrides`, when given, is the node of an
    /// outer template `outer` that names `t` as its "template", with keys to apply on top.
    SceneObject* Build(const TemplateRef& t, const json& node, SceneObject* parent,
                       std::shared_ptr<InstanceContext> ctx, const std::string& path,
                       const json* overrides, const Template* outer) {
        // One FieldContext serves all components built from this template in this call. It carries
        // the file name for messages and the instance in which reference paths are looked up.
        auto fctx = std::make_shared<FieldContext>(t->file, ctx);
        return BuildNode(t, node, parent, ctx, fctx, path, overrides, outer);
    }

    // Runs after the whole tree exists, so a reference may name an object that comes later in the
    // file, and the path maps of nested templates are complete.
    void SetFields() {
        for (auto& p : pending_) {
            FieldContext& ctx = *p.ctx;
            for (auto& [key, value] : p.node->items()) {
                if (key == "type" || IsComment(key)) continue;
                if (key == "enabled") {
                    if (!value.is_boolean())
                        Fail(ctx.file(), At(*p.tmpl, *p.node, key), "true or false", value);
                    // "enabled" is handled here and not through the registered fields. On a
                    // component that is not a Behaviour the value must still be a boolean, but it
                    // has no effect.
                    if (Behaviour* b = p.component->asBehaviour()) b->setEnabled(value.get<bool>());
                    continue;
                }
                auto it = p.info->fields.find(key);
                if (it == p.info->fields.end()) {
                    std::string known;
                    for (auto& [k, v] : p.info->fields) known += (known.empty() ? "" : ", ") + k;
                    throw ContentError(ctx.file() + ": at " + At(*p.tmpl, *p.node, key) +
                                       ": unknown field \"" + key + "\" of " + p.info->name +
                                       " (fields: " + (known.empty() ? "none" : known) + ")");
                }
                // Hands over pointers alone, so the JSON path is worked out only if the read
                // fails.
                ctx.ReadFrom(&p.tmpl->root, p.node, &key);
                it->second.read(*p.component, value, ctx);
            }
            // The context is shared with other components, so the borrowed node and key are
            // dropped before it moves on.
            ctx.ReadFrom(nullptr, nullptr, nullptr);
        }
        pending_.clear();
    }

    [[noreturn]] static void Fail(const std::string& file, const std::string& where,
                                  const std::string& expected, const json& got) {
        // An empty pointer means the root and is printed as "/", so that the message still shows a
        // place.
        throw ContentError(file + ": at " + (where.empty() ? "/" : where) + ": expected " +
                           expected + ", got " + Preview(got));
    }

private:
    static std::string Join(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "/" + name;
    }

    // Applies the object-level keys of `node`. It runs once for an object's own node and, for a
    // nested root, a second time with the outer node, whose values then win. `t` must be the
    // template that holds `node`, or messages name the wrong file and find no path.
    void ApplyObjectKeys(SceneObject* obj, const json& node, const Template& t, bool isOverride) {
        const std::string& file = t.file;
        if (!node.is_object()) Fail(file, At(t, node), "an object", node);
        // Unknown keys are refused before the first value is applied. The values then follow in a
        // fixed order, whatever their order in the file.
        for (auto& [key, value] : node.items()) {
            if (IsComment(key)) continue;
            const auto& allowed = isOverride ? kOverrideKeys : kObjectKeys;
            if (!allowed.count(key))
                throw ContentError(file + ": at " + At(t, node, key) + ": unknown key \"" + key +
                                   "\" of an object (keys: name, tag, layer, active, position, "
                                   "rotation, scale, components, children" +
                                   (isOverride ? std::string() : std::string(", template")) + ")");
        }
        // Called only within the arguments of Fail, so the tree search costs nothing when the node
        // is good.
        auto at = [&](const char* key) { return At(t, node, key); };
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
            ReadAt<Vec3>(p, t, node, "position");
            obj->transform().setLocalPosition(p);
        }
        if (node.contains("rotation")) {
            float r = 0;
            ReadAt<float>(r, t, node, "rotation");
            obj->transform().setLocalRotationDegrees(r);
        }
        if (node.contains("scale")) {
            const json& s = node["scale"];
            Vec2 v{1, 1};
            // A single number scales both axes: 2 gives (2, 2).
            if (s.is_number()) {
                float both = 1;
                ReadAt<float>(both, t, node, "scale");
                v = {both, both};
            } else {
                ReadAt<Vec2>(v, t, node, "scale");
            }
            obj->transform().setLocalScale(v);
        }
        if (node.contains("active")) {
            if (!node["active"].is_boolean())
                Fail(file, at("active"), "true or false", node["active"]);
            obj->SetActive(node["active"].get<bool>());
        }
    }

    // Reads member `key` of an object node; a fault names the member and the numbers taken.
    template <class T>
    static void ReadAt(T& out, const Template& t, const json& node, const char* key) {
        // The caller has checked that `key` is present; operator[] on a const json has undefined
        // behaviour for a missing key.
        const json& j = node[key];
        try {
            // A throwaway context without an instance is enough, as these values hold no
            // references. The codec's own message is discarded and rebuilt below with the node's
            // path.
            FieldContext ctx(t.file, nullptr);
            FieldCodec<T>::Read(j, out, ctx);
        } catch (const ContentError&) {
            // The part from " from" on is reused for vectors, giving "[x, y] or [x, y, z], numbers
            // from ...". The text must contain " from", because substr throws when find returns
            // npos.
            const std::string numbers = Range{}.Expected(false);  // "a number from ... to ..."
            std::string expected = numbers;
            if constexpr (!std::is_same_v<T, float>)
                expected = std::string(std::is_same_v<T, Vec3> ? "[x, y] or [x, y, z]"
                                                               : "a number or [sx, sy]") +
                           ", numbers" + numbers.substr(numbers.find(" from"));
            Fail(t.file, At(t, node, key), expected, j);
        }
    }

    // Creates the object for `node` and recurses into its children. `overrides` and `outer` go
    // together: both are set for the root of a nested template and both are null for children.
    // `path` is the node's path within `ctx`.
    SceneObject* BuildNode(const TemplateRef& t, const json& node, SceneObject* parent,
                           const std::shared_ptr<InstanceContext>& ctx,
                           const std::shared_ptr<FieldContext>& fctx, const std::string& path,
                           const json* overrides, const Template* outer) {
        if (!node.is_object()) Fail(t->file, At(*t, node), "an object", node);

        if (node.contains("template")) {
            // A nested template: built with its own paths, then this node's overrides applied.
            const json& ref = node["template"];
            if (!ref.is_string())
                Fail(t->file, At(*t, node, "template"), "a template resource name", ref);
            for (auto& [key, value] : node.items())
                if (!IsComment(key) && !kOverrideKeys.count(key))
                    throw ContentError(t->file + ": at " + At(*t, node, key) + ": unknown key \"" +
                                       key +
                                       "\" beside \"template\" (allowed: name, tag, layer, active, "
                                       "position, rotation, scale)");
            TemplateRef nested;
            try {
                // During validation this recursion is what detects cycles: if A includes B and B
                // includes A, the inner Load of A finds it still loading and throws.
                nested = Templates::Load(ref.get<std::string>());
            } catch (const ContentError& e) {
                // Each including file puts its own place in front, so the message reads as the
                // chain from the outermost file to the fault.
                throw ContentError(t->file + ": at " + At(*t, node, "template") + ": " + e.what());
            }
            // The nested template gets a path map of its own with no outer set, so its references
            // resolve within itself and do not depend on where it is included.
            auto nctx = std::make_shared<InstanceContext>();
            SceneObject* obj = Build(nested, nested->root, parent, nctx, "", &node, t.get());
            // The outer template sees the nested objects under this node's path.
            std::string name = obj->name();
            // The name is read back after the build because it may come from the nested file. A
            // node at "body/Object" whose template root is named "Gun" gets the base "body/Gun",
            // and its nested "barrel" becomes "body/Gun/barrel".
            std::string base = Join(PathParent(path), name);
            for (auto& [p, r] : nctx->byPath)
                ctx->byPath.emplace(p.empty() ? base : Join(base, p), r);
            return obj;
        }

        SceneObject* obj = scene_.CreateObject("Object", parent);
        // The first object made is the ancestor of the others, so destroying it undoes the build.
        if (!firstCreated_) firstCreated_ = obj;
        ++counts_.objects;
        ApplyObjectKeys(obj, node, *t, false);
        if (overrides) ApplyObjectKeys(obj, *overrides, *outer, true);
        std::string myPath = overrides ? "" : path;
        // emplace keeps an existing entry: when siblings share a name, the path refers to the
        // first of them.
        ctx->byPath.emplace(myPath, Ref<SceneObject>(obj));
        // Remembers where the object came from, so that it can be copied later. Holding `t` keeps
        // the template alive, and with it the address of `node`.
        obj->setSource(std::make_shared<TemplateNode>(TemplateNode{t, &node, myPath, ctx}));

        if (node.contains("components")) {
            const json& comps = node["components"];
            if (!comps.is_array())
                Fail(t->file, At(*t, node, "components"), "an array of components", comps);
            for (const json& c : comps) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    Fail(t->file, At(*t, c), "a component object with a \"type\"", c);
                const auto* info = TypeRegistry::Get().Find(c["type"].get<std::string>());
                if (!info) {
                    std::string names;
                    for (auto& n : TypeRegistry::Get().Names())
                        names += (names.empty() ? "" : ", ") + n;
                    throw ContentError(t->file + ": at " + At(*t, c, "type") +
                                       ": unknown component type \"" +
                                       c["type"].get<std::string>() + "\" (types: " + names + ")");
                }
                Component* comp = info->add(*obj);
                // The component exists now, so references can find it, but its fields wait for
                // SetFields.
                pending_.push_back({comp, info, &c, t.get(), fctx});
                if (IsJointType(info->name)) ++counts_.joints;
                // Points are counted in the raw JSON, before the fields are checked against the
                // component type.
                for (auto& [key, value] : c.items())
                    if (key != "type" && !IsComment(key)) counts_.points += PointsIn(value);
            }
        }
        if (node.contains("children")) {
            const json& kids = node["children"];
            if (!kids.is_array())
                Fail(t->file, At(*t, node, "children"), "an array of objects", kids);
            for (const json& k : kids) {
                // The child's path is needed before the child exists, so its name is looked up
                // here. "Object" must match the default name given to CreateObject; a name that is
                // not a string is reported when the child is built.
                std::string childName = k.is_object() && k.contains("name") && k["name"].is_string()
                                            ? k["name"].get<std::string>()
                                            : "Object";
                BuildNode(t, k, obj, ctx, fctx, Join(myPath, childName), nullptr, nullptr);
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
    TemplateCounts counts_;

public:
    /// The root of what this builder made (the first object it created), if any.
    SceneObject* firstCreated() const { return firstCreated_; }
};

// The caps of the template's root's component types, if any are set.
const TemplateCaps* CapsOf(const Template& t) {
    // Only the root's own component list is consulted, and the first component whose type has caps
    // decides. A root without such a list has no caps.
    auto comps = t.root.find("components");
    if (comps == t.root.end() || !comps->is_array()) return nullptr;
    for (const json& c : *comps) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        auto it = CapsByRoot().find(c["type"].get<std::string>());
        if (it != CapsByRoot().end()) return &it->second;
    }
    return nullptr;
}

void CheckCaps(const Template& t, const TemplateCaps& caps) {
    // Each entry pairs what the template holds with its cap. A cap of 0 means no limit, and a
    // count equal to the cap passes: with a cap of 10, 10 is accepted and 11 throws.
    const std::pair<const char*, std::pair<size_t, size_t>> kinds[] = {
        {"objects", {t.counts.objects, caps.objects}},
        {"joints", {t.counts.joints, caps.joints}},
        {"points", {t.counts.points, caps.points}}};
    for (auto& [kind, held] : kinds)
        if (held.second > 0 && held.first > held.second)
            throw ContentError(t.file + ": " + std::to_string(held.first) + " " + kind +
                               ", more than " + caps.holder + " holds (at most " +
                               std::to_string(caps.objects) + " objects, " +
                               std::to_string(caps.joints) + " joints and " +
                               std::to_string(caps.points) + " points)");
}

// Runs both build passes with the lifecycle suspended and never resumed, so component and field
// faults throw from here. The counts include nested templates, because the same builder makes
// them.
TemplateRef Validate(std::shared_ptr<Template> t) {
    Scene scratch(false);
    scratch.SuspendLifecycle();
    Builder b(scratch);
    b.Build(t, t->root, nullptr, std::make_shared<InstanceContext>(), "", nullptr, nullptr);
    b.SetFields();
    t->counts = b.counts();
    if (const TemplateCaps* caps = CapsOf(*t)) CheckCaps(*t, *caps);
    // The scratch scene is dropped without running any hook.
    return t;
}

}  // namespace

// Defined below Builder so that field faults and object faults share one message format.
void FieldContext::Fail(const std::string& expected, const json& got) const {
    Builder::Fail(file_, pointer(), expected, got);
}

std::string FieldContext::pointer() const {
    // Joins three parts: the component's place, the field's key and the elements entered since. A
    // component at "/components/0", the key "points" and the entered "2" give
    // "/components/0/points/2".
    std::string p = root_ && node_ ? PointerOf(*root_, node_) : std::string();
    if (key_) AppendToken(p, *key_);
    for (auto& part : pointer_)
        if (!part.empty()) AppendToken(p, part);
    return p;
}

std::string PointerOf(const json& root, const json* node) {
    std::string out;
    return FindPointer(root, node, out) ? out : std::string();
}

namespace {
TemplateRef Checked(const std::string& name, json root) {
    auto t = std::make_shared<Template>();
    t->file = name;
    // The root is moved to its final place before validation, because the build keeps and compares
    // addresses inside it.
    t->root = std::move(root);
    if (!t->root.is_object()) Builder::Fail(name, "", "an object at the root", t->root);
    return Validate(t);
}
}  // namespace

// The result is not cached and `name` serves messages alone; nested templates still go through
// Load and its cache.
TemplateRef Templates::Parse(const std::string& name, const std::string& text) {
    return Checked(name, ParseJsonFile(name, text));
}

// Reads and parses on several threads, but validates nothing: building uses the shared maps and
// stays with Load. Names that are repeated, cached or already fetched are skipped.
void Templates::Prefetch(const std::vector<std::string>& resources) {
    std::vector<std::string> names;
    for (const std::string& r : resources)
        if (!Cache().count(r) && !Fetched().count(r) &&
            std::find(names.begin(), names.end(), r) == names.end())
            names.push_back(r);
    // A single file gains nothing from threads; Load will read it itself.
    if (names.size() < 2) return;
    // What cannot be read or parsed is left out: Load tries it again and says why.
    std::vector<std::optional<json>> roots(names.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment gives each index to one thread, so no two threads write the same
        // slot of `roots` and the slots need no lock.
        for (size_t i; (i = next++) < names.size();) {
            std::optional<std::string> text = Resources::ReadText(names[i]);
            if (text) roots[i] = TryParseJson(*text, nullptr);
        }
    };
    // No more threads than files, and at most 8. Three files on an 8-thread machine give 3
    // threads: two helpers and the caller. The lower bound keeps the count at 1 if the hardware
    // reports 0.
    const size_t threads =
        std::min<size_t>(names.size(), std::clamp(engine::HardwareThreads(), 1u, 8u));
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    // The shared map is filled after the joins, by the calling thread alone.
    for (size_t i = 0; i < names.size(); ++i)
        if (roots[i]) Fetched().emplace(names[i], std::move(*roots[i]));
}

TemplateRef Templates::Load(const std::string& resource) {
    auto& cache = Cache();
    if (auto it = cache.find(resource); it != cache.end()) return it->second;
    // Tested after the cache, since a finished template may be included many times; only one still
    // being validated is a cycle.
    if (Loading().count(resource)) throw ContentError(resource + ": includes itself");
    std::optional<json> root;
    if (auto fetched = Fetched().find(resource); fetched != Fetched().end()) {
        root = std::move(fetched->second);
        // A prefetched root is used once. If validation fails, the next Load reads the file again.
        Fetched().erase(fetched);
    }
    std::optional<std::string> text;
    if (!root) {
        text = Resources::ReadText(resource);
        // Thrown before the name is marked as loading, so there is nothing to undo.
        if (!text) throw ContentError(resource + ": no such content file");
    }
    Loading().insert(resource);
    TemplateRef t;
    try {
        t = root ? Checked(resource, std::move(*root)) : Parse(resource, *text);
    } catch (...) {
        // Without this, a later attempt at the same resource would be reported as including
        // itself.
        Loading().erase(resource);
        throw;
    }
    Loading().erase(resource);
    cache[resource] = t;
    return t;
}

// Replaces earlier caps of the same root type. Templates already cached are not checked again.
void Templates::SetCaps(const std::string& rootType, TemplateCaps caps) {
    CapsByRoot()[rootType] = std::move(caps);
}

// Caps are kept. Objects already built hold their own reference to their template, but a later
// instantiation loads nested templates by name again and so sees changed files.
void Templates::ClearCache() {
    Cache().clear();
    Fetched().clear();
}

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
        // Done while the lifecycle is still suspended, so the partial tree is gone before it
        // resumes.
        if (SceneObject* partial = b.firstCreated()) scene.DestroyImmediate(partial);
        root = nullptr;
    }
    scene.ResumeLifecycle();
    return root;
}
}  // namespace

// Each call gets a new path map, so references in one instance do not reach objects of another.
SceneObject* Templates::Instantiate(Scene& scene, const TemplateRef& t, SceneObject* parent) {
    return BuildGuarded(scene, [&](Builder& b) {
        return b.Build(t, t->root, parent, std::make_shared<InstanceContext>(), "", nullptr,
                       nullptr);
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
        // Paths missing from the copy are looked up in the original's instance. When
        // "panel/button" is copied, a reference to "panel/label" finds the original label, while
        // one to "panel/button/icon" finds the copy's own icon.
        ctx->outer = src->context;
        SceneObject* root =
            b.Build(src->tmpl, *src->node, parent, ctx, src->path, nullptr, nullptr);
        // The copy is rebuilt from the template, so component fields take their values from the
        // JSON and not from the live original. The name, local transform and active state are
        // carried over here from the original's present state.
        root->setName(original.name());
        root->transform().setLocalPosition(original.transform().localPosition());
        root->transform().setLocalRotationDegrees(original.transform().localRotationDegrees());
        root->transform().setLocalScale(original.transform().localScale());
        root->SetActive(original.activeSelf());
        return root;
    });
}

}  // namespace engine
