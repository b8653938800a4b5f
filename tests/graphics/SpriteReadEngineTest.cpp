/*
 * Checks that a sprite read from JSON takes each key only when it is present and of the kind its
 * reader expects, that a clone shares the sheet and has no owner, and that writing puts the
 * sheet's name and the fade back out. The fixture wraps the JSON under a "sprite" key in a
 * Data-folder file, reads it through a Stream and requires the stream to end one level deep.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/AssetLibrary.h"
#include "core/Stream.h"
#include "graphics/RenderFixture.h"
#include "graphics/Sprite.h"

class SpriteReadEngineTest : public RenderFixture
{
protected:
    // Reads the sprite from {"sprite": json} in a data-folder file.
    Sprite* ReadSprite(const std::string& json)
    {
        workspace->WriteText("Data/sprite.json", "{ \"sprite\": " + json + " }");
        Stream stream("sprite.json", true);
        EXPECT_TRUE(stream.ReadFile());
        Sprite* sprite = Sprite::Create();
        sprite->Read(stream);
        EXPECT_EQ(stream.GetStackDepth(), 1u);
        return sprite;
    }
};

TEST_F(SpriteReadEngineTest, KeysMissingOrOfTheWrongKindGiveTheReadersDefaults)
{
    StartWindowed();
    // The integer 1 is not taken as the float fade, so fade keeps its default of 0.
    std::unique_ptr<Sprite> bare(ReadSprite("{ \"fade\": 1 }"));
    EXPECT_EQ(bare->color, glm::vec4(0.0f));
    EXPECT_EQ(bare->fade, 0.0f);
    EXPECT_EQ(bare->renderer, "");
    EXPECT_EQ(bare->layer, 0u);
    EXPECT_EQ(bare->spriteSource, nullptr);

    std::unique_ptr<Sprite> full(ReadSprite(
        R"({ "color": [0.5, 0.25, 1.0, 1.0], "spriteSource": "cells", "frame": 3, "layer": -1, "fade": 1.0,
             "renderer": "CircleRender" })"));
    EXPECT_EQ(full->color, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(full->spriteSource, AssetLibrary::GetInstance()->GetSpriteSource("cells"));
    EXPECT_EQ(full->frame, 3u);
    // A layer of -1 lands in the unsigned field as 4294967295, that is 2^32 - 1.
    EXPECT_EQ(full->layer, 4294967295u);
    EXPECT_EQ(full->fade, 1.0f);
    EXPECT_EQ(full->renderer, "CircleRender");

    // A clone shares the library's sheet and starts without an owner.
    std::unique_ptr<Sprite> clone(static_cast<Sprite*>(full->Clone()));
    EXPECT_EQ(clone->spriteSource, full->spriteSource);
    EXPECT_EQ(clone->GetId(), 0);
    EXPECT_EQ(clone->layer, full->layer);

    Stream out("written.json", true);
    out.NewDocument();
    full->Write(out);
    ASSERT_TRUE(out.WriteFile());
    const std::string text = workspace->ReadText("Data/written.json");
    EXPECT_NE(text.find("\"spriteSource\": \"cells\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"fade\": 1.0"), std::string::npos) << text;
}
