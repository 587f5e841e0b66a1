#include "engine/ui/Image.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetNativeSize() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || !sprite) return;
    // A stretched rectangle has no size of its own: collapse the anchors so sizeDelta is it.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {static_cast<float>(sprite->pixelWidth),
                     static_cast<float>(sprite->pixelHeight)};
}

}  // namespace engine
