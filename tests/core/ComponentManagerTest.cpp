/*
 * Checks the component manager's stores: lookups, the order in which an entity's components come
 * back, replacement, refused types, entity removal, and a walk over one component type. Each
 * fixture test takes a manager from GetInstance and deletes it in TearDown. CountedComponent adds
 * one to the fixture's counter each time it is destroyed, so a test can tell whether the manager
 * deleted what it held. MakeLive sends an EntityId message to mark an id live. The parameterised
 * walk test builds the same seeded world twice: one run looks up every live id, the other steps a
 * Walk, and the two visit sequences must match while each visit changes the world.
 */
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Messages.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "audio/AudioEmitter.h"
#include "gameplay/ActionList.h"
#include "gameplay/Attachment.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "ui/UIObject.h"
#include "support/CaseName.h"
#include "support/TempWorkspace.h"

namespace
{
// A component that counts its deletions, of any type the test asks for.
class CountedComponent : public Component
{
public:
    // The type is taken as an int so a test can build components whose type lies outside
    // ComponentType, such as -1 and 13.
    CountedComponent(int type, int& deletions) : Component(static_cast<ComponentType>(type)), deletions(deletions) {}
    // Runs on every deletion, whether the manager or the test does it, so the counter totals both.
    ~CountedComponent() override { ++deletions; }
    // The clone shares the same counter, so its deletion counts as well.
    Component* Clone() const override { return new CountedComponent(GetType(), deletions); }

private:
    // Refers to the fixture's counter, which must outlive every component made with it.
    int& deletions;
};

// A getter by kind, called through a plain function so a table can hold them all.
template <auto Getter> Component* Through(const ComponentManager& manager, int id)
{
    // Calls the pointer-to-member getter on the manager, so every getter fits one plain function
    // signature.
    return (manager.*Getter)(id);
}

class ComponentManagerTest : public testing::Test
{
protected:
    // TearDown deletes this manager, and with it any components still filed, before the next test
    // starts.
    void SetUp() override { manager = ComponentManager::GetInstance(); }
    void TearDown() override { delete manager; }

    CountedComponent* Make(ComponentType type, int id)
    {
        // Every component made here reports its deletion to this fixture's counter.
        auto* component = new CountedComponent(static_cast<int>(type), deletions);
        component->SetId(id);
        return component;
    }
    void MakeLive(int id)
    {
        // Handling an EntityId message adds its id to the live list that GetEntityIds returns.
        EntityId message(id);
        manager->HandleMessage(&message);
    }

    TempWorkspace workspace;
    ComponentManager* manager = nullptr;
    // Number of CountedComponent destructions seen so far in this test.
    int deletions = 0;
};
} // namespace

TEST_F(ComponentManagerTest, LookupsOfUnknownIdsGiveNullAndAddNothing)
{
    // Nothing was ever filed under 42, so every lookup must miss.
    EXPECT_EQ(manager->Get<Time>(42), nullptr);
    EXPECT_EQ(manager->Get<Transform>(42), nullptr);
    // An unknown id gives an empty list, not an error.
    EXPECT_TRUE(manager->GetComponents(42).empty());
}

TEST_F(ComponentManagerTest, TypedLookupsReadTheStoreTheClassNames)
{
    auto* transform = new Transform();
    transform->SetId(3);
    // The manager now holds the component and frees it when it is deleted.
    manager->AddComponent(transform);
    auto* box = new BoxCollider();
    box->SetId(3);
    manager->AddComponent(box);

    EXPECT_EQ(manager->Get<Transform>(3), transform);
    // Both collider kinds share the Collider store.
    EXPECT_EQ(manager->Get<Collider>(3), box);
    // Id 3 holds nothing in the Sprite store, so the lookup misses even though other stores hold
    // components for it.
    EXPECT_EQ(manager->Get<Sprite>(3), nullptr);
    EXPECT_EQ(manager->Get<Transform>(4), nullptr);
}

