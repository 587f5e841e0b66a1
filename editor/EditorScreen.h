#pragma once
// The level editor's screen: a palette of every object kind, the level drawn with the game's
// sprites, a toolbar (Test, Prove, Save, Undo, Redo, Grid, Line, Home) and a panel with the
// level's settings or the selected objects' fields. It lives in a scene of its own; every change
// goes through the LevelEditor model, so every action is undoable.
//
// Pointer (mouse or one finger, the same primary pointer): drag a palette entry into the level
// to place it (a tap places it in the middle); press an object to select it and drag it (a click
// takes the one drawn on top, a click again at the same spot the next one below); the round
// handle above a selection turns it, the square one at its corner scales it; a drag on empty
// ground selects what its box covers (with Shift, adds to the selection). Keys: Ctrl+Z undo,
// Ctrl+Y or Ctrl+Shift+Z redo, Delete, Ctrl+D duplicate, Ctrl+A select all, G grid, Escape clear
// the selection (or close the open popup). A row being typed is a TextField: its caret, its
// selection and the clipboard.
//
// Portrait windows have the panel under the level, landscape ones beside it.
//
// Nothing unsaved is lost unasked: Home, Open and the window's close button first say so, and
// act when asked again; a window that really closes keeps the level as a draft, which Open (in
// the panel of the level's settings) lists with every stored level.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/LevelEditor.h"
#include "editor/LevelStore.h"
#include "editor/Proof.h"
#include "editor/TextField.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace engine {
class Camera;
class Image;
class Label;
class LineRenderer;
class RectTransform;
class ScrollRect;
class SpriteRenderer;
}  // namespace engine

namespace editor {

class EditorScreen : public engine::Behaviour {
public:
    /// What the screen asks of the program around it.
    struct Hooks {
        /// Plays the level, under its name, as the game would; the editor waits and is
        /// unchanged afterwards.
        std::function<void(const LevelDocument&, const std::string&)> test;
        /// The level's hint picture (the bytes of a PNG file), stored beside it when it is saved
        /// proven; empty with the reason when none can be drawn.
        std::function<std::string(const LevelDocument&, std::string*)> hintPicture;
        /// Runs every fairness test on the level (the checker's), under the given name.
        std::function<Proof(const LevelDocument&, const std::string&)> prove;
        /// Leaves the editor for the home screen.
        std::function<void()> home;
        /// The solution line a player draws in the level with the pointer at these samples
        /// (world units, one a physics step), as the game draws it; null with the reason when
        /// the level cannot be played. Without it a line is kept as the pointer went.
        std::function<std::optional<StrokePoints>(const LevelDocument&, const StrokePoints&,
                                                  std::string*)>
            drawLine;
    };
    Hooks hooks;
    /// Where Save writes (the data directory's levels/).
    std::filesystem::path dataDir;

    /// Opens a level to edit under a name (an empty sheet before any).
    void Open(LevelDocument doc, const std::string& name);

    const LevelEditor& model() const { return editor_; }
    LevelEditor& model() { return editor_; }
    const std::string& levelName() const { return name_; }
    /// The line the status bar shows (what the last action did, or why it could not).
    const std::string& status() const { return status_; }
    /// The last Prove's result and whether it still covers the level as it is.
    const std::optional<Proof>& proof() const { return proof_; }
    bool provenAsItIs() const;
    /// 0: the pointer edits objects; 1 or 2: it draws that solution line.
    int drawing() const { return drawing_; }

    // The toolbar's actions (also what its buttons do).
    /// The status after a palette object is placed: its name, or what it still lacks.
    void Placed(const std::string& name);
    void Test();
    void Prove();
    void Save();
    void ToggleGrid();
    /// Off, then solution 1, then solution 2, then off again.
    void CycleLine();
    void Home();
    void Delete();
    void Duplicate();

