/*
 * Builds and runs a level editor: a view of the level, a palette to drag objects from, a toolbar,
 * a panel of editable rows and two popups. The edited document lives in editor_; input handlers
 * change it through that object, and Refresh then redraws whatever its revision or selection has
 * made stale. Update lays out the window and camera, handles keys and pointer, and refreshes, in
 * that order, because pointer positions are converted through the camera. A pointer press picks a
 * gesture_, later frames carry it on and FinishGesture completes it. Fingerprints of the document
 * tell whether it is saved and whether its proof still holds.
 */
#include "editor/EditorScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing/CameraController.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMetrics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace editor {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using nlohmann::json;

namespace {

// The layout, in reference pixels (origin bottom-left), one for each shape of window. Portrait
// (1080 x 1920): the toolbar along the top, the status line under it, the palette down the
// left, the level beside it and the panel along the bottom. Landscape (1920 x 1080): the toolbar
// and the status line beside it along the top, then the palette, the level and the panel side by
// side. Each part is placed in its parent's rectangle.
constexpr engine::Vec2 kPortrait{1080, 1920}, kLandscape{1920, 1080};
// One widget's rectangle in both layouts, as x, y, width and height from its parent's lower left
// corner. The name must equal the scene object's name, since ApplyLayout finds the widgets by it;
// another object under the canvas given one of these names would be moved too.
struct Place {
    const char* name;
    engine::Rect portrait, landscape;
};
// Neighbouring parts share their edges, so a change to one usually needs a change to the next. In
// portrait the panel ends at 520, the level runs from there to 1712, the status line to 1770 and
// the toolbar to 1920. In landscape the palette's 200 and the level's 860 put the panel at 1060.
// SelectionButtons and LevelButtons take the same place because RefreshToolbar shows one or the
// other.
constexpr Place kPlaces[] = {
    {"LevelView", {200, 520, 880, 1192}, {200, 0, 860, 930}},
    {"Toolbar", {0, 1770, 1080, 150}, {0, 930, 1920, 150}},
    {"Status", {16, 1712, 1048, 58}, {1090, 940, 760, 130}},
    {"Palette", {0, 520, 200, 1192}, {0, 0, 200, 930}},
    {"Panel", {0, 0, 1080, 520}, {1060, 0, 860, 930}},
    {"PanelTitle", {44, 446, 640, 64}, {44, 848, 430, 64}},
    {"FieldError", {44, 402, 992, 44}, {44, 770, 776, 60}},
    {"SelectionButtons", {672, 436, 360, 76}, {464, 842, 360, 76}},
    {"LevelButtons", {672, 436, 360, 76}, {464, 842, 360, 76}},
    {"PanelRows", {40, 30, 1000, 370}, {40, 30, 780, 730}},
    {"ProofPopup", {210, 530, 860, 1172}, {210, 10, 840, 910}},
    {"OpenPopup", {210, 530, 860, 1172}, {210, 10, 840, 910}},
    {"ProofTitle", {30, 1060, 800, 80}, {30, 800, 780, 80}},
    {"OpenTitle", {30, 1060, 800, 80}, {30, 800, 780, 80}},
    {"ProofClose", {330, 24, 200, 96}, {320, 24, 200, 96}},
    {"OpenClose", {330, 24, 200, 96}, {320, 24, 200, 96}},
    {"ProofRows", {24, 132, 812, 918}, {24, 132, 792, 660}},
    {"OpenRows", {24, 140, 812, 900}, {24, 140, 792, 650}},
    {"OpenEmpty", {30, 960, 800, 80}, {30, 700, 780, 80}},
};

// A name that is not in the table gives a default rectangle, with no error, so a misspelt name
// shows up as a misplaced widget.
engine::Rect PlaceOf(const std::string& name, bool landscape) {
    for (const Place& p : kPlaces)
        if (name == p.name) return landscape ? p.landscape : p.portrait;
    return {};
}

// The background picture's size in world units, as the game draws it (larger where the view is
// wider).
constexpr engine::Vec2 kBackgroundSize{46, 82};
// Half the height of the world the view shows: the game's view and a margin round it.
constexpr float kViewHalfHeight = 37.0f;
// Reference pixels a press may travel before it counts as a drag (a finger's wobble).
constexpr float kDragSlop = 18;
// How far from its handle's centre a press still takes the handle, in reference pixels.
constexpr float kHandleReach = 70;
// The handles' distance outside the selection's box, in reference pixels.
constexpr float kHandleOffset = 70;

const char* kInk = "#2b2540";
const char* kMuted = "#6b5d55";
const char* kError = "#c0392b";
const char* kGood = "#2e8b57";
const char* kSelect = "#ff8c1a";
const char* kSecondLine = "#3d7bd9";

// Reads the colour with the codec of the content files, so the same spellings work here. Level
// objects bring their own colour texts through RefreshWorld; one that the codec rejects must not
// end the frame, so the ContentError stops here and the colour stays as Read left it.
Color Hex(const std::string& text) {
    Color c;
    try {
        engine::FieldContext ctx("editor", nullptr);
        engine::FieldCodec<Color>::Read(json(text), c, ctx);
    } catch (const engine::ContentError&) {
    }
    return c;
}

// Anchors and pivot all sit at the lower left corner, so anchoredPosition is the offset from the
// parent's corner and sizeDelta is the size itself. ApplyLayout and RowWidth depend on that: they
// write and read these two values as plain rectangles.
SceneObject* UiObject(SceneObject& parent, const std::string& name, float x, float y, float w,
                      float h) {
    SceneObject* o = parent.scene().CreateObject(name, &parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return o;
}

// A part of the layout (kPlaces), placed as the portrait layout has it.
SceneObject* UiObject(SceneObject& parent, const std::string& name) {
    engine::Rect r = PlaceOf(name, false);
    return UiObject(parent, name, r.x, r.y, r.width, r.height);
}

// A child covering a fraction of its parent.
SceneObject* Inside(SceneObject& parent, const std::string& name, Vec2 min, Vec2 max) {
    // With a zero sizeDelta the anchors alone give the size, so the child follows when its parent
    // is resized and needs no entry in kPlaces. A face from 0.06 to 0.94 in a button 124 wide is
    // about 109 wide.
    SceneObject* o = parent.scene().CreateObject(name, &parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = min;
    rt->anchorMax = max;
    rt->sizeDelta = {0, 0};
    return o;
}

// Images are no press target unless asked: an icon or a highlight lying over a button must leave
// the press to the button. An empty sprite name leaves the sprite unset, which the plain coloured
// rows, highlights and carets use.
engine::Image* AddImage(SceneObject& o, const std::string& sprite, const std::string& color,
                        bool target = false) {
    auto* image = o.AddComponent<engine::Image>();
    if (!sprite.empty()) image->sprite = engine::Sprites::Load(sprite);
    image->color = Hex(color);
    image->raycastTarget = target;
    return image;
}

engine::Label* AddLabel(SceneObject& o, const std::string& text, int size, const std::string& color,
                        engine::TextAlign align = engine::TextAlign::Center, bool bold = true) {
    auto* label = o.AddComponent<engine::Label>();
    label->text = text;
    label->fontSize = size;
    label->color = Hex(color);
    label->alignment = align;
    label->bold = bold;
    return label;
}

// The button's own image is white and takes the presses; callers tint it later through the
// button's color. An empty click function adds no listener.
engine::Button* AddButton(SceneObject& o, const std::string& sprite, std::function<void()> click) {
    AddImage(o, sprite, "#ffffff", true);
    auto* b = o.AddComponent<engine::Button>();
    if (click) b->AddListener(std::move(click));
    return b;
}

// A scrolling view's content: one column of cells, laid out from the top.
engine::GridLayout* ScrollingColumn(SceneObject& view, const std::string& name, Vec2 cell,
                                    float spacing, float padding) {
    // The view must already have its RectTransform, whose height is read below. The content hangs
    // from the view's top edge, as wide as the view and with its pivot at the top, so a growing
    // list extends downwards. Callers add their cells to the returned grid's object and then call
    // Layout.
    auto* scroll = view.AddComponent<engine::ScrollRect>();
    SceneObject* content = view.scene().CreateObject(name, &view);
    auto* rt = content->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, view.GetComponent<engine::RectTransform>()->sizeDelta.y};
    auto* grid = content->AddComponent<engine::GridLayout>();
    grid->columns = 1;
    grid->cellSize = cell;
    grid->spacing = {0, spacing};
    grid->paddingTop = padding;
    scroll->content = rt;
    return grid;
}

// The width of a list's rows: its view's, less a little.
float RowWidth(const SceneObject& view) {
    // Reads sizeDelta as a width, which holds for views made by UiObject, whose anchors coincide.
    // PanelRows gives 996 in portrait and 776 in landscape, the reason ApplyLayout sets the cell
    // width again.
    return view.GetComponent<engine::RectTransform>()->sizeDelta.x - 4;
}

// A popup over the level, hidden until shown: its title, and a button at its foot that hides
// it again. Objects NAMEPopup, NAMETitle and NAMEClose.
SceneObject* Popup(SceneObject& canvas, const std::string& name, const std::string& title,
                   const std::string& closeText, engine::Ref<engine::Label>& titleLabel) {
    SceneObject* popup = UiObject(canvas, name + "Popup");
    AddImage(*popup, "sprites/panel.svg", "#ffffff", true);
    titleLabel = AddLabel(*UiObject(*popup, name + "Title"), title, 44, kInk);
    // The click handler holds a Ref and tests it, so a click after the popup is gone does nothing.
    engine::Ref<SceneObject> shown(popup);
    SceneObject* close = UiObject(*popup, name + "Close");
    AddButton(*close, "sprites/btn_green.svg", [shown] {
        if (shown) shown->SetActive(false);
    });
    AddLabel(*Inside(*close, "Face", {0, 0}, {1, 1}), closeText, 40, "#ffffff");
    popup->SetActive(false);
    return popup;
}

// The size of a panel row's text, in reference pixels.
constexpr int kFieldFont = 30;

// A Prove row: its text's size, width and the gap under it, in reference pixels.
constexpr int kProofFont = 24;
constexpr float kProofTextWidth = 700, kProofRowGap = 6;

// The height a Prove row's text wraps to: a line for each width's worth of its characters (the
// UI font's letters are narrower than 0.6 of its size), and a little air.
float ProofRowHeight(const std::string& text) {
    // Counts characters, not bytes, by leaving out UTF-8 continuation bytes (those of the form
    // 10xxxxxx). A line holds 700 / (24 * 0.6), cut to 48 characters. A text of 100 characters
    // takes (100 + 47) / 48 = 3 lines and so 3 * 31.2 + 12 = 105.6 pixels; an empty one still gets
    // one line, 43.2 pixels.
    size_t perLine = static_cast<size_t>(kProofTextWidth / (kProofFont * 0.6f));
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80 ? 1 : 0;
    size_t lines = std::max<size_t>(1, (chars + perLine - 1) / perLine);
    return static_cast<float>(lines) * kProofFont * 1.3f + 12;
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::round(v * 1000) / 1000);
    return buf;
}

// Turns counterclockwise for positive degrees: (1, 0) turned by 90 gives (0, 1).
engine::Vec2 Rotated(Vec2 v, float degrees) {
    float a = degrees * engine::kDeg2Rad;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// The corners of an object's drawn box, turned as it is, in world units.
std::vector<Vec2> Corners(const json& node) {
    // The half sizes are made positive, so an object mirrored by a negative scale keeps the corner
    // order: lower left, lower right, upper right, upper left before turning. RefreshOverlay joins
    // neighbours in this order to draw the box. A 4 by 2 object at scale 1 has half sizes 2 and 1.
    Vec2 size = SizeOf(node), scale = ScaleOf(node), p = PositionOf(node);
    Vec2 h{std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2};
    float r = RotationOf(node);
    std::vector<Vec2> out;
    for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        out.push_back(p + Rotated(corner, r));
    return out;
}

// The level's types, in the order the Type row steps through them.
const std::vector<std::string> kLevelTypes = {"Normal", "Teleport", "SeesawBalance", "Touching"};

// A field an author changes: a number, a switch, a word, or a short list of numbers. References
// to other objects and nested settings (materials) are the template's business.
bool AuthorField(const std::string& key, const json& value, const LevelDocument& doc) {
    // The order of the tests matters. A string that names an object of the level counts as a
    // reference and gets no row, but thisMan holds just such a name and is meant to be edited, so
    // it is accepted before that test. Keys starting with an underscore are left out whatever they
    // hold, and so are empty arrays and those of more than four numbers.
    if (key == "type" || key.rfind("_", 0) == 0) return false;
    if (key == "thisMan") return true;  // the hero a hero portal carries, chosen by name
    if (value.is_number() || value.is_boolean()) return true;
    if (value.is_string()) return doc.IndexOf(value.get<std::string>()) < 0;
    if (value.is_array() && !value.empty() && value.size() <= 4)
        return std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); });
    return false;
}

