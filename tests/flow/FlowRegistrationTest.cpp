// The component types the game registers describe their fields for the tools that read them
// (the editor, `inkguard levels`, the docs): every enumeration names its values, each once.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/TypeRegistry.h"
#include "flow/FlowRegistration.h"

namespace {

TEST(GameTypes, EveryEnumerationFieldNamesEachValueOnce) {
    RegisterGameTypes();
    const auto& registry = engine::TypeRegistry::Get();
    ASSERT_NE(registry.FindField("Obstacles", "obstacleType"), nullptr);
    ASSERT_NE(registry.FindField("Obstacles", "obstacleType")->enumValues, nullptr)
        << "enumeration fields are described as such";
    for (const std::string& type : registry.Names())
        for (const auto& [field, info] : registry.Find(type)->fields) {
            if (!info.enumValues) continue;
            SCOPED_TRACE(type + "." + field);
            EXPECT_FALSE(info.enumValues->empty()) << "its type registers no names";
            std::set<std::string> names;
            std::set<int> values;
            for (const auto& [name, value] : *info.enumValues) {
                EXPECT_TRUE(names.insert(name).second) << name << " given twice";
                EXPECT_TRUE(values.insert(value).second) << value << " named twice";
                EXPECT_EQ(info.EnumName(value), name);
            }
        }
}

}  // namespace