    /// The window's close button (or another request to quit): true when the editor may go
    /// now, as nothing is unsaved or this was asked already; else it says so and stays.
    bool MayClose();
    /// Stores what is not saved as a draft, never over a stored level (under a free name
    /// then), written as Save writes. True when the editor may go: nothing was unsaved, the
    /// draft is stored, or it could not be (logged) and that was said already; else the status
    /// line says why it was not kept (a full disk) and that closing again quits without it.
    bool KeepDraft();
    /// Shows the stored levels, drafts and proven ones (the Open button).
    void ShowOpen();
    bool openShown() const;
    /// The list's rows as shown: "NAME (draft)" or "NAME (proven)".
    std::vector<std::string> OpenList() const;
    /// The Prove popup's rows as laid out, in window pixels, top to bottom.
    std::vector<engine::Rect> ProofRowRects() const;
    /// A row's button, by the level's name; null when it is not listed.
    engine::Button* OpenRow(const std::string& name) const;
    /// Opens a stored level in place of the one edited, as a tap on its row does; when
    /// something is not saved it says so first and opens it when asked again.
    bool OpenStored(const std::string& name);

    /// Window pixels (origin bottom-left) of a world point and of a reference-screen point
    /// (1080 x 1920, origin top-left): where tests and tools put the pointer.
    engine::Vec2 ScreenOfWorld(engine::Vec2 world) const;
    engine::Vec2 ScreenOfReference(engine::Vec2 reference) const;
    /// Where the selection's turn and scale handles are, in world units.
    engine::Vec2 RotateHandle() const;
    engine::Vec2 ScaleHandle() const;
    /// The button of a toolbar action ("Test", "Prove", ... "Home") or of a palette kind.
    engine::Button* ToolbarButton(const std::string& action) const;
    engine::Button* PaletteButton(const std::string& kind) const;
    /// The panel's rows as shown: label and value (a field being typed shows its text).
    struct Row {
        std::string label, value;
    };
    std::vector<Row> PanelRows() const;
    /// The panel's title: "Level settings", the object's name, or how many are selected.
    std::string panelTitle() const;
    /// Where a panel row's value is, in window pixels (empty when there is no such row).
    engine::Rect RowRect(const std::string& label) const;
    /// Gives a panel row the focus, as a tap on its value does (false when there is none).
    bool FocusRow(const std::string& label);
    /// The panel's error line: why the value being typed is refused; empty when it is good.
    const std::string& fieldError() const { return fieldError_; }
    /// The row being typed (its text, caret and selection); null when no row has the focus.
    const TextField* focusedField() const { return focus_ ? &field_ : nullptr; }
    /// Whether the focused row's caret is drawn this frame (it blinks), and where it stands in
    /// window pixels: the left edge of the thin bar.
    bool caretShown() const;
    engine::Rect caretRect() const;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    struct PanelRow {
        std::string label;
        std::string value;
        // What the row edits: a level setting, a transform value, the tag, or a component's field.
        enum class Kind {
            Name,
            Type,
            Countdown,
            Question,
            Win,
            Main,
            Enemy,
            Finish,
            Plank,
            X,
            Y,
            Rotation,
            Scale,
            Tag,
            Field
        } kind = Kind::Field;
        int component = -1;
        std::string field;
        engine::Ref<engine::Button> box;
        engine::Ref<engine::Label> text;
        // The focused row's caret and its selection's highlight.
        engine::Ref<engine::RectTransform> caret, highlight;
    };
    enum class Gesture { None, Palette, Place, Move, Rotate, Scale, Band, Stroke, Ui };

    void BuildUi();
    void BuildToolbar(engine::SceneObject& canvas);
    void BuildPalette(engine::SceneObject& canvas);
    void BuildPanel(engine::SceneObject& canvas);
    void BuildProofPopup(engine::SceneObject& canvas);
    void BuildOpenPopup(engine::SceneObject& canvas);
    /// Whether the question about `action` has been asked already for the level as it is now;
    /// else asks it (the status line) and returns false. Nothing unsaved: true at once.
    bool AskedBeforeLeaving(const std::string& action, const std::string& question);
    /// The layout for the window's shape (portrait or landscape), when that changed.
    void ApplyLayout();
    void LayoutCamera();
    engine::Vec2 ToWorld(engine::Vec2 screen) const;
    bool InWorldView(engine::Vec2 screen) const;
    bool InPalette(engine::Vec2 screen) const;

    void HandlePointer();
    void HandleKeys();
    void BeginWorldPress(engine::Vec2 world, bool shift);
    /// A press on an object let go where it began: remembered, and when it repeats the last
    /// click, the next object below is picked.
    void Clicked();
    /// Window pixels a press may travel before it counts as a drag.
    float DragSlop() const;
    void FinishGesture(engine::Vec2 world);
    /// The selection's box in world units (centre, half size); false when nothing is selected.
    bool SelectionBox(engine::Vec2& centre, engine::Vec2& half) const;
    float HandleRadius() const;

