/*
 * Tests the JSON Stream class: typed reads that accept only a value of their own kind, navigation
 * over a node stack with EnterMember, EnterElement and Pop, byte-exact pretty output, shortest
 * round-trip number text, and the failure paths of reading and writing files. StreamTest gives
 * each test a TempWorkspace with a Data folder and a save folder; a Stream made with true reads
 * and writes under Data, with false under the save folder. Load writes text and reads it back,
 * leaving the stack at depth 1 on the root. TraceCapture collects trace lines so each failure can
 * be checked for exactly one message. FailedWriteTest adds a previous scores file that a failed
 * write must leave untouched.
 */
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>
#include <malloc.h>

#include "core/Stream.h"
#include "support/TempWorkspace.h"

namespace
{
// Every test runs in its own working directory with its own save folder.
class StreamTest : public ::testing::Test
{
protected:
    StreamTest()
    {
        // Both folders exist before each test: data streams and save-folder streams need them,
        // except where a test removes one on purpose.
        std::filesystem::create_directories(SaveFolder());
        std::filesystem::create_directories(folder.Root() / "Data");
    }

    std::filesystem::path SaveFolder() const { return folder.SaveFolder(); }
    std::filesystem::path DataFile(const std::string& name) const { return folder.Root() / "Data" / name; }
    std::string ReadText(const std::filesystem::path& path) const { return folder.ReadText(path); }
    void WriteText(const std::filesystem::path& path, const std::string& text) const { folder.WriteText(path, text); }

    // Reads a document from text in the data folder; the stream is left at its root.
    std::unique_ptr<Stream> Load(const std::string& text)
    {
        WriteText(DataFile("input.json"), text);
        // The second argument true places the file under Data; save-folder tests pass false.
        auto stream = std::make_unique<Stream>("input.json", true);
        // EXPECT rather than ASSERT because ASSERT cannot be used in a helper that returns a
        // value.
        EXPECT_TRUE(stream->ReadFile());
        return stream;
    }

    TempWorkspace folder;
};

// One key per kind of value: integers at the 32-bit limits and past them, whole numbers written
// with a fraction or exponent, a string of digits, null, a duplicate key, an array and a nested
// object.
const char* const kKinds = R"({
    "one": 1,
    "oneDouble": 1.0,
    "exponent": 1e3,
    "quarter": -0.25,
    "zero": 0,
    "negative": -5,
    "tooBig": 3000000000,
    "intMax": 2147483647,
    "intMin": -2147483648,
    "twentySix": 26.0,
    "yes": true,
    "no": false,
    "text": "hello",
    "textNumber": "7",
    "nothing": null,
    "same": "first",
    "same": "second",
    "list": [1.5, 2, "x", true],
    "object": {"inner": 2.5}
})";

// Selects which typed reader a case calls.
enum class Kind
{
    Int,
    Double,
    Bool,
    String
};

// One read: the key, the reader, whether it must succeed and what it must yield then; text holds
// only String results.
struct KindCase
{
    const char* key;
    Kind kind;
    bool accepted;
    double number; // the value read when accepted (ints, doubles and bools as 0/1)
    const char* text;
};