// Whether the object is a box: a collider with a size of two numbers, which its picture's size
// follows.
bool BoxSized(const json& node) {
    // RefreshPanel uses this to show a single Size row for such an object and to leave out the row
    // of the sprite's own size.
    if (!node.contains("components") || !node["components"].is_array()) return false;
    for (const json& c : node["components"])
        if (c.is_object() && c.value("type", "") == "BoxCollider" && c.contains("size") &&
            c["size"].is_array() && c["size"].size() == 2)
            return true;
    return false;
}

// Gives the first SpriteRenderer, or null when there is none. The pointer goes into the given
// node, so it is good only as long as the document is not changed.
const json* SpriteComponent(const json& node) {
    if (!node.contains("components") || !node["components"].is_array()) return nullptr;
    for (const json& c : node["components"])
        if (c.is_object() && c.value("type", "") == "SpriteRenderer") return &c;
    return nullptr;
}

// The text a row starts from when it gets the focus, so it should read back as the same value
// through the field's check. Strings come without quotes, numbers through Number and lists of
// numbers through ShowVector; anything else is shown as JSON text.
std::string Shown(const json& value) {
    if (value.is_null()) return "";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return Number(value.get<double>());
    if (value.is_array() &&
        std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); })) {
        std::vector<double> numbers;
        for (auto& v : value) numbers.push_back(v.get<double>());
        return ShowVector(numbers);
    }
    return value.dump();
}

}  // namespace

// ---- building ------------------------------------------------------------------------------

void EditorScreen::Awake() { BuildUi(); }

// Runs once, from Awake, and hangs everything under this object. The other methods use many of the
// references set here without a test, such as camera_, canvas_ and the popups, so it has to finish
// before the first Update or Open.
void EditorScreen::BuildUi() {
    engine::Scene& s = scene();
    SceneObject* cam = s.CreateObject("EditorCamera", &gameObject());
    cam->setTag("MainCamera");
    cam->transform().setLocalPosition({0, 0, -10});
    camera_ = cam->AddComponent<engine::Camera>();
    camera_->orthographicSize = kViewHalfHeight;
    camera_->backgroundColor = Hex("#f5efe4");

    SceneObject* background = s.CreateObject("EditorBackground", &gameObject());
    auto* bg = background->AddComponent<engine::SpriteRenderer>();
    bg->sprite = engine::Sprites::Load("sprites/background.svg");
    bg->size = kBackgroundSize;
    // The sorting orders made in this class form one stack: the background at -100, the solutions
    // at 40, the stroke at 41, the grid at 50, the carried ghost at 90, selection boxes at 92, the
    // band at 93 and the handles at 95 and 96. Level objects bring their own numbers from the
    // document and are expected to stay below the editor's marks.
    bg->sortingOrder = -100;
    background_ = bg;

    levelRoot_ = s.CreateObject("EditedLevel", &gameObject());
    overlayRoot_ = s.CreateObject("EditorOverlay", &gameObject());
    gridRoot_ = s.CreateObject("EditorGrid", &gameObject());
    SceneObject* ghost = s.CreateObject("PlaceGhost", &gameObject());
    ghost_ = ghost->AddComponent<engine::SpriteRenderer>();
    ghost_->sortingOrder = 90;
    ghost_->color = {1, 1, 1, 0.6f};
    ghost->SetActive(false);
    // One renderer for each of the two solutions; index k shows solutions[k], which the toolbar
    // calls Line k + 1. The second is slightly transparent, so where the two cross the first can
    // still be seen.
    for (int k = 0; k < 2; ++k) {
        SceneObject* line = s.CreateObject("Solution" + std::to_string(k + 1), &gameObject());
        auto* lr = line->AddComponent<engine::LineRenderer>();
        Color c = Hex(k == 0 ? kInk : kSecondLine);
        if (k == 1) c.a = 0.8f;
        lr->colorGradient = {{{0, c}, {1, c}}};
        lr->startWidth = lr->endWidth = 0.9f;
        lr->sortingOrder = 40;
        solutionLines_[k] = lr;
    }
    SceneObject* stroke = s.CreateObject("StrokeBeingDrawn", &gameObject());
    strokeLine_ = stroke->AddComponent<engine::LineRenderer>();
    strokeLine_->startWidth = strokeLine_->endWidth = 0.9f;
    strokeLine_->sortingOrder = 41;
    for (auto [name, sprite, icon] :
         {std::tuple{"RotateHandle", "sprites/btn_round.svg", "sprites/icon_reset.svg"},
          std::tuple{"ScaleHandle", "sprites/btn_orange.svg", ""}}) {
        SceneObject* h = s.CreateObject(name, &gameObject());
        auto* r = h->AddComponent<engine::SpriteRenderer>();
        r->sprite = engine::Sprites::Load(sprite);
        r->sortingOrder = 95;
        if (*icon) {
            // The icon has to stay the handle's first child: RefreshOverlay resizes children()[0]
            // with the handle. The scale handle has no icon, and the empty string marks that.
            SceneObject* i = s.CreateObject(std::string(name) + "Icon", h);
            auto* ir = i->AddComponent<engine::SpriteRenderer>();
            ir->sprite = engine::Sprites::Load(icon);
            ir->size = {0.6f, 0.6f};
            ir->sortingOrder = 96;
        }
        h->SetActive(false);
        (std::string(name) == "RotateHandle" ? rotateHandle_ : scaleHandle_) = h;
    }

    // The canvas fills the window. Its children are placed for portrait first, and ApplyLayout
    // moves them when the window is wider than high.
    SceneObject* canvas = s.CreateObject("EditorCanvas", &gameObject());
    canvas->AddComponent<engine::Canvas>();
    auto* crt = canvas->AddComponent<engine::RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {1, 1};
    crt->sizeDelta = {0, 0};
    canvas_ = canvas;
    worldView_ = UiObject(*canvas, "LevelView")->GetComponent<engine::RectTransform>();
    BuildToolbar(*canvas);
    BuildPalette(*canvas);
    BuildPanel(*canvas);
    BuildProofPopup(*canvas);
    BuildOpenPopup(*canvas);
    SetStatus("Drag an object from the left into the level");
}

void EditorScreen::BuildToolbar(SceneObject& canvas) {
    SceneObject* bar = UiObject(canvas, "Toolbar");
    AddImage(*bar, "sprites/panel.svg", "#ffffff", true);
    struct Tool {
        const char* action;
        const char* sprite;
        const char* text;
        void (EditorScreen::*run)();
    };
    // Undo and Redo have no method here because their handler calls editor_ directly and picks
    // them out by name. A new tool with a null method needs such a branch too, or the call through
    // the pointer would fail.
    const Tool tools[] = {
        {"Test", "sprites/btn_green.svg", "Test", &EditorScreen::Test},
        {"Prove", "sprites/btn_blue.svg", "Prove", &EditorScreen::Prove},
        {"Save", "sprites/btn_orange.svg", "Save", &EditorScreen::Save},
        {"Undo", "sprites/btn_round.svg", "Undo", nullptr},
        {"Redo", "sprites/btn_round.svg", "Redo", nullptr},
        {"Grid", "sprites/btn_round.svg", "Grid", &EditorScreen::ToggleGrid},
        {"Line", "sprites/btn_round.svg", "Line", &EditorScreen::CycleLine},
        {"Home", "sprites/btn_round.svg", "", &EditorScreen::Home},
    };
    engine::Ref<EditorScreen> self(this);
    // Eight buttons of 124 with a step of 134 end at 8 + 7 * 134 + 124 = 1070. That fits the
    // portrait width of 1080 and ends before the landscape status line at 1090; a ninth would not
    // fit.
    float x = 8;
    for (const Tool& t : tools) {
        SceneObject* o = UiObject(*bar, std::string("Tool") + t.action, x, 12, 124, 124);
        x += 134;
        std::string action = t.action;
        auto run = t.run;
        engine::Button* b = AddButton(*o, t.sprite, [self, action, run] {
            EditorScreen* e = self.get();
            if (!e) return;
            // A value still being typed is stored first, so that Test, Prove and Save work on what
            // the panel shows.
            e->Unfocus(true);
            if (action == "Undo") {
                e->editor_.Undo();
                e->SetStatus("Undone");
            } else if (action == "Redo") {
                e->editor_.Redo();
                e->SetStatus("Redone");
            } else {
                (e->*run)();
            }
        });
        toolbar_.emplace_back(action, b);
        SceneObject* face = Inside(*o, "Face", {0.06f, 0.06f}, {0.94f, 0.94f});
        // Home shows a picture in place of a word, so it gets no label.
        if (action == "Home") {
            AddImage(*face, "sprites/icon_home.svg", "#ffffff")->preserveAspect = true;
            continue;
        }
        bool round = std::string(t.sprite) == "sprites/btn_round.svg";
        engine::Label* label = AddLabel(*face, t.text, 30, round ? kInk : "#ffffff");
        // These two labels are kept because RefreshToolbar rewrites them with the grid's state and
        // the number of the line being drawn.
        if (action == "Grid") gridLabel_ = label;
        if (action == "Line") lineLabel_ = label;
    }
    SceneObject* status = UiObject(canvas, "Status");
    statusLabel_ = AddLabel(*status, "", 30, kInk);
}

// Makes one button for each palette entry. HandlePointer later looks through palette_ to find
// which entry a press landed on, while the button's own click covers a plain tap.
void EditorScreen::BuildPalette(SceneObject& canvas) {
    SceneObject* view = UiObject(canvas, "Palette");
    AddImage(*view, "sprites/panel.svg", "#fffaf0");
    paletteView_ = view->GetComponent<engine::RectTransform>();
    engine::GridLayout* grid = ScrollingColumn(*view, "PaletteItems", {176, 168}, 10, 12);
    SceneObject* content = &grid->gameObject();
    engine::Ref<EditorScreen> self(this);
    for (const PaletteEntry& entry : Palette::Get().entries()) {
        SceneObject* item = scene().CreateObject("Palette_" + entry.kind, content);
        item->AddComponent<engine::RectTransform>();
        std::string kind = entry.kind;
        engine::Button* b = AddButton(*item, "sprites/level_done.svg", [self, kind] {
            // A tap (no drag out): the object goes in the middle of the level.
            EditorScreen* e = self.get();
            // While an entry is carried, FinishGesture does the placing; without this test one
            // drag could place the object twice.
            if (!e || e->gesture_ == Gesture::Place) return;
            e->Unfocus(true);
            // Placing an object leaves line drawing, so that the new object can be picked and
            // moved straight away.
            e->drawing_ = 0;
            e->Placed(e->editor_.Place(kind, {0, 0}));
        });
        palette_.emplace_back(entry.kind, b);
        SceneObject* icon = Inside(*item, "Icon", {0.14f, 0.3f}, {0.86f, 0.94f});
        AddImage(*icon, entry.sprite, "#ffffff")->preserveAspect = true;
        SceneObject* label = Inside(*item, "Name", {0.02f, 0.02f}, {0.98f, 0.3f});
        // A long name in smaller letters, so that it stays on one line.
        AddLabel(*label, entry.label, entry.label.size() > 9 ? 21 : 26, kInk);
    }
    grid->Layout();
}

