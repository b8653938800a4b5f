/*
 * Tests check how Sound reads a catalogue entry from JSON, how it writes one back, and how its
 * random pitch uses the shared generator. ReadEntry writes the entry into a temporary workspace
 * file, loads it through a Stream and passes the stream to Sound::Read. ExpectSound then compares
 * all nine fields. The write test feeds the written text back through ReadEntry, so a read, write
 * and read must land on the same values. The pitch tests reseed with std::srand and treat
 * PRNG::Rand as following that seed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "audio/Sound.h"
#include "core/PRNG.h"
#include "core/Stream.h"
#include "support/TempWorkspace.h"

namespace
{
// One expected value for each Sound field that ExpectSound compares; the designated initializers
// in the cases must list the fields in this order.
struct Expected
{
    std::string soundPath;
    int channelGroup;
    int soundGroup;
    unsigned int mode;
    float volume;
    float pitchMinimum;
    float pitchMaximum;
    float minDistance;
    float maxDistance;
};

// The file is written under Data/ while the Stream is given the bare name. Each call overwrites
// the same file, so no case sees another's data. A failed load is only an EXPECT, so the test
// still returns what Read made of the stream and the field checks report the differences.
Sound ReadEntry(TempWorkspace& workspace, const std::string& entry)
{
    workspace.WriteText("Data/entry.json", entry);
    Stream stream("entry.json", true);
    EXPECT_TRUE(stream.ReadFile());
    Sound sound;
    sound.Read(stream);
    return sound;
}

// EXPECT_FLOAT_EQ allows a few units in the last place, so a value such as 0.9 parsed from JSON
// still matches 0.9f.
void ExpectSound(const Sound& sound, const Expected& e)
{
    EXPECT_EQ(sound.soundPath, e.soundPath);
    EXPECT_EQ(sound.channelGroup, e.channelGroup);
    EXPECT_EQ(sound.soundGroup, e.soundGroup);
    EXPECT_EQ(sound.mode, e.mode);
    EXPECT_FLOAT_EQ(sound.volume, e.volume);
    EXPECT_FLOAT_EQ(sound.pitchMinimum, e.pitchMinimum);
    EXPECT_FLOAT_EQ(sound.pitchMaximum, e.pitchMaximum);
    EXPECT_FLOAT_EQ(sound.minDistance, e.minDistance);
    EXPECT_FLOAT_EQ(sound.maxDistance, e.maxDistance);
}
} // namespace

// The five entries are an empty object, one with every key, one where each key holds the wrong
// kind of value, and two with groups out of range.
TEST(SoundTest, CatalogueEntriesReadWithTheirDefaultsAndWrongKindsAsZero)
{
    TempWorkspace workspace;
    struct Case
    {
        const char* entry;
        Expected expected;
    };
    const Case cases[] = {
        // Missing keys: soundPath, mode and volume are always read; the others keep their constructor values.
        {.entry = "{}",
         .expected = {.soundPath = "",
                      .channelGroup = 2,
                      .soundGroup = -1,
                      .mode = 0,
                      .volume = 0.0f,
                      .pitchMinimum = 1.0f,
                      .pitchMaximum = 1.0f,
                      .minDistance = 1.0f,
                      .maxDistance = 10000.0f}},
        {.entry = R"({ "soundPath": "Data/sounds/a.wav", "channelGroup": 0, "soundGroup": 1, "mode": 10, "volume": 0.5,
              "pitchMinimum": 0.9, "pitchMaximum": 1.1, "minDistance": 2.0, "maxDistance": 50.0 })",
         .expected = {.soundPath = "Data/sounds/a.wav",
                      .channelGroup = 0,
                      .soundGroup = 1,
                      .mode = 10,
                      .volume = 0.5f,
                      .pitchMinimum = 0.9f,
                      .pitchMaximum = 1.1f,
                      .minDistance = 2.0f,
                      .maxDistance = 50.0f}},
        // Present with another kind of value: 0 (an integer where a float belongs counts as another kind).
        {.entry = R"({ "soundPath": 5, "channelGroup": "music", "soundGroup": 1.0, "mode": 8.0, "volume": 1,
              "pitchMinimum": 1, "pitchMaximum": true, "minDistance": "near", "maxDistance": 10 })",
         .expected = {.soundPath = "",
                      .channelGroup = 0,
                      .soundGroup = 0,
                      .mode = 0,
                      .volume = 0.0f,
                      .pitchMinimum = 0.0f,
                      .pitchMaximum = 0.0f,
                      .minDistance = 0.0f,
                      .maxDistance = 0.0f}},
        // Group numbers out of range fall back to playing under the master group in no sound group.
        {.entry = R"({ "channelGroup": 3, "soundGroup": -2, "mode": 8, "volume": 0.8 })",
         .expected = {.soundPath = "",
                      .channelGroup = 2,
                      .soundGroup = -1,
                      .mode = 8,
                      .volume = 0.8f,
                      .pitchMinimum = 1,
                      .pitchMaximum = 1,
                      .minDistance = 1,
                      .maxDistance = 10000}},
        {.entry = R"({ "channelGroup": -1, "soundGroup": 3, "volume": -0.5 })",
         .expected = {.soundPath = "",
                      .channelGroup = 2,
                      .soundGroup = -1,
                      .mode = 0,
                      .volume = 0.0f,
                      .pitchMinimum = 1,
                      .pitchMaximum = 1,
                      .minDistance = 1,
                      .maxDistance = 10000}},
    };
    for (const Case& c : cases)
    {
        // The raw entry text is attached to every failure in this iteration, so a mismatch names
        // its case.
        SCOPED_TRACE(c.entry);
        ExpectSound(ReadEntry(workspace, c.entry), c.expected);
    }
}

// The written document is checked two ways: the keys appear in the order listed below, and reading
// the text back gives the values the first read took.
TEST(SoundTest, WriteGivesBackWhatReadTook)
{
    TempWorkspace workspace;
    Sound original = ReadEntry(workspace, R"({ "soundPath": "Data/sounds/b.wav", "channelGroup": 1, "soundGroup": 2,
        "mode": 16, "volume": 0.25, "pitchMinimum": 0.5, "pitchMaximum": 2.0, "minDistance": 3.0,
        "maxDistance": 40.0 })");
    {
        // The inner block ends this Stream's lifetime before the file is read back from disk;
        // NewDocument starts an empty document for Write to fill.
        Stream out("written.json", true);
        out.NewDocument();
        original.Write(out);
        ASSERT_TRUE(out.WriteFile());
    }
    const std::string text = workspace.ReadText("Data/written.json");
    const char* const keys[] = {"soundPath",    "channelGroup", "soundGroup",  "mode",       "volume",
                                "pitchMinimum", "pitchMaximum", "minDistance", "maxDistance"};
    // find returns the first occurrence of each name, so this compares where each key first
    // appears against where the previous key first appears.
    for (size_t i = 1; i < std::size(keys); ++i)
        EXPECT_LT(text.find(keys[i - 1]), text.find(keys[i])) << keys[i];
    // The written text goes back through ReadEntry, which rewrites Data/entry.json, so the round
    // trip uses the same reader as the first test.
    ExpectSound(ReadEntry(workspace, text), {"Data/sounds/b.wav", 1, 2, 16, 0.25f, 0.5f, 2.0f, 3.0f, 40.0f});
}

// With the default ends of 1 and 1 the pitch is exactly 1. After widening to 0.9 and 1.1, each of
// 200 draws must stay within both bounds, ends included.
TEST(SoundTest, RandomPitchStaysInItsRange)
{
    Sound sound;
    EXPECT_FLOAT_EQ(sound.RandomPitch(), 1.0f);
    sound.pitchMinimum = 0.9f;
    sound.pitchMaximum = 1.1f;
    for (int i = 0; i < 200; ++i)
    {
        const float pitch = sound.RandomPitch();
        EXPECT_GE(pitch, 0.9f);
        EXPECT_LE(pitch, 1.1f);
    }
}

// A play with equal ends draws from the shared generator as any other play does: skipping the draw left every later
// random number (particles, spawners, scripts) one value behind.
TEST(SoundTest, EveryPlayDrawsOneRandomValueWhateverItsRange)
{
    struct Case
    {
        const char* name;
        float minimum;
        float maximum;
    };
    // Both cases run the same check, so equal ends must consume a draw just as a real range does.
    for (const Case& c : {Case{"equal ends", 1.0f, 1.0f}, Case{"a range", 0.9f, 1.1f}})
    {
        SCOPED_TRACE(c.name);
        // Seeding with 11 and drawing twice records the second value. After reseeding, one draw
        // inside RandomPitch makes the next Rand return that second value. No draw would give the
        // first value, and two draws would give the third.
        std::srand(11);
        PRNG::Rand();
        const int second = PRNG::Rand();
        std::srand(11);
        Sound sound;
        sound.pitchMinimum = c.minimum;
        sound.pitchMaximum = c.maximum;
        sound.RandomPitch();
        EXPECT_EQ(PRNG::Rand(), second);
    }
}
