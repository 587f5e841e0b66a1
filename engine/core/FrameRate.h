#pragma once
// The frame rate the game is made for: the window paces its frames to it when there is no vsync,
// and headless runs (commands, checks, tests) step the scene by one frame time of it.

namespace engine {

inline constexpr int kFrameRate = 60;
/// Seconds of one frame at kFrameRate.
inline constexpr double kFrameTime = 1.0 / kFrameRate;

}  // namespace engine
