#include <gtest/gtest.h>

#include <glad/gl.h>

#include "core/ComponentManager.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "graphics/RenderFixture.h"
#include "platform/PlatformSystem.h"
#include "support/PrivateDisplay.h"
#include "support/PushedEvents.h"
#include "ui/UIButton.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"

namespace
{
// The UI pass on a 1280 x 720 window, where the UI unit (x, y) lands on pixel (640 + 1.778x, 360 - 1.778y).
class UIRenderEngineTest : public RenderFixture
{
protected:
    std::string FixtureName() const override { return "ui"; }

    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        RenderFixture::SetUp();
    }

    // A live entity at (x, y) with a transform of the size given and the node as its UI root.
    void AddRoot(UIObject* root, float x, float y, float width, float height)
    {
        const int id = nextId++;
        auto* transform = static_cast<Transform*>(Transform::Create());
        transform->SetId(id);
        transform->SetPosition(x, y);
        transform->SetScale(width, height);
        root->SetId(id);
        ComponentManager* components = ComponentManager::GetInstance();
        components->AddComponent(transform);
        components->AddComponent(root);
        MessageSystem::PostMessage(new EntityId(id));
    }

    // The platform's clear and the UI pass, not swapped.
    void DrawUI()
    {
        PlatformSystem::InstanceIfCreated()->Render();
        UISystem::InstanceIfCreated()->Render();
        glFinish();
    }

    static bool IsGreen(const Pixel& pixel) { return pixel.g > 150 && pixel.r < 90 && pixel.b < 90; }

    // An X server of this test's own: on a shared display the real pointer's place, reported whenever another
    // test's window appears or leaves under it, would undo the motions pushed here.
    PrivateDisplay display;
};

TEST_F(UIRenderEngineTest, AHoveredButtonShowsItsBrighterColourAndTheOldOneAfterwards)
{
    StartWindowed();
    auto* button = new UIButton();
    button->color = glm::vec4(0.4f, 0.2f, 0.2f, 1.0f);
    AddRoot(button, 100.0f, 0.0f, 60.0f, 40.0f);
    Step(2);
    DrawUI();
    const int centreX = 640 + static_cast<int>(100.0f * 1280.0f / 720.0f);
    EXPECT_TRUE(Near(At(centreX, 360), {102, 51, 51}));

    PushedEvents::Motion(centreX, 360);
    Step(2);
    ASSERT_TRUE(button->IsHovered());
    DrawUI();
    EXPECT_TRUE(Near(At(centreX, 360), {153, 76, 76}));
    // Hovering also makes it 8 % larger: 60 units are 107 pixels wide, 115 when hovered.
    EXPECT_TRUE(Near(At(centreX + 55, 360), {153, 76, 76}));

    PushedEvents::Motion(200, 360);
    Step(2);
    DrawUI();
    EXPECT_FALSE(button->IsHovered());
    EXPECT_TRUE(Near(At(centreX, 360), {102, 51, 51}));
    EXPECT_TRUE(Near(At(centreX + 55, 360), {0, 0, 0}));
}

TEST_F(UIRenderEngineTest, TextAlignmentPlacesTheLineAgainstItsCentrePoint)
{
    StartWindowed();
    auto* text = new UIText();
    text->SetText("HHH");
    text->SetSize(48);
    text->color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    text->anchor = static_cast<int>(TextAnchor::Top);
    AddRoot(text, 0.0f, 0.0f, 1.0f, 1.0f);

    struct Row
    {
        const char* name;
        TextAlignment alignment;
        // Where the lit run along the glyphs' middle row may start and end, in pixels.
        int firstMin, firstMax, lastMin, lastMax;
    };
    // Three capital H of 48 units are about 3 x 39 = 117 units (208 pixels) wide.
    const Row rows[] = {
        {.name = "Left",
         .alignment = TextAlignment::Left,
         .firstMin = 640,
         .firstMax = 655,
         .lastMin = 820,
         .lastMax = 860},
        {.name = "Center",
         .alignment = TextAlignment::Center,
         .firstMin = 520,
         .firstMax = 550,
         .lastMin = 730,
         .lastMax = 760},
        {.name = "Right",
         .alignment = TextAlignment::Right,
         .firstMin = 420,
         .firstMax = 460,
         .lastMin = 620,
         .lastMax = 640},
    };
    // With the Top anchor the baseline is the centre line; the middle of an H stands about 17 units above it.
    const int row = 360 - 30;
    for (const Row& c : rows)
    {
        SCOPED_TRACE(c.name);
        text->alignment = static_cast<int>(c.alignment);
        DrawUI();
        int first = -1;
        int last = -1;
        for (int x = 0; x < 1280; ++x)
        {
            if (!IsGreen(At(x, row)))
                continue;
            if (first < 0)
                first = x;
            last = x;
        }
        EXPECT_GE(first, c.firstMin);
        EXPECT_LE(first, c.firstMax);
        EXPECT_GE(last, c.lastMin);
        EXPECT_LE(last, c.lastMax);
        EXPECT_FALSE(IsGreen(At(640 + (c.alignment == TextAlignment::Right ? 2 : -2), 360 + 10)))
            << "nothing is drawn below the baseline";
    }
}
} // namespace
