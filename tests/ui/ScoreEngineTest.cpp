#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "support/GameScriptsFixture.h"
#include "ui/ScoreSystem.h"

namespace
{
// The whole engine on the "score" fixture with the game's own scripts.
class ScoreEngineTest : public GameScriptsFixture
{
protected:
    std::string FixtureName() const override { return "score"; }

    void SetUp() override
    {
        GameScriptsFixture::SetUp();
        StartEngine();
        ASSERT_TRUE(engine->IsRunning());
        scores = ScoreSystem::Existing();
        ASSERT_NE(scores, nullptr);
    }

    static ActionList* ListOf(const Entity* entity)
    {
        return ComponentManager::GetInstance()->GetActionList(entity->GetId());
    }

    static std::vector<std::string> ActionNames(const Entity* entity)
    {
        std::vector<std::string> names;
        for (const Action* action : ListOf(entity)->GetActions())
            names.push_back(action->GetScript().GetShortName());
        return names;
    }

    ScoreSystem* scores = nullptr;
};

TEST_F(ScoreEngineTest, QuickEventsStackTheirTextsAndTheRestCloseUpWhenTheOldestGoes)
{
    for (int i = 0; i < 3; ++i)
        MessageSystem::PostMessage(new AddScore("meleeKill"));
    EXPECT_EQ(scores->score, 5 + 5 + 6);
    ASSERT_EQ(scores->scoreTexts.size(), 3u);
    const std::vector<Entity*> texts = scores->scoreTexts;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        const Transform* transform = ComponentManager::GetInstance()->GetTransform(texts[i]->GetId());
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->GetPosition(), glm::vec4(356.0f, 168.0f - 10.0f * static_cast<float>(i), 0.0f, 1.0f));
        EXPECT_EQ(ActionNames(texts[i]), (std::vector<std::string>{"typeString", "delete"}));
    }

    // Texts in their places get no ease.
    Frame(2);
    for (const Entity* text : texts)
        EXPECT_EQ(ListOf(text)->FindByName("easePosition"), nullptr);

    texts[0]->Destroy();
    Frame();
    ASSERT_EQ(scores->scoreTexts, (std::vector<Entity*>{texts[1], texts[2]}))
        << "the scene told the score system before deleting the entity";
    // Each survivor now has one ease queued for the front of its list, to land at the list's next update.
    for (const Entity* text : scores->scoreTexts)
        EXPECT_EQ(ListOf(text)->PendingCount(), 1u);
}

} // namespace