TEST_F(StreamTest, TypedReadsAcceptOnlyTheirOwnKind)
{
    // The rules the table pins down: an integer literal is never a double or a bool, a literal
    // with a fraction or exponent is never an int even when whole (26.0, 1e3), 3000000000 fits no
    // int and is refused as a double too, strings are never parsed as numbers, null, arrays and
    // objects satisfy no scalar reader, key lookup is case-sensitive, and a duplicate key yields
    // its first value.
    const KindCase cases[] = {
        {.key = "one", .kind = Kind::Int, .accepted = true, .number = 1, .text = ""},
        {.key = "one", .kind = Kind::Double, .accepted = false, .number = 0, .text = ""},
        {.key = "one", .kind = Kind::Bool, .accepted = false, .number = 0, .text = ""},
        {.key = "oneDouble", .kind = Kind::Double, .accepted = true, .number = 1.0, .text = ""},
        {.key = "oneDouble", .kind = Kind::Int, .accepted = false, .number = 0, .text = ""},
        {.key = "exponent", .kind = Kind::Double, .accepted = true, .number = 1000.0, .text = ""},
        {.key = "exponent", .kind = Kind::Int, .accepted = false, .number = 0, .text = ""},
        {.key = "quarter", .kind = Kind::Double, .accepted = true, .number = -0.25, .text = ""},
        {.key = "zero", .kind = Kind::Double, .accepted = false, .number = 0, .text = ""},
        {.key = "zero", .kind = Kind::Bool, .accepted = false, .number = 0, .text = ""},
        {.key = "negative", .kind = Kind::Int, .accepted = true, .number = -5, .text = ""},
        {.key = "negative", .kind = Kind::Double, .accepted = false, .number = 0, .text = ""},
        {.key = "tooBig", .kind = Kind::Int, .accepted = false, .number = 0, .text = ""},
        {.key = "tooBig", .kind = Kind::Double, .accepted = false, .number = 0, .text = ""},
        {.key = "intMax", .kind = Kind::Int, .accepted = true, .number = 2147483647, .text = ""},
        {.key = "intMin", .kind = Kind::Int, .accepted = true, .number = -2147483648.0, .text = ""},
        {.key = "twentySix", .kind = Kind::Int, .accepted = false, .number = 0, .text = ""},
        {.key = "twentySix", .kind = Kind::Double, .accepted = true, .number = 26.0, .text = ""},
        {.key = "yes", .kind = Kind::Bool, .accepted = true, .number = 1, .text = ""},
        {.key = "no", .kind = Kind::Bool, .accepted = true, .number = 0, .text = ""},
        {.key = "yes", .kind = Kind::Int, .accepted = false, .number = 0, .text = ""},
        {.key = "yes", .kind = Kind::String, .accepted = false, .number = 0, .text = ""},
        {.key = "text", .kind = Kind::String, .accepted = true, .number = 0, .text = "hello"},
        {.key = "text", .kind = Kind::Bool, .accepted = false, .number = 0, .text = ""},
        {.key = "textNumber", .kind = Kind::Int, .accepted = false, .number = 0, .text = ""},
        {.key = "nothing", .kind = Kind::String, .accepted = false, .number = 0, .text = ""},
        {.key = "nothing", .kind = Kind::Int, .accepted = false, .number = 0, .text = ""},
        {.key = "same", .kind = Kind::String, .accepted = true, .number = 0, .text = "first"},
        {.key = "list", .kind = Kind::String, .accepted = false, .number = 0, .text = ""},
        {.key = "list", .kind = Kind::Double, .accepted = false, .number = 0, .text = ""},
        {.key = "object", .kind = Kind::Double, .accepted = false, .number = 0, .text = ""},
        {.key = "missing", .kind = Kind::Int, .accepted = false, .number = 0, .text = ""},
        {.key = "missing", .kind = Kind::Double, .accepted = false, .number = 0, .text = ""},
        {.key = "missing", .kind = Kind::Bool, .accepted = false, .number = 0, .text = ""},
        {.key = "missing", .kind = Kind::String, .accepted = false, .number = 0, .text = ""},
        {.key = "One", .kind = Kind::Int, .accepted = false, .number = 0, .text = ""},
    };
    std::unique_ptr<Stream> stream = Load(kKinds);
    for (const KindCase& c : cases)
    {
        // Tags each failure with the key, since every case runs in one loop body.
        SCOPED_TRACE(c.key);
        // Targets start from values no case reads, so an untouched target is visible.
        int integer = 12345;
        double number = 98.5;
        bool flag = true;
        std::string text = "untouched";
        bool ok = false;
        switch (c.kind)
        {
        case Kind::Int:
            ok = stream->ReadInt(c.key, integer);
            // The expected int comes from the double field; -2147483648.0 converts exactly to the
            // int minimum.
            EXPECT_EQ(integer, c.accepted ? static_cast<int>(c.number) : 12345);
            break;
        case Kind::Double:
            ok = stream->ReadDouble(c.key, number);
            EXPECT_EQ(number, c.accepted ? c.number : 98.5);
            break;
        case Kind::Bool:
            // Start from the opposite of the expected value so that a read that does nothing is caught.
            flag = !(c.accepted && c.number != 0);
            // For yes the flag starts false and must become true; for no it starts true and must
            // become false; for every refused read it starts true and must stay true.
            ok = stream->ReadBool(c.key, flag);
            EXPECT_EQ(flag, c.accepted ? c.number != 0 : true);
            break;
        case Kind::String:
            ok = stream->ReadString(c.key, text);
            EXPECT_EQ(text, c.accepted ? c.text : "untouched");
            break;
        }
        // ok is checked too, so a read that fills the target yet reports failure, or the reverse,
        // is caught.
        EXPECT_EQ(ok, c.accepted);
    }
    // No typed read moves the stack: after every case the stream is still at the root.
    EXPECT_EQ(stream->GetStackDepth(), 1u);
}