void EditorScreen::BuildPanel(SceneObject& canvas) {
    SceneObject* panel = UiObject(canvas, "Panel");
    AddImage(*panel, "sprites/panel.svg", "#ffffff", true);
    panelView_ = panel->GetComponent<engine::RectTransform>();
    panelTitle_ =
        AddLabel(*UiObject(*panel, "PanelTitle"), "Level", 40, kInk, engine::TextAlign::Left);
    errorLabel_ =
        AddLabel(*UiObject(*panel, "FieldError"), "", 26, kError, engine::TextAlign::Left, false);
    // Copy covers 0 to 170 and Delete 184 to 354 of the 360 wide strip. Both are also entered in
    // toolbar_, so ToolbarButton finds them by name like the tools of the bar.
    SceneObject* buttons = UiObject(*panel, "SelectionButtons");
    engine::Ref<EditorScreen> self(this);
    struct SelectionTool {
        const char* name;
        const char* sprite;
        const char* text;
        void (EditorScreen::*run)();
        float x;
    };
    for (const SelectionTool& t :
         {SelectionTool{"Copy", "sprites/btn_blue.svg", "Copy", &EditorScreen::Duplicate, 0},
          SelectionTool{"Delete", "sprites/btn_red.svg", "Delete", &EditorScreen::Delete, 184}}) {
        SceneObject* o = UiObject(*buttons, std::string("Tool") + t.name, t.x, 0, 170, 76);
        auto run = t.run;
        engine::Button* b = AddButton(*o, t.sprite, [self, run] {
            if (EditorScreen* e = self.get()) {
                e->Unfocus(true);
                (e->*run)();
            }
        });
        toolbar_.emplace_back(t.name, b);
        AddLabel(*Inside(*o, "Face", {0, 0}, {1, 1}), t.text, 32, "#ffffff");
    }
    selectionButtons_ = buttons;
    // With nothing selected, in the same place: the stored levels.
    SceneObject* levelButtons = UiObject(*panel, "LevelButtons");
    // Put at the same offset as Delete. The two strips are swapped by RefreshToolbar, so the
    // buttons do not show together.
    SceneObject* open = UiObject(*levelButtons, "ToolOpen", 184, 0, 170, 76);
    engine::Button* openButton = AddButton(*open, "sprites/btn_blue.svg", [self] {
        if (EditorScreen* e = self.get()) e->ShowOpen();
    });
    toolbar_.emplace_back("Open", openButton);
    AddLabel(*Inside(*open, "Face", {0, 0}, {1, 1}), "Open", 32, "#ffffff");
    levelButtons_ = levelButtons;
    // Inside the panel's frame.
    SceneObject* view = UiObject(*panel, "PanelRows");
    // Rows of a finger's height, as wide as the view.
    engine::GridLayout* grid =
        ScrollingColumn(*view, "PanelRowsContent", {RowWidth(*view), 84}, 8, 4);
    panelScroll_ = view->GetComponent<engine::ScrollRect>();
    panelContent_ = &grid->gameObject();
}

// This list is not a ScrollingColumn because its rows differ in height: Prove places each row by
// hand and sets the content's height, which starts at zero.
void EditorScreen::BuildProofPopup(SceneObject& canvas) {
    proofPopup_ = Popup(canvas, "Proof", "Prove", "OK", proofText_);
    SceneObject* view = UiObject(*proofPopup_, "ProofRows");
    view->AddComponent<engine::ScrollRect>();
    SceneObject* content = scene().CreateObject("ProofRowsContent", view);
    auto* rt = content->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, 0};
    view->GetComponent<engine::ScrollRect>()->content = rt;
    proofRows_ = content;
}

void EditorScreen::BuildOpenPopup(SceneObject& canvas) {
    // The title of this popup does not change, so its label is not kept, unlike the Proof title
    // that Prove rewrites with the result.
    engine::Ref<engine::Label> title;
    SceneObject* popup = Popup(canvas, "Open", "Open a level", "Close", title);
    openEmpty_ = AddLabel(*UiObject(*popup, "OpenEmpty"), "No level is stored yet: Save keeps one",
                          30, kMuted);
    SceneObject* view = UiObject(*popup, "OpenRows");
    openRows_ =
        &ScrollingColumn(*view, "OpenRowsContent", {RowWidth(*view), 84}, 8, 4)->gameObject();
    openPopup_ = popup;
}

// ---- opening and the actions -----------------------------------------------------------

void EditorScreen::Open(LevelDocument doc, const std::string& name) {
    // Starts again from the given document: the old proof, the pending questions about replacing a
    // level and the focus belong to the previous one. The fingerprint taken here marks the level
    // as saved, so leaving without an edit asks nothing, even if it was never written to the
    // store.
    editor_.Reset(std::move(doc));
    name_ = name.empty() ? "MyLevel" : name;
    proof_.reset();
    proofFingerprint_.clear();
    savedFingerprint_ = LevelStore::Fingerprint(editor_.doc());
    // The stored level of that name, opened to go on with, is the one Save writes over unasked.
    auto stored = LevelStore(dataDir).Load(name_, nullptr);
    // The name counts as this level's own only when the stored document equals the opened one.
    // Otherwise storedAs_ stays empty, and the first Save under a name already taken asks before
    // replacing it.
    storedAs_ = stored && stored->doc == editor_.doc() ? name_ : std::string();
    replaceAsked_.clear();
    focus_.reset();
    // Not a value that names the level or a group of objects in RefreshPanel, so the rows are made
    // again for the new document.
    panelFor_ = "-";
    drawing_ = 0;
    SetStatus("Editing \"" + name_ + "\"");
    Refresh();
}

// A proof counts only for the document it was made from. An edit after Prove changes the
// fingerprint and the level is a draft again; should undo bring back the same fingerprint, the
// proof holds once more. The level's name plays no part.
bool EditorScreen::provenAsItIs() const {
    return proof_ && proof_->ok() && proofFingerprint_ == LevelStore::Fingerprint(editor_.doc());
}

// The text is also kept in status_, so it is not lost when the label does not exist yet.
void EditorScreen::SetStatus(std::string text, bool error) {
    status_ = std::move(text);
    if (statusLabel_) {
        statusLabel_->text = status_;
        statusLabel_->color = Hex(error ? kError : kInk);
    }
}

void EditorScreen::Placed(const std::string& name) {
    if (name.empty()) return;
    // A hero portal placed before any hero says so at once.
    std::string why;
    // Only a complaint that starts with the new object's own name is shown; others, such as
    // something the unfinished level still lacks, wait for Test or Prove. The colon in the
    // comparison keeps a Portal1 from matching a complaint about Portal10.
    if (!editor_.doc().CheckPlayable(name_, &why) && why.rfind(name + ":", 0) == 0)
        return SetStatus("Placed " + why, true);
    SetStatus("Placed " + name);
}

// The level must pass CheckPlayable before the hook sees it. The last status is set as soon as
// hooks.test returns, so the hook is expected to run the whole test before it does.
void EditorScreen::Test() {
    std::string why;
    if (!editor_.doc().CheckPlayable(name_, &why)) return SetStatus(why, true);
    if (!hooks.test) return SetStatus("Test is not available here", true);
    SetStatus("Testing \"" + name_ + "\"");
    hooks.test(editor_.doc(), name_);
    SetStatus("Back from the test: the level is as it was");
}

// Keeps the result together with the fingerprint of the document it was made from, which
// provenAsItIs compares at Save. The remainder turns the tests into popup rows.
void EditorScreen::Prove() {
    if (!hooks.prove) return SetStatus("Prove is not available here", true);
    if (std::string why; !editor_.doc().CheckPlayable(name_, &why)) return SetStatus(why, true);
    proof_ = hooks.prove(editor_.doc(), name_);
    proofFingerprint_ = LevelStore::Fingerprint(editor_.doc());
    // The popup: one row per test, a mark and what happened, each as tall as its text wraps
    // to, one under the other in a list that scrolls between the title and the OK button.
    SceneObject* content = proofRows_.get();
    for (SceneObject* child : content->transform().children()) {
        // Destruction may be finished later than this call, so the old rows are hidden at once and
        // do not show through the new ones.
        child->SetActive(false);
        scene().Destroy(child);
    }
    float y = 0;
    int n = 0;
    for (const ProofTest& t : proof_->tests) {
        std::string text = t.name + " - " + t.detail;
        float height = ProofRowHeight(text);
        SceneObject* row = scene().CreateObject("ProofRow" + std::to_string(n++), content);
        auto* rt = row->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        // The content is anchored at its top, so rows further down have a more negative y. With
        // heights of 43.2 and 105.6 and a gap of 6, the second row starts at -49.2 and the content
        // ends up 160.8 high.
        rt->anchoredPosition = {0, -y};
        rt->sizeDelta = {0, height};
        y += height + kProofRowGap;
        AddLabel(*UiObject(*row, "Mark", 0, 0, 70, height), t.ok ? "ok" : "FAIL", 28,
                 t.ok ? kGood : kError);
        AddLabel(*UiObject(*row, "Test", 80, 0, kProofTextWidth, height), text, kProofFont,
                 t.ok ? kInk : kError, engine::TextAlign::Left, false);
    }
    content->GetComponent<engine::RectTransform>()->sizeDelta.y = y;
    if (auto* scroll = content->transform().parent()->GetComponent<engine::ScrollRect>())
        scroll->scroll = 0;
    proofText_->text = proof_->ok() ? "Proven fair" : "Not proven";
    proofText_->color = Hex(proof_->ok() ? kGood : kError);
    // Both popups take the same place on the screen, so one is closed before the other is shown;
    // ShowOpen does the reverse.
    openPopup_->SetActive(false);
    proofPopup_->SetActive(true);
    SetStatus(proof_->ok() ? "Proven: Save makes it playable in My levels"
                           : "Not proven: " + proof_->Summary(),
              !proof_->ok());
}

// An empty answer means that Save may go ahead. It asks in two cases: the name belongs to a stored
// level other than the one being edited, or the stored version is proven and the one to be written
// is not. Saving a draft over its own draft asks nothing. A stored level that cannot be loaded
// counts as not proven, but is still protected by the first case.
std::string EditorScreen::ReplaceQuestion(const LevelStore& store, bool proven) const {
    if (!store.Holds(name_)) return {};
    auto stored = store.Load(name_, nullptr);
    bool storedProven = stored && stored->proven;
    if (name_ != storedAs_)
        return "\"" + name_ + "\" is another level of yours" +
               (storedProven ? " (proven, it plays from My levels)" : "") +
               ": Save again to replace it";
    if (storedProven && !proven)
        return "\"" + name_ + "\" is proven and plays from My levels; saved as it is now it " +
               "becomes a draft: Save again to replace it";
    return {};
}

// Writes the level as proven or as a draft, depending on whether the last proof still fits. The
// fingerprint and storedAs_ change only after the store has accepted the level, so a failed save
// leaves it marked as unsaved.
void EditorScreen::Save() {
    LevelStore store(dataDir);
    bool proven = provenAsItIs();
    // Another level stored under the name, or a proven level about to become a draft, is
    // replaced only when Save is pressed again.
    if (replaceAsked_ != name_) {
        if (std::string ask = ReplaceQuestion(store, proven); !ask.empty()) {
            // The name is remembered, not just the fact of having asked: after a change of name
            // the next Save asks again about the new one.
            replaceAsked_ = name_;
            return SetStatus(ask, true);
        }
    }
    std::string why;
    if (!store.Save(name_, editor_.doc(), proven, &why)) return SetStatus(why, true);
    savedFingerprint_ = LevelStore::Fingerprint(editor_.doc());
    storedAs_ = name_;
    replaceAsked_.clear();
    // The level is saved now, so an earlier request to press again before leaving no longer
    // stands.
    askedFor_.clear();
    // A proven level plays from My levels with its hint picture beside it.
    std::string noHint;
    // The hint picture is an extra. If it cannot be made or stored, the level stays saved as
    // proven, and the status gives the reason in the error colour.
    if (proven && hooks.hintPicture) {
        std::string png = hooks.hintPicture(editor_.doc(), &noHint);
        if (!png.empty()) store.SaveHintPicture(name_, editor_.doc(), png, &noHint);
    }
    if (proven && !noHint.empty())
        return SetStatus("Saved \"" + name_ +
                             "\": proven, it plays from My levels, without a hint (" + noHint + ")",
                         true);
    // A draft's message tells which step is missing: no proof was made, the proof failed, or the
    // level was changed after a good one.
    SetStatus(proven ? "Saved \"" + name_ + "\": proven, it plays from My levels"
                     : "Saved \"" + name_ + "\" as a draft (" +
                           (proof_ ? (proof_->ok() ? "changed since Prove" : "not proven")
                                   : "prove it to play it") +
                           ")");
}

void EditorScreen::ToggleGrid() {
    // The same switch makes dragged objects snap and has RefreshOverlay draw or remove the lines
    // at whole units.
    editor_.snap = !editor_.snap;
    SetStatus(editor_.snap ? "Grid on: objects snap to whole units" : "Grid off");
    Refresh();
}

void EditorScreen::CycleLine() {
    // Steps through 0, 1, 2 and back to 0. Zero means editing objects; 1 and 2 are the solution
    // that the next stroke in the level replaces, so its index is drawing_ - 1.
    drawing_ = (drawing_ + 1) % 3;
    // The selection handles are not offered while drawing, and the panel goes back to the level's
    // settings.
    if (drawing_ > 0) editor_.ClearSelection();
    SetStatus(drawing_ == 0 ? "Editing objects"
                            : "Draw solution " + std::to_string(drawing_) +
                                  " in the level, as a player would");
    Refresh();
}

