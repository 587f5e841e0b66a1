#pragma once
// "Prove": the checker's tests on one level of one's own. Every solution wins, a slightly
// jittered copy of each still wins, and neither no line nor a careless line does.
#include <string>
#include <vector>

#include "app/Commands.h"
#include "editor/LevelDocument.h"

struct ProofTest {
    std::string name;  // e.g. "solution 1 wins"
    bool ok = false;
    std::string detail;  // what happened: "win by goal after 3.2 s", "lose", an error
};

struct Proof {
    std::vector<ProofTest> tests;
    bool ok() const;
    /// The first failed test's line, or "proven".
    std::string Summary() const;
};

/// Plays the level headless in fresh sessions, one per test.
Proof ProveLevel(const CommonFlags& flags, const editor::LevelDocument& doc,
                 const std::string& name);