// Components read their floats this way: anything but a number with a fraction is 0, never a stale value.
TEST_F(StreamTest, FloatReadsAreZeroUnlessTheMemberIsAFractionalNumber)
{
    std::unique_ptr<Stream> stream = Load(kKinds);
    // ReadFloat returns a value instead of a flag: -5 is an integer literal and gives 0, not -5,
    // and a string, an array and a missing key give 0 as well.
    const std::pair<const char*, float> cases[] = {
        {"quarter", -0.25f}, {"twentySix", 26.0f}, {"negative", 0.0f},
        {"text", 0.0f},      {"list", 0.0f},       {"missing", 0.0f},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(stream->ReadFloat(key), expected) << key;
}

TEST_F(StreamTest, MembersOfNodesThatAreNotObjectsAreMissing)
{
    std::unique_ptr<Stream> stream = Load(kKinds);
    // GetArraySize is 0 for anything that is not an array, including the root object.
    EXPECT_EQ(stream->GetArraySize(), 0u); // the root object
    EXPECT_TRUE(stream->HasMember("list"));
    EXPECT_FALSE(stream->HasMember("List"));

    stream->EnterMember("list");
    EXPECT_EQ(stream->GetStackDepth(), 2u);
    EXPECT_EQ(stream->GetArraySize(), 4u);
    // Inside an array neither HasMember nor ReadInt finds an element by a numeric key: elements
    // are reached only by index.
    EXPECT_FALSE(stream->HasMember("0"));
    int integer = 3;
    EXPECT_FALSE(stream->ReadInt("0", integer));
    double number = 4.0;
    EXPECT_TRUE(stream->ReadArrayDouble(0, number));
    EXPECT_EQ(number, 1.5);
    number = 4.0;
    EXPECT_FALSE(stream->ReadArrayDouble(1, number)); // 2 is an integer
    EXPECT_FALSE(stream->ReadArrayDouble(2, number));
    EXPECT_FALSE(stream->ReadArrayDouble(4, number));
    EXPECT_FALSE(stream->ReadArrayDouble(-1, number));
    // Each refused index left number at 4.0: the integer element 1, the string element 2, index 4
    // one past the last, and -1.
    EXPECT_EQ(number, 4.0);
    EXPECT_EQ(stream->ReadArrayString(2), "x");
    // An empty string comes back both for a non-string element and for an index out of range, so
    // empty text cannot tell them apart.
    EXPECT_EQ(stream->ReadArrayString(0), "");
    EXPECT_EQ(stream->ReadArrayString(9), "");

    // An element past the end is a null node, not a fault.
    stream->EnterElement(4);
    // EnterElement still pushed a node for index 4, so every entered element needs its own Pop.
    EXPECT_EQ(stream->GetArraySize(), 0u);
    EXPECT_FALSE(stream->ReadArrayDouble(0, number));
    stream->Pop();
    stream->EnterElement(-1);
    EXPECT_EQ(stream->GetArraySize(), 0u);
    stream->Pop();
    // Pops the list itself: the two Pops before it undid the two out-of-range elements.
    stream->Pop();

    // A scalar node has no members either.
    stream->EnterMember("text");
    EXPECT_FALSE(stream->HasMember("text"));
    EXPECT_EQ(stream->GetArraySize(), 0u);
    // Entering an element of a scalar also pushes a node, which is popped like any other.
    stream->EnterElement(0);
    EXPECT_EQ(stream->GetArraySize(), 0u);
    stream->Pop();
    stream->Pop();

    stream->EnterMember("object");
    EXPECT_EQ(stream->GetArraySize(), 0u);
    // Once the nested object is entered, its members read the same way members of the root do.
    EXPECT_TRUE(stream->ReadDouble("inner", number));
    EXPECT_EQ(number, 2.5);
    stream->Pop();
    EXPECT_EQ(stream->GetStackDepth(), 1u);
}

TEST_F(StreamTest, EnteringAMissingMemberGivesAnEmptyNodeAndPopRestores)
{
    std::unique_ptr<Stream> stream = Load(kKinds);
    // A missing member still pushes a level, so depth becomes 2 and a Pop is owed.
    stream->EnterMember("absent");
    EXPECT_EQ(stream->GetStackDepth(), 2u);
    EXPECT_EQ(stream->GetArraySize(), 0u);
    EXPECT_FALSE(stream->HasMember("one"));
    int integer = 8;
    bool flag = false;
    std::string text = "kept";
    // These keys all exist at the root, so the failures show that reads look only at the entered
    // node.
    EXPECT_FALSE(stream->ReadInt("one", integer));
    EXPECT_FALSE(stream->ReadBool("yes", flag));
    EXPECT_FALSE(stream->ReadString("text", text));
    EXPECT_EQ(integer, 8);
    EXPECT_EQ(text, "kept");
    // Nested entries below a missing node stay missing.
    stream->EnterMember("deeper");
    EXPECT_EQ(stream->GetArraySize(), 0u);
    stream->Pop();
    stream->Pop();

    EXPECT_EQ(stream->GetStackDepth(), 1u);
    // After the two Pops the root is current again and the same read succeeds.
    EXPECT_TRUE(stream->ReadInt("one", integer));
    EXPECT_EQ(integer, 1);
}

TEST_F(StreamTest, ArrayRootHasNoMembers)
{
    // An array is accepted as the whole document; the root is then the array itself.
    std::unique_ptr<Stream> stream = Load("[1.0, 2.0]");
    EXPECT_EQ(stream->GetArraySize(), 2u);
    double number = 0.0;
    // Named reads fail on an array root even with a key that spells an index.
    EXPECT_FALSE(stream->ReadDouble("0", number));
    EXPECT_FALSE(stream->HasMember("0"));
    EXPECT_TRUE(stream->ReadArrayDouble(1, number));
    EXPECT_EQ(number, 2.0);
}

TEST_F(StreamTest, VectorsTakeOnlyDoubleElements)
{
    struct Case
    {
        const char* key;
        glm::vec4 expected;
    };
    // Only elements that are doubles are taken, position by position, so [1, 2.0, 3, 4] gives (0,
    // 2, 0, 0); a short array leaves the rest 0, a fifth element is ignored, and a scalar or
    // missing key gives all zeros.
    const Case cases[] = {
        {"full", {1.0f, 2.5f, -3.0f, 0.5f}},    {"short", {1.5f, 0.0f, 0.0f, 0.0f}},
        {"integers", {0.0f, 2.0f, 0.0f, 0.0f}}, {"strings", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"notArray", {0.0f, 0.0f, 0.0f, 0.0f}}, {"missing", {0.0f, 0.0f, 0.0f, 0.0f}},
        {"long", {1.0f, 2.0f, 3.0f, 4.0f}},
    };
    std::unique_ptr<Stream> stream = Load(R"({
        "full": [1.0, 2.5, -3.0, 0.5],
        "short": [1.5],
        "integers": [1, 2.0, 3, 4],
        "strings": ["1.0", "2.0", "3.0", "4.0"],
        "notArray": 4.0,
        "long": [1.0, 2.0, 3.0, 4.0, 5.0]
    })");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(stream->ReadVec4(c.key), c.expected);
        // ReadVec3 must match the first three parts of ReadVec4 in every case.
        EXPECT_EQ(stream->ReadVec3(c.key), glm::vec3(c.expected));
        // Vector reads enter the member and leave it again: the depth is back at 1 after each.
        EXPECT_EQ(stream->GetStackDepth(), 1u);
    }
}

