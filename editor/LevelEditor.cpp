/*
 * Holds the level being edited and turns edits into commands that can be undone. An edit builds
 * changed nodes as copies, collects them in a command and hands it to Do, which applies it, files
 * it for Undo and empties the redo list; Step moves commands between the two lists. Commands
 * address nodes by index, so they must be undone and redone strictly in order. The selection holds
 * names, which SelectedGroups turns into indexes, companions included. Drags differ: they write
 * straight into the document, and EndDrag files the whole drag as one command.
 */
#include "editor/LevelEditor.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentJson.h"

namespace editor {

using nlohmann::json;

namespace {

// A short list of numbers: a size, an offset, a point.
bool IsVector(const json& v) {
    // The empty check matters because all_of is true for an empty array: [20, 4] passes, while [],
    // five numbers or [1, "a"] do not.
    return v.is_array() && !v.empty() && v.size() <= 4 &&
           std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); });
}

// A number as the shipped levels write it: a whole one without a decimal point.
json Number(double v) {
    // Rounding comes before the whole-number test, so 2.9999996 becomes 3 and is written as 3,
    // while 2.5 stays 2.5.
    v = std::round(v * 1000) / 1000;
    // The bound keeps the cast well inside the range of long long; larger whole numbers stay
    // floating point.
    if (v == std::floor(v) && std::fabs(v) < 1e9) return static_cast<long long>(v);
    return v;
}

/// No change, with the reason.
std::optional<json> Refused(std::string* why, const std::string& reason) {
    // Callers that don't want the reason may pass null.
    if (why) *why = reason;
    return std::nullopt;
}

// The float is widened to double before it is rounded. Rounded as a float, 0.1 would be stored as
// 0.10000000149.
json Vec(engine::Vec2 v) {
    // Rounded to a thousandth, so that saved files stay readable and snapping stays exact.
    auto r = [](float f) { return std::round(static_cast<double>(f) * 1000.0) / 1000.0; };
    return json::array({r(v.x), r(v.y)});
}

void PutTransform(json& node, engine::Vec2 pos, float rot, engine::Vec2 scale) {
    node["position"] = Vec(pos);
    // Defaults are left out instead of written: no turn and a scale of 1 by 1 remove their keys.
    // An object turned and then turned back to 0 thus has no "rotation" key.
    if (rot == 0.0f)
        node.erase("rotation");
    else
        node["rotation"] = std::round(static_cast<double>(rot) * 1000.0) / 1000.0;
    if (scale.x == 1.0f && scale.y == 1.0f)
        node.erase("scale");
    else
        node["scale"] = Vec(scale);
}

// The owner keys of companions and pairs follow the renames.
void RenameOwners(json& node, const std::vector<std::pair<std::string, std::string>>& renames) {
    // A node's owner is matched by its whole name, so renaming "Hero" leaves an owner "Hero2"
    // alone.
    for (const char* key : {"_with", "_pairOf"})
        if (node.contains(key))
            for (auto& [from, to] : renames)
                if (node[key] == from) {
                    node[key] = to;
                    // One rename per key at most. With A to B and B to C in the list, an owner A
                    // must end as B and not run on to C.
                    break;
                }
}