void EditorScreen::Home() {
    if (!AskedBeforeLeaving("home",
                            "Not saved: press Home (or Escape) again to leave without saving"))
        return;
    if (hooks.home) hooks.home();
}

// True means go ahead. An unsaved level gets the question first, and the same action repeated is
// then let through. The answer holds for one action and one state of the document: press Home,
// change something and press Home again, and the question returns. Asking about another action
// replaces the pending one.
bool EditorScreen::AskedBeforeLeaving(const std::string& action, const std::string& question) {
    std::string now = LevelStore::Fingerprint(editor_.doc());
    if (now == savedFingerprint_ || (askedFor_ == action && askedAt_ == now)) return true;
    askedFor_ = action;
    askedAt_ = now;
    SetStatus(question, true);
    return false;
}

namespace {
const char* const kCloseWithoutDraft = "close without a draft";
}

bool EditorScreen::MayClose() {
    // When KeepDraft has failed and asked its own question, the next close must pass. Without this
    // test the call below would put the ordinary question again, forget the pending one, and the
    // window could not be closed while the store refuses the draft.
    if (askedFor_ == kCloseWithoutDraft && askedAt_ == LevelStore::Fingerprint(editor_.doc()))
        return true;
    return AskedBeforeLeaving("close", "Not saved: close again to quit (kept as a draft), or Save");
}

// True means that closing may go on: nothing was unsaved, the draft was written, or the author has
// confirmed leaving without one. The draft is stored as unproven whatever the state of the proof.
bool EditorScreen::KeepDraft() {
    if (LevelStore::Fingerprint(editor_.doc()) == savedFingerprint_) return true;
    // Never over a stored level: what was saved there stays, the unsaved one goes beside it.
    LevelStore store(dataDir);
    // Saved under a free name found from name_; name_ and storedAs_ keep their values.
    std::string name = store.FreeName(name_), why;
    if (!store.Save(name, editor_.doc(), false, &why)) {
        engine::Log::Error("editor: the unsaved level could not be kept as a draft: " + why);
        return AskedBeforeLeaving(
            kCloseWithoutDraft, "Not kept as a draft: " + why + ": close again to quit without it");
    }
    savedFingerprint_ = LevelStore::Fingerprint(editor_.doc());
    engine::Log::Info("editor: the unsaved level is kept as the draft \"" + name +
                      "\" (the editor's Open lists it)");
    return true;
}

void EditorScreen::ShowOpen() {
    // A value still being typed is stored before the list opens, so that OpenStored compares the
    // finished document with the saved one.
    Unfocus(true);
    for (SceneObject* child : openRows_->transform().children()) {
        child->SetActive(false);
        scene().Destroy(child);
    }
    // These two lists follow the rows on the screen: openList_ holds the buttons for OpenRow and
    // openShownRows_ the texts for OpenList. They are emptied here because their rows have just
    // been given up for destruction.
    openList_.clear();
    openShownRows_.clear();
    LevelStore store(dataDir);
    engine::Ref<EditorScreen> self(this);
    for (const std::string& name : store.Names()) {
        std::string why;
        // Each stored level is loaded once to learn whether it is proven. One that fails to load
        // is still listed, as "cannot be opened", with a button that takes no tap.
        std::optional<StoredLevel> level = store.Load(name, &why);
        std::string kind = !level ? "cannot be opened" : level->proven ? "proven" : "draft";
        SceneObject* row = scene().CreateObject("OpenRow_" + name, openRows_.get());
        row->AddComponent<engine::RectTransform>();
        // The name is copied into the handler, since the loop's variable is gone by the time of
        // the tap.
        engine::Button* b = AddButton(*row, "", [self, name] {
            if (EditorScreen* e = self.get()) e->OpenStored(name);
        });
        b->interactable = level.has_value();
        AddLabel(*Inside(*row, "Name", {0.03f, 0}, {0.68f, 1}), name, 30, kInk,
                 engine::TextAlign::Left, false);
        AddLabel(*Inside(*row, "Kind", {0.68f, 0}, {0.97f, 1}), kind, 26,
                 level && level->proven ? kGood : kMuted, engine::TextAlign::Right, false);
        openList_.emplace_back(name, b);
        openShownRows_.push_back(name + " (" + kind + ")");
    }
    openEmpty_->gameObject().SetActive(openList_.empty());
    if (auto* grid = openRows_->GetComponent<engine::GridLayout>()) grid->Layout();
    if (auto* scroll = openRows_->transform().parent()->GetComponent<engine::ScrollRect>())
        scroll->scroll = 0;
    proofPopup_->SetActive(false);
    openPopup_->SetActive(true);
}

// Skips rows that are hidden or waiting for destruction: after a second Prove the earlier rows may
// still be among the children.
std::vector<engine::Rect> EditorScreen::ProofRowRects() const {
    std::vector<engine::Rect> out;
    if (proofRows_)
        for (SceneObject* row : proofRows_->transform().children())
            if (row->activeSelf() && !row->destroyMarked())
                out.push_back(row->GetComponent<engine::RectTransform>()->ScreenRect());
    return out;
}

bool EditorScreen::openShown() const { return openPopup_ && openPopup_->activeSelf(); }

std::vector<std::string> EditorScreen::OpenList() const { return openShownRows_; }

// Searches the list as ShowOpen last built it; a name without a row gives null.
engine::Button* EditorScreen::OpenRow(const std::string& name) const {
    for (auto& [n, b] : openList_)
        if (n == name) return b.get();
    return nullptr;
}

bool EditorScreen::OpenStored(const std::string& name) {
    std::string why;
    // Loaded before the question about unsaved changes, so a level that cannot be read is reported
    // at once and the author is not asked to give up work for nothing.
    std::optional<StoredLevel> level = LevelStore(dataDir).Load(name, &why);
    if (!level) {
        SetStatus(why, true);
        return false;
    }
    // The action includes the level's name, so confirming one row does not confirm another:
    // tapping a different level asks again.
    if (!AskedBeforeLeaving("open " + name,
                            "Not saved: tap \"" + name + "\" again to open it without saving"))
        return false;
    openPopup_->SetActive(false);
    Open(std::move(level->doc), level->name);
    return true;
}

void EditorScreen::Delete() {
    // Counted before the deletion, so the message does not depend on what is selected afterwards.
    size_t n = editor_.selection().size();
    if (n == 0) return SetStatus("Select something to delete");
    editor_.DeleteSelection();
    SetStatus("Deleted " + std::to_string(n) + (n == 1 ? " object" : " objects"));
}

void EditorScreen::Duplicate() {
    size_t n = editor_.selection().size();
    if (n == 0) return SetStatus("Select something to copy");
    editor_.DuplicateSelection();
    SetStatus("Copied " + std::to_string(n) + (n == 1 ? " object" : " objects"));
}

// ---- coordinates ---------------------------------------------------------------------------

void EditorScreen::LayoutCamera() {
    // A minimised window has no size to divide by, so the camera keeps its last values.
    const engine::Input& in = scene().input();
    if (in.screenWidth <= 0 || in.screenHeight <= 0 || !worldView_) return;
    engine::Rect r = worldView_->ScreenRect();
    auto w = static_cast<float>(in.screenWidth), h = static_cast<float>(in.screenHeight);
    // The camera's rectangle is a share of the window. With a window of 1080 by 1920 and the level
    // view at (200, 520), 880 by 1192, it becomes about 0.185, 0.271, 0.815 and 0.621.
    camera_->rect = {r.x / w, r.y / h, r.width / w, r.height / h};
    // The game's whole view fits, whatever the view's shape: its height and its reference width,
    // with a unit to spare.
    CameraController fit;
    // The controller object is there just for its default numbers, so the editor follows when the
    // game's framing is changed. Half the reference height times the reference shape gives the
    // half width to keep in view.
    float halfWidth = fit.SizeSample * static_cast<float>(fit.SizeWidthScreen) /
                          static_cast<float>(fit.SizeHeightScreen) +
                      1.0f;
    // orthographicSize is half the visible height, so a needed half width is divided by the view's
    // aspect to get the height that shows it. The lower limit of 0.1 keeps a very narrow view from
    // asking for an enormous one.
    float aspect = r.height > 0 ? r.width / r.height : 1;
    camera_->orthographicSize = std::max(kViewHalfHeight, halfWidth / std::max(aspect, 0.1f));
    // The background covers the whole view, keeping its own shape.
    float viewHeight = 2 * camera_->orthographicSize, viewWidth = viewHeight * aspect;
    // One factor for both sides keeps the picture's shape, and it does not go below 1. For a view
    // 54.6 wide and 74 high the factors are 1.19 and 0.90, so 1.19 is taken and the picture
    // becomes about 54.6 by 97.3.
    float cover = std::max({1.0f, viewWidth / kBackgroundSize.x, viewHeight / kBackgroundSize.y});
    if (background_) background_->size = kBackgroundSize * cover;
}

// Uses the camera as LayoutCamera last set it, so a position converted before the layout of a
// resized window would be off.
Vec2 EditorScreen::ToWorld(Vec2 screen) const {
    return camera_->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
}

Vec2 EditorScreen::ScreenOfWorld(Vec2 world) const {
    return camera_->WorldToScreenPoint({world.x, world.y, 0}).xy();
}

// The reference point is counted from the top left with y downwards, unlike kPlaces, which counts
// from the bottom. In the portrait layout at scale 1, y = 100 lies at 1920 - 100 = 1820 above the
// canvas's lower edge.
Vec2 EditorScreen::ScreenOfReference(Vec2 reference) const {
    auto* canvas = canvas_->GetComponent<engine::Canvas>();
    engine::Rect r = canvas->ScreenRect();
    float k = canvas->ScaleFactor();
    return {r.x + reference.x * k, r.y + (canvas->referenceResolution.y - reference.y) * k};
}

// An open popup lies over the level, so while one is shown no press and no dropped object reaches
// the level.
bool EditorScreen::InWorldView(Vec2 screen) const {
    return worldView_ && worldView_->Contains(screen) && !proofPopup_->activeSelf() &&
           !openPopup_->activeSelf();
}

bool EditorScreen::InPalette(Vec2 screen) const {
    return paletteView_ && paletteView_->Contains(screen);
}

// Also finds Copy, Delete and Open, which BuildPanel enters in the same list. An unknown name
// gives null, which RefreshToolbar tests for.
engine::Button* EditorScreen::ToolbarButton(const std::string& action) const {
    for (auto& [a, b] : toolbar_)
        if (a == action) return b.get();
    return nullptr;
}

engine::Button* EditorScreen::PaletteButton(const std::string& kind) const {
    for (auto& [k, b] : palette_)
        if (k == kind) return b.get();
    return nullptr;
}

// Measures in world units how far kHandleReach extends, by converting two screen points that lie
// that far apart. The handles therefore keep their size and reach on the screen when the camera
// shows more or less of the world.
float EditorScreen::HandleRadius() const {
    auto* canvas = canvas_->GetComponent<engine::Canvas>();
    float pixels = kHandleReach * canvas->ScaleFactor();
    return Vec2::Distance(ToWorld({0, 0}), ToWorld({pixels, 0}));
}

// Gives the upright box round the turned corners of the selected objects, as a centre and half
// sizes. Corners at (1, 2) and (5, 4) give the centre (3, 3) and the half size (2, 1). On false
// both outputs are left untouched, so callers must test the result first.
bool EditorScreen::SelectionBox(Vec2& centre, Vec2& half) const {
    if (editor_.selection().empty()) return false;
    // Starts inside out: if none of the selected names is found in the document, lo stays above hi
    // and the test after the loop reports that there is no box.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const std::string& name : editor_.selection()) {
        const json* n = editor_.doc().Find(name);
        if (!n) continue;
        for (Vec2 c : Corners(*n)) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
    }
    if (lo.x > hi.x) return false;
    centre = (lo + hi) * 0.5f;
    half = (hi - lo) * 0.5f;
    return true;
}

// Lies straight above the selection's box. Without a selection it returns the origin, which is
// also a possible place, so callers ask SelectionBox before using it.
Vec2 EditorScreen::RotateHandle() const {
    Vec2 c, h;
    if (!SelectionBox(c, h)) return {};
    float offset = HandleRadius() * kHandleOffset / kHandleReach;
    return {c.x, c.y + h.y + offset};
}

