#pragma once
// Template support for the skeletal runtime: SkeletonAnimation's registration with the
// TypeRegistry, the codec of skeleton data fields, and skeleton data by resource name.
#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/skeletal/SkeletonData.h"

namespace engine {

/// Registers SkeletonAnimation with its fields. Idempotent.
void RegisterSkeletalTypes();

/// The skeleton file of a resource name ("skeletons/hero" finds skeletons/hero.json), loaded
/// once and shared. Null, with `error` set, when it is missing or faulty.
SkeletonDataAsset LoadSkeletonData(const std::string& resource, std::string* error = nullptr);

/// A skeleton resource name or null; a missing or faulty file is a content fault.
template <>
struct FieldCodec<SkeletonDataAsset> {
    static void Read(const nlohmann::json& j, SkeletonDataAsset& out, FieldContext& ctx);
};

}  // namespace engine
