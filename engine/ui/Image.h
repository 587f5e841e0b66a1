#pragma once
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    Sprite sprite;
    bool preserveAspect = false;
    /// Resizes the object's RectTransform to the sprite's own pixel size.
    void SetNativeSize();
};

}  // namespace engine
