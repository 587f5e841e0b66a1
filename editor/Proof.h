#pragma once
// The result of "Prove" on a level of one's own: one line per fairness test.
#include <memory>
#include <string>
#include <vector>

namespace editor {

struct ProofTest {
    std::string name;  // e.g. "solution 1 wins"
    bool ok = false;
    std::string detail;  // what happened: "win by goal after 3.2 s", "7 of 10 win", an error
};

struct Proof {
    std::vector<ProofTest> tests;
    bool ok() const {
        if (tests.empty()) return false;
        for (auto& t : tests)
            if (!t.ok) return false;
        return true;
    }
    /// The first failed test's line, or "proven".
    std::string Summary() const {
        for (auto& t : tests)
            if (!t.ok) return t.name + ": " + t.detail;
        return tests.empty() ? "nothing was tested" : "proven";
    }
};

/// A Prove under way, looked at once a frame and never waited for. Ending it (or dropping it)
/// while it runs stops it, and leaves nothing of it running or behind.
class ProofRun {
public:
    virtual ~ProofRun() = default;
    /// Looks without waiting: true once it has ended, with its result in `out`.
    virtual bool Poll(Proof& out) = 0;
    /// Stops it now (nothing once it has ended).
    virtual void Cancel() = 0;
    /// Trials ended, of how many; 0 of 0 until they are planned.
    size_t done = 0, total = 0;
};

/// A run that has ended already, with this result.
std::unique_ptr<ProofRun> Finished(Proof proof);

}  // namespace editor