// Brings an angle into the range above -180 up to and including 180: 270 gives -90, 540 gives 180,
// and -180 gives 180, so a half turn has one spelling.
float NormalDegrees(float d) {
    // fmod keeps the sign of its input, so the result lies between -360 and 360 and one correction
    // by a full turn is enough.
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace

void InsertNodes::Apply(LevelDocument& doc) const {
    json& n = doc.nodes();
    // Each index is the node's place in the finished list, so the order must ascend: with 2 and 5,
    // the node for 5 counts the one just put in at 2.
    for (auto& [i, node] : nodes) n.insert(n.begin() + i, node);
}

void InsertNodes::Revert(LevelDocument& doc) const {
    json& n = doc.nodes();
    // The highest index goes first. Removing a lower one would shift the later nodes down and make
    // the remaining indexes point at the wrong objects.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) n.erase(n.begin() + it->first);
}

void EditCommands::Apply(LevelDocument& doc) const {
    for (auto& c : parts) c->Apply(doc);
}

void EditCommands::Revert(LevelDocument& doc) const {
    // A part's indexes refer to the document as the parts before it left it, so each can be
    // reverted only after those that followed it.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) (*it)->Revert(doc);
}

void ReplaceNodes::Apply(LevelDocument& doc) const {
    // Nothing is inserted or removed here, so the indexes hold and the order of the changes does
    // not matter.
    for (auto& c : changes) doc.nodes()[static_cast<size_t>(c.index)] = c.after;
}

void ReplaceNodes::Revert(LevelDocument& doc) const {
    for (auto& c : changes) doc.nodes()[static_cast<size_t>(c.index)] = c.before;
}

void LevelEditor::Reset(LevelDocument doc) {
    doc_ = std::move(doc);
    undo_.clear();
    redo_.clear();
    selection_.clear();
    dragBefore_.reset();
    // The count goes on from its old value instead of starting at 0, so a screen that remembers
    // the last number sees the new document as a change.
    ++revision_;
}

engine::Vec2 LevelEditor::Snap(engine::Vec2 p) const {
    // A step of 0 or less also means no snapping, which keeps the division below from dividing by
    // zero. With a step of 2, an x of 3.2 gives 1.6, rounds to 2 and lands on 4.
    if (!snap || gridStep <= 0) return p;
    return {std::round(p.x / gridStep) * gridStep, std::round(p.y / gridStep) * gridStep};
}

void LevelEditor::Select(const std::string& name, bool additive) {
    // The old selection goes before the name is looked up, so a plain Select of an unknown name or
    // of a companion leaves nothing selected.
    if (!additive) selection_.clear();
    if (const json* n = doc_.Find(name); n && !n->contains("_with")) selection_.insert(name);
}

void LevelEditor::Deselect(const std::string& name) { selection_.erase(name); }

void LevelEditor::SelectAll() {
    for (auto& n : doc_.EditableNames()) selection_.insert(n);
}

std::vector<std::string> LevelEditor::HitsAt(engine::Vec2 world) const {
    const json& nodes = doc_.nodes();
    struct Hit {
        int order;
        size_t index;
        std::string name;
    };
    std::vector<Hit> hits;
    for (size_t k = 0; k < nodes.size(); ++k) {
        const json& n = nodes[k];
        // Companions can't be picked on their own; they follow their owner through SelectedGroups.
        if (!n.is_object() || n.contains("_with")) continue;
        // The point is turned back by the object's own rotation, so that a plain upright box test
        // will do. For a 4 by 1 object turned 90 degrees, a point 1.5 along y from its centre
        // becomes local (1.5, 0), inside the half width of 2.
        engine::Vec2 d = world - PositionOf(n);
        float a = -RotationOf(n) * 3.14159265f / 180.0f;
        engine::Vec2 local{d.x * std::cos(a) - d.y * std::sin(a),
                           d.x * std::sin(a) + d.y * std::cos(a)};
        engine::Vec2 size = SizeOf(n);
        engine::Vec2 scale = ScaleOf(n);
        // At least a finger's width, however thin the object.
        float hx = std::max(std::abs(size.x * scale.x) / 2, 1.0f);
        // The absolute value keeps the half extent positive for a negative scale. A height of 0.4
        // gives 0.2, raised to 1. The test below counts the edge as inside.
        float hy = std::max(std::abs(size.y * scale.y) / 2, 1.0f);
        if (std::abs(local.x) <= hx && std::abs(local.y) <= hy)
            hits.push_back({SortingOrderOf(n), k, n.value("name", "Object")});
    }
    // As the level is drawn: a higher sorting order over a lower, and of two alike the later
    // object over the earlier.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    std::vector<std::string> out;
    for (Hit& h : hits) out.push_back(std::move(h.name));
    return out;
}

std::string LevelEditor::HitTest(engine::Vec2 world) const {
    std::vector<std::string> hits = HitsAt(world);
    return hits.empty() ? "" : hits.front();
}

// Takes ownership of the command. The redo list is emptied because its commands hold indexes and
// nodes of a document that this change has just left behind.
void LevelEditor::Do(std::unique_ptr<EditCommand> c) {
    c->Apply(doc_);
    undo_.push_back(std::move(c));
    redo_.clear();
    DropMissingFromSelection();
    ++revision_;
}

void LevelEditor::Undo() { Step(undo_, redo_, false); }

void LevelEditor::Redo() { Step(redo_, undo_, true); }

void LevelEditor::Step(std::vector<std::unique_ptr<EditCommand>>& from,
                       std::vector<std::unique_ptr<EditCommand>>& to, bool apply) {
    if (from.empty()) return;
    if (apply)
        from.back()->Apply(doc_);
    else
        from.back()->Revert(doc_);
    to.push_back(std::move(from.back()));
    from.pop_back();
    // Undoing an insertion can take away selected objects, so their names must go too. Redoing it
    // does not select them again.
    DropMissingFromSelection();
    ++revision_;
}

void LevelEditor::DropMissingFromSelection() {
    // erase returns the iterator after the removed name; advancing an erased iterator would be
    // undefined.
    for (auto it = selection_.begin(); it != selection_.end();)
        it = doc_.IndexOf(*it) < 0 ? selection_.erase(it) : std::next(it);
}

std::string LevelEditor::Place(const std::string& kind, engine::Vec2 world) {
    const PaletteEntry* entry = Palette::Get().Find(kind);
    if (!entry) return "";
    std::string base = entry->label;
    // The label loses its spaces to become the base of the name: "Big Box" would give "BigBox".
    base.erase(std::remove(base.begin(), base.end(), ' '), base.end());
    std::string name = doc_.UniqueName(base);
    // Companions are named after the new object, so "$Fx" of "Hero2" is "Hero2Fx".
    std::vector<std::pair<std::string, std::string>> renames;
    for (auto& n : entry->nodes) {
        std::string placeholder = n.value("name", std::string("$"));
        if (placeholder.rfind("$", 0) == 0)
            renames.emplace_back(placeholder, doc_.UniqueName(name + placeholder.substr(1)));
    }
    auto cmd = std::make_unique<InsertNodes>();
    // New nodes are appended, their indexes counting up from the present size in the ascending
    // order InsertNodes needs. Among equal sorting orders they are therefore on top in HitsAt.
    int at = static_cast<int>(doc_.nodes().size());
    // Only the anchor snaps. The other nodes add their palette offsets to it unsnapped: a click at
    // x 3.4 on a grid of 1 gives 3, and a node with offset 0.5 stands at 3.5.
    engine::Vec2 pos = Snap(world);
    std::vector<std::string> heroes = doc_.Heroes();
    for (auto& n : entry->nodes) {
        json node = n;
        RenameStrings(node, renames);
        // The palette's owner keys hold placeholders as well, and must end up naming the new
        // object.
        RenameOwners(node, renames);
        // A hero portal carries the level's first hero until the author names another.
        for (auto& c : node["components"])
            if (c.value("type", "") == "MagicPortal" && c.value("thisMan", json()).is_null() &&
                !heroes.empty())
                c["thisMan"] = heroes.front();
        // A palette node's position is its place beside the first.
        json ordered = {{"name", node["name"]}};
        ordered["position"] = Vec(pos + PositionOf(node));
        // The palette's position is skipped, or it would overwrite the world position just set.
        for (auto& [k, v] : node.items())
            if (k != "position") ordered[k] = v;
        cmd->nodes.emplace_back(at++, ordered);
    }
    Do(std::move(cmd));
    selection_ = {name};
    return name;
}

std::vector<int> LevelEditor::SelectedGroups(bool pairs) const {
    std::vector<int> out;
    for (auto& name : selection_)
        for (int i : pairs ? doc_.PairOf(name) : doc_.GroupOf(name)) out.push_back(i);
    // Two selected names can yield the same index, which would move, copy or delete a node twice.
    // unique drops only neighbours, hence the sort first: 4, 5, 5, 2 becomes 2, 4, 5. RemoveNodes
    // relies on the ascending order too.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Runs `change` on a copy of each selected node and its companions, and files those that differ as
// one undo step. When none differs there is no command, so the redo list survives.
template <class Fn>
void LevelEditor::ChangeSelection(Fn change) {
    auto cmd = std::make_unique<ReplaceNodes>();
    for (int i : SelectedGroups()) {
        const json& before = doc_.nodes()[static_cast<size_t>(i)];
        json after = before;
        change(after);
        if (after != before) cmd->changes.push_back({i, before, after});
    }
    if (!cmd->changes.empty()) Do(std::move(cmd));
}

// Each node snaps by itself, from its own position plus the delta. On a grid of 1, an object at x
// 3 moved by 0.3 rounds back to 3 and nothing is recorded; a caller with small steps should use
// the drag methods, which add up from the start.
void LevelEditor::MoveSelection(engine::Vec2 delta) {
    ChangeSelection(
        [&](json& n) { PutTransform(n, Snap(PositionOf(n) + delta), RotationOf(n), ScaleOf(n)); });
}

void LevelEditor::RotateSelection(float degrees) {
    ChangeSelection([&](json& n) {
        // Companions are in the group but keep their own turn.
        if (n.contains("_with")) return;
        float r = NormalDegrees(RotationOf(n) + degrees);
        // It is the resulting angle that snaps, not the step: from 0, a turn of 10 gives 15 and a
        // turn of 7 gives 0. The second NormalDegrees is needed because rounding can reach the
        // edge: -175 rounds to -180, which becomes 180.
        if (snap) r = NormalDegrees(std::round(r / 15.0f) * 15.0f);
        PutTransform(n, PositionOf(n), r, ScaleOf(n));
    });
}

void LevelEditor::ScaleSelection(float factor) {
    ChangeSelection([&](json& n) {
        if (n.contains("_with")) return;
        engine::Vec2 s = ScaleOf(n);
        // Each axis is limited by itself, so the proportions can change at the limit: a scale of 8
        // by 2 doubled becomes 10 by 4.
        auto clamp = [&](float v) { return std::clamp(v * factor, 0.1f, 10.0f); };
        PutTransform(n, PositionOf(n), RotationOf(n), {clamp(s.x), clamp(s.y)});
    });
}

void LevelEditor::SetTransform(const std::string& name, engine::Vec2 position, float rotation,
                               engine::Vec2 scale) {
    int i = doc_.IndexOf(name);
    if (i < 0) return;
    const json& before = doc_.nodes()[static_cast<size_t>(i)];
    // The position is taken as given, without snapping. Companions are shifted by the same
    // distance and keep their own turn and scale.
    engine::Vec2 delta = position - PositionOf(before);
    auto cmd = std::make_unique<ReplaceNodes>();
    for (int k : doc_.GroupOf(name)) {
        const json& b = doc_.nodes()[static_cast<size_t>(k)];
        json after = b;
        if (k == i)
            PutTransform(after, position, NormalDegrees(rotation),
                         {std::clamp(scale.x, 0.1f, 10.0f), std::clamp(scale.y, 0.1f, 10.0f)});
        else
            PutTransform(after, PositionOf(b) + delta, RotationOf(b), ScaleOf(b));
        if (after != b) cmd->changes.push_back({k, b, after});
    }
    if (!cmd->changes.empty()) Do(std::move(cmd));
}

void LevelEditor::DeleteSelection() {
    auto remove = std::make_unique<RemoveNodes>();
    std::set<std::string> gone;
    // With pairs, since an object and its pair are deleted together.
    for (int i : SelectedGroups(true)) {
        const json& n = doc_.nodes()[static_cast<size_t>(i)];
        remove->inserted.nodes.emplace_back(i, n);
        // Names are gathered for companions and pairs too, so references to them are dropped as
        // well.
        gone.insert(n.value("name", "Object"));
    }
    if (remove->inserted.nodes.empty()) return;
    // What stays no longer names what goes (a portal's hero is then unset), so the level
    // still loads.
    auto unlink = std::make_unique<ReplaceNodes>();
    for (size_t i = 0; i < doc_.nodes().size(); ++i) {
        const json& b = doc_.nodes()[i];
        if (gone.count(b.value("name", "Object"))) continue;
        json after = b;
        DropReferences(after, gone);
        if (after != b) unlink->changes.push_back({static_cast<int>(i), b, after});
    }
    auto cmd = std::make_unique<EditCommands>();
    // Unlinking must come before removal, because its indexes count the full list: once node 3 is
    // gone, the old node 7 is at 6. Undo runs the other way, first putting the nodes back and then
    // restoring the references.
    cmd->parts.push_back(std::move(unlink));
    cmd->parts.push_back(std::move(remove));
    Do(std::move(cmd));
    selection_.clear();
}

void LevelEditor::DuplicateSelection() {
    std::vector<int> groups = SelectedGroups(true);
    if (groups.empty()) return;
    // Every copied object gets a new name first, so that references among the copies (a
    // character's effect, a bomb's blast) point at the copies.
    LevelDocument names = doc_;
    std::vector<std::pair<std::string, std::string>> renames;
    for (int i : groups) {
        std::string old = doc_.nodes()[static_cast<size_t>(i)].value("name", "Object");
        std::string fresh = names.UniqueName(old);
        names.nodes().push_back({{"name", fresh}});
        renames.emplace_back(old, fresh);
    }
    // Two grid steps along x and minus two along y, so copies of objects on the grid stay on it;
    // with a step of 1 the offset is (2, -2). Without a usable step it is 2 units.
    engine::Vec2 offset{gridStep > 0 ? gridStep * 2 : 2.0f, -(gridStep > 0 ? gridStep * 2 : 2.0f)};
    auto cmd = std::make_unique<InsertNodes>();
    int at = static_cast<int>(doc_.nodes().size());
    std::set<std::string> copies;
    for (size_t k = 0; k < groups.size(); ++k) {
        json node = doc_.nodes()[static_cast<size_t>(groups[k])];
        RenameStrings(node, renames);
        // `renames` was filled in the order of `groups`, so entry k is this node's own pair of
        // names.
        node["name"] = renames[k].second;
        RenameOwners(node, renames);
        PutTransform(node, PositionOf(node) + offset, RotationOf(node), ScaleOf(node));
        // Only owners are selected, as Select would have it; copied companions still move with
        // them.
        if (!node.contains("_with")) copies.insert(renames[k].second);
        cmd->nodes.emplace_back(at++, node);
    }
    Do(std::move(cmd));
    selection_ = copies;
}

bool LevelEditor::Rename(const std::string& from, const std::string& to, std::string* why) {
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return false;
    };
    if (to.empty()) return fail("a name cannot be empty");
    if (to.find('/') != std::string::npos) return fail("a name cannot hold \"/\"");
    if (doc_.IndexOf(from) < 0) return fail("no object named \"" + from + "\"");
    // Tested before the check for a taken name, which would otherwise refuse an object its own
    // name.
    if (from == to) return true;
    if (doc_.IndexOf(to) >= 0) return fail("\"" + to + "\" is taken");
    auto cmd = std::make_unique<ReplaceNodes>();
    std::vector<std::pair<std::string, std::string>> renames = {{from, to}};
    // All nodes are searched, since any of them may refer to the object; those left unchanged stay
    // out of the command.
    for (size_t i = 0; i < doc_.nodes().size(); ++i) {
        const json& b = doc_.nodes()[i];
        json after = b;
        RenameStrings(after, renames);
        if (after.value("name", std::string()) == from) after["name"] = to;
        RenameOwners(after, renames);
        if (after != b) cmd->changes.push_back({static_cast<int>(i), b, after});
    }
    LevelSettings s = doc_.settings();
    Do(std::move(cmd));
    // The settings live in the root's components and not among the nodes, so the loop above
    // doesn't reach this reference.
    if (s.objectForType == from) {
        s.objectForType = to;
        SetSettings(s, nullptr);
    }
    if (selection_.erase(from)) selection_.insert(to);
    return true;
}

// Works on copies only and returns the whole changed node, so CheckField and SetField share the
// same checks and a refusal leaves the document as it was.
std::optional<json> LevelEditor::FieldChange(const std::string& object, int component,
                                             const std::string& field, const std::string& text,
                                             std::string* why) const {
    auto fail = [&](const std::string& m) { return Refused(why, m); };
    int i = doc_.IndexOf(object);
    if (i < 0) return fail("no object named \"" + object + "\"");
    const json& node = doc_.nodes()[static_cast<size_t>(i)];
    if (!node.contains("components") || !node["components"].is_array() || component < 0 ||
        component >= static_cast<int>(node["components"].size()))
        return fail("\"" + object + "\" has no component " + std::to_string(component));
    if (field == "type") return fail("a component's type is not a field");
    const json& comp = node["components"][static_cast<size_t>(component)];
    // The field's present value decides how the text is read. If it is a vector, the text must
    // parse as one of the same length; otherwise it is tried as JSON, so 12 is a number and true a
    // boolean, and what doesn't parse, such as Hero2, becomes a string.
    json value;
    if (auto it = comp.find(field); it != comp.end() && IsVector(*it)) {
        // A vector, typed as every vector field takes it: "20, 4".
        std::vector<double> numbers;
        if (!ParseVector(text, it->size(), numbers, why)) return std::nullopt;
        value = json::array();
        for (double n : numbers) value.push_back(Number(n));
    } else {
        // Not JSON: a bare word, such as a name, an enumeration value or a sprite.
        value = engine::TryParseJson(text, nullptr).value_or(json(text));
    }
    if (comp.value("type", "") == "MagicPortal" && field == "thisMan" &&
        !doc_.CheckHero(value, why))
        return std::nullopt;
    json after = node;
    // A field the component did not have is added here; Validate below decides on the result.
    after["components"][static_cast<size_t>(component)][field] = value;
    // A box and its picture are one size: the picture follows the collider, keeping its
    // proportion to it (the same size when they were the same).
    if (comp.value("type", "") == "BoxCollider" && field == "size" && IsVector(comp["size"]) &&
        comp["size"].size() == 2 && value.size() == 2)
        for (json& c : after["components"])
            if (c.is_object() && c.value("type", "") == "SpriteRenderer" && c.contains("size") &&
                IsVector(c["size"]) && c["size"].size() == 2)
                for (size_t k = 0; k < 2; ++k) {
                    // `comp` still refers to the unedited document, so this is the old size. With
                    // a collider going from 4 to 6 and a picture of 2, the ratio is 0.5 and the
                    // picture becomes 3.
                    double was = comp["size"][k].get<double>();
                    // An old size of 0 has no proportion to keep, so the picture takes the
                    // collider's new size.
                    double ratio = was != 0 ? c["size"][k].get<double>() / was : 1.0;
                    c["size"][k] = Number(value[k].get<double>() * ratio);
                }
    // The check needs a whole document, so the changed node is put into a copy of it.
    LevelDocument trial = doc_;
    trial.nodes()[static_cast<size_t>(i)] = after;
    if (!trial.Validate("MyLevel", why)) return std::nullopt;
    return after;
}

bool LevelEditor::CheckField(const std::string& object, int component, const std::string& field,
                             const std::string& text, std::string* why) const {
    return FieldChange(object, component, field, text, why).has_value();
}

bool LevelEditor::SetField(const std::string& object, int component, const std::string& field,
                           const std::string& text, std::string* why) {
    std::optional<json> after = FieldChange(object, component, field, text, why);
    if (!after) return false;
    ReplaceNode(object, *after);
    return true;
}

void LevelEditor::ReplaceNode(const std::string& object, const json& after) {
    // The object must exist, as the index is not checked. SetField and SetTag ensure this, since
    // they come here only after an unknown name has been refused.
    int i = doc_.IndexOf(object);
    const json& before = doc_.nodes()[static_cast<size_t>(i)];
    if (after == before) return;
    auto cmd = std::make_unique<ReplaceNodes>();
    cmd->changes.push_back({i, before, after});
    Do(std::move(cmd));
}

std::optional<json> LevelEditor::TagChange(const std::string& object, const std::string& tag,
                                           std::string* why) const {
    auto fail = [&](const std::string& m) { return Refused(why, m); };
    int i = doc_.IndexOf(object);
    if (i < 0) return fail("no object named \"" + object + "\"");
    if (std::find(kObjectTags.begin(), kObjectTags.end(), tag) == kObjectTags.end()) {
        std::string known;
        for (size_t k = 0; k < kObjectTags.size(); ++k)
            known += (k == 0 ? "" : k + 1 == kObjectTags.size() ? " or " : ", ") + kObjectTags[k];
        // Short enough for the panel's one error line; the row shows what was typed.
        return fail("takes " + known);
    }
    json after = doc_.nodes()[static_cast<size_t>(i)];
    // An untagged object keeps no tag of its own, as the shipped levels write it.
    if (tag == "Untagged" && !after.contains("tag")) return after;
    // An object that has a tag gets "Untagged" written over it; the key is not removed.
    after["tag"] = tag;
    LevelDocument trial = doc_;
    trial.nodes()[static_cast<size_t>(i)] = after;
    if (!trial.Validate("MyLevel", why)) return std::nullopt;
    return after;
}

bool LevelEditor::CheckTag(const std::string& object, const std::string& tag,
                           std::string* why) const {
    return TagChange(object, tag, why).has_value();
}

bool LevelEditor::SetTag(const std::string& object, const std::string& tag, std::string* why) {
    std::optional<json> after = TagChange(object, tag, why);
    if (!after) return false;
    ReplaceNode(object, *after);
    return true;
}

bool LevelEditor::SetSettings(const LevelSettings& s, std::string* why) {
    auto cmd = std::make_unique<ReplaceRoot>();
    cmd->before = doc_.root()["components"];
    cmd->after = doc_.ComponentsWith(s);
    // Settings that change nothing are accepted at once and leave no undo step.
    if (cmd->before == cmd->after) return true;
    LevelDocument trial = doc_;
    // The same command is tried on a copy first, so what gets validated is what Do will put in
    // place.
    cmd->Apply(trial);
    // Both ends are allowed: 1 and 60 pass, 0 and 61 do not.
    if (s.countdown < 1 || s.countdown > 60) {
        if (why) *why = "the countdown takes 1 to 60 seconds";
        return false;
    }
    if (size_t n = Characters(s.question); n > LevelSettings::kQuestionLimit) {
        if (why)
            *why = "a question takes at most " + std::to_string(LevelSettings::kQuestionLimit) +
                   " characters (this one has " + std::to_string(n) + ")";
        return false;
    }
    if (!trial.Validate("MyLevel", why)) return false;
    Do(std::move(cmd));
    return true;
}

void LevelEditor::SetSolutions(std::vector<StrokePoints> solutions) {
    auto cmd = std::make_unique<ReplaceSolutions>();
    cmd->before = doc_.solutions;
    cmd->after = std::move(solutions);
    // Equal strokes leave the history alone, the redo list included.
    if (cmd->before == cmd->after) return;
    Do(std::move(cmd));
}

// Keeps a copy of the whole document as the starting point. DragSelection, DragRotate, DragScale
// and EndDrag do nothing without it.
void LevelEditor::BeginDrag() { dragBefore_ = std::make_unique<LevelDocument>(doc_); }

void LevelEditor::DragSelection(engine::Vec2 totalDelta) {
    if (!dragBefore_) return;
    for (int i : SelectedGroups()) {
        // The move is counted from the start of the drag and not from the last call, so snapping
        // cannot swallow slow drags: on a grid of 1, totals of 0.4 and 0.8 from x 0 give 0 and
        // then 1. The same index must mean the same object in both documents, so no node may be
        // inserted or removed during a drag.
        const json& start = dragBefore_->nodes()[static_cast<size_t>(i)];
        json& n = doc_.nodes()[static_cast<size_t>(i)];
        PutTransform(n, Snap(PositionOf(start) + totalDelta), RotationOf(n), ScaleOf(n));
    }
    ++revision_;
}

// Gives `change` the node as the drag found it, the live node to write, and whether the node may
// turn and scale. Computing from the start node keeps repeated calls from adding up.
template <class Fn>
void LevelEditor::DragEach(Fn change) {
    if (!dragBefore_) return;
    for (int i : SelectedGroups()) {
        const json& start = dragBefore_->nodes()[static_cast<size_t>(i)];
        json& n = doc_.nodes()[static_cast<size_t>(i)];
        // Companions keep their own turn and size: only their place follows the group's.
        change(start, n, !start.contains("_with"));
    }
    ++revision_;
}

void LevelEditor::DragRotate(float totalDegrees, engine::Vec2 centre) {
    // Several objects turn as one: their places about the centre, each by the same angle.
    bool group = selection_.size() > 1;
    // A group snaps the angle of the turn, so its objects keep their angles to one another; a
    // single object snaps its resulting angle. Starting at 10 and turned by 10, an object ends at
    // 25 in a group and at 15 alone.
    if (group && snap) totalDegrees = std::round(totalDegrees / 15.0f) * 15.0f;
    float a = totalDegrees * 3.14159265f / 180.0f;
    DragEach([&](const json& start, json& n, bool owner) {
        engine::Vec2 p = PositionOf(start);
        if (group) {
            // The place turns about the centre: (3, 0) about (1, 0) by 90 degrees goes to (1, 2).
            // It is not snapped to the grid, which would pull the group out of shape.
            engine::Vec2 d = p - centre;
            p = centre + engine::Vec2{d.x * std::cos(a) - d.y * std::sin(a),
                                      d.x * std::sin(a) + d.y * std::cos(a)};
        }
        float r = RotationOf(start);
        if (owner) {
            r = NormalDegrees(r + totalDegrees);
            if (snap && !group) r = NormalDegrees(std::round(r / 15.0f) * 15.0f);
        }
        PutTransform(n, p, r, ScaleOf(start));
    });
}

void LevelEditor::DragScale(float totalFactor, engine::Vec2 centre) {
    // With the grid on, sizes go in tenths, so that a handle lands on round numbers; several
    // objects scale as one, their places from the centre too.
    bool group = selection_.size() > 1;
    // The lower bound keeps the factor from rounding to 0 or going negative when the handle passes
    // the centre; 1.26 becomes 1.3.
    if (group && snap) totalFactor = std::max(0.1f, std::round(totalFactor * 10.0f) / 10.0f);
    DragEach([&](const json& start, json& n, bool owner) {
        engine::Vec2 s = ScaleOf(start);
        auto scaled = [&](float v) {
            // The limit comes before the rounding to tenths. A single object's resulting scale is
            // what gets rounded, so 1.5 scaled by 1.26 is 1.89 and becomes 1.9.
            float out = std::clamp(v * totalFactor, 0.1f, 10.0f);
            return snap && !group ? std::max(0.1f, std::round(out * 10.0f) / 10.0f) : out;
        };
        engine::Vec2 p = PositionOf(start);
        if (group) p = centre + (p - centre) * totalFactor;
        PutTransform(n, p, RotationOf(start), owner ? engine::Vec2{scaled(s.x), scaled(s.y)} : s);
    });
}

void LevelEditor::EndDrag() {
    if (!dragBefore_) return;
    auto cmd = std::make_unique<ReplaceNodes>();
    for (int i : SelectedGroups()) {
        const json& b = dragBefore_->nodes()[static_cast<size_t>(i)];
        const json& a = doc_.nodes()[static_cast<size_t>(i)];
        // Nodes back where they began are left out, so a drag that returns to its start adds no
        // undo step.
        if (a != b) cmd->changes.push_back({i, b, a});
    }
    // The references into the old document end here; the command holds its own copies of the
    // nodes. From now on dragging() is false, even when nothing has changed.
    dragBefore_.reset();
    if (cmd->changes.empty()) return;
    undo_.push_back(std::move(cmd));  // already applied while dragging
    redo_.clear();
    ++revision_;
}

}  // namespace editor
