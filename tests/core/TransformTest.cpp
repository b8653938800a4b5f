/*
 * Tests the Transform component. It covers the matrix built from position, scale and rotation in
 * degrees, and the cached matrix, which is rebuilt only after a setter marks the transform dirty.
 * It covers reading from a JSON data file through Stream, where any missing or ill-typed field
 * becomes zero, writing and reading the result back, and Clone. ReadTransform loads a named file
 * and checks that Read returns the stream to depth 1.
 */
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "core/Stream.h"
#include "core/Transform.h"
#include "support/TempWorkspace.h"

namespace
{
void ExpectNear(const glm::vec4& actual, const glm::vec4& expected)
{
    // The tolerance covers results such as cos(90°), which is not exactly 0 in float.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

// Reads a transform from a data file holding the given "transform" object.
void ReadTransform(const std::string& fileName, Transform& transform)
{
    // Callers write the file as Data/<name> and pass only the name here.
    Stream stream(fileName, true);
    // An ASSERT inside a void helper returns only from the helper. On failure, Read is skipped and
    // the caller's checks still run against an untouched transform.
    ASSERT_TRUE(stream.ReadFile());
    transform.Read(stream);
    EXPECT_EQ(stream.GetStackDepth(), 1u) << "Read must leave the stream where it found it";
}
} // namespace

TEST(TransformTest, MatrixAppliesScaleThenRotationThenTranslation)
{
    struct Case
    {
        const char* what;
        glm::vec2 position;
        glm::vec2 scale;
        float rotation;
        glm::vec4 point;
        glm::vec4 expected;
    };
    // Worked example for "all three": the point (1,1) is scaled to (2,4), rotated 90°
    // counter-clockwise to (-4,2), then moved by (10,-5) to (6,-3). In "z input flattened" a z of
    // 5 comes out as 0.
    const Case cases[] = {
        {.what = "identity",
         .position = {0, 0},
         .scale = {1, 1},
         .rotation = 0.0f,
         .point = {2, 3, 0, 1},
         .expected = {2, 3, 0, 1}},
        {.what = "translation column",
         .position = {3, 4},
         .scale = {1, 1},
         .rotation = 0.0f,
         .point = {0, 0, 0, 1},
         .expected = {3, 4, 0, 1}},
        {.what = "counter-clockwise rotation",
         .position = {0, 0},
         .scale = {1, 1},
         .rotation = 90.0f,
         .point = {1, 0, 0, 1},
         .expected = {0, 1, 0, 1}},
        {.what = "z input flattened",
         .position = {0, 0},
         .scale = {2, 3},
         .rotation = 0.0f,
         .point = {1, 1, 5, 1},
         .expected = {2, 3, 0, 1}},
        {.what = "all three",
         .position = {10, -5},
         .scale = {2, 4},
         .rotation = 90.0f,
         .point = {1, 1, 0, 1},
         .expected = {10 - 4, -5 + 2, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Transform transform;
        transform.SetPosition(c.position.x, c.position.y);
        transform.SetScale(c.scale.x, c.scale.y);
        transform.SetRotation(c.rotation);
        ExpectNear(transform.GetMatrix() * c.point, c.expected);
    }
}

TEST(TransformTest, MatrixIsRebuiltOnlyAfterAChange)
{
    Transform transform;
    transform.SetPosition(3, 4);
    const glm::mat4 first = transform.GetMatrix();
    // GetMatrix clears the dirty flag once it has rebuilt the matrix.
    EXPECT_FALSE(transform.IsDirty());

    // A direct write without marking the transform changed must not show: the cached matrix is reused.
    transform.position = glm::vec4(100, 100, 0, 1);
    EXPECT_EQ(transform.GetMatrix(), first);

    // Setting the rotation to its current value still marks the transform dirty. The rebuilt
    // matrix then shows, in column 3, the position written directly above.
    transform.SetRotation(0.0f);
    EXPECT_EQ(transform.GetMatrix()[3], glm::vec4(100, 100, 0, 1));
}

TEST(TransformTest, ReadFillsMissingAndUnreadableFieldsWithZero)
{
    TempWorkspace workspace;
    struct Case
    {
        const char* json;
        glm::vec4 position;
        glm::vec4 scale;
        float rotation;
    };
    // Only double values are read: the integer 45 for rotation and the integer 6 in position both
    // become 0. A missing scale is all zeros, not ones, and a missing position has w = 0.
    const Case cases[] = {
        {.json = R"({"position": [1.0, 2.0, 0.0, 1.0], "scale": [3.0, 4.0, 0.0, 0.0], "rotation": 45.0})",
         .position = {1, 2, 0, 1},
         .scale = {3, 4, 0, 0},
         .rotation = 45.0f},
        {.json = R"({"position": [1.0, 2.0, 0.0, 1.0], "rotation": 45})",
         .position = {1, 2, 0, 1},
         .scale = {0, 0, 0, 0},
         .rotation = 0.0f},
        {.json = R"({})", .position = {0, 0, 0, 0}, .scale = {0, 0, 0, 0}, .rotation = 0.0f},
        {.json = R"({"position": [5.0, 6], "scale": "big"})",
         .position = {5, 0, 0, 0},
         .scale = {0, 0, 0, 0},
         .rotation = 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        workspace.WriteText("Data/ent_T.json", std::string("{ \"transform\": ") + c.json + " }");
        Transform transform;
        ReadTransform("ent_T.json", transform);
        EXPECT_EQ(transform.GetPosition(), c.position);
        EXPECT_EQ(transform.GetScale(), c.scale);
        EXPECT_EQ(transform.GetRotation(), c.rotation);
        // After Read the transform is dirty, so the first GetMatrix builds the matrix from the
        // values read.
        EXPECT_TRUE(transform.IsDirty());
    }
}

TEST(TransformTest, WriteEmitsFractionsInKeyOrderAndReadsBackTheSame)
{
    TempWorkspace workspace("minimal");
    Transform source;
    source.SetPosition(3, -4);
    source.SetScale(2, 5);
    source.SetRotation(45);
    // Building the matrix first clears the dirty flag, which shows that after Write the flag is
    // set again.
    source.GetMatrix();

    Stream out("ent_Out.json", true);
    out.NewDocument();
    source.Write(out);
    EXPECT_TRUE(source.IsDirty());
    ASSERT_TRUE(out.WriteFile());

    const std::string text = workspace.ReadText("Data/ent_Out.json");
    rapidjson::Document written;
    written.Parse(text.c_str());
    ASSERT_FALSE(written.HasParseError());
    const rapidjson::Value& object = written["transform"];
    const char* const keys[] = {"position", "scale", "rotation"};
    int index = 0;
    // The members are walked in document order and checked against the expected key order. Index
    // ends at the number of members seen.
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member, ++index)
        EXPECT_STREQ(member->name.GetString(), keys[index]);
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(object["rotation"].IsDouble());
    // The rotation 45 is written as the double 45.0. Read accepts only doubles, so the written
    // file can be read back.
    EXPECT_NE(text.find("45.0"), std::string::npos);

    Transform copy;
    ReadTransform("ent_Out.json", copy);
    // The position comes back with w = 1 and the scale with w = 0, as SetPosition and SetScale
    // store them.
    EXPECT_EQ(copy.GetPosition(), glm::vec4(3, -4, 0, 1));
    EXPECT_EQ(copy.GetScale(), glm::vec4(2, 5, 0, 0));
    EXPECT_EQ(copy.GetRotation(), 45.0f);
}

TEST(TransformTest, CloneCopiesTheFieldsWithIdZeroAndStartsDirty)
{
    Transform source;
    source.SetId(9);
    source.SetPosition(1, 2);
    source.SetScale(3, 4);
    source.SetRotation(30);
    // The source matrix is built so that the source is clean. The clone still starts dirty, and
    // once rebuilt its matrix matches the source.
    source.GetMatrix();

    Component* clone = source.Clone();
    auto* copy = static_cast<Transform*>(clone);
    EXPECT_EQ(copy->GetId(), 0);
    EXPECT_EQ(copy->GetType(), static_cast<int>(ComponentType::Transform));
    EXPECT_EQ(copy->GetPosition(), source.GetPosition());
    EXPECT_EQ(copy->GetScale(), source.GetScale());
    EXPECT_EQ(copy->GetRotation(), 30.0f);
    EXPECT_TRUE(copy->IsDirty());
    EXPECT_EQ(copy->GetMatrix(), source.GetMatrix());
    delete clone;
}
