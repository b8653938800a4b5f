/*
 * Tests the Health component and HealthSystem inside a GameplayWorld, whose log records each hook
 * call as "<id> <hook>". A table of ChangeHealth cases checks clamping, immunity, the immortal and
 * invulnerable flags, and which hook runs. Other tests cover death at the next Update, the
 * immunity countdown, JSON reading and writing, and Clone. The rest install hook scripts through
 * HookScript::SetMaker that add, remove or delete Health components while the system is calling
 * them.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "gameplay/Health.h"
#include "gameplay/HealthSystem.h"
#include "support/CaseName.h"
#include "support/GameplayWorld.h"
#include "support/JsonIo.h"

namespace
{
// One row of the table: the Health's starting state, the amount sent in a ChangeHealth, and the
// health, allowDamage flag and single hook expected afterwards.
struct ChangeCase
{
    const char* what;
    int health;
    int maxHealth;
    bool allowDamage;
    bool invulnerable;
    bool immortal;
    int amount;
    int expectedHealth;
    bool expectedAllowDamage;
    const char* expectedHook; // "" for none
};

// Example from the first row: 3 - 5 = -2 is clamped to 0, allowDamage turns false as immunity
// starts, and onDmg runs. With maxHealth 0 a heal of 3 from 2 is capped at 0. An immortal entity
// keeps its health but still gets onDmg, even for a heal. An amount of 0 goes down the heal path.
const ChangeCase kChanges[] = {
    {.what = "damage clamps at zero",
     .health = 3,
     .maxHealth = 5,
     .allowDamage = true,
     .invulnerable = false,
     .immortal = false,
     .amount = -5,
     .expectedHealth = 0,
     .expectedAllowDamage = false,
     .expectedHook = "onDmg"},
    {.what = "damage",
     .health = 4,
     .maxHealth = 5,
     .allowDamage = true,
     .invulnerable = false,
     .immortal = false,
     .amount = -1,
     .expectedHealth = 3,
     .expectedAllowDamage = false,
     .expectedHook = "onDmg"},
    {.what = "heal clamps at max during immunity",
     .health = 4,
     .maxHealth = 5,
     .allowDamage = false,
     .invulnerable = false,
     .immortal = false,
     .amount = 3,
     .expectedHealth = 5,
     .expectedAllowDamage = false,
     .expectedHook = "onHeal"},
    {.what = "damage while immune is ignored",
     .health = 4,
     .maxHealth = 5,
     .allowDamage = false,
     .invulnerable = false,
     .immortal = false,
     .amount = -2,
     .expectedHealth = 4,
     .expectedAllowDamage = false,
     .expectedHook = ""},
    {.what = "zero counts as a heal",
     .health = 2,
     .maxHealth = 5,
     .allowDamage = false,
     .invulnerable = false,
     .immortal = false,
     .amount = 0,
     .expectedHealth = 2,
     .expectedAllowDamage = false,
     .expectedHook = "onHeal"},
    {.what = "immortal heal calls onDmg",
     .health = 2,
     .maxHealth = 5,
     .allowDamage = true,
     .invulnerable = false,
     .immortal = true,
     .amount = 10,
     .expectedHealth = 2,
     .expectedAllowDamage = true,
     .expectedHook = "onDmg"},
    {.what = "immortal damage changes nothing",
     .health = 2,
     .maxHealth = 5,
     .allowDamage = true,
     .invulnerable = false,
     .immortal = true,
     .amount = -10,
     .expectedHealth = 2,
     .expectedAllowDamage = true,
     .expectedHook = "onDmg"},
    {.what = "invulnerable ignores everything",
     .health = 2,
     .maxHealth = 5,
     .allowDamage = true,
     .invulnerable = true,
     .immortal = true,
     .amount = -1,
     .expectedHealth = 2,
     .expectedAllowDamage = true,
     .expectedHook = ""},
    {.what = "no maximum clamps to zero",
     .health = 2,
     .maxHealth = 0,
     .allowDamage = true,
     .invulnerable = false,
     .immortal = false,
     .amount = 3,
     .expectedHealth = 0,
     .expectedAllowDamage = true,
     .expectedHook = "onHeal"},
};

// Lets gtest print a failing row by its what text instead of its raw bytes.
void PrintTo(const ChangeCase& row, std::ostream* out)
{
    *out << row.what;
}

class HealthChangeTest : public ::testing::TestWithParam<ChangeCase>
{
};
} // namespace

TEST_P(HealthChangeTest, ChangeHealthFollowsTheRules)
{
    const ChangeCase& c = GetParam();
    GameplayWorld world;
    // The fields are set directly before the component joins the world, so the system sees exactly
    // the row's starting state.
    auto* health = new Health();
    health->objectHealth = c.health;
    health->maxObjectHealth = c.maxHealth;
    health->allowDamage = c.allowDamage;
    health->invulnerable = c.invulnerable;
    health->immortal = c.immortal;
    const int id = world.Add(0, 0, {health});
    // Only the hook caused by the change is compared, so anything logged while adding the entity
    // is dropped first.
    world.log.clear();

    HealthSystem* system = HealthSystem::GetInstance();
    ChangeHealth message(c.amount, id);
    // The message counts as handled even in rows where the change is ignored, such as during
    // immunity or when invulnerable.
    EXPECT_TRUE(system->HandleMessage(&message));

    EXPECT_EQ(health->GetHealth(), c.expectedHealth);
    EXPECT_EQ(health->GetAllowDamage(), c.expectedAllowDamage);
    std::vector<std::string> expectedLog;
    // An expectedHook whose first character is the terminator means the log must stay empty.
    if (*c.expectedHook)
        expectedLog.push_back(std::to_string(id) + " " + c.expectedHook);
    EXPECT_EQ(world.log, expectedLog);
    delete system;
}

// One test instance per kChanges row, named through CaseName.
INSTANTIATE_TEST_SUITE_P(DamageAndHeal, HealthChangeTest, ::testing::ValuesIn(kChanges), CaseName());

TEST(HealthSystemTest, EmptiedHealthDiesOnceAtTheNextUpdateAndIgnoresLaterHeals)
{
    GameplayWorld world;
    auto* health = new Health();
    health->objectHealth = 3;
    health->maxObjectHealth = 5;
    const int id = world.Add(0, 0, {health});
    HealthSystem* system = HealthSystem::GetInstance();
    // A hit of -5 empties the 3 points; the death itself is left for the next Update.
    ChangeHealth hit(-5, id);
    system->HandleMessage(&hit);
    world.log.clear();

    // Two updates in a row show that onEmpty fires only once, on the first of them.
    system->Update(0.1f);
    system->Update(0.1f);
    EXPECT_EQ(world.log, std::vector<std::string>{std::to_string(id) + " onEmpty"});
    EXPECT_TRUE(health->isDead);

    ChangeHealth heal(5, id);
    // Once dead, a heal is refused and the health stays at 0.
    EXPECT_FALSE(system->HandleMessage(&heal));
    EXPECT_EQ(health->GetHealth(), 0);

    // No entity in this world has id + 100, so the message is refused.
    ChangeHealth nobody(-1, id + 100);
    EXPECT_FALSE(system->HandleMessage(&nobody));
    ChangeHealth other(-1, id);
    EXPECT_FALSE(system->HandleMessage(&other));
    delete system;
}

TEST(HealthSystemTest, ImmunityOfHalfASecondEndsAtTheFourthEighthSecondFrame)
{
    GameplayWorld world;
    auto* health = new Health();
    health->objectHealth = 10;
    health->maxObjectHealth = 10;
    // immunityTimer is the length of the immunity window, and countdown is what Update decrements.
    health->immunityTimer = 0.5f;
    health->countdown = 0.5f;
    const int id = world.Add(0, 0, {health});
    HealthSystem* system = HealthSystem::GetInstance();

    ChangeHealth first(-1, id);
    ChangeHealth second(-1, id);
    // The first hit takes 10 to 9 and opens the window; the second arrives before any Update and
    // is ignored.
    system->HandleMessage(&first);
    system->HandleMessage(&second);
    EXPECT_EQ(health->GetHealth(), 9) << "the second hit of the same frame lands inside the immunity";

    // 0.5 - 3 x 0.125 = 0.125 left; the fourth frame reaches 0.
    for (int frame = 1; frame <= 3; ++frame)
    {
        system->Update(0.125f);
        EXPECT_FALSE(health->GetAllowDamage()) << "frame " << frame;
    }
    // The fourth 0.125 step brings the 0.125 left to 0: damage is allowed again and the countdown
    // refills from immunityTimer.
    system->Update(0.125f);
    EXPECT_TRUE(health->GetAllowDamage());
    EXPECT_EQ(health->countdown, 0.5f) << "refilled when the immunity ends";

    ChangeHealth third(-1, id);
    system->HandleMessage(&third);
    EXPECT_EQ(health->GetHealth(), 8);
    delete system;
}

TEST(HealthTest, ReadsDefaultsAndWritesTheTimerBack)
{
    GameplayWorld world;
    Health health;
    // The preset 3.0 shows that Read replaces the value rather than keeping it when the JSON holds
    // an integer.
    health.knockbackMult = 3.0f;
    auto stream = json_io::Load(*world.workspace, R"({"health": {"objectHealth": 4, "knockbackMult": 2,
        "immunityTimer": 0.5, "immortal": true, "script": "player"}})");
    // A missing maxObjectHealth reads as 0, and countdown starts at the value read for
    // immunityTimer. The script name "player" is stored with an "hs_" prefix, and the prefix is
    // dropped again when written.
    health.Read(*stream);
    EXPECT_EQ(health.GetHealth(), 4);
    EXPECT_EQ(health.GetMaxHealth(), 0);
    EXPECT_EQ(health.GetKnockbackMult(), 0.0f) << "an integer literal is not a float";
    EXPECT_EQ(health.immunityTimer, 0.5f);
    EXPECT_EQ(health.countdown, 0.5f);
    EXPECT_TRUE(health.immortal);
    EXPECT_FALSE(health.invulnerable);
    EXPECT_EQ(health.GetScript().GetName(), "hs_player");

    const std::string text = json_io::Written(*world.workspace, health);
    EXPECT_NE(text.find("\"immunityTimer\": 0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("\"script\": \"player\""), std::string::npos) << text;
    // The written keys keep a fixed order, and allowDamage is runtime state that is never written.
    EXPECT_LT(text.find("\"objectHealth\""), text.find("\"maxObjectHealth\""));
    EXPECT_LT(text.find("\"immortal\""), text.find("\"script\""));
    EXPECT_EQ(text.find("allowDamage"), std::string::npos);
}

TEST(HealthTest, CopyStartsAliveAndReloadsItsScript)
{
    GameplayWorld world;
    Health health;
    health.SetScript("enemy");
    health.objectHealth = 0;
    health.isDead = true;
    health.immunityTimer = 0.25f;
    world.log.clear();
    // The copy comes back alive with the timer copied, and it loads its script again. Because this
    // Health is not attached to an entity, the log shows id 0.
    std::unique_ptr<Component> copy(health.Clone());
    const auto& clone = static_cast<const Health&>(*copy);
    EXPECT_FALSE(clone.isDead);
    EXPECT_EQ(clone.immunityTimer, 0.25f);
    EXPECT_EQ(clone.GetScript().GetName(), "hs_enemy");
    EXPECT_EQ(world.log, std::vector<std::string>{"0 load hs_enemy"});

    Health plain;
    std::unique_ptr<Component> plainCopy(plain.Clone());
    EXPECT_EQ(static_cast<const Health&>(*plainCopy).GetScript().GetName(), "");
}

namespace
{
// An "onEmpty" of entity 1 that changes which entities hold a Health while the system walks them.
class MeddlingHealthScript : public RecordingScript
{
public:
    using RecordingScript::RecordingScript;

    // Only entity 1's onEmpty meddles. With the live order 4, 1, 6, 2, 5, 3 this happens during
    // the first walk: 4 has already been met, while 5, the new Health on 2 and the new Health on 7
    // still lie ahead.
    void Call(std::size_t hook, std::initializer_list<HookArg> args) override
    {
        RecordingScript::Call(hook, args);
        if (hooks.at(hook) != "onEmpty" || owner.GetId() != 1)
            return;
        ComponentManager* manager = ComponentManager::InstanceIfCreated();
        manager->RemoveComponent(manager->Get<Health>(4)); // met already
        manager->RemoveComponent(manager->Get<Health>(5)); // not met yet
        FileEmpty(*manager, 2);                          // after entity 1 on the live list
        FileEmpty(*manager, 7);
        EntityId live(7); // made live during the walk: met at the next update
        manager->HandleMessage(&live);
    }

    // Adds a Health with 0 points for the id, so the next Update finds it empty.
    static void FileEmpty(ComponentManager& manager, int id)
    {
        auto* health = new Health();
        health->objectHealth = 0;
        health->SetId(id);
        manager.AddComponent(health);
    }
};
} // namespace

TEST(HealthSystemTest, DeathsFollowTheLiveListWhileAHookAddsAndRemovesHealth)
{
    GameplayWorld world;
    // From here on every hook script created for a Health is a MeddlingHealthScript writing into
    // world.log.
    HookScript::SetMaker([&world](Component& owner, const std::vector<std::string>& hooks) -> HookScript*
                         { return new MeddlingHealthScript(owner, hooks, world.log, world.failing); });
    // Live in an order unlike the ids; 2 and 3 start without a Health.
    for (int id : {4, 1, 6, 2, 5, 3})
    {
        // Entities 2 and 3 become live without a Health; 2 gets one only from entity 1's hook.
        if (id != 2 && id != 3)
            MeddlingHealthScript::FileEmpty(*world.manager, id);
        EntityId live(id);
        world.manager->HandleMessage(&live);
    }
    HealthSystem* system = HealthSystem::GetInstance();

    world.log.clear();
    system->Update(0.1f);
    // Entity 5 is skipped because its Health was removed mid-walk, and 3 has none. Entity 2 is met
    // because it comes after 1 on the live list, while 7 is not reached because it joined the live
    // list during the walk.
    EXPECT_EQ(world.log, (std::vector<std::string>{"4 onEmpty", "1 onEmpty", "6 onEmpty", "2 onEmpty"}));

    world.log.clear();
    system->Update(0.1f);
    // Entities already dead stay silent, so the second walk reports only 7.
    EXPECT_EQ(world.log, std::vector<std::string>{"7 onEmpty"});
    delete system;
}

namespace
{
// A health script whose one hook deletes its own entity, as a hook that removes its own scene does.
class SelfRemovingHealthScript : public RecordingScript
{
public:
    SelfRemovingHealthScript(Component& owner, const std::vector<std::string>& hooks, std::vector<std::string>& log,
                             const std::function<bool(const std::string&)>& failing, std::string removing)
        : RecordingScript(owner, hooks, log, failing), removing(std::move(removing))
    {
    }

    // After recording the call, entity 1 is deleted as a whole from inside its own hook while the
    // system is still running it.
    void Call(std::size_t hook, std::initializer_list<HookArg> args) override
    {
        RecordingScript::Call(hook, args);
        if (hooks.at(hook) == removing && owner.GetId() == 1)
            ComponentManager::InstanceIfCreated()->RemoveEntity(1);
    }

private:
    std::string removing;
};

// One row: the hook that deletes entity 1, the starting health of both entities, and the change
// sent to each.
struct SelfRemovalCase
{
    const char* what;
    const char* hook;
    int health; // 0: emptied, noticed by the next update
    int amount; // the change sent, none when 0
};

// onEmpty is reached by an Update over two emptied entities, and onDmg and onHeal by a message to
// each entity.
const SelfRemovalCase kSelfRemovals[] = {
    {.what = "onEmpty", .hook = "onEmpty", .health = 0, .amount = 0},
    {.what = "onDmg", .hook = "onDmg", .health = 3, .amount = -1},
    {.what = "onHeal", .hook = "onHeal", .health = 3, .amount = 1},
};

void PrintTo(const SelfRemovalCase& row, std::ostream* out)
{
    *out << row.what;
}

class HealthSelfRemovalTest : public ::testing::TestWithParam<SelfRemovalCase>
{
};
} // namespace

TEST_P(HealthSelfRemovalTest, AHookThatDeletesItsHealthLeavesItAndTheOthersGoOn)
{
    const SelfRemovalCase& c = GetParam();
    GameplayWorld world;
    HookScript::SetMaker([&world, &c](Component& owner, const std::vector<std::string>& hooks) -> HookScript*
                         { return new SelfRemovingHealthScript(owner, hooks, world.log, world.failing, c.hook); });
    // Two identical entities are added, which the test expects to get ids 1 and 2; only entity 1
    // deletes itself.
    for (int made = 0; made < 2; ++made)
    {
        auto* health = new Health();
        health->maxObjectHealth = 5;
        health->objectHealth = c.health;
        // Setting a script makes the maker build a SelfRemovingHealthScript for each Health.
        health->SetScript("probe");
        world.AddBare({health});
    }
    HealthSystem* system = HealthSystem::GetInstance();
    world.log.clear();

    if (c.amount != 0)
    {
        ChangeHealth first(c.amount, 1);
        EXPECT_TRUE(system->HandleMessage(&first));
        ChangeHealth second(c.amount, 2);
        EXPECT_TRUE(system->HandleMessage(&second));
    }
    else
        system->Update(0.1f);

    // Entity 1's Health is gone, yet both hooks were logged in order, so the system went on to
    // entity 2 after the deletion.
    EXPECT_EQ(world.manager->Get<Health>(1), nullptr);
    EXPECT_EQ(world.log, (std::vector<std::string>{"1 " + std::string(c.hook), "2 " + std::string(c.hook)}));
    const Health* other = world.manager->Get<Health>(2);
    ASSERT_NE(other, nullptr);
    // Entity 2 is dead only in the emptied case. It has lost its damage permission only after the
    // -1 hit, which opened its immunity.
    EXPECT_EQ(other->isDead, c.health == 0);
    EXPECT_EQ(other->allowDamage, c.amount >= 0);
    delete system;
}

INSTANTIATE_TEST_SUITE_P(HealthTest, HealthSelfRemovalTest, ::testing::ValuesIn(kSelfRemovals), CaseName{});