TEST_F(StreamTest, PrettyOutputIsByteExact)
{
    Stream stream("out.json", true);
    // Opens an empty root object that the writes below go into; the final depth check expects it
    // to be level 1.
    stream.NewDocument();
    EXPECT_TRUE(stream.WriteString("name", "Player"));
    EXPECT_TRUE(stream.WriteInt("count", 42));
    EXPECT_TRUE(stream.WriteInt("negative", -7));
    const float tenth = 0.1f;
    // The float goes through a double, and the file must still show 0.1, the shortest text that
    // gives the same float, not the double's longer expansion.
    EXPECT_TRUE(stream.WriteDouble("tenth", tenth));
    EXPECT_TRUE(stream.WriteDouble("one", 1.0));
    EXPECT_TRUE(stream.WriteDouble("zero", 0.0));
    // Negative zero keeps its sign in the output text.
    EXPECT_TRUE(stream.WriteDouble("negativeZero", -0.0));
    EXPECT_TRUE(stream.WriteDouble("large", 1e300));
    EXPECT_TRUE(stream.WriteBool("active", true));
    EXPECT_TRUE(stream.WriteBool("hidden", false));
    stream.WriteVec3("position", glm::vec3(0.8f, 1.0f, -2.5f));
    const float colour[4] = {0.5f, 0.25f, 0.0f, 1.0f};
    // WriteVec4 takes a plain array of four floats, while WriteVec3 takes a vector.
    stream.WriteVec4("colour", colour);
    stream.BeginObject("empty");
    // An object or array opened and popped with nothing in it is written as {} or [].
    stream.Pop();
    stream.BeginArray("none");
    stream.Pop();
    stream.BeginObject("nested");
    EXPECT_TRUE(stream.WriteString("text", "say \"hi\"\\\n\t\x01/é"));
    stream.BeginArray("names");
    EXPECT_TRUE(stream.WriteArrayString("a"));
    EXPECT_TRUE(stream.WriteArrayString("b"));
    stream.Pop();
    stream.Pop();
    stream.BeginArray("list");
    // AppendObject pushes a new object element of the current array; each needs its own Pop.
    stream.AppendObject();
    EXPECT_TRUE(stream.WriteInt("id", 1));
    stream.Pop();
    stream.AppendObject();
    stream.Pop();
    stream.Pop();
    EXPECT_TRUE(stream.WriteInt("twice", 1));
    // Writing a key again adds a second member rather than replacing the first; both appear in the
    // output.
    EXPECT_TRUE(stream.WriteInt("twice", 2));
    EXPECT_EQ(stream.GetStackDepth(), 1u);
    ASSERT_TRUE(stream.WriteFile());
    // WriteFile leaves the stack as it found it.
    EXPECT_EQ(stream.GetStackDepth(), 1u);

    // Four-space indents, a space after each colon, every array element on its own line, empty
    // containers on one line, and a newline after the closing brace.
    const std::string expected = R"({
    "name": "Player",
    "count": 42,
    "negative": -7,
    "tenth": 0.1,
    "one": 1.0,
    "zero": 0.0,
    "negativeZero": -0.0,
    "large": 1e300,
    "active": true,
    "hidden": false,
    "position": [
        0.8,
        1.0,
        -2.5
    ],
    "colour": [
        0.5,
        0.25,
        0.0,
        1.0
    ],
    "empty": {},
    "none": [],
    "nested": {
        "text": "say \"hi\"\\\n\t\u0001/é",
        "names": [
            "a",
            "b"
        ]
    },
    "list": [
        {
            "id": 1
        },
        {}
    ],
    "twice": 1,
    "twice": 2
}
)";
    EXPECT_EQ(ReadText(DataFile("out.json")), expected);

    // What is written reads back, the first of two equal keys winning.
    Stream back("out.json", true);
    ASSERT_TRUE(back.ReadFile());
    int twice = 0;
    EXPECT_TRUE(back.ReadInt("twice", twice));
    // The duplicate key reads as 1, its first member.
    EXPECT_EQ(twice, 1);
    double number = 0.0;
    EXPECT_TRUE(back.ReadDouble("tenth", number));
    // Compared as float: the written text 0.1 read as a double and narrowed gives back the float
    // that was written.
    EXPECT_EQ(static_cast<float>(number), tenth);
    EXPECT_EQ(back.ReadVec3("position"), glm::vec3(0.8f, 1.0f, -2.5f));
    EXPECT_EQ(back.ReadVec4("colour"), glm::vec4(0.5f, 0.25f, 0.0f, 1.0f));
}