TEST_F(ComponentManagerTest, EachGetterByKindReadsItsOwnStore)
{
    // One row per getter: a label for the failure trace, the component filed, and the getter
    // called through Through.
    struct Case
    {
        const char* getter;
        Component* filed;
        // A plain function pointer, so each Through instantiation fits in the same table.
        Component* (*get)(const ComponentManager&, int);
    };
    // Thirteen rows, one component kind each; once filed, every component belongs to the manager.
    const Case cases[] = {
        {"GetActionList", new ActionList(), &Through<&ComponentManager::GetActionList>},
        {"GetAnimation", new Animation(), &Through<&ComponentManager::GetAnimation>},
        {"GetAttachment", new Attachment(), &Through<&ComponentManager::GetAttachment>},
        {"GetAudio", new AudioEmitter(), &Through<&ComponentManager::GetAudio>},
        {"GetCollider", new BoxCollider(), &Through<&ComponentManager::GetCollider>},
        {"GetEmitter", new ParticleEmitter(), &Through<&ComponentManager::GetEmitter>},
        {"GetHealth", new Health(), &Through<&ComponentManager::GetHealth>},
        {"GetPhysics", new Physics(), &Through<&ComponentManager::GetPhysics>},
        {"GetSpawner", new Spawner(), &Through<&ComponentManager::GetSpawner>},
        {"GetSprite", new Sprite(), &Through<&ComponentManager::GetSprite>},
        {"GetTime", new Time(), &Through<&ComponentManager::GetTime>},
        {"GetTransform", new Transform(), &Through<&ComponentManager::GetTransform>},
        {"GetUI", new UIObject(), &Through<&ComponentManager::GetUI>},
    };
    for (const Case& c : cases)
    {
        // All are filed under the same id, so a getter that read another store would return
        // another row's component and fail.
        c.filed->SetId(9);
        manager->AddComponent(c.filed);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.getter);
        EXPECT_EQ(c.get(*manager, 9), c.filed);
        // Id 10 is never filed, so each getter must miss.
        EXPECT_EQ(c.get(*manager, 10), nullptr);
    }
}

// Filed in the order UIObject, Transform, ActionList, the components come back as ActionList,
// Transform, UIObject: a fixed order, not the filing order.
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
    // The store now holds the second component.
    EXPECT_EQ(manager->Get(ComponentType::Transform, 1), second);
    // Filing the second component deleted the one it displaced.
    EXPECT_EQ(deletions, 1);
    manager->AddComponent(second); // the same one again displaces nothing
    // Re-filing the held pointer deletes nothing, so the component is not freed while it is still
    // in use.
    EXPECT_EQ(deletions, 1);
}

TEST_F(ComponentManagerTest, TypesOutsideTheEnumerationAreRefused)
{
    // Neither value is a ComponentType the manager accepts.
    for (int badType : {-1, 13})
    {
        // Never filed; the test deletes it itself at the end of each pass.
        CountedComponent* component = Make(ComponentType::Time, 1);
        auto* odd = new CountedComponent(badType, deletions);
        // The manager must neither delete nor keep a component of a refused type: either would
        // break the count or the test's own delete.
        manager->AddComponent(odd);
        // Nothing was filed, so removal reports false.
        EXPECT_FALSE(manager->RemoveComponent(odd));
        delete odd;
        delete component;
    }
    // Two deletions per pass over two passes, all done by the test itself, so the manager deleted
    // none.
    EXPECT_EQ(deletions, 4);
}

TEST_F(ComponentManagerTest, LiveIdsMayRepeatAndRemoveEntityTakesThemAllWithTheComponents)
{
    manager->AddComponent(Make(ComponentType::Time, 5));
    manager->AddComponent(Make(ComponentType::Sprite, 5));
    manager->AddComponent(Make(ComponentType::Sprite, 6));
    // Marking 5 live twice leaves it in the live list twice.
    MakeLive(5);
    MakeLive(6);
    MakeLive(5);
    // The live list keeps repeats, in the order the ids were made live.
    EXPECT_EQ(manager->GetEntityIds(), (std::vector<int>{5, 6, 5}));

    // Takes every occurrence of 5 from the live list and deletes both its components, Time and
    // Sprite, which gives two deletions.
    manager->RemoveEntity(5);
    EXPECT_EQ(manager->GetEntityIds(), std::vector<int>{6});
    EXPECT_EQ(manager->Get(ComponentType::Sprite, 5), nullptr);
    EXPECT_EQ(deletions, 2);

    // Only takes the id off the live list; its Sprite stays filed.
    manager->RemoveEntityId(6);
    EXPECT_TRUE(manager->GetEntityIds().empty());
    EXPECT_NE(manager->Get(ComponentType::Sprite, 6), nullptr); // still filed, freed with the manager
}