Vec2 EditorScreen::ScaleHandle() const {
    Vec2 c, h;
    if (!SelectionBox(c, h)) return {};
    // The handle is moved along both axes, so each gets 0.7 of the offset: the diagonal is then
    // 0.7 * 1.414, about 0.99 of it.
    float offset = HandleRadius() * kHandleOffset / kHandleReach * 0.7f;
    return {c.x + h.x + offset, c.y - h.y - offset};
}

// ---- the frame -----------------------------------------------------------------------------

void EditorScreen::ApplyLayout() {
    const engine::Input& in = scene().input();
    const bool landscape = in.screenWidth > in.screenHeight;
    // Work is done only when the window changes between the two shapes; a square window counts as
    // portrait.
    if (landscape_ == (landscape ? 1 : 0) || !canvas_) return;
    landscape_ = landscape ? 1 : 0;
    canvas_->GetComponent<engine::Canvas>()->referenceResolution =
        landscape ? kLandscape : kPortrait;
    // Walks the whole tree under the canvas and moves the objects named in kPlaces. A
    // std::function is used because the walk calls itself for the children.
    std::function<void(SceneObject&)> place = [&](SceneObject& o) {
        for (const Place& p : kPlaces)
            if (o.name() == p.name)
                if (auto* rt = o.GetComponent<engine::RectTransform>()) {
                    engine::Rect r = landscape ? p.landscape : p.portrait;
                    rt->anchoredPosition = {r.x, r.y};
                    rt->sizeDelta = {r.width, r.height};
                }
        for (SceneObject* child : o.transform().children()) place(*child);
    };
    place(*canvas_);
    // The lists' rows as wide as their views; the panel's rows are made again for theirs.
    for (SceneObject* content : {panelContent_.get(), openRows_.get()})
        if (auto* grid = content ? content->GetComponent<engine::GridLayout>() : nullptr) {
            // Grid cells do not follow their view by themselves. The palette is not in this list,
            // since it is 200 wide in both layouts.
            grid->cellSize.x = RowWidth(*content->transform().parent());
            grid->Layout();
        }
    // Makes RefreshPanel build the rows anew, which also takes away the focus and drops text that
    // was not yet stored.
    panelFor_ = "-";
}

// The order matters. The layout places the level view, the camera is fitted to that place, and the
// pointer is converted through the camera. Refresh comes last, so the frame already shows what the
// keys and the pointer did in it.
void EditorScreen::Update() {
    ApplyLayout();
    LayoutCamera();
    HandleKeys();
    HandlePointer();
    Refresh();
}

void EditorScreen::FixedUpdate() {
    // A solution is one pointer sample per physics step, as the game replays it.
    if (gesture_ != Gesture::Stroke) return;
    const engine::Input& in = scene().input();
    // A pointer held still adds the same point again. Those repeats carry the pace of the hand and
    // are passed to hooks.drawLine; FinishGesture makes a copy without them.
    stroke_.push_back(ToWorld(in.rawPosition()));
}

void EditorScreen::HandleKeys() {
    engine::Input& in = scene().input();
    // Tells the input whether a text is being typed. A focused field takes the keys for itself, so
    // Delete or G act on its text and not on the level.
    in.textInput = focus_.has_value();
    if (focus_) return HandleFieldKeys();
    for (const engine::KeyPress& k : in.keys()) {
        using engine::Key;
        // Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo. Shift has to be ruled out here, or the
        // second redo shortcut would undo.
        if (k.ctrl && k.key == Key::Z && !k.shift) {
            editor_.Undo();
            SetStatus("Undone");
        } else if (k.ctrl && (k.key == Key::Y || (k.key == Key::Z && k.shift))) {
            editor_.Redo();
            SetStatus("Redone");
        } else if (k.ctrl && k.key == Key::D) {
            Duplicate();
        } else if (k.ctrl && k.key == Key::A) {
            editor_.SelectAll();
        } else if (!k.ctrl && (k.key == Key::Delete || k.key == Key::Backspace)) {
            Delete();
        } else if (!k.ctrl && k.key == Key::G) {
            ToggleGrid();
        } else if (k.key == Key::Escape) {
            // Escape takes back one thing at a press, the topmost first: the proof popup, the list
            // of levels, line drawing, the selection and at last the screen itself.
            if (proofPopup_->activeSelf())
                proofPopup_->SetActive(false);
            else if (openPopup_->activeSelf())
                openPopup_->SetActive(false);
            else if (drawing_ > 0) {
                drawing_ = 0;
                SetStatus("Editing objects");
            } else if (!editor_.selection().empty())
                editor_.ClearSelection();
            else
                Home();  // back to the home screen, asking first when something is not saved
        }
    }
}

// The frame's typed text goes in before its special keys, so a letter and Enter arriving together
// store the text with the letter.
void EditorScreen::HandleFieldKeys() {
    engine::Input& in = scene().input();
    if (!in.text().empty()) {
        field_.Insert(in.text());
        Typed();
    }
    for (const engine::KeyPress& k : in.keys()) {
        using engine::Key;
        if (!focus_) break;  // Enter or Escape took the focus away
        switch (k.key) {
            case Key::Backspace:
            case Key::Delete:
                if (k.key == Key::Backspace)
                    field_.Backspace();
                else
                    field_.Delete();
                Typed();
                break;
            case Key::Left:
            case Key::Right:
            case Key::Home:
            case Key::End:
                // Moving the caret changes no text, so there is no new check; the blink starts
                // again so that the caret is visible where it lands. With Shift held the move is
                // passed on as one that selects.
                if (k.key == Key::Left) field_.Left(k.shift);
                if (k.key == Key::Right) field_.Right(k.shift);
                if (k.key == Key::Home) field_.Home(k.shift);
                if (k.key == Key::End) field_.End(k.shift);
                caretSince_ = scene().time().unscaledTime;
                break;
            case Key::A:
                if (k.ctrl) field_.SelectAll();
                break;
            case Key::C:
            case Key::X:
                // Without a selection the clipboard keeps what it has. The clipboard functions are
                // optional and are tested before use.
                if (!k.ctrl || !field_.hasSelection() || !in.setClipboard) break;
                in.setClipboard(k.key == Key::X ? field_.Cut() : field_.Selected());
                if (k.key == Key::X) Typed();
                break;
            case Key::V: {
                if (!k.ctrl || !in.getClipboard) break;
                // Paste returns how much did not fit. The part that did fit is kept and checked
                // like typed text, and the status tells how much was left out.
                size_t left = field_.Paste(in.getClipboard());
                Typed();
                if (left > 0)
                    SetStatus("Pasted what fits: the row takes at most " +
                                  std::to_string(field_.limit()) + " characters (" +
                                  std::to_string(left) + " left out)",
                              true);
                break;
            }
            case Key::Enter:
            case Key::Tab: {
                // Taken before Unfocus clears focus_. The rows are made again only in Refresh, so
                // the index still fits when Focus uses it.
                size_t next = *focus_ + 1;
                // A value that is refused keeps the focus and its text, so that it can be
                // corrected. Once it has been stored, Unfocus is told not to store it a second
                // time.
                if (!CheckFocused(true)) break;
                Unfocus(false);
                // Tab only moves the focus: the Type row (a choice, stepped by a tap) is
                // passed over.
                if (k.key == Key::Tab && next < rows_.size() &&
                    rows_[next].kind == PanelRow::Kind::Type)
                    ++next;
                if (k.key == Key::Tab && next < rows_.size()) Focus(next);
                break;
            }
            case Key::Escape:
                // Leaves the field without storing; the next Refresh shows the document's value
                // again.
                Unfocus(false);
                break;
            default:
                break;
        }
    }
}

void EditorScreen::HandlePointer() {
    const engine::Input& in = scene().input();
    bool down = in.rawDown();
    Vec2 at = in.rawPosition();
    // Press and release are found by comparing with the last frame, so each is seen in exactly
    // one. The frame of the press only chooses the gesture; dragging starts with the next.
    bool pressed = down && !prevDown_, released = !down && prevDown_;
    prevDown_ = down;
    float slop = DragSlop();

    if (pressed) {
        pressScreen_ = at;
        pressWorld_ = lastWorld_ = ToWorld(at);
        pressShift_ = in.shiftHeld;
        pressKind_.clear();
        // The default for a press that neither the palette nor the level takes. It keeps a drag
        // that began on a button or popup from acting on the level when the pointer wanders there.
        gesture_ = Gesture::Ui;
        if (InPalette(at)) {
            // Remembered so that the list can be held in place if this press turns into carrying
            // an entry.
            pressScroll_ = paletteView_->GetComponent<engine::ScrollRect>()->scroll;
            for (auto& [kind, b] : palette_)
                if (b && b->gameObject().GetComponent<engine::RectTransform>()->Contains(at))
                    pressKind_ = kind;
            if (!pressKind_.empty()) gesture_ = Gesture::Palette;
        } else if (InWorldView(at) && !in.pressClaimedByUi()) {
            // Has to come before BeginWorldPress: storing the typed value writes to the selected
            // object, and the press may change the selection.
            if (focus_) Unfocus(true);
            BeginWorldPress(pressWorld_, pressShift_);
        } else if (focus_ && !panelView_->Contains(at)) {
            // A press elsewhere, on the toolbar for example, finishes the typing. Presses inside
            // the panel are left alone, because the rows there handle the change of focus.
            Unfocus(true);
        }
    }
    if (down && !pressed) {
        Vec2 world = ToWorld(at);
        switch (gesture_) {
            case Gesture::Palette:
                // Out of the palette sideways: the object follows the pointer into the level.
                if (!InPalette(at) && std::fabs(at.x - pressScreen_.x) > slop) {
                    // Both conditions are needed: a movement up or down inside the palette is left
                    // to its scrolling. The ghost takes the entry's first node for its size and
                    // tiling, or 3 by 3 units if the kind is unknown.
                    gesture_ = Gesture::Place;
                    const PaletteEntry* entry = Palette::Get().Find(pressKind_);
                    ghost_->sprite = engine::Sprites::Load(entry ? entry->sprite : "");
                    ghost_->size = entry ? SizeOf(entry->nodes[0]) : Vec2{3, 3};
                    const json* sprite = entry ? SpriteComponent(entry->nodes[0]) : nullptr;
                    ghost_->tiled = sprite && sprite->value("tiled", false);
                    ghost_->gameObject().SetActive(true);
                }
                break;
            case Gesture::Place:
                // The palette stays where it was while its entry is carried out of it.
                if (auto* scroll = paletteView_->GetComponent<engine::ScrollRect>()) {
                    scroll->scroll = pressScroll_;
                    scroll->ScrollBy(0);
                }
                ghost_->transform().setLocalPosition({editor_.Snap(world), 0});
                break;
            case Gesture::Move:
                // Passes the whole distance since the press, not the step since the last frame.
                // Rotate and Scale below work in the same way, so rounding and snapping do not add
                // up from frame to frame.
                editor_.DragSelection(world - pressWorld_);
                break;
            case Gesture::Rotate: {
                // The angle between the directions from the centre to the press and to the
                // pointer. Pressed straight above the centre (90 degrees) and dragged to its right
                // (0 degrees), the selection turns by -90.
                Vec2 a = pressWorld_ - gestureCentre_, b = world - gestureCentre_;
                float degrees = (std::atan2(b.y, b.x) - std::atan2(a.y, a.x)) * engine::kRad2Deg;
                editor_.DragRotate(degrees, gestureCentre_);
                break;
            }
            case Gesture::Scale: {
                float from = Vec2::Distance(pressWorld_, gestureCentre_);
                float to = Vec2::Distance(world, gestureCentre_);
                // The factor is the ratio of the distances from the centre: pressed 2 units away
                // and dragged to 3 gives 1.5. A press almost on the centre would divide by nearly
                // zero, so it scales nothing.
                if (from > 1e-3f) editor_.DragScale(to / from, gestureCentre_);
                break;
            }
            default:
                break;
        }
        // Kept for RefreshOverlay, which draws the band from pressWorld_ to this point.
        lastWorld_ = world;
    }
    if (released) FinishGesture(ToWorld(at));
}

