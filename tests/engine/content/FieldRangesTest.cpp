// Values no level could mean are refused when the template loads, with the field's path and
// what it takes, instead of reaching Box2D's assertions or a frame that never ends.
#include <gtest/gtest.h>

#include "engine/audio/AudioRegistration.h"
#include "engine/content/Template.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/UiRegistration.h"

using namespace engine;

namespace {

// One row of the table: a component that must be refused and the message it must give. The name
// becomes part of the test's name.
struct RangeCase {
    const char* name;
    const char* component;  // one component object, as a template writes it
    // Compared as a prefix, so a row may stop early: NegativeMass includes the "got -1" at the
    // end, while ZeroMass leaves that part unchecked.
    const char* expected;   // the message after "bad.json: at /components/0/"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RangeCase. Without it a failure would print the row as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class FieldRangesTest : public ::testing::TestWithParam<RangeCase> {
protected:
    // Runs once before the first row. Without the registrations each template would be refused for
    // an unknown component type, and no range would be reached.
    static void SetUpTestSuite() {
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterUiTypes();
        RegisterAudioTypes();
    }
};

TEST_P(FieldRangesTest, RefusedAtLoad) {
    const RangeCase& c = GetParam();
    // The component is the only one in the list, which is why each expected path begins with
    // /components/0/.
    std::string text = std::string(R"({"components": [)") + c.component + "]}";
    try {
        // Only Parse is called and no scene exists, so the refusal has to come from reading the
        // template, not from creating the component. Returning normally is the failure; an
        // exception of another type is not caught here and fails the test too.
        Templates::Parse("bad.json", text);
        ADD_FAILURE() << "accepted " << text;
    } catch (const ContentError& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind(std::string("bad.json: at /components/0/") + c.expected, 0),
            0u)
            << e.what();
    }
}

// The rows sit at or just past a limit where the limit is the point. Zero is refused for mass, box
// size and camera size, whereas drag, density, edge radius and torque accept it and are tried with
// negative values. Constraints 8 is one above 7, and body type 3 is one past the last of three
// names. One bad number refuses a whole pair, whichever place it has: [0, 1] and [2, -1] both
// fail. The closing lambda turns row names into test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Engine, FieldRangesTest,
    ::testing::Values(
        RangeCase{"NegativeMass", R"({"type": "Body2D", "mass": -1})",
                  "mass: expected a number above 0, got -1"},
        RangeCase{"ZeroMass", R"({"type": "Body2D", "mass": 0})",
                  "mass: expected a number above 0"},
        RangeCase{"NegativeDrag", R"({"type": "Body2D", "linearDrag": -0.5})",
                  "linearDrag: expected a number of 0 or more"},
        RangeCase{"UnknownConstraints", R"({"type": "Body2D", "constraints": 8})",
                  "constraints: expected an integer from 0 to 7"},
        RangeCase{"BodyTypeOutOfRange", R"({"type": "Body2D", "bodyType": 3})",
                  "bodyType: expected one of Dynamic, Kinematic, Static, got 3"},
        RangeCase{"ZeroBoxSize", R"({"type": "BoxCollider", "size": [0, 1]})",
                  "size: expected [x, y] with each number above 0"},
        RangeCase{"NegativeBoxSize", R"({"type": "BoxCollider", "size": [2, -1]})",
                  "size: expected [x, y] with each number above 0"},
        RangeCase{"NegativeRadius", R"({"type": "CircleCollider", "radius": -1})",
                  "radius: expected a number above 0"},
        RangeCase{"NegativeDensity", R"({"type": "CircleCollider", "density": -2})",
                  "density: expected a number of 0 or more"},
        RangeCase{"NegativeEdgeRadius", R"({"type": "EdgeCollider", "edgeRadius": -0.1})",
                  "edgeRadius: expected a number of 0 or more"},
        RangeCase{"NegativeTorque", R"({"type": "HingeJoint", "maxMotorTorque": -5})",
                  "maxMotorTorque: expected a number of 0 or more"},
        RangeCase{"ZeroCameraSize", R"({"type": "Camera", "orthographicSize": 0})",
                  "orthographicSize: expected a number above 0"},
        RangeCase{"NegativeSpriteSize", R"({"type": "SpriteRenderer", "size": [-1, 1]})",
                  "size: expected [x, y] with each number above 0"},
        RangeCase{"TwoBillionParticles", R"({"type": "ParticleEffect", "count": 2000000000})",
                  "count: expected an integer from 0 to 1000, got 2000000000"},
        RangeCase{"NegativeParticleDuration", R"({"type": "ParticleEffect", "duration": -1})",
                  "duration: expected a number of 0 or more"},
        RangeCase{"HugeFont", R"({"type": "Label", "fontSize": 2000000000})",
                  "fontSize: expected an integer from 1 to 1000"},
        RangeCase{"AlignmentOutOfRange", R"({"type": "Label", "alignment": -1})",
                  "alignment: expected one of Left, Center, Right, got -1"},
        RangeCase{"NoColumns", R"({"type": "GridLayout", "columns": 0})",
                  "columns: expected an integer from 1 to 1000"},
        RangeCase{"LoudVolume", R"({"type": "AudioSource", "volume": 2})",
                  "volume: expected a number from 0 to 1"}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

}  // namespace
