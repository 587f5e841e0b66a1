#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A polyline drawn with round joins and caps at its width, coloured by a gradient along it.
class LineRenderer : public Behaviour {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    /// Grows with copies of the last point (or origin), shrinks from the end.
    void setPositionCount(int n) {
        positions_.resize(n < 0 ? 0 : static_cast<size_t>(n),
                          positions_.empty() ? Vec3{} : positions_.back());
    }
    void SetPosition(int i, Vec3 p) {
        if (i >= 0 && i < positionCount()) positions_[static_cast<size_t>(i)] = p;
    }
    Vec3 GetPosition(int i) const {
        return (i >= 0 && i < positionCount()) ? positions_[static_cast<size_t>(i)] : Vec3{};
    }
    const std::vector<Vec3>& positions() const { return positions_; }

    /// World positions, or positions local to the object (the line then moves with it).
    bool useWorldSpace = true;
    float startWidth = 0.1f, endWidth = 0.1f;
    Gradient colorGradient{{{0, Color::Black()}, {1, Color::Black()}}};
    std::string materialName = "Sprites/Default";
    int sortingOrder = 10;

    /// The point in world space, whichever space the line uses.
    Vec3 WorldPosition(int i) const;

private:
    std::vector<Vec3> positions_;
};

}  // namespace engine