TEST_F(StreamTest, WritesIntoTheWrongKindOfNodeAreDropped)
{
    Stream stream("dropped.json", true);
    stream.NewDocument();
    stream.BeginArray("list");
    // Named writes into an array are refused and return false.
    EXPECT_FALSE(stream.WriteInt("inArray", 1));
    stream.BeginObject("objectInArray"); // no member to add: a placeholder is entered
    EXPECT_FALSE(stream.WriteInt("lost", 1));
    // The placeholder takes neither named nor array writes.
    EXPECT_FALSE(stream.WriteArrayString("lost"));
    stream.Pop();
    // Once the placeholder is popped the list is current again; this string is the only element
    // that reaches the file.
    EXPECT_TRUE(stream.WriteArrayString("kept"));
    stream.Pop();
    // Array writes into the root object are refused.
    EXPECT_FALSE(stream.WriteArrayString("onObject"));
    stream.AppendObject(); // the root is no array
    // WriteVec3 returns nothing; the file shows that what it wrote went nowhere.
    stream.WriteVec3("lost", glm::vec3(1.0f));
    stream.Pop();
    // An existing key is entered as it stands: here an integer, so the new object stays empty.
    EXPECT_TRUE(stream.WriteInt("twice", 1));
    stream.BeginObject("twice");
    EXPECT_FALSE(stream.WriteInt("lost", 2));
    stream.Pop();
    EXPECT_EQ(stream.GetStackDepth(), 1u);
    ASSERT_TRUE(stream.WriteFile());
    // Every dropped write left no trace: only the kept string and the two twice members are in the
    // file.
    EXPECT_EQ(ReadText(DataFile("dropped.json")), R"({
    "list": [
        "kept"
    ],
    "twice": 1,
    "twice": {}
}
)");
}

