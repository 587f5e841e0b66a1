#pragma once
// The tags the game's rules compare, as level templates and the scene write them (and, from
// the engine, kUntaggedTag and kMainCameraTag).
#include "engine/core/Tags.h"

/// A character to protect: a death loses the level, the Normal rule counts the living.
inline constexpr char kMainTag[] = "main";
/// A hostile character: the Normal rule counts the dead.
inline constexpr char kEnemyTag[] = "enemy";
/// The goal a character reaches on a Touching level.
inline constexpr char kFinishTag[] = "Finish";
/// A target to break: the Normal rule counts those gone.
inline constexpr char kFinishDestroyTag[] = "FinishDestroy";
/// A body whose passing starts a hinge's motor.
inline constexpr char kObstacleTag[] = "obstacle";
/// The drawn line, and nothing else.
inline constexpr char kLineTag[] = "line";