TEST_F(ComponentManagerTest, RemoveComponentDeletesWhatIsFiledUnderTheId)
{
    CountedComponent* component = Make(ComponentType::UIObject, 9);
    manager->AddComponent(component);
    // The filed component is found, deleted and reported.
    EXPECT_TRUE(manager->RemoveComponent(component));
    EXPECT_EQ(deletions, 1);
    CountedComponent* unfiled = Make(ComponentType::UIObject, 9);
    // Nothing is filed under 9 any more, so removal reports false and leaves deletion to the
    // caller.
    EXPECT_FALSE(manager->RemoveComponent(unfiled));
    delete unfiled;
}

namespace
{
// A walk's case: ids made live in shuffled order (some twice), a share of them holding the walked type, and a seed
// for what each visit changes. Components are filed for live entities only, as the engine files them.
struct WalkCase
{
    // Label for this world.
    const char* what;
    // The ids used are 1 to this number.
    int entities;
    // Chance out of ten, per draw, that an id is given the walked type.
    int holdersInTen;
    // How many extra times an already-live id is made live again.
    int repeats;
    // Seeds the generator that drives both the build and every change made during the walk.
    unsigned seed;
    // Entities taken out at every visit besides what the seed changes: many removals during one walk.
    int removalsPerVisit = 0;
};

// A component that says which filing it is, so that two runs can tell a replacement from the one it displaced.
class TaggedComponent : public Component
{
public:
    // The tag is fixed when the component is filed, so two runs can compare which filing they met.
    TaggedComponent(ComponentType type, int tag) : Component(type), tag(tag) {}
    // A clone keeps the tag, so it counts as the same filing.
    Component* Clone() const override { return new TaggedComponent(static_cast<ComponentType>(GetType()), tag); }
    // Taken from nextTag, which rises with each filing, so a replacement always carries a higher
    // tag than the component it displaced.
    int tag;
};

class ComponentWalkTest : public testing::TestWithParam<WalkCase>
{
protected:
    // Physics is the type both runs walk over.
    static constexpr ComponentType kWalked = ComponentType::Physics;

    struct Visit
    {
        int id;
        int tag;
        // Two visits are equal when both the id and the tag match.
        bool operator==(const Visit&) const = default;
    };

    // Builds the same world every time, then walks it one way, changing it at every visit as the seed says.
    std::vector<Visit> Run(bool throughWalk)
    {
        // Each run has its own workspace and manager, deleted at the end, so both runs start from
        // the same state.
        TempWorkspace workspace;
        ComponentManager* manager = ComponentManager::GetInstance();
        const WalkCase& c = GetParam();
        // Both runs use the same seed, so they draw the same numbers only as long as they make the
        // same visits; once they differ, every later change differs too.
        std::mt19937 random(c.seed);
        // Restarting the tags makes the same filing carry the same tag in both runs.
        nextTag = 0;
        std::vector<int> order(static_cast<std::size_t>(c.entities));
        std::iota(order.begin(), order.end(), 1);
        // The ids 1 to entities are made live in a shuffled order.
        std::shuffle(order.begin(), order.end(), random);
        for (int id : order)
        {
            // Filed before and after becoming live, as archetype clones and read entities are.
            if (static_cast<int>(random() % 10) < c.holdersInTen && random() % 2 == 0)
                File(*manager, kWalked, id);
            MakeLive(*manager, id);
            // Gives a second chance to file, skipped when the id already holds the walked type, so
            // the build never replaces a component.
            if (static_cast<int>(random() % 10) < c.holdersInTen && !manager->Get(kWalked, id))
                File(*manager, kWalked, id);
            // Every id also holds a Transform, so the walked store is not the only one in use.
            File(*manager, ComponentType::Transform, id);
        }
        for (int i = 0; i < c.repeats; ++i)
            MakeLive(*manager, order[random() % order.size()]);
        // Highest id used so far; ids made during the walk go above it.
        int newest = c.entities;

        std::vector<Visit> visits;
        // Records the visit, then makes one seeded change, plus any extra removals the case asks
        // for.
        const auto visit = [&](int id, Component* component)
        {
            // Every component filed in this test is a TaggedComponent, so the cast holds.
            visits.push_back({id, static_cast<TaggedComponent*>(component)->tag});
            // An id from 1 to newest: it may be dead, live, or the one being visited.
            const int other = static_cast<int>(random() % static_cast<unsigned>(newest)) + 1;
            switch (random() % 7)
            {
            case 0: // filed for a live entity before or after this one, or replacing its component
                // Only a live id gets a component here, keeping the rule that components are filed
                // for live entities.
                if (IsLive(*manager, other))
                    File(*manager, kWalked, other);
                break;
            case 1:
                // Removes the walked component of another entity, if it holds one.
                if (Component* doomed = manager->Get(kWalked, other))
                    manager->RemoveComponent(doomed);
                break;
            case 2:
                // Removes every live occurrence of the id together with all its components.
                manager->RemoveEntity(other);
                break;
            case 3: // made live during the walk: never visited
                MakeLive(*manager, ++newest);
                File(*manager, kWalked, newest);
                break;
            case 4:
                // Files a component in another store, which must not disturb the walk over
                // Physics.
                File(*manager, ComponentType::Health, other);
                break;
            case 5: // the visited entity itself goes
                // Removes the entity while the walk is standing on it.
                manager->RemoveEntity(id);
                break;
            default:
                break;
            }
            // Removals per visit beyond the seeded change; only the mass removal case sets any.
            for (int k = 0; k < c.removalsPerVisit; ++k)
                manager->RemoveEntity(static_cast<int>(random() % static_cast<unsigned>(newest)) + 1);
        };
        if (throughWalk)
        {
            // Next gives the next component of the type, or null at the end, and Id gives the id
            // that component is filed under.
            ComponentManager::Walk walk(*manager, kWalked);
            while (Component* component = walk.Next())
                visit(walk.Id(), component);
        }
        else
        {
            // The reference run: each live id in list order, repeats included, looked up when it
            // is reached, so a removed entity is skipped.
            for (int id : manager->GetEntityIds())
            {
                if (Component* component = manager->Get(kWalked, id))
                    visit(id, component);
            }
        }
        // Deleting the manager frees every component still filed.
        delete manager;
        return visits;
    }