// Numbers as a designer would write them come back as they were written: a float field's value is the
// shortest decimal that gives that float, whole numbers keep their fraction, and real doubles keep every digit.
TEST_F(StreamTest, NumbersAreWrittenAsTheShortestDecimalThatReadsBack)
{
    struct NumberCase
    {
        double value;
        const char* text;
    };
    // Floats widened to double and true doubles: a float prints with the fewest digits that read
    // back to the same float (0.333333343f gives 0.33333334), a double with the fewest for the
    // same double (one third needs sixteen threes), whole values keep .0, and very small or large
    // magnitudes use a bare exponent such as 1e-7 or 1e300.
    const NumberCase cases[] = {
        {0.8f, "0.8"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {1.0f, "1.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {648.0f, "648.0"},
        {16777216.0f, "16777216.0"},
        {0.333333343f, "0.33333334"},
        {1e-7f, "1e-7"},
        {3.4028235e38f, "3.4028235e38"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e300, "1e300"},
    };
    for (const NumberCase& number : cases)
    {
        SCOPED_TRACE(number.text);
        // A fresh stream per case overwrites numbers.json, so each check sees a single member.
        Stream stream("numbers.json", true);
        stream.NewDocument();
        stream.WriteDouble("n", number.value);
        ASSERT_TRUE(stream.WriteFile());
        // The whole file is compared, so the line format around the number is checked as well.
        EXPECT_EQ(ReadText(DataFile("numbers.json")), std::string("{\n    \"n\": ") + number.text + "\n}\n");
    }

    // Every float read back the way the game reads one (a double narrowed to float) is the float written.
    std::vector<float> floats;
    // A linear congruential step from a fixed seed gives 20000 repeatable 32-bit patterns, read as
    // floats; NaN and infinity patterns are skipped since writes refuse them.
    std::uint32_t bits = 12345u;
    for (int i = 0; i < 20000; ++i)
    {
        bits = bits * 1664525u + 1013904223u;
        float value = 0.0f;
        // memcpy copies the 32 bits into the float, the defined way to reinterpret them.
        std::memcpy(&value, &bits, sizeof(value));
        if (std::isfinite(value))
            floats.push_back(value);
    }
    Stream out("floats.json", true);
    out.NewDocument();
    out.BeginArray("list");
    for (const float value : floats)
        out.WriteArrayDouble(value);
    out.Pop();
    ASSERT_TRUE(out.WriteFile());
    Stream back("floats.json", true);
    ASSERT_TRUE(back.ReadFile());
    back.EnterMember("list");
    // ASSERT so the index loop below never runs against an array of another length.
    ASSERT_EQ(back.GetArraySize(), floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i)
    {
        double read = 0.0;
        ASSERT_TRUE(back.ReadArrayDouble(static_cast<int>(i), read));
        // Exact comparison: every bit of the float must survive, not just a close value.
        ASSERT_EQ(static_cast<float>(read), floats[i]) << i;
    }
}

TEST_F(StreamTest, SaveFolderFilesRoundTrip)
{
    // false selects the save folder: the file must appear there and nowhere under Data.
    Stream out("sys_Settings.json", false);
    out.NewDocument();
    out.WriteDouble("volume", 0.75);
    ASSERT_TRUE(out.WriteFile());
    EXPECT_TRUE(std::filesystem::is_regular_file(SaveFolder() / "sys_Settings.json"));
    EXPECT_FALSE(std::filesystem::exists(DataFile("sys_Settings.json")));

    Stream in("sys_Settings.json", false);
    ASSERT_TRUE(in.ReadFile());
    double volume = 0.0;
    EXPECT_TRUE(in.ReadDouble("volume", volume));
    EXPECT_EQ(volume, 0.75);
}

TEST_F(StreamTest, NoSaveFolderFailsWithoutATraceLine)
{
    // After this, save-folder reads and writes fail, and they must fail without writing a trace
    // line.
    folder.ClearSaveFolderEnvironment();
    TraceCapture trace(folder);
    Stream out("sys_Settings.json", false);
    out.NewDocument();
    out.WriteInt("volume", 1);
    EXPECT_FALSE(out.WriteFile());
    Stream in("sys_Settings.json", false);
    EXPECT_FALSE(in.ReadFile());
    // A failed read leaves the stack empty, depth 0, not a root.
    EXPECT_EQ(in.GetStackDepth(), 0u);
    EXPECT_TRUE(trace.Lines().empty());
}

TEST_F(StreamTest, ParseFailuresLeaveTheStackEmpty)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool accepted;
    };
    // Builds depth copies of open, a 1.0, then depth copies of close: nested("[", "]", 2) gives
    // [[1.0]].
    const auto nested = [](const std::string& open, const std::string& close, int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += "1.0";
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    // The nesting limit lies between 200, accepted, and 300, refused; brackets in a string do not
    // count toward it. One value must fill the document apart from surrounding whitespace, and
    // comments, trailing commas and NaN are refused as in strict JSON.
    const Case cases[] = {
        // Deep enough to overflow a recursive reader's stack; too deep is an unreadable file.
        {"arrays nested 200000 deep", nested("[", "]", 200000), false},
        {"scenes nested 100000 deep", nested(R"({"scene":)", "}", 100000), false},
        {"arrays nested 300 deep", nested("[", "]", 300), false},
        {"arrays nested 200 deep", nested("[", "]", 200), true},
        {"brackets inside a string do not nest", "[\"" + std::string(1000, '[') + "\\\"\"]", true},
        {"two values", "{} {}", false},
        {"only whitespace", " \n\t\r ", false},
        {"empty file", "", false},
        {"trailing comma", R"({"a": 1.0,})", false},
        {"comment", "// note\n{}", false},
        {"text after the value", "[1.0] x", false},
        {"NaN literal", R"({"a": NaN})", false},
        {"trailing whitespace", "{\"a\": 1.0}\n\t \r\n", true},
        {"a bare value", "2.5", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteText(DataFile("bad.json"), c.text);
        // Made after the file is written, so only the lines from this one read are checked.
        TraceCapture trace(folder);
        Stream stream("bad.json", true);
        EXPECT_EQ(stream.ReadFile(), c.accepted);
        // Success leaves depth 1 at the root; any failure leaves depth 0.
        EXPECT_EQ(stream.GetStackDepth(), c.accepted ? 1u : 0u);
        const std::vector<std::string> lines = trace.Lines();
        if (c.accepted)
            EXPECT_TRUE(lines.empty());
        else
            EXPECT_EQ(lines, std::vector<std::string>{"Failed to Parse JSON File: bad.json"});
    }
}

// The bytes the allocator holds now; under AddressSanitizer its own count, otherwise glibc's.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
std::size_t AllocatedBytes()
{
    // The weak declaration is null when the sanitizer runtime is not linked in, so the choice of
    // counter is made at run time.
    if (__sanitizer_get_current_allocated_bytes)
        return __sanitizer_get_current_allocated_bytes();
    // glibc's uordblks is the number of bytes currently handed out by malloc.
    return mallinfo2().uordblks;
}

TEST_F(StreamTest, ReadingAnotherFileReleasesThePreviousDocument)
{
    // About 200 KB of numbers and strings, as a large scene file would hold.
    std::string text = "[";
    // 6000 copies of one entity object, with a comma before each but the first.
    for (int i = 0; i < 6000; ++i)
        text += std::string(i ? "," : "") + R"({"name": "entity", "position": [1.5, 2.5, 0.0]})";
    text += "]";
    WriteText(DataFile("big.json"), text);

    Stream stream("big.json", true);
    ASSERT_TRUE(stream.ReadFile());
    // The baseline is taken after one read, so one document's memory is already part of it.
    const std::size_t afterFirst = AllocatedBytes();
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(stream.ReadFile());
    // If each read kept its previous document, twenty reads would add many times the file size;
    // less than one file size of growth is allowed.
    EXPECT_LT(AllocatedBytes(), afterFirst + text.size()) << "twenty more reads of one file";

    // Writing into a new document after a read gives the read document's memory back as well.
    stream.NewDocument();
    // After NewDocument usage must fall below the baseline by more than the text size, which only
    // happens if the read document was freed.
    EXPECT_LT(AllocatedBytes(), afterFirst - text.size());
}

TEST_F(StreamTest, MissingFilesFailToOpen)
{
    TraceCapture trace(folder);
    Stream data("nothing.json", true);
    EXPECT_FALSE(data.ReadFile());
    // A folder carrying the file's name fails to open the same way a missing file does.
    std::filesystem::create_directory(SaveFolder() / "folder.json");
    Stream save("folder.json", false);
    EXPECT_FALSE(save.ReadFile());
    EXPECT_EQ(save.GetStackDepth(), 0u);
    // Both failures produce one open-failure line each, naming only the file name, not the folder.
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"Failed to Open File to Read: nothing.json",
                                                       "Failed to Open File to Read: folder.json"}));
}

