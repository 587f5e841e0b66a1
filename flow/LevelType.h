#pragma once

/// The win rule applied when a level's countdown ends.
enum class LevelType : int {
    Normal = 0,         // living mains, dead enemies and destroyed targets match the counts
    Teleport = 1,       // every character has come to rest vertically
    SeesawBalance = 2,  // the seesaw plank has tilted clockwise far enough
    Touching = 3,       // never at the countdown: won only by reaching a goal
};
