#pragma once
// The editor's model: a level document, the selection, the grid, and every change made as an
// undoable command.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/LevelDocument.h"

namespace editor {

/// One undoable change of a document.
class EditCommand {
public:
    virtual ~EditCommand() = default;
    virtual void Apply(LevelDocument& doc) const = 0;
    virtual void Revert(LevelDocument& doc) const = 0;
};

/// Several commands as one step: applied in order, reverted in reverse.
class EditCommands : public EditCommand {
public:
    std::vector<std::unique_ptr<EditCommand>> parts;
    void Apply(LevelDocument& doc) const override;
    void Revert(LevelDocument& doc) const override;
};

/// Objects inserted (Apply) or removed (Revert): each at its index of nodes(), ascending.
class InsertNodes : public EditCommand {
public:
    std::vector<std::pair<int, nlohmann::json>> nodes;
    void Apply(LevelDocument& doc) const override;
    void Revert(LevelDocument& doc) const override;
};

/// The inverse of InsertNodes.
class RemoveNodes : public EditCommand {
public:
    InsertNodes inserted;
    void Apply(LevelDocument& doc) const override { inserted.Revert(doc); }
    void Revert(LevelDocument& doc) const override { inserted.Apply(doc); }
};

/// Objects changed in place (transform, fields, name): each index's node before and after.
class ReplaceNodes : public EditCommand {
public:
    struct Change {
        int index;
        nlohmann::json before, after;
    };
    std::vector<Change> changes;
    void Apply(LevelDocument& doc) const override;
    void Revert(LevelDocument& doc) const override;
};

/// The root's components (the level's settings) before and after.
class ReplaceRoot : public EditCommand {
public:
    nlohmann::json before, after;
    void Apply(LevelDocument& doc) const override { doc.root()["components"] = after; }
    void Revert(LevelDocument& doc) const override { doc.root()["components"] = before; }
};

/// The solution strokes before and after.
class ReplaceSolutions : public EditCommand {
public:
    std::vector<StrokePoints> before, after;
    void Apply(LevelDocument& doc) const override { doc.solutions = after; }
    void Revert(LevelDocument& doc) const override { doc.solutions = before; }
};

class LevelEditor {
public:
    LevelEditor() = default;
    explicit LevelEditor(LevelDocument doc) : doc_(std::move(doc)) {}

    const LevelDocument& doc() const { return doc_; }
    /// Replaces the document; history and selection start afresh.
    void Reset(LevelDocument doc);

    // The grid: positions snap to `gridStep` units, rotations to 15 degrees.
    bool snap = true;
    float gridStep = 1.0f;
    engine::Vec2 Snap(engine::Vec2 p) const;

    // Selection (names of editable objects).
    const std::set<std::string>& selection() const { return selection_; }
    void Select(const std::string& name, bool additive = false);
    void Deselect(const std::string& name);
    void ClearSelection() { selection_.clear(); }
    void SelectAll();
    /// The editable objects whose drawn boxes hold the world point, the one drawn on top first
    /// (the highest sorting order; of equal ones, the later in the level, drawn last).
    std::vector<std::string> HitsAt(engine::Vec2 world) const;
    /// The first of HitsAt: the object drawn on top at the point; "" if none.
    std::string HitTest(engine::Vec2 world) const;

    /// Places a palette object at a world point, selected alone; returns its name ("" when the
    /// kind is unknown).
    std::string Place(const std::string& kind, engine::Vec2 world);
    void MoveSelection(engine::Vec2 delta);
    void RotateSelection(float degrees);
    void ScaleSelection(float factor);
    /// Sets one object's transform at once (a handle's drag, a typed value).
    void SetTransform(const std::string& name, engine::Vec2 position, float rotation,
                      engine::Vec2 scale);
    void DeleteSelection();
    /// Copies the selection beside itself; the copies become the selection.
    void DuplicateSelection();
    /// Renames an object and every reference to it; false with a reason when taken or empty.
    bool Rename(const std::string& from, const std::string& to, std::string* why);

    /// A field of a component of an object, as typed: the text is JSON (a bare word is taken as
    /// a string). Checked as the game checks templates; on a fault nothing changes.
    bool SetField(const std::string& object, int component, const std::string& field,
                  const std::string& text, std::string* why);
    /// Whether SetField would take the text, changing nothing (a field checked as it is typed).
    bool CheckField(const std::string& object, int component, const std::string& field,
                    const std::string& text, std::string* why) const;
    /// The object's tag, one of `kObjectTags`; anything else is refused with the reason.
    bool SetTag(const std::string& object, const std::string& tag, std::string* why);
    /// Whether SetTag would take the tag, changing nothing.
    bool CheckTag(const std::string& object, const std::string& tag, std::string* why) const;
    bool SetSettings(const LevelSettings& s, std::string* why);
    void SetSolutions(std::vector<StrokePoints> solutions);

    // Live drags: the document follows the pointer, and the whole drag is one command.
    void BeginDrag();
    void DragSelection(engine::Vec2 totalDelta);
    /// A handle's drag, from where the drag began: one object turned by `totalDegrees`
    /// (its turn snapped to 15 degrees with the grid on) or scaled by `totalFactor` (to tenths)
    /// about its own centre; several turned or scaled as one about `centre`, the middle of
    /// their box (the angle snapped to 15 degrees, the factor to tenths).
    void DragRotate(float totalDegrees, engine::Vec2 centre = {});
    void DragScale(float totalFactor, engine::Vec2 centre = {});
    void EndDrag();
    bool dragging() const { return dragBefore_ != nullptr; }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Undo();
    void Redo();
    /// Bumped on every change (screens redraw when it moves).
    int revision() const { return revision_; }

private:
    void Do(std::unique_ptr<EditCommand> c);
    /// Moves the last command of `from` to `to`, applying or reverting it.
    void Step(std::vector<std::unique_ptr<EditCommand>>& from,
              std::vector<std::unique_ptr<EditCommand>>& to, bool apply);
    /// The selection's objects and companions (with `pairs`, their pairs too: what is copied
    /// and deleted together), as indexes, ascending.
    std::vector<int> SelectedGroups(bool pairs = false) const;
    template <class Fn>
    void ChangeSelection(Fn change);
    void DropMissingFromSelection();
    /// The node with the field set to the typed value, checked; null with the reason.
    std::optional<nlohmann::json> FieldChange(const std::string& object, int component,
                                              const std::string& field, const std::string& text,
                                              std::string* why) const;
    /// The node with the tag set, checked; null with the reason.
    std::optional<nlohmann::json> TagChange(const std::string& object, const std::string& tag,
                                            std::string* why) const;
    /// Puts a changed node in place as one command (nothing when it is unchanged).
    void ReplaceNode(const std::string& object, const nlohmann::json& after);
    template <class Fn>
    void DragEach(Fn change);

    LevelDocument doc_;
    std::set<std::string> selection_;
    std::vector<std::unique_ptr<EditCommand>> undo_, redo_;
    std::unique_ptr<LevelDocument> dragBefore_;
    int revision_ = 0;
};

}  // namespace editor
