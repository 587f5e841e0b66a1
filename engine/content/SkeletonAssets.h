#pragma once
// Skeleton data by resource name, as templates name it.
#include <string>

#include "engine/skeletal/SkeletonData.h"

namespace engine {

/// The skeleton file of a resource name ("skeletons/hero" finds skeletons/hero.json), loaded
/// once and shared. Null, with `error` set, when it is missing or faulty.
SkeletonDataAsset LoadSkeletonData(const std::string& resource, std::string* error = nullptr);

}  // namespace engine
