#include <gtest/gtest.h>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Messages.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "gameplay/BoxCollider.h"
#include "graphics/Sprite.h"
#include "support/TempWorkspace.h"

namespace
{
// A component that counts its deletions, of any type the test asks for.
class CountedComponent : public Component
{
public:
    CountedComponent(int type, int& deletions) : Component(static_cast<ComponentType>(type)), deletions(deletions) {}
    ~CountedComponent() override { ++deletions; }
    Component* Clone() const override { return new CountedComponent(GetType(), deletions); }

private:
    int& deletions;
};

class ComponentManagerTest : public testing::Test
{
protected:
    void SetUp() override { manager = ComponentManager::GetInstance(); }
    void TearDown() override { delete manager; }

    CountedComponent* Make(ComponentType type, int id)
    {
        auto* component = new CountedComponent(static_cast<int>(type), deletions);
        component->SetId(id);
        return component;
    }
    void MakeLive(int id)
    {
        EntityId message(id);
        manager->HandleMessage(&message);
    }

    TempWorkspace workspace;
    ComponentManager* manager = nullptr;
    int deletions = 0;
};
} // namespace

TEST_F(ComponentManagerTest, LookupsOfUnknownIdsGiveNullAndAddNothing)
{
    EXPECT_EQ(manager->GetTime(42), nullptr);
    EXPECT_EQ(manager->Get(ComponentType::Transform, 42), nullptr);
    EXPECT_TRUE(manager->GetComponents(42).empty());
}

TEST_F(ComponentManagerTest, TypedLookupsReadTheStoreTheClassNames)
{
    auto* transform = new Transform();
    transform->SetId(3);
    manager->AddComponent(transform);
    auto* box = new BoxCollider();
    box->SetId(3);
    manager->AddComponent(box);

    EXPECT_EQ(manager->Get<Transform>(3), transform);
    EXPECT_EQ(manager->GetTransform(3), transform);
    // Both collider kinds share the Collider store.
    EXPECT_EQ(manager->Get<Collider>(3), box);
    EXPECT_EQ(manager->GetCollider(3), box);
    EXPECT_EQ(manager->Get<Sprite>(3), nullptr);
    EXPECT_EQ(manager->Get<Transform>(4), nullptr);
}

TEST_F(ComponentManagerTest, ComponentsComeBackInTheEntityOrder)
{
    manager->AddComponent(Make(ComponentType::UIObject, 3));
    manager->AddComponent(Make(ComponentType::Transform, 3));
    manager->AddComponent(Make(ComponentType::ActionList, 3));
    const auto components = manager->GetComponents(3);
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[0]->GetType(), static_cast<int>(ComponentType::ActionList));
    EXPECT_EQ(components[1]->GetType(), static_cast<int>(ComponentType::Transform));
    EXPECT_EQ(components[2]->GetType(), static_cast<int>(ComponentType::UIObject));
}

TEST_F(ComponentManagerTest, AddingASecondComponentOfATypeReplacesAndDeletesTheFirst)
{
    manager->AddComponent(Make(ComponentType::Transform, 1));
    CountedComponent* second = Make(ComponentType::Transform, 1);
    manager->AddComponent(second);
    EXPECT_EQ(manager->Get(ComponentType::Transform, 1), second);
    EXPECT_EQ(deletions, 1);
    manager->AddComponent(second); // the same one again displaces nothing
    EXPECT_EQ(deletions, 1);
}

TEST_F(ComponentManagerTest, TypesOutsideTheEnumerationAreRefused)
{
    for (int badType : {-1, 13})
    {
        CountedComponent* component = Make(ComponentType::Time, 1);
        auto* odd = new CountedComponent(badType, deletions);
        manager->AddComponent(odd);
        EXPECT_FALSE(manager->RemoveComponent(odd));
        delete odd;
        delete component;
    }
    EXPECT_EQ(deletions, 4);
}

TEST_F(ComponentManagerTest, LiveIdsMayRepeatAndRemoveEntityTakesThemAllWithTheComponents)
{
    manager->AddComponent(Make(ComponentType::Time, 5));
    manager->AddComponent(Make(ComponentType::Sprite, 5));
    manager->AddComponent(Make(ComponentType::Sprite, 6));
    MakeLive(5);
    MakeLive(6);
    MakeLive(5);
    EXPECT_EQ(manager->GetEntityIds(), (std::vector<int>{5, 6, 5}));

    manager->RemoveEntity(5);
    EXPECT_EQ(manager->GetEntityIds(), std::vector<int>{6});
    EXPECT_EQ(manager->Get(ComponentType::Sprite, 5), nullptr);
    EXPECT_EQ(deletions, 2);

    manager->RemoveEntityId(6);
    EXPECT_TRUE(manager->GetEntityIds().empty());
    EXPECT_NE(manager->Get(ComponentType::Sprite, 6), nullptr); // still filed, freed with the manager
}

TEST_F(ComponentManagerTest, RemoveComponentDeletesWhatIsFiledUnderTheId)
{
    CountedComponent* component = Make(ComponentType::UIObject, 9);
    manager->AddComponent(component);
    EXPECT_TRUE(manager->RemoveComponent(component));
    EXPECT_EQ(deletions, 1);
    CountedComponent* unfiled = Make(ComponentType::UIObject, 9);
    EXPECT_FALSE(manager->RemoveComponent(unfiled));
    delete unfiled;
}