    void File(ComponentManager& manager, ComponentType type, int id)
    {
        // Each filing in a run gets the next tag, so no two filings share one.
        auto* component = new TaggedComponent(type, ++nextTag);
        component->SetId(id);
        manager.AddComponent(component);
    }
    static bool IsLive(const ComponentManager& manager, int id)
    {
        // A linear search through the live list, which is small enough at these sizes.
        const std::vector<int> live = manager.GetEntityIds();
        return std::find(live.begin(), live.end(), id) != live.end();
    }
    static void MakeLive(ComponentManager& manager, int id)
    {
        EntityId message(id);
        manager.HandleMessage(&message);
    }

    int nextTag = 0;
};
} // namespace

TEST_P(ComponentWalkTest, MeetsWhatALookUpOfEveryLiveIdMeetsWhileTheWorldChanges)
{
    const std::vector<Visit> everyId = Run(false);
    const std::vector<Visit> walked = Run(true);
    // A world that gives ten visits or fewer would test almost nothing.
    ASSERT_GT(everyId.size(), 10u);
    ASSERT_EQ(walked.size(), everyId.size());
    for (std::size_t i = 0; i < walked.size(); ++i)
    {
        // Checked visit by visit, so a failure names the first visit where the runs split.
        EXPECT_EQ(walked[i].id, everyId[i].id) << "visit " << i;
        EXPECT_EQ(walked[i].tag, everyId[i].tag) << "visit " << i;
    }
}

// Five worlds: sparse, dense, with repeated live ids, small and busy, and mass removal with 800
// ids, nine holders in ten and four extra removals per visit.
INSTANTIATE_TEST_SUITE_P(
    Worlds, ComponentWalkTest,
    testing::Values(WalkCase{.what = "few holders", .entities = 400, .holdersInTen = 1, .repeats = 0, .seed = 11u},
                    WalkCase{.what = "most hold it", .entities = 300, .holdersInTen = 8, .repeats = 0, .seed = 12u},
                    WalkCase{.what = "ids live twice", .entities = 300, .holdersInTen = 5, .repeats = 40, .seed = 13u},
                    WalkCase{.what = "small and busy", .entities = 40, .holdersInTen = 6, .repeats = 5, .seed = 14u},
                    WalkCase{.what = "mass removal",
                             .entities = 800,
                             .holdersInTen = 9,
                             .repeats = 30,
                             .seed = 15u,
                             .removalsPerVisit = 4}),
    CaseName());
