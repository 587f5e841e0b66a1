#pragma once
// "Prove": the checker's fairness tests (app/Fairness.h) on one level of one's own, with the
// solutions drawn in the editor; the same trials and the same judgement as `inkguard check`.
#include <functional>
#include <string>

#include "app/Commands.h"
#include "editor/LevelDocument.h"
#include "editor/Proof.h"

using editor::Proof;
using editor::ProofTest;

/// Plays every trial headless, each in a fresh session (in worker processes), and gives one
/// line per test. A fault of the template names `file` (by default levels/NAME.json).
/// `progress` hears how many trials have ended, of how many.
Proof ProveLevel(const CommonFlags& flags, const editor::LevelDocument& doc,
                 const std::string& name, const std::string& file = {},
                 const std::function<void(size_t done, size_t trials)>& progress = {});
