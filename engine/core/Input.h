#pragma once
// The primary pointer (mouse left button or first finger) as the game sees it each frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ReferenceScreen.h"

namespace engine {

/// The keys the game has shortcuts for; back ends map their own key codes to these.
enum class Key {
    Other,
    A,
    C,
    D,
    G,
    R,
    V,
    X,
    Y,
    Z,
    Delete,
    Backspace,
    Enter,
    Escape,
    Tab,
    Left,
    Right,
    Home,
    End,
    F11
};

struct KeyPress {
    Key key = Key::Other;
    bool ctrl = false;  // Control, or Command on a Mac keyboard
    bool shift = false;
};

class Input {
public:
    /// Back ends report the raw pointer here: screen pixels, origin bottom-left, y up.
    void SetRawPointer(bool down, Vec2 position) {
        rawDown_ = down;
        rawPosition_ = position;
    }
    bool rawDown() const { return rawDown_; }
    Vec2 rawPosition() const { return rawPosition_; }

    /// Called once at the start of a frame. A press that the claim hook takes (the UI's) is
    /// hidden from the game until it is released.
    void Sample();

    bool GetMouseButtonDown() const { return down_; }
    bool GetMouseButton() const { return held_; }
    bool GetMouseButtonUp() const { return up_; }
    Vec2 mousePosition() const { return position_; }
    /// True from the frame a press began until its release when the UI claimed it.
    bool pressClaimedByUi() const { return claimed_; }
    bool pressBeganThisFrame() const { return rawPressedThisFrame_; }
    bool releasedThisFrame() const { return rawReleasedThisFrame_; }

    /// Back ends queue key presses and typed text (UTF-8) here; the next Sample makes them this
    /// frame's keys() and text().
    void QueueKey(KeyPress k) { queuedKeys_.push_back(k); }
    void QueueText(const std::string& utf8) { queuedText_ += utf8; }
    const std::vector<KeyPress>& keys() const { return keys_; }
    const std::string& text() const { return text_; }
    /// Back ends queue the mouse wheel here, in notches (positive: away from the user, the
    /// content moves down); the next Sample makes it this frame's wheel().
    void QueueWheel(float notches) { queuedWheel_ += notches; }
    float wheel() const { return wheel_; }
    /// The system's clipboard (the back end's; tests put their own): its text, and a new one.
    std::function<std::string()> getClipboard;
    std::function<void(const std::string&)> setClipboard;
    /// Set while a text field has the focus: the back end then delivers typed text (and a
    /// touch screen shows its keyboard).
    bool textInput = false;
    /// Whether a Shift key is held (back ends set it each frame).
    bool shiftHeld = false;

    int screenWidth = kReferenceWidth;
    int screenHeight = kReferenceHeight;
    bool multiTouchEnabled = true;
    int targetFrameRate = -1;
    /// Decides whether a press that begins at a screen position belongs to the UI.
    std::function<bool(Vec2)> uiClaim;
    /// Runs at the end of every Sample, after any claim decision: the UI follows its press here.
    std::function<void()> onSampled;

private:
    bool rawDown_ = false, prevRawDown_ = false;
    Vec2 rawPosition_{};
    bool down_ = false, held_ = false, up_ = false, claimed_ = false;
    bool rawPressedThisFrame_ = false, rawReleasedThisFrame_ = false;
    Vec2 position_{};
    std::vector<KeyPress> queuedKeys_, keys_;
    std::string queuedText_, text_;
    float queuedWheel_ = 0, wheel_ = 0;
};

}  // namespace engine