void EditorScreen::BeginWorldPress(Vec2 world, bool shift) {
    // Any press but a click on an object ends a run of clicks at one spot.
    std::vector<std::string> lastHits = std::move(lastClickHits_);
    lastClickHits_.clear();
    if (drawing_ > 0) {
        // While a line is being drawn, a press in the level starts a stroke whatever lies beneath
        // it. FixedUpdate collects the points from here on.
        gesture_ = Gesture::Stroke;
        stroke_.clear();
        return;
    }
    float reach = HandleRadius();
    Vec2 c, h;
    if (SelectionBox(c, h)) {
        // The handles are tested before the objects, so one lying over an object can still be
        // taken. Where both are in reach, turning wins.
        if (Vec2::Distance(world, RotateHandle()) <= reach) {
            gesture_ = Gesture::Rotate;
            // The centre is fixed at the press. Reading it again while dragging would shift it as
            // the box changes, and the angle or factor would drift with it.
            gestureCentre_ = c;
            editor_.BeginDrag();
            return;
        }
        if (Vec2::Distance(world, ScaleHandle()) <= reach) {
            gesture_ = Gesture::Scale;
            gestureCentre_ = c;
            editor_.BeginDrag();
            return;
        }
    }
    pressHits_ = editor_.HitsAt(world);
    if (pressHits_.empty()) {
        gesture_ = Gesture::Band;
        // With Shift held the old selection stays, and the band adds to it.
        if (!shift) editor_.ClearSelection();
        return;
    }
    const std::string& hit = pressHits_.front();  // the object drawn on top
    if (shift) {
        // Shift-click adds or takes away, and moves nothing.
        if (editor_.selection().count(hit))
            editor_.Deselect(hit);
        else
            editor_.Select(hit, true);
        // No gesture, so the release that follows neither moves anything nor counts as a click.
        gesture_ = Gesture::None;
        return;
    }
    // A press on the selection drags it; so does one where the last click was, on the object
    // below that it picked. Anywhere else the object on top is taken.
    pressRepeats_ =
        pressHits_ == lastHits && Vec2::Distance(pressScreen_, lastClickScreen_) <= DragSlop();
    // Take A lying over B. The first click picks A, and a second at the same spot picks B. On the
    // third press A is on top but not selected; since the press repeats the last click and B is
    // among the hits, B stays selected and a drag moves B.
    bool onSelection = editor_.selection().count(hit) > 0;
    for (const std::string& h : pressHits_)
        onSelection = onSelection || (pressRepeats_ && editor_.selection().count(h) > 0);
    if (!onSelection) editor_.Select(hit);
    gesture_ = Gesture::Move;
    editor_.BeginDrag();
}

// Converts kDragSlop to screen pixels: at a canvas scale of 0.5 a press may travel 9 pixels and
// still count as a click.
float EditorScreen::DragSlop() const {
    return kDragSlop * canvas_->GetComponent<engine::Canvas>()->ScaleFactor();
}

void EditorScreen::Clicked() {
    // Clicked again where the last click was: the next object below the one picked (after the
    // lowest, the top one again).
    const bool repeated = pressRepeats_;
    // Stored at every click, the first one too. That is what the next press is compared with, and
    // BeginWorldPress clears the hits again at any press.
    lastClickScreen_ = pressScreen_;
    lastClickHits_ = pressHits_;
    // Moving on needs a repeated click, at least two objects at the spot and exactly one selected.
    // Otherwise the selection made by the press stands.
    if (!repeated || pressHits_.size() < 2 || editor_.selection().size() != 1) return;
    auto at = std::find(pressHits_.begin(), pressHits_.end(), *editor_.selection().begin());
    if (at == pressHits_.end()) return;
    // Positions count from the top and wrap round: with three objects and the third one picked, (2
    // + 1) % 3 = 0 takes the top one again, reported as 1 of 3.
    size_t next = (static_cast<size_t>(at - pressHits_.begin()) + 1) % pressHits_.size();
    editor_.Select(pressHits_[next]);
    SetStatus(pressHits_[next] + " (" + std::to_string(next + 1) + " of " +
              std::to_string(pressHits_.size()) + " here: click again for the next)");
}

void EditorScreen::FinishGesture(Vec2 world) {
    Gesture g = gesture_;
    // Cleared first, so the branches that leave early also end the gesture.
    gesture_ = Gesture::None;
    switch (g) {
        case Gesture::Place:
            ghost_->gameObject().SetActive(false);
            // An entry let go outside the level view, or while a popup covers it, is dropped
            // without placing anything.
            if (InWorldView(scene().input().rawPosition())) {
                drawing_ = 0;
                Placed(editor_.Place(pressKind_, world));
            }
            break;
        case Gesture::Move:
            // The drag is closed before Clicked may change the selection, so that it ends for the
            // objects it began with.
            editor_.EndDrag();
            if (Vec2::Distance(scene().input().rawPosition(), pressScreen_) <= DragSlop())
                Clicked();
            break;
        case Gesture::Rotate:
        case Gesture::Scale:
            editor_.EndDrag();
            break;
        case Gesture::Band: {
            Vec2 lo{std::min(pressWorld_.x, world.x), std::min(pressWorld_.y, world.y)};
            Vec2 hi{std::max(pressWorld_.x, world.x), std::max(pressWorld_.y, world.y)};
            // Both sides must be under half a unit; a long but flat band still selects.
            if (hi.x - lo.x < 0.5f && hi.y - lo.y < 0.5f) break;  // a tap on empty ground
            for (const std::string& name : editor_.doc().EditableNames()) {
                Vec2 p = PositionOf(*editor_.doc().Find(name));
                // An object counts when its position lies in the band, edges included; its drawn
                // box may stick out, and one that merely reaches into the band is not taken.
                if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y)
                    editor_.Select(name, true);
            }
            if (!editor_.selection().empty())
                SetStatus(std::to_string(editor_.selection().size()) + " selected");
            break;
        }
        case Gesture::Stroke: {
            // The pointer's samples, one a physics step (held still, the same point again).
            StrokePoints samples = std::move(stroke_), points;
            stroke_.clear();
            // Drops points that did not move, since they would make pieces without length. The
            // full samples are kept for hooks.drawLine, where their number carries the pace.
            for (Vec2 p : samples)
                if (points.empty() || Vec2::Distance(points.back(), p) > 1e-4f) points.push_back(p);
            if (points.size() < 2) {
                SetStatus("Too short for a line: press and drag", true);
                break;
            }
            // Kept as a player's line is drawn: stopped where it meets a no-draw area.
            if (hooks.drawLine) {
                std::string why;
                // Given at the pace the hand moved: the game's marker chases the pointer.
                std::optional<StrokePoints> drawn = hooks.drawLine(editor_.doc(), samples, &why);
                // Two ways to fail: no result means that the line could not be made, and why tells
                // the reason; fewer than two points means that it was stopped before it had a
                // length. In both cases the old solution stays.
                if (!drawn) {
                    SetStatus("No line: " + why, true);
                    break;
                }
                if (drawn->size() < 2) {
                    SetStatus(
                        "No line: drawn so, a player's line has no length (a no-draw area stops "
                        "it)",
                        true);
                    break;
                }
                points = std::move(*drawn);
            }
            std::vector<StrokePoints> solutions = editor_.doc().solutions;
            size_t slot = static_cast<size_t>(drawing_ - 1);
            // Drawing the second solution first leaves an empty one in slot 0, so that the numbers
            // still match the toolbar.
            if (solutions.size() <= slot) solutions.resize(slot + 1);
            solutions[slot] = points;
            // The change is made on a copy and handed to the editor as a whole, not written into
            // its document from here.
            editor_.SetSolutions(solutions);
            SetStatus("Solution " + std::to_string(drawing_) + " drawn" +
                      (drawing_ == 1 ? ": press Line again for the second one" : ""));
            break;
        }
        default:
            break;
    }
}

// ---- drawing the screen --------------------------------------------------------------------

void EditorScreen::Refresh() {
    // Joins the selected names into one text, so that a change of selection can be found by a
    // plain comparison. The level's objects are rebuilt only when the revision or this text
    // changed; overlay, panel and toolbar make their own checks.
    std::string selection;
    for (auto& s : editor_.selection()) selection += s + "/";
    bool changed = editor_.revision() != shownRevision_ || selection != shownSelection_;
    if (changed) {
        shownRevision_ = editor_.revision();
        shownSelection_ = selection;
        RefreshWorld();
    }
    RefreshOverlay();
    RefreshPanel();
    RefreshToolbar();
}

void EditorScreen::RefreshWorld() {
    // Everything shown is thrown away and built again, so the picture cannot keep remains of an
    // earlier document. Handles, solution lines and the ghost live outside levelRoot_ and are not
    // touched.
    for (SceneObject* child : levelRoot_->transform().children()) scene().Destroy(child);
    // Each object drawn with its own sprite, as the game draws it; nothing else of it is built.
    std::function<void(const json&, SceneObject*)> show = [&](const json& node,
                                                              SceneObject* parent) {
        // An inactive node is skipped with its children, since the walk does not go on below it.
        if (!node.is_object() || !node.value("active", true)) return;
        SceneObject* o = scene().CreateObject("Show_" + node.value("name", "Object"), parent);
        // Child nodes become children of their parent's object, so their positions, turns and
        // scales apply relative to it.
        o->transform().setLocalPosition({PositionOf(node), 0});
        o->transform().setLocalRotationDegrees(RotationOf(node));
        o->transform().setLocalScale(ScaleOf(node));
        if (const json* c = SpriteComponent(node)) {
            auto* r = o->AddComponent<engine::SpriteRenderer>();
            r->sprite = engine::Sprites::Load(c->value("sprite", ""));
            r->size = SizeOf(node);
            if (c->contains("color") && (*c)["color"].is_string())
                r->color = Hex((*c)["color"].get<std::string>());
            if (c->contains("sortingOrder") && (*c)["sortingOrder"].is_number_integer())
                r->sortingOrder = (*c)["sortingOrder"].get<int>();
            r->tiled = c->value("tiled", false);
            r->flipX = c->value("flipX", false);
        }
        if (node.contains("children") && node["children"].is_array())
            for (const json& k : node["children"]) show(k, o);
    };
    for (const json& node : editor_.doc().nodes()) show(node, levelRoot_.get());
}