// A file is read to the size limit and no further, whatever its size said when it was checked: a scene file that
// grew while read took the game to gigabytes. The kernel's page map stands in for it: it says it is empty and
// reads on for gigabytes.
TEST_F(StreamTest, AFileThatGrowsPastTheLimitWhileReadIsRefused)
{
    // Linked under Data with a scene name, so the stream treats it as any data file.
    std::filesystem::create_symlink("/proc/self/pagemap", DataFile("scn_Endless.json"));
    TraceCapture trace(folder);
    Stream endless("scn_Endless.json", true);
    EXPECT_FALSE(endless.ReadFile());
    EXPECT_EQ(endless.GetStackDepth(), 0u);
    // The only line names the limit, the path under ./Data and the cause; no parse failure follows
    // it.
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"Refused File Larger Than 268435456 Bytes: "
                                                       "./Data/scn_Endless.json (it grew while read)"}));
}

TEST_F(StreamTest, AByteOrderMarkAtTheStartIsSkipped)
{
    // The three bytes before the brace are the mark; the document after it must read as usual.
    const std::unique_ptr<Stream> stream = Load("\xEF\xBB\xBF{\"score\": 5}");
    int value = 0;
    EXPECT_TRUE(stream->ReadInt("score", value));
    EXPECT_EQ(value, 5);

    // Only at the start: a mark anywhere else is not JSON.
    WriteText(DataFile("inside.json"), "{\"score\": \xEF\xBB\xBF"
                                       "5}");
    // A mark between the colon and the value is a parse error.
    EXPECT_FALSE(Stream("inside.json", true).ReadFile());
}

TEST_F(StreamTest, WholeNumbersReadFromIntegersWholeFractionsAndDigitStrings)
{
    struct Case
    {
        const char* json;
        bool accepted;
        std::int64_t value;
    };
    // A 64-bit value comes from an integer literal, a number with a zero fraction or an exponent,
    // or a string of digits with an optional minus. It is refused for values past the int64 range
    // (9223372036854775808 is one beyond the maximum), 1e300, any non-zero fraction, strings with
    // a fraction, a space or no digits, and bool, null or an array.
    const Case cases[] = {
        {"5000", true, 5000},
        {"5000.0", true, 5000},
        {"-7.0", true, -7},
        {"1e3", true, 1000},
        {"3000000000", true, 3000000000LL},
        {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
        {"\"4000\"", true, 4000},
        {"\"-20\"", true, -20},
        {"9223372036854775808", false, 0},
        {"1e300", false, 0},
        {"12.5", false, 0},
        {"\"12.5\"", false, 0},
        {"\"4000 \"", false, 0},
        {"\"\"", false, 0},
        {"\"99999999999999999999\"", false, 0},
        {"true", false, 0},
        {"null", false, 0},
        {"[5]", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        const std::unique_ptr<Stream> stream = Load(std::string("{\"n\": ") + c.json + "}");
        std::int64_t value = 42;
        EXPECT_EQ(stream->ReadWholeNumber("n", value), c.accepted);
        // Refused reads leave the target at 42.
        EXPECT_EQ(value, c.accepted ? c.value : 42);
    }
}

// The names in the save folder, to see that a failed write leaves no litter behind.
std::vector<std::string> Entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted because directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

// Each test first writes a small scores file with WritePrevious, then checks that a failing write
// leaves those bytes in place and no other file in the save folder.
class FailedWriteTest : public StreamTest
{
protected:
    // The previous content every failed write must leave in place.
    void WritePrevious()
    {
        Stream stream("scores.json", false);
        stream.NewDocument();
        stream.WriteInt("best", 100);
        ASSERT_TRUE(stream.WriteFile());
        // Kept to compare the file against after a failed write.
        previous = ReadText(Target());
        // A non-empty previous makes the later equality checks meaningful.
        ASSERT_FALSE(previous.empty());
    }

    std::filesystem::path Target() const { return SaveFolder() / "scores.json"; }

    // A document far larger than the previous one.
    static void FillLarge(Stream& stream)
    {
        stream.NewDocument();
        stream.BeginArray("entries");
        // 200 objects with long names make the output far larger than the previous file and than
        // the 256-byte limit used below.
        for (int i = 0; i < 200; ++i)
        {
            stream.AppendObject();
            stream.WriteString("name", "player number " + std::to_string(i));
            stream.WriteInt("best", i);
            stream.Pop();
        }
        stream.Pop();
    }

    std::string previous;
};

TEST_F(FailedWriteTest, NaNIsRefusedBeforeTheFileIsTouched)
{
    WritePrevious();
    // NaN and both infinities have no JSON form; each must fail the whole write.
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double value : values)
    {
        TraceCapture trace(folder);
        Stream stream("scores.json", false);
        stream.NewDocument();
        stream.WriteInt("best", 5);
        stream.BeginObject("inner");
        // The bad value sits in a nested object after a good member, so the refusal is not limited
        // to top-level values.
        stream.WriteDouble("value", value);
        stream.Pop();
        EXPECT_FALSE(stream.WriteFile());
        // Reported as a writer failure, not an open failure, and the old file is not replaced.
        EXPECT_EQ(trace.Lines(), std::vector<std::string>{"Failed to Accept JSON Writer: scores.json"});
        EXPECT_EQ(ReadText(Target()), previous);
        // Only scores.json remains: no partial file was left beside it.
        EXPECT_EQ(Entries(SaveFolder()), std::vector<std::string>{"scores.json"});
    }
}

TEST_F(FailedWriteTest, ADiskThatFillsUpLeavesThePreviousFile)
{
    WritePrevious();
    TraceCapture trace(folder);
    Stream stream("scores.json", false);
    FillLarge(stream);

    // A file size limit makes the write fail part-way, as a full disk does.
    rlimit old{};
    // The current limit is saved so it can be put back right after the write.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 256;
    // Passing RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it makes
    // the write call return an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = stream.WriteFile();
    // Limit and handler are restored before the checks, so later tests run without them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    // A write that fails part-way is reported with the same open-failure line as a file that
    // cannot be created.
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{"Failed to Open File to Write: scores.json"});
    EXPECT_EQ(ReadText(Target()), previous);
    EXPECT_EQ(Entries(SaveFolder()), std::vector<std::string>{"scores.json"});

    // Without the limit the same document goes through and replaces the file.
    EXPECT_TRUE(stream.WriteFile());
    EXPECT_NE(ReadText(Target()), previous);
}

