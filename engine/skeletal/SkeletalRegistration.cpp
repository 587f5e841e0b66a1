/*
 * Turns resource names into shared skeleton data and makes SkeletonAnimation known to the
 * TypeRegistry. The codec passes a JSON string on to LoadSkeletonData and reports a failed load
 * through the field context, with the loader's reason in the message. Loaded data stays in a
 * cache, so fields that give the same name share one object.
 */
#include "engine/skeletal/SkeletalRegistration.h"

#include <map>

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/skeletal/SkeletonAnimation.h"

namespace engine {

SkeletonDataAsset LoadSkeletonData(const std::string& resource, std::string* error) {
    static std::map<std::string, SkeletonDataAsset> cache;
    if (auto it = cache.find(resource); it != cache.end()) return it->second;
    std::string why;
    SkeletonDataAsset data;
    if (auto path = Resources::Resolve(resource, {".json"})) {
        if (auto text = Resources::ReadText(resource))
            data = SkeletonData::FromJson(*text, path->filename().string(), &why);
        else
            why = "cannot read " + path->string();
    } else {
        why = "no such resource";
    }
    // Failures are not cached, so a later call with the same name tries the file again. `error` is
    // written only here; after a success it keeps whatever the caller had in it.
    if (!data) {
        if (error) *error = why;
        return nullptr;
    }
    return cache[resource] = data;
}

void FieldCodec<SkeletonDataAsset>::Read(const nlohmann::json& j, SkeletonDataAsset& out,
                                         FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) ctx.Fail("a skeleton resource name or null", j);
    std::string why;
    out = LoadSkeletonData(j.get<std::string>(), &why);
    if (!out) ctx.Fail("skeleton data that loads (" + why + ")", j);
}

void RegisterSkeletalTypes() {
    // The casts turn pointers to members reached through CompositeGraphic into pointers to members
    // of SkeletonAnimation, the class the other fields are given with.
    TypeRegistry::Get()
        .Register<SkeletonAnimation>("SkeletonAnimation")
        .Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset)
        .Field("initialSkinName", &SkeletonAnimation::initialSkinName)
        .Field("animationName", &SkeletonAnimation::animationName)
        .Field("loop", &SkeletonAnimation::loop)
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Field("defaultMix", &SkeletonAnimation::defaultMix)
        .Field("scale", &SkeletonAnimation::scale)
        .Field("flipX", &SkeletonAnimation::flipX)
        .Field("useUnscaledTime", &SkeletonAnimation::useUnscaledTime)
        .Field("color", static_cast<Color SkeletonAnimation::*>(&CompositeGraphic::color))
        .Field("sortingOrder",
               static_cast<int SkeletonAnimation::*>(&CompositeGraphic::sortingOrder));
}

}  // namespace engine