void EditorScreen::RefreshOverlay() {
    // Built again only when something it shows moved, so that an idle editor draws nothing new.
    char key[160];
    std::snprintf(key, sizeof key, "%d/%d/%d/%d/%zu/%.3f/%.3f/%s", editor_.revision(),
                  static_cast<int>(gesture_), drawing_, editor_.snap ? 1 : 0, stroke_.size(),
                  lastWorld_.x, lastWorld_.y, shownSelection_.c_str());
    if (overlayKey_ == key) return;
    overlayKey_ = key;
    // The boxes, the band and the stem of the handle are made anew each time. The solution lines,
    // the stroke and the handles are reused and only get new values.
    for (auto& l : overlayLines_)
        if (l) scene().Destroy(&l->gameObject());
    overlayLines_.clear();
    auto line = [&](const std::vector<Vec2>& points, const std::string& color, float width,
                    int order, bool closed) {
        SceneObject* o = scene().CreateObject("OverlayLine", overlayRoot_.get());
        auto* lr = o->AddComponent<engine::LineRenderer>();
        Color c = Hex(color);
        lr->colorGradient = {{{0, c}, {1, c}}};
        lr->startWidth = lr->endWidth = width;
        lr->sortingOrder = order;
        std::vector<Vec2> p = points;
        // A closed line repeats its first point, so the four corners of a box become five
        // positions.
        if (closed && !p.empty()) p.push_back(p.front());
        lr->setPositionCount(static_cast<int>(p.size()));
        for (size_t i = 0; i < p.size(); ++i) lr->SetPosition(static_cast<int>(i), {p[i], 0});
        overlayLines_.emplace_back(lr);
    };
    // The grid depends on the snap switch alone, so its many lines are made again only when that
    // changes, not with every movement of the pointer.
    if (gridShown_ != (editor_.snap ? 1 : 0)) {
        gridShown_ = editor_.snap ? 1 : 0;
        for (SceneObject* child : gridRoot_->transform().children()) scene().Destroy(child);
        // What every screen shows of a level: what the player must see lies inside this frame.
        CameraController fit;
        Vec2 view = fit.SmallestHalfView();
        auto gridLine = [&](Vec2 a, Vec2 b, const char* color, float width) {
            auto* lr = scene()
                           .CreateObject("GridLine", gridRoot_.get())
                           ->AddComponent<engine::LineRenderer>();
            Color c = Hex(color);
            lr->colorGradient = {{{0, c}, {1, c}}};
            lr->startWidth = lr->endWidth = width;
            lr->sortingOrder = 50;
            lr->setPositionCount(2);
            lr->SetPosition(0, {a, 0});
            lr->SetPosition(1, {b, 0});
        };
        if (editor_.snap) {
            // The cast cuts the fraction off, so the lines lie on whole units inside the frame: a
            // half height of 35.73 gives lines from -35 to 35. Multiples of five get their own
            // colour; the remainder test works for negative values too.
            for (int x = -static_cast<int>(view.x); x <= static_cast<int>(view.x); ++x)
                gridLine({static_cast<float>(x), -view.y}, {static_cast<float>(x), view.y},
                         x % 5 == 0 ? "#6b5d5538" : "#6b5d5518", 0.08f);
            for (int y = -static_cast<int>(view.y); y <= static_cast<int>(view.y); ++y)
                gridLine({-view.x, static_cast<float>(y)}, {view.x, static_cast<float>(y)},
                         y % 5 == 0 ? "#6b5d5538" : "#6b5d5518", 0.08f);
        }
        Vec2 corners[] = {
            {-view.x, -view.y}, {view.x, -view.y}, {view.x, view.y}, {-view.x, view.y}};
        // The frame is drawn with the grid off as well. The remainder joins the last corner to the
        // first.
        for (int k = 0; k < 4; ++k) gridLine(corners[k], corners[(k + 1) % 4], kMuted, 0.18f);
    }
    for (const std::string& name : editor_.selection()) {
        const json* n = editor_.doc().Find(name);
        if (!n) continue;
        std::vector<Vec2> box = Corners(*n);
        line(box, kSelect, 0.3f, 92, true);
    }
    if (gesture_ == Gesture::Band) {
        Vec2 a = pressWorld_, b = lastWorld_;
        line({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}}, kSecondLine, 0.2f, 93, true);
    }
    Vec2 c, h;
    // SelectionBox fills c and h only when it succeeds, and the drawing mode is tested before it,
    // so both may be read only where handles is true.
    bool handles = drawing_ == 0 && SelectionBox(c, h);
    // Derived from the reach, so that the handles look the same size at any zoom and the visible
    // circle roughly matches the area that takes a press.
    float size = HandleRadius() * 0.9f;
    rotateHandle_->SetActive(handles);
    scaleHandle_->SetActive(handles);
    if (handles) {
        rotateHandle_->transform().setLocalPosition({RotateHandle(), 0});
        rotateHandle_->GetComponent<engine::SpriteRenderer>()->size = {size, size};
        rotateHandle_->transform().children()[0]->GetComponent<engine::SpriteRenderer>()->size = {
            size * 0.6f, size * 0.6f};
        scaleHandle_->transform().setLocalPosition({ScaleHandle(), 0});
        scaleHandle_->GetComponent<engine::SpriteRenderer>()->size = {size * 0.8f, size * 0.8f};
        line({{c.x, c.y + h.y}, RotateHandle()}, kSelect, 0.2f, 92, false);
    }
    // The solutions as the player would draw them, and the one being drawn.
    const auto& solutions = editor_.doc().solutions;
    for (size_t k = 0; k < 2; ++k) {
        engine::LineRenderer* lr = solutionLines_[k].get();
        // While a solution is drawn anew its old version is hidden, and the stroke appears in its
        // place.
        bool hidden = gesture_ == Gesture::Stroke && static_cast<size_t>(drawing_ - 1) == k;
        const StrokePoints* pts = k < solutions.size() && !hidden ? &solutions[k] : nullptr;
        // A count of zero empties the line, which clears a solution that was undone or has not
        // been drawn.
        lr->setPositionCount(pts ? static_cast<int>(pts->size()) : 0);
        if (pts)
            for (size_t i = 0; i < pts->size(); ++i)
                lr->SetPosition(static_cast<int>(i), {(*pts)[i], 0});
    }
    // The stroke borrows the colour of the solution that it will replace.
    strokeLine_->colorGradient = solutionLines_[drawing_ == 2 ? 1 : 0]->colorGradient;
    strokeLine_->setPositionCount(static_cast<int>(stroke_.size()));
    for (size_t i = 0; i < stroke_.size(); ++i)
        strokeLine_->SetPosition(static_cast<int>(i), {stroke_[i], 0});
}

void EditorScreen::RefreshToolbar() {
    if (gridLabel_) gridLabel_->text = editor_.snap ? "Grid on" : "Grid off";
    if (lineLabel_) lineLabel_->text = drawing_ == 0 ? "Line" : "Line " + std::to_string(drawing_);
    if (auto* b = ToolbarButton("Undo")) b->interactable = editor_.CanUndo();
    if (auto* b = ToolbarButton("Redo")) b->interactable = editor_.CanRedo();
    if (auto* b = ToolbarButton("Line"))
        b->color = drawing_ == 0 ? Color::White() : Hex(drawing_ == 1 ? "#ffd27f" : "#a9c8f5");
    if (auto* b = ToolbarButton("Grid")) b->color = editor_.snap ? Color::White() : Hex("#cccccc");
    // Exactly one of the two groups is visible, as they lie in the same place: copy and delete
    // with a selection, the stored levels without one.
    selectionButtons_->SetActive(!editor_.selection().empty());
    levelButtons_->SetActive(editor_.selection().empty());
}

// ---- the panel -----------------------------------------------------------------------------

std::string EditorScreen::RowValue(const PanelRow& row) const {
    LevelSettings s = editor_.doc().settings();
    using K = PanelRow::Kind;
    const json* node = nullptr;
    // Object rows have a value only with exactly one object selected; otherwise they show an empty
    // text.
    if (editor_.selection().size() == 1) node = editor_.doc().Find(*editor_.selection().begin());
    switch (row.kind) {
        case K::Name:
            return name_;
        case K::Type:
            return s.type;
        case K::Countdown:
            return std::to_string(s.countdown);
        case K::Question:
            return s.question;
        case K::Win:
            return s.win;
        case K::Main:
            return std::to_string(s.mainCount);
        case K::Enemy:
            return std::to_string(s.enemyCount);
        case K::Finish:
            return std::to_string(s.finishCount);
        case K::Plank:
            return s.objectForType;
        case K::X:
            return node ? Number(PositionOf(*node).x) : "";
        case K::Y:
            return node ? Number(PositionOf(*node).y) : "";
        case K::Rotation:
            return node ? Number(RotationOf(*node)) : "";
        case K::Scale: {
            if (!node) return "";
            Vec2 sc = ScaleOf(*node);
            return ShowVector({sc.x, sc.y});
        }
        case K::Tag:
            return node ? node->value("tag", std::string("Untagged")) : "";
        case K::Field: {
            if (!node) return "";
            // The row's component number is used as it is, so the row must have been made for the
            // object now selected; RefreshPanel sees to that when the selection changes. A field
            // that has since gone from the component shows as empty.
            const json& c = (*node)["components"][static_cast<size_t>(row.component)];
            return c.contains(row.field) ? Shown(c[row.field]) : "";
        }
    }
    return "";
}

void EditorScreen::RefreshPanel() {
    // The rows: the level's settings with nothing selected, the object's fields with one.
    std::string target = editor_.selection().size() == 1 ? *editor_.selection().begin()
                         : editor_.selection().empty()
                             ? std::string("#level ") + editor_.doc().settings().type
                             : "#many " + std::to_string(editor_.selection().size());
    // The rows are made again only when the target changes, so buttons and focus survive ordinary
    // edits. The level's type is part of the target, because the type decides which rows the level
    // has.
    if (target != panelFor_) {
        // Left without storing: focus_ still counts in the old rows while the selection is already
        // the new one, so storing now could write the text into the wrong object.
        Unfocus(false);
        panelFor_ = target;
        for (auto& r : rows_)
            if (r.box) scene().Destroy(r.box->gameObject().transform().parent());
        rows_.clear();
        using K = PanelRow::Kind;
        auto add = [&](const std::string& label, K kind, int component = -1,
                       const std::string& field = "") {
            PanelRow r;
            r.label = label;
            r.kind = kind;
            r.component = component;
            r.field = field;
            rows_.push_back(r);
        };
        if (editor_.selection().empty()) {
            panelTitle_->text = "Level settings";
            add("Name", K::Name);
            add("Type", K::Type);
            add("Countdown (s)", K::Countdown);
            add("Question", K::Question);
            add("Win text", K::Win);
            std::string type = editor_.doc().settings().type;
            // The three counts are offered for a Normal level only, and the plank for
            // SeesawBalance only.
            if (type == "Normal") {
                add("Heroes to keep", K::Main);
                add("Monsters to beat", K::Enemy);
                add("Targets to break", K::Finish);
            }
            if (type == "SeesawBalance") add("Seesaw plank", K::Plank);
        } else if (editor_.selection().size() == 1) {
            panelTitle_->text = target;
            add("x", K::X);
            add("y", K::Y);
            add("Rotation", K::Rotation);
            add("Scale", K::Scale);
            add("Tag", K::Tag);
            const json* node = editor_.doc().Find(target);
            if (node && node->contains("components") && (*node)["components"].is_array()) {
                const json& comps = (*node)["components"];
                for (size_t c = 0; c < comps.size(); ++c) {
                    if (!comps[c].is_object()) continue;
                    std::string type = comps[c].value("type", "");
                    // One row for each field that AuthorField accepts, labelled with the
                    // component's type and the key, such as SpriteRenderer.tiled. The component's
                    // index is kept in the row because an object may have two components of the
                    // same type.
                    for (auto& [key, value] : comps[c].items()) {
                        if (!AuthorField(key, value, editor_.doc())) continue;
                        // A box and its picture are one size, set by the collider's row.
                        if (key == "size" && type == "SpriteRenderer" && BoxSized(*node)) continue;
                        if (key == "size" && type == "BoxCollider" && BoxSized(*node))
                            add("Size", K::Field, static_cast<int>(c), key);
                        else
                            add(type + "." + key, K::Field, static_cast<int>(c), key);
                    }
                }
            }
        } else {
            panelTitle_->text = std::to_string(editor_.selection().size()) + " objects selected";
        }
        engine::Ref<EditorScreen> self(this);
        for (size_t i = 0; i < rows_.size(); ++i) {
            SceneObject* row = scene().CreateObject("Row", panelContent_.get());
            row->AddComponent<engine::RectTransform>();
            AddLabel(*Inside(*row, "Label", {0, 0}, {0.34f, 1}), rows_[i].label, 30, kMuted,
                     engine::TextAlign::Left, false);
            SceneObject* box = Inside(*row, "Value", {0.35f, 0.04f}, {1, 0.96f});
            // The handler keeps the row's index, not a pointer, since rows_ is a vector that is
            // emptied and filled again.
            rows_[i].box = AddButton(*box, "", [self, i] {
                if (EditorScreen* e = self.get()) e->Focus(i);
            });
            rows_[i].box->gameObject().setName("Value_" + rows_[i].label);
            // The text, over its selection's highlight and under its caret.
            SceneObject* area = Inside(*box, "Text", {0.03f, 0}, {0.97f, 1});
            SceneObject* highlight = UiObject(*area, "Selection", 0, 0, 0, 0);
            AddImage(*highlight, "", "#9cc3f0");
            rows_[i].highlight = highlight->GetComponent<engine::RectTransform>();
            rows_[i].text = AddLabel(*Inside(*area, "Label", {0, 0}, {1, 1}), "", kFieldFont, kInk,
                                     engine::TextAlign::Left, false);
            SceneObject* caret = UiObject(*area, "Caret", 0, 0, 3, 0);
            AddImage(*caret, "", kInk);
            rows_[i].caret = caret->GetComponent<engine::RectTransform>();
            highlight->SetActive(false);
            caret->SetActive(false);
        }
        panelScroll_->scroll = 0;
        if (auto* grid = panelContent_->GetComponent<engine::GridLayout>()) grid->Layout();
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        // The focused row shows the text being typed, the others the document's value, so undo and
        // dragging show up in them at the next refresh. With no focus the comparison is false for
        // every row.
        rows_[i].value = focus_ == i ? field_.text() : RowValue(rows_[i]);
        if (focus_ == i) {
            LayOutField(rows_[i]);
        } else {
            if (rows_[i].text) rows_[i].text->text = rows_[i].value;
            if (rows_[i].caret) rows_[i].caret->gameObject().SetActive(false);
            if (rows_[i].highlight) rows_[i].highlight->gameObject().SetActive(false);
        }
        if (rows_[i].box)
            rows_[i].box->color =
                focus_ == i ? Hex(fieldError_.empty() ? "#fff1b8" : "#ffd6cf") : Hex("#fffdf8");
    }
    // Under the question as it is typed: how much of its room it takes.
    const bool asking = focus_ && rows_[*focus_].kind == PanelRow::Kind::Question;
    // One line serves two purposes: an error has priority, and without one the question's length
    // is shown while it is being typed.
    errorLabel_->text = !fieldError_.empty() || !asking
                            ? fieldError_
                            : std::to_string(Characters(field_.text())) + " of " +
                                  std::to_string(LevelSettings::kQuestionLimit) + " characters";
    errorLabel_->color = Hex(fieldError_.empty() ? kMuted : kError);
}