TEST_F(FailedWriteTest, AFolderInTheWayIsLeftAsItWas)
{
    std::filesystem::create_directory(Target());
    // A directory with a file in it takes the target's name.
    WriteText(Target() / "keep.txt", "kept");
    TraceCapture trace(folder);
    Stream stream("scores.json", false);
    FillLarge(stream);
    EXPECT_FALSE(stream.WriteFile());
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{"Failed to Open File to Write: scores.json"});
    EXPECT_TRUE(std::filesystem::is_directory(Target()));
    EXPECT_EQ(ReadText(Target() / "keep.txt"), "kept");
    // The directory is still the only entry, and nothing was added beside it.
    EXPECT_EQ(Entries(SaveFolder()), std::vector<std::string>{"scores.json"});
}

TEST_F(FailedWriteTest, AFileWhoseModeForbidsWritingIsLeftAsItWasEvenForRoot)
{
    namespace fs = std::filesystem;
    struct Case
    {
        fs::perms mode;
        bool replaced;
    };
    // The rename would replace any file of a writable folder; only the file's own mode bits can refuse it.
    const Case cases[] = {
        {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, false},
        {fs::perms::owner_read, false},
        {fs::perms::owner_read | fs::perms::owner_write, true},
    };
    for (const Case& c : cases)
    {
        // perms has no stream output, so the mode is traced as its integer value.
        SCOPED_TRACE(static_cast<int>(c.mode));
        WritePrevious();
        fs::permissions(Target(), c.mode);
        TraceCapture trace(folder);
        Stream stream("scores.json", false);
        FillLarge(stream);
        EXPECT_EQ(stream.WriteFile(), c.replaced);
        // A replaced file must differ from previous; a refused one must equal it.
        EXPECT_EQ(ReadText(Target()) == previous, !c.replaced);
        if (!c.replaced)
        {
            EXPECT_EQ(trace.Lines(), std::vector<std::string>{"Failed to Open File to Write: scores.json"});
            // A refused file also keeps its read-only mode.
            EXPECT_EQ(fs::status(Target()).permissions(), c.mode);
            EXPECT_EQ(Entries(SaveFolder()), std::vector<std::string>{"scores.json"});
        }
        // Owner read and write are set back so the next case's WritePrevious can overwrite the
        // file.
        fs::permissions(Target(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

// The same fixture under another name, for the tests where the write succeeds.
class ReplacedFileTest : public FailedWriteTest
{
};

TEST_F(ReplacedFileTest, TheNewContentKeepsTheModeTheFileHad)
{
    namespace fs = std::filesystem;
    // Modes with group write and execute bits: the new file must end up with exactly the mode the
    // old one had.
    const fs::perms modes[] = {
        fs::perms::owner_read | fs::perms::owner_write,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
            fs::perms::others_read,
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
    };
    for (const fs::perms mode : modes)
    {
        SCOPED_TRACE(static_cast<int>(mode));
        WritePrevious();
        fs::permissions(Target(), mode);
        Stream stream("scores.json", false);
        FillLarge(stream);
        ASSERT_TRUE(stream.WriteFile());
        EXPECT_NE(ReadText(Target()), previous);
        EXPECT_EQ(fs::status(Target()).permissions(), mode);
        // Owner read and write are restored so the next mode's WritePrevious can write.
        fs::permissions(Target(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(FailedWriteTest, AMissingFolderFailsToOpen)
{
    TraceCapture trace(folder);
    Stream stream("scn_Level.json", true);
    // Data is removed after the stream is made and before the write, so the writer finds no
    // folder; remove succeeds only because the folder is empty here.
    std::filesystem::remove(folder.Root() / "Data");
    stream.NewDocument();
    EXPECT_FALSE(stream.WriteFile());
    // A missing folder gives the same open-failure line as any other failed write.
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{"Failed to Open File to Write: scn_Level.json"});
}
} // namespace
