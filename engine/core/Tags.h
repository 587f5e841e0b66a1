#pragma once
// The tags the engine itself gives meaning to.

namespace engine {

/// The tag of an object that has none of its own.
inline constexpr char kUntaggedTag[] = "Untagged";
/// The tag that makes a camera the main one.
inline constexpr char kMainCameraTag[] = "MainCamera";

}  // namespace engine