// Places the visible part of the text, the caret and the selection's highlight in the focused row.
// All positions are offsets in bytes into field_.text(), converted to reference pixels by
// measuring the text.
void EditorScreen::LayOutField(PanelRow& row) {
    if (!row.text || !row.caret || !row.highlight) return;
    const std::string& text = field_.text();
    engine::Rect area = row.caret->gameObject()
                            .transform()
                            .parent()
                            ->GetComponent<engine::RectTransform>()
                            ->ReferenceRect();
    // Measured at the size the text is drawn in the window, in reference pixels.
    const float scale = std::max(0.05f, canvas_->GetComponent<engine::Canvas>()->ScaleFactor());
    // Letter widths do not shrink evenly with the font size, so the text is measured at its real
    // size and divided back. At a canvas scale of 0.5 the 30 pixel font is measured at 15.
    const int pixels = std::max(1, static_cast<int>(std::lround(kFieldFont * scale)));
    auto width = [&](size_t from, size_t to) {
        return static_cast<float>(
                   engine::MeasureText(text.substr(from, to - from), pixels, false).width) /
               scale;
    };
    // Steps back to the start of a UTF-8 character by passing over continuation bytes, so that the
    // text is not cut in the middle of a letter. The next function does the same forwards and
    // stops at the end of the text.
    auto prev = [&](size_t at) {
        while (at > 0 && (static_cast<unsigned char>(text[--at]) & 0xC0) == 0x80) {
        }
        return at;
    };
    auto next = [&](size_t at) {
        while (at < text.size() && (static_cast<unsigned char>(text[++at]) & 0xC0) == 0x80) {
        }
        return std::min(at, text.size());
    };
    // A text longer than the row scrolls: the caret stays in view, and as much as fits around
    // it is shown, from where the view began.
    const float room = std::max(10.0f, area.width - 6);
    const size_t caret = field_.caret();
    // A reference to the member, so the start of the visible part is kept from frame to frame;
    // Focus sets it back to zero.
    size_t& from = fieldShownFrom_;
    from = std::min(from, caret);
    while (from < caret && width(from, caret) > room) from = next(from);
    while (from > 0 && width(prev(from), text.size()) <= room) from = prev(from);
    // Cut from the end until the text fits, but not to before the caret.
    size_t to = text.size();
    while (to > caret && width(from, to) > room) to = prev(to);
    row.text->text = text.substr(from, to - from);

    const float height = kFieldFont * 1.3f;
    const float y = (area.height - height) / 2;
    row.caret->anchoredPosition = {width(from, caret), y};
    row.caret->sizeDelta = {3, height};
    row.caret->gameObject().SetActive(caretShown());
    // A selection may reach beyond the visible part, so both ends are brought into it. If nothing
    // of it is visible the two are equal and the highlight is hidden.
    size_t a = std::clamp(field_.selectionStart(), from, to);
    size_t b = std::clamp(field_.selectionEnd(), from, to);
    row.highlight->anchoredPosition = {width(from, a), y};
    row.highlight->sizeDelta = {width(a, b), height};
    row.highlight->gameObject().SetActive(b > a);
}

bool EditorScreen::caretShown() const {
    // On for half a second, off for half, from the last key that moved it.
    return focus_ && std::fmod(scene().time().unscaledTime - caretSince_, 1.0) < 0.5;
}

engine::Rect EditorScreen::caretRect() const {
    // Gives an empty rectangle unless a focused row with a caret exists, so it can be asked at any
    // time.
    if (!focus_ || *focus_ >= rows_.size() || !rows_[*focus_].caret) return {};
    return rows_[*focus_].caret->ScreenRect();
}

// The values are read afresh from the document or the field being typed, while the set of rows is
// the one from the last refresh.
std::vector<EditorScreen::Row> EditorScreen::PanelRows() const {
    std::vector<Row> out;
    for (auto& r : rows_)
        out.push_back({r.label, focus_ && &rows_[*focus_] == &r ? field_.text() : RowValue(r)});
    return out;
}

std::string EditorScreen::panelTitle() const { return panelTitle_ ? panelTitle_->text : ""; }

// Takes the first row with that label; two components of one type can give equal labels. Without a
// match the rectangle is empty.
engine::Rect EditorScreen::RowRect(const std::string& label) const {
    for (const PanelRow& r : rows_)
        if (r.label == label && r.box)
            return r.box->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    return {0, 0, 0, 0};
}

bool EditorScreen::FocusRow(const std::string& label) {
    // The selection may have changed since the last frame, so the rows are brought up to date
    // before one is looked up.
    Refresh();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].label == label) {
            Focus(i);
            return true;
        }
    return false;
}

void EditorScreen::Focus(size_t row) {
    if (row >= rows_.size()) return;
    // Moving to another row stores the value in the old one. If it is refused, Unfocus reports it
    // and the focus moves on all the same.
    if (focus_ && *focus_ != row) Unfocus(true);
    if (rows_[row].kind == PanelRow::Kind::Type) {
        // A choice, not a text: each tap takes the next type.
        LevelSettings s = editor_.doc().settings();
        auto it = std::find(kLevelTypes.begin(), kLevelTypes.end(), s.type);
        // After the last type, and also for a type that is not in the list, the first one is
        // taken: Touching is followed by Normal. The Type row itself does not get the focus.
        s.type =
            it == kLevelTypes.end() || it + 1 == kLevelTypes.end() ? kLevelTypes[0] : *(it + 1);
        std::string why;
        if (!editor_.SetSettings(s, &why)) SetStatus(why, true);
        return;
    }
    focus_ = row;
    // The field works on its own copy of the text; the document changes only when CheckFocused is
    // told to commit.
    field_ = TextField(RowValue(rows_[row]), LimitOf(rows_[row]));
    fieldShownFrom_ = 0;
    caretSince_ = scene().time().unscaledTime;
    fieldError_.clear();
}

// Run after each change to the text. The value is only checked, not stored, so the row turns to
// its error colour while the author is still typing.
void EditorScreen::Typed() {
    caretSince_ = scene().time().unscaledTime;
    CheckFocused(false);
}

size_t EditorScreen::LimitOf(const PanelRow& row) const {
    if (row.kind == PanelRow::Kind::Name) return kMaxLevelName;
    if (row.kind == PanelRow::Kind::Question) return LevelSettings::kQuestionLimit;
    // Zero for the rows that have no limit of their own.
    return 0;
}

// Checks the typed text, and with commit also stores it; the result tells whether it was accepted,
// and fieldError_ holds the reason if not. The name, the object's transform, its tag and its
// fields are finished inside their own cases. The level's settings are gathered in the copy s and
// leave the switch for the shared part at the end.
bool EditorScreen::CheckFocused(bool commit) {
    if (!focus_) return true;
    const std::string& typed = field_.text();
    const PanelRow& row = rows_[*focus_];
    using K = PanelRow::Kind;
    std::string why;
    bool ok = true;
    auto number = [&](double& out) {
        char* end = nullptr;
        out = std::strtod(typed.c_str(), &end);
        // The whole text must be a number: "12a" stops before the end and is refused, as are an
        // empty text, "inf" and "nan".
        if (typed.empty() || *end != '\0' || !std::isfinite(out)) {
            why = "\"" + typed + "\" is not a number";
            return false;
        }
        return true;
    };
    auto integer = [&](int& out, int lo, int hi) {
        double v = 0;
        if (!number(v)) return false;
        // Compared as a double before the cast, so a huge number cannot overflow the int. 2.5 is
        // refused, while 1e1 is accepted as 10.
        if (v != std::floor(v) || v < lo || v > hi) {
            why = "takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
            return false;
        }
        out = static_cast<int>(v);
        return true;
    };
    LevelSettings s = editor_.doc().settings();
    const json* node = editor_.selection().size() == 1
                           ? editor_.doc().Find(*editor_.selection().begin())
                           : nullptr;
    switch (row.kind) {
        case K::Name: {
            std::string safe = SafeLevelName(typed);
            // The name has to be usable exactly as typed: if cleaning it would change anything it
            // is refused, not silently altered.
            ok = !safe.empty() && safe == typed;
            if (!ok) why = "a name takes letters, digits, - and _ (no spaces)";
            if (Characters(typed) > kMaxLevelName)
                why = "a name takes at most " + std::to_string(kMaxLevelName) + " characters";
            // The name belongs to the screen, not to the document, so storing it makes no new
            // revision.
            if (ok && commit) name_ = safe;
            return ok ? (fieldError_.clear(), true) : (fieldError_ = why, false);
        }
        case K::Type:
            return true;
        case K::Countdown:
            ok = integer(s.countdown, 1, 60);
            break;
        case K::Question:
            s.question = typed;
            break;
        case K::Win:
            s.win = typed;
            break;
        case K::Main:
            ok = integer(s.mainCount, 0, 99);
            break;
        case K::Enemy:
            ok = integer(s.enemyCount, 0, 99);
            break;
        case K::Finish:
            ok = integer(s.finishCount, 0, 99);
            break;
        case K::Plank:
            s.objectForType = typed;
            ok = typed.empty() || editor_.doc().IndexOf(typed) >= 0;
            if (!ok) why = "no object named \"" + typed + "\"";
            break;
        case K::X:
        case K::Y:
        case K::Rotation:
        case K::Scale: {
            // With no single object selected there is nothing to check, and the text is accepted
            // without effect.
            if (!node) return true;
            Vec2 p = PositionOf(*node), sc = ScaleOf(*node);
            float r = RotationOf(*node);
            double v = 0, w = 0;
            if (row.kind == K::Scale) {
                std::vector<double> xy;
                ok = ParseVector(typed, 2, xy, &why);
                if (ok) v = xy[0], w = xy[1];
            } else {
                ok = number(v);
                w = v;
            }
            // Both factors must lie between 0.1 and 10, so a scale of zero or a negative one
            // cannot be typed here.
            if (ok && row.kind == K::Scale && (v < 0.1 || v > 10 || w < 0.1 || w > 10)) {
                ok = false;
                why = "scale takes 0.1 to 10";
            }
            // Applies to x, y and the rotation; a scale that got this far is well below the limit.
            if (ok && std::fabs(v) > 1000) {
                ok = false;
                why = "that lies far outside the level";
            }
            if (ok && commit) {
                // SetTransform takes all the values at once. They were filled from the object
                // above, and only the edited one is replaced.
                if (row.kind == K::X) p.x = static_cast<float>(v);
                if (row.kind == K::Y) p.y = static_cast<float>(v);
                if (row.kind == K::Rotation) r = static_cast<float>(v);
                if (row.kind == K::Scale) sc = {static_cast<float>(v), static_cast<float>(w)};
                editor_.SetTransform(*editor_.selection().begin(), p, r, sc);
            }
            return ok ? (fieldError_.clear(), true) : (fieldError_ = why, false);
        }
        case K::Tag: {
            if (!node) return true;
            std::string name = *editor_.selection().begin();
            // Storing and checking are two calls that give the same kind of answer; while typing,
            // the one that leaves the object alone is used.
            ok = commit ? editor_.SetTag(name, typed, &why) : editor_.CheckTag(name, typed, &why);
            return ok ? (fieldError_.clear(), true) : (fieldError_ = why, false);
        }
        case K::Field: {
            if (!node) return true;
            std::string name = *editor_.selection().begin();
            ok = commit ? editor_.SetField(name, row.component, row.field, typed, &why)
                        : editor_.CheckField(name, row.component, row.field, typed, &why);
            return ok ? (fieldError_.clear(), true) : (fieldError_ = why, false);
        }
    }
    // Reached by the settings rows only. The editor may still refuse the settings as a whole, and
    // its reason then becomes the field's error.
    if (ok && commit) ok = editor_.SetSettings(s, &why);
    if (ok && !commit) {
        // Checked as Save would check it, on a copy.
        LevelEditor trial(editor_.doc());
        ok = trial.SetSettings(s, &why);
    }
    if (ok)
        fieldError_.clear();
    else
        fieldError_ = why;
    return ok;
}

// Gives up the focus in any case. With commit a refused value is not stored, and the status says
// why; that message has to be made before fieldError_ is cleared. Without commit the typed text is
// simply dropped, which is right after it was stored or when its row is going away.
void EditorScreen::Unfocus(bool commit) {
    if (!focus_) return;
    if (commit && !CheckFocused(true)) SetStatus("Not changed: " + fieldError_, true);
    focus_.reset();
    field_ = TextField();
    fieldError_.clear();
}

}  // namespace editor
