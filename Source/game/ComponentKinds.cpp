// One row per kind of component, and the factory's other types. A new kind adds its row here and its enumerator
// to ComponentType; a missing or doubled row, or a rank given twice, stops the build.
#include "core/ComponentKind.h"

#include "audio/AudioEmitter.h"
#include "audio/Sound.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Attachment.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/Font.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/SpriteSourceText.h"
#include "ui/UIButton.h"
#include "ui/UIObject.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"

namespace
{
// Gives every creatable type a plain function of one signature that forwards to T::Create, so both
// tables can hold their creators as compile-time constants.
template <class T> Object* CreateObject()
{
    return T::Create();
}
// Pairs a key with the type's own kType and its creator; being constexpr, every row below is built
// at compile time.
template <class T> constexpr ComponentVariant Variant(const char* key)
{
    return {key, T::kType, &CreateObject<T>};
}

constexpr ComponentVariant kActionList[] = {Variant<ActionList>("actionList")};
constexpr ComponentVariant kAnimation[] = {Variant<Animation>("animation")};
constexpr ComponentVariant kAttachment[] = {Variant<Attachment>("attachment")};
constexpr ComponentVariant kAudioEmitter[] = {Variant<AudioEmitter>("audioEmitter")};
// A kind may offer several variants, each under its own key: the collider kind lists two, and the
// UI kind below lists four.
constexpr ComponentVariant kCollider[] = {Variant<CircleCollider>("circleCollider"),
                                          Variant<BoxCollider>("boxCollider")};
constexpr ComponentVariant kHealth[] = {Variant<Health>("health")};
constexpr ComponentVariant kPhysics[] = {Variant<Physics>("physics")};
constexpr ComponentVariant kSpawner[] = {Variant<Spawner>("spawner")};
constexpr ComponentVariant kSprite[] = {Variant<Sprite>("sprite")};
constexpr ComponentVariant kTime[] = {Variant<Time>("time")};
constexpr ComponentVariant kTransform[] = {Variant<Transform>("transform")};
constexpr ComponentVariant kParticleEmitter[] = {Variant<ParticleEmitter>("particleEmitter")};
constexpr ComponentVariant kUIObject[] = {Variant<UIObject>("uiObject"), Variant<UIWindow>("uiWindow"),
                                          Variant<UIButton>("uiButton"), Variant<UIText>("uiText")};

// Rows in the order "components" is read. Ranks: entity (clone and write), removal, then the editor's label,
// "Components" list place and inspector place (the transform has a fixed section; sound emitters are not edited).
constexpr ComponentKind kKinds[] = {
    {ComponentType::ActionList, kActionList, 0, 6, "ActionList", 2, 7},
    {ComponentType::Animation, kAnimation, 1, 7, "Animation", 1, 4},
    {ComponentType::Attachment, kAttachment, 2, 5, "Attachment", 3, 5},
    {ComponentType::AudioEmitter, kAudioEmitter, 12, 12, "AudioEmitter", kNotListed, kNotListed},
    {ComponentType::Collider, kCollider, 3, 0, "Collider", 5, 2},
    {ComponentType::Health, kHealth, 4, 4, "Health", 6, 0},
    {ComponentType::Physics, kPhysics, 5, 1, "Physics", 4, 1},
    {ComponentType::Spawner, kSpawner, 8, 8, "Spawner", 7, 6},
    {ComponentType::Sprite, kSprite, 6, 2, "Sprite", 0, 3},
    {ComponentType::Time, kTime, 10, 10, "Time", 9, 9},
    {ComponentType::Transform, kTransform, 7, 3, "Transform", kNotListed, kNotListed},
    {ComponentType::ParticleEmitter, kParticleEmitter, 9, 9, "ParticleEmitter", 8, 8},
    {ComponentType::UIObject, kUIObject, 11, 11, "UI", 10, 10},
};
// Each rank column holds distinct values: the entity and removal columns use 0 to 12 across the 13
// rows, and the two editor columns use 0 to 10 with two rows at kNotListed. For example, moving
// Physics's removal rank from 1 to 4 would give Health's 4 twice and fail here.
static_assert(IsCompleteKindTable(kKinds), "each ComponentType needs exactly one row, and each rank one place per row");

// Types the factory builds by key that are not components: they carry no ComponentType, so they
// have no row in kKinds and the static_assert above does not check them.
constexpr ObjectKind kObjects[] = {
    {"action", &CreateObject<Action>},   {"spriteSource", &CreateObject<SpriteSource>},
    {"spriteSourceText", &CreateObject<SpriteSourceText>},
    {"scene", &CreateObject<Scene>},     {"sound", &CreateObject<Sound>},
    {"font", &CreateObject<Font>},
};
} // namespace

// A view over the static table, valid for the whole run, in row order.
std::span<const ComponentKind> ComponentKinds()
{
    return kKinds;
}

// A view over the non-component table, valid for the whole run, in the order listed.
std::span<const ObjectKind> ObjectKinds()
{
    return kObjects;
}
