#pragma once
// The screen the UI is laid out for: portrait, in reference pixels. A window of any other size
// shows it scaled to fit (see engine/ui/Canvas.h).

namespace engine {

inline constexpr int kReferenceWidth = 1080;
inline constexpr int kReferenceHeight = 1920;

}  // namespace engine