    void Refresh();
    void RefreshWorld();
    void RefreshOverlay();
    void RefreshPanel();
    void RefreshToolbar();
    void SetStatus(std::string text, bool error = false);
    /// What Save would lose by writing over the stored level of the name, as the question the
    /// status line asks; empty when it loses nothing.
    std::string ReplaceQuestion(const LevelStore& store, bool proven) const;

    void Focus(size_t row);
    /// The keys of the row being typed: the caret, the selection, the clipboard, Enter, Tab.
    void HandleFieldKeys();
    /// The text changed: checked again, and the caret shown at once.
    void Typed();
    /// The most characters a row takes (0: no limit of its own).
    size_t LimitOf(const PanelRow& row) const;
    /// Lays out the focused row: the part of its text around the caret, the caret, and the
    /// selection's highlight.
    void LayOutField(PanelRow& row);
    /// Checks the typed text; with commit, applies it (undoable). False when it is refused.
    bool CheckFocused(bool commit);
    void Unfocus(bool commit);
    std::string RowValue(const PanelRow& row) const;

    LevelEditor editor_;
    std::string name_ = "MyLevel";
    std::string status_;
    std::optional<Proof> proof_;
    std::string proofFingerprint_;
    std::string savedFingerprint_;
    std::string storedAs_;      // the stored level under this name is this one (opened or saved)
    std::string replaceAsked_;  // the name Save asked about replacing: the next Save replaces
    // The question last asked before leaving the level (what, and the level as it was then).
    std::string askedFor_, askedAt_;
    int drawing_ = 0;
    int landscape_ = -1;  // the layout shown: 1 landscape, 0 portrait, -1 none yet

    // UI.
    engine::Ref<engine::SceneObject> canvas_;
    engine::Ref<engine::Camera> camera_;
    engine::Ref<engine::RectTransform> worldView_, paletteView_, panelView_;
    std::vector<std::pair<std::string, engine::Ref<engine::Button>>> toolbar_, palette_;
    engine::Ref<engine::Label> statusLabel_, panelTitle_, errorLabel_, gridLabel_, lineLabel_;
    engine::Ref<engine::SceneObject> panelContent_, selectionButtons_;
    engine::Ref<engine::ScrollRect> panelScroll_;
    std::vector<PanelRow> rows_;
    engine::Ref<engine::SceneObject> proofPopup_;
    engine::Ref<engine::Label> proofText_;
    engine::Ref<engine::SceneObject> proofRows_;
    engine::Ref<engine::SceneObject> openPopup_, openRows_, levelButtons_;
    engine::Ref<engine::Label> openEmpty_;
    std::vector<std::pair<std::string, engine::Ref<engine::Button>>> openList_;
    std::vector<std::string> openShownRows_;

    // World.
    engine::Ref<engine::SceneObject> levelRoot_, overlayRoot_, gridRoot_;
    int gridShown_ = -1;
    std::string overlayKey_;
    engine::Ref<engine::SpriteRenderer> ghost_, background_;
    std::vector<engine::Ref<engine::LineRenderer>> overlayLines_;
    engine::Ref<engine::LineRenderer> solutionLines_[2], strokeLine_;
    engine::Ref<engine::SceneObject> rotateHandle_, scaleHandle_;

    // The gesture under way.
    Gesture gesture_ = Gesture::None;
    std::string pressKind_;
    engine::Vec2 pressScreen_{}, pressWorld_{}, lastWorld_{};
    engine::Vec2 gestureCentre_{};
    bool pressShift_ = false;
    // The objects under the press, on top first; the last click's, and where it was.
    std::vector<std::string> pressHits_, lastClickHits_;
    engine::Vec2 lastClickScreen_{};
    bool pressRepeats_ = false;
    float pressScroll_ = 0;
    StrokePoints stroke_;
    bool prevDown_ = false;

    // The panel.
    std::optional<size_t> focus_;
    TextField field_;
    double caretSince_ = 0;      // when the caret last moved: it shows at once, then blinks
    size_t fieldShownFrom_ = 0;  // the focused row's first byte in view (a long text scrolls)
    std::string fieldError_;
    std::string panelFor_;  // what the rows were built for
    int shownRevision_ = -1;
    std::string shownSelection_;
};

}  // namespace editor
