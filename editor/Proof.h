#pragma once
// The result of "Prove" on a level of one's own: one line per fairness test.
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

}  // namespace editor
