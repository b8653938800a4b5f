/*
 * Tests Attachment's placement. PlaceFrom normalises the full four-component direction, scales it
 * by the offset and adds it to the parent's x and y, writing z as 0 and w as 1; for a zero-length
 * direction it returns false. The file also covers reading from JSON, what Clone copies, and the
 * order of the written keys.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "gameplay/Attachment.h"
#include "support/GameplayWorld.h"
#include "support/JsonIo.h"

namespace
{
struct PlaceCase
{
    glm::vec4 direction;
    float offset;
    glm::vec2 expected; // relative to a parent at (10, -4)
};

// (3,4,0,0) has length 5, so 10 × (0.6, 0.8) gives (6, 8); (1,0,0,1) has length √2, so x is 1/√2,
// about 0.7071.
const PlaceCase kPlaces[] = {
    {{0, 0, 0, 1}, 0.25f, {0, 0}},          // the default has no x or y part
    {{3, 4, 0, 0}, 10.0f, {6, 8}},          // a 3-4-5 triangle
    {{1, 0, 0, 1}, 1.0f, {0.70710678f, 0}}, // w counts towards the length
    {{0, -2, 0, 0}, 0.5f, {0, -0.5f}},
};
} // namespace

TEST(AttachmentTest, PlacesAlongTheNormalisedDirection)
{
    for (const PlaceCase& c : kPlaces)
    {
        Attachment attachment;
        attachment.SetDirection(c.direction);
        attachment.SetOffset(c.offset);
        // Filled with 99 so each component PlaceFrom writes can be seen; the parent's z and w of 7
        // show they are not carried over.
        glm::vec4 placed(99.0f);
        ASSERT_TRUE(attachment.PlaceFrom(glm::vec4(10, -4, 7, 7), placed));
        EXPECT_NEAR(placed.x, 10.0f + c.expected.x, 1e-5f);
        EXPECT_NEAR(placed.y, -4.0f + c.expected.y, 1e-5f);
        EXPECT_EQ(placed.z, 0.0f);
        EXPECT_EQ(placed.w, 1.0f);
    }
}

TEST(AttachmentTest, ADirectionWithoutLengthPlacesNothingInsteadOfNaN)
{
    Attachment attachment;
    attachment.SetDirection(glm::vec4(0.0f));
    glm::vec4 placed(5.0f);
    EXPECT_FALSE(attachment.PlaceFrom(glm::vec4(1, 2, 0, 1), placed));
    // On failure the output keeps its old value.
    EXPECT_EQ(placed, glm::vec4(5.0f));
}

TEST(AttachmentTest, ReadsMissingKeysAsZeroAndCopiesItsFields)
{
    TempWorkspace workspace;
    Attachment attachment;
    auto stream = json_io::Load(workspace, R"({"attachment": {"parentName": "Player", "offset": 2}})");
    attachment.Read(*stream);
    EXPECT_EQ(attachment.GetParentName(), "Player");
    EXPECT_EQ(attachment.GetDirection(), glm::vec4(0.0f));
    EXPECT_EQ(attachment.GetOffset(), 0.0f);

    attachment.SetDirection(glm::vec4(1, 2, 3, 4));
    attachment.SetOffset(1.5f);
    attachment.SetId(12);
    // The clone copies the parent name, direction and offset but not the id, which stays 0.
    std::unique_ptr<Component> copy(attachment.Clone());
    auto& clone = static_cast<Attachment&>(*copy);
    EXPECT_EQ(clone.GetId(), 0);
    EXPECT_EQ(clone.GetParentName(), "Player");
    EXPECT_EQ(clone.GetDirection(), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(clone.GetOffset(), 1.5f);

    const std::string text = json_io::Written(workspace, clone);
    // Written keys come in the order parentName, direction, offset.
    EXPECT_LT(text.find("\"parentName\""), text.find("\"direction\""));
    EXPECT_LT(text.find("\"direction\""), text.find("\"offset\": 1.5"));
}
