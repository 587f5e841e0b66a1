#pragma once
// The arm fixture (tests/fixtures/skeletal/arm.json), read with or without real sprite files.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/skeletal/SkeletonData.h"

namespace engine::testing {

inline std::string ArmText() {
    std::ifstream in(std::string(INKGUARD_TEST_FIXTURES) + "/skeletal/arm.json", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Sprites that exist for any name, without files.
inline Sprite FakeSprite(const std::string& name) {
    if (name.find("none") != std::string::npos) return nullptr;
    auto s = std::make_shared<SpriteAsset>();
    s->resource = name;
    s->path = name + ".svg";
    s->pixelWidth = s->pixelHeight = 16;
    return s;
}

inline SkeletonDataAsset Arm(const SkeletonData::SpriteLoader& load = &FakeSprite) {
    std::string error;
    SkeletonDataAsset data = SkeletonData::FromJson(ArmText(), "arm.json", &error, load);
    EXPECT_TRUE(data) << error;
    return data;
}

}  // namespace engine::testing
