#pragma once
// Templates: JSON trees of scene objects with their components and field values (see
// docs/level-format.md). A template is validated when it is loaded, by building it once in a
// scratch scene, so a bad file gives one message (file, JSON path, what was expected) up front.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace engine {

class Scene;
class SceneObject;
struct Template;
using TemplateRef = std::shared_ptr<const Template>;

/// What one template may hold at most, counted as it is built, nested templates included.
struct TemplateCaps {
    size_t objects = 0;
    size_t joints = 0;  // components of the types in jointTypes
    size_t points = 0;  // the entries of every list of positions a component holds
    std::vector<std::string> jointTypes;
    std::string holder;  // who holds at most this much, for the message: "a level"
};

/// How much a built template held.
struct TemplateCounts {
    size_t objects = 0, joints = 0, points = 0;
};

struct Template {
    std::string file;  // resource name it was loaded from
    nlohmann::json root;
    /// What it held when it was validated (joints by the types of the caps set, if any).
    TemplateCounts counts;
};

/// A content fault, carrying its whole message: always one line of valid UTF-8, whatever names
/// from the file it quotes (control characters show as escapes, stray bytes as U+FFFD).
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message);
};

/// The objects of one instantiation by template path ("" is the root, "A/B" a grandchild).
struct InstanceContext {
    std::unordered_map<std::string, Ref<SceneObject>> byPath;
    /// Where a copied subtree came from: paths not inside the copy resolve there.
    std::shared_ptr<InstanceContext> outer;
    SceneObject* Find(const std::string& path) const;
};

/// Where an object was built from, so it can be copied later.
struct TemplateNode {
    TemplateRef tmpl;
    const nlohmann::json* node = nullptr;  // the object's node inside tmpl->root (kept by tmpl)
    std::string path;                      // its template path
    std::shared_ptr<InstanceContext> context;
};

class Templates {
public:
    /// Loads (once; cached) and validates a template resource, e.g. "levels/001.json".
    /// Throws ContentError with the whole message on any fault.
    static TemplateRef Load(const std::string& resource);
    /// Reads and parses template resources ahead, side by side, for the Loads that follow (a
    /// list of levels, say); each is still checked when it is loaded, one after the other.
    static void Prefetch(const std::vector<std::string>& resources);
    /// Parses and validates template text under a name (for tests and tools).
    static TemplateRef Parse(const std::string& name, const std::string& text);
    static void ClearCache();
    /// Templates whose root object carries a component of type `rootType` hold at most `caps`:
    /// Parse and Load refuse one that holds more with one line ("levels/x.json: 2001 objects,
    /// more than a level holds (at most 200 objects, 32 joints and 500 points)").
    static void SetCaps(const std::string& rootType, TemplateCaps caps);

    /// Builds a validated template under `parent` (or at the root) and runs Awake/OnEnable for
    /// what is active, after every field of every object is set. Returns the root object.
    static SceneObject* Instantiate(Scene& scene, const TemplateRef& t,
                                    SceneObject* parent = nullptr);
    /// Copies an object that was built from a template (its template node is built again).
    /// References to objects outside the copied subtree keep pointing at the originals.
    /// Returns null (and logs) when the object has no template source.
    static SceneObject* Instantiate(Scene& scene, const SceneObject& original, SceneObject* parent);
};

}  // namespace engine
