/*
 * An editor form that gathers component kinds and their starting values, then builds those
 * components onto an entity. ShowKindList marks kinds in picked, ShowSections draws one section
 * per picked kind with its fields kept in this form's drafts, and Create reads picked and the
 * drafts to make each component and file it with the component manager. The Use given at
 * construction decides, through ForNewEntity, which fields are offered and copied, such as the
 * health flags, the collider offset and the sprite fade.
 */
#include "editor/ComponentForm.h"

#include <algorithm>

#include <imgui.h>

#include "core/ComponentKind.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/FileDirectory.h"
#include "core/Time.h"
#include "editor/EditorFiles.h"
#include "editor/EditorWidgets.h"
#include "editor/EntityEditor.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Attachment.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "ui/UIObject.h"

namespace
{
const std::vector<std::string> RendererNames = {"SolidRender", "CircleRender"};
const std::vector<std::string> ColliderTypes = {"Circle", "Box"};

// Out-of-range indexes fall back to the first name: 5 or -1 gives "SolidRender".
const std::string& RendererName(int index)
{
    return RendererNames[index < 0 || index >= static_cast<int>(RendererNames.size()) ? 0 : index];
}

// The id is set before AddComponent, so the component reaches the manager already carrying
// entityId.
void File(Component* component, int entityId)
{
    component->SetId(entityId);
    ComponentManager::GetInstance()->AddComponent(component);
}
} // namespace

ComponentForm::ComponentForm(Use use) : use(use), emitterDraft(std::make_unique<::ParticleEmitter>())
{
    // The form's emitter starts switched off, with black particles.
    emitterDraft->isActive = false;
    emitterDraft->GetParticleSprite()->color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // Only the form for a new entity zeroes these; Create copies a health maximum or current value
    // only when it is above 0, so zero keeps the Health component's own values.
    if (!ForNewEntity())
        return;
    health.maximum = 0;
    health.current = 0;
    collider.radius = 0.0f;
    emitter.renderer = 0;
    blueprint.emplace<EntityUIObjectBlueprint>();
}

ComponentForm::~ComponentForm() = default;

void ComponentForm::ShowKindList(const Entity* entity)
{
    const ComponentManager* components = ComponentManager::GetInstance();
    std::vector<ComponentType> offered;
    std::vector<std::string> names;
    // Kinds come in form-rank order; those already picked, or already on the given entity, are
    // left out, so each kind can be added once.
    for (const ComponentKind* kind : ComponentKindsBy(&ComponentKind::formRank))
    {
        if (IsPicked(kind->type) || (entity && components->Get(kind->type, entity->GetId())))
            continue;
        offered.push_back(kind->type);
        // "New Component" names the UI kind by its class.
        const bool classNamed = kind->type == ComponentType::UIObject && !ForNewEntity();
        names.push_back(classNamed ? "UIObject" : kind->editorLabel);
    }
    EditorWidgets::List("Components", names, selectedKind);
    ImGui::SameLine();
    // Add does nothing when no kind is left to offer.
    if (EditorWidgets::Button("Add Comp") && !offered.empty())
    {
        // selectedKind indexes offered, which this frame built with the same filter as names.
        picked[static_cast<std::size_t>(offered[selectedKind])] = true;
        // The picked kind leaves the list on the next frame, so the selection steps back one to
        // stay inside the shorter list: with three offered and the third picked, it moves from 2
        // to 1.
        selectedKind = selectedKind > 0 ? selectedKind - 1 : 0;
    }
}

void ComponentForm::ShowSections()
{
    // Drawing order differs from the list's; each section keeps its labels in its own id scope.
    const std::pair<ComponentType, void (ComponentForm::*)()> sections[] = {
        {ComponentType::Health, &ComponentForm::ShowHealth},
        {ComponentType::Collider, &ComponentForm::ShowCollider},
        {ComponentType::Physics, &ComponentForm::ShowPhysics},
        {ComponentType::Animation, &ComponentForm::ShowAnimation},
        {ComponentType::ActionList, &ComponentForm::ShowActionList},
        {ComponentType::Sprite, &ComponentForm::ShowSprite},
        {ComponentType::Spawner, &ComponentForm::ShowSpawner},
        {ComponentType::Attachment, &ComponentForm::ShowAttachment},
        {ComponentType::ParticleEmitter, &ComponentForm::ShowEmitter},
        {ComponentType::Time, nullptr},
        {ComponentType::UIObject, &ComponentForm::ShowUI},
    };
    // Each section is drawn with its picked flag; its fields show only when Section returns true
    // and it has a show function, which Time lacks, having no fields.
    for (const auto& [type, show] : sections)
    {
        const char* label = ComponentKindOf(type).editorLabel;
        ImGui::PushID(label);
        if (EditorWidgets::Section(label, picked[static_cast<std::size_t>(type)]) && show)
            (this->*show)();
        ImGui::PopID();
    }
}

void ComponentForm::ShowHealth()
{
    EditorWidgets::Int("Max Health", health.maximum);
    EditorWidgets::Int("Current Health", health.current);
    // Current health is clamped to the maximum each time the form draws: maximum 10 and current 15
    // become 10.
    health.current = std::min(health.current, health.maximum);
    if (ForNewEntity())
    {
        EditorWidgets::Check("Invulnerable", health.invulnerable);
        EditorWidgets::Check("Immortal", health.immortal);
        EditorWidgets::Float("Knockback Multiplier", health.knockback);
    }
    EditorWidgets::Text("HealthScript", health.script);
}

void ComponentForm::ShowCollider()
{
    EditorWidgets::Check("IsActive", collider.isActive);
    EditorWidgets::List("Collider Type", ColliderTypes, collider.type);
    // Type 0 is "Circle" in ColliderTypes and takes a radius; any other is a box with dimensions
    // and a rotation offset, the same split Create makes.
    if (collider.type == 0)
        EditorWidgets::Float("Radius", collider.radius, 0.0f, 0.0f, EditorWidgets::Range::NotNegative);
    else
    {
        EditorWidgets::Float3("Dimensions", &collider.dimensions.x, EditorWidgets::Range::NotNegative);
        EditorWidgets::Float("Rotation Offset", collider.rotationOffset);
    }
    EditorWidgets::Text("Handler Script", collider.script);
    EditorWidgets::Text("Collider Tag", collider.tag);
    if (EditorWidgets::FixedSection("Rigidbody"))
    {
        EditorWidgets::Check("IsTrigger", collider.isTrigger);
        EditorWidgets::Check("IsConstrainedX", collider.isConstrainedX);
        EditorWidgets::Check("IsConstrainedY", collider.isConstrainedY);
        EditorWidgets::Check("IsConstrainedR", collider.isConstrainedR);
    }
    // Only a new entity's form sets the offset; otherwise Create gives the collider (0, 0, 0, 1).
    if (ForNewEntity())
        EditorWidgets::Float4("Offset", &collider.offset.x);
}

void ComponentForm::ShowPhysics()
{
    EditorWidgets::Float4("Acceleration", &physics.acceleration.x);
    EditorWidgets::Float2("Velocity", physics.velocity);
    EditorWidgets::Float("Rotational Velocity", physics.rotationalVelocity);
    EditorWidgets::Float("Friction", physics.friction);
    EditorWidgets::Float("Mass", physics.mass);
}

void ComponentForm::ShowActionList()
{
    ImGui::Text("Actions\n");
    for (const std::string& name : actionNames)
        ImGui::BulletText("%s", name.c_str());
    EditorWidgets::Text("Action Name", actionName);
    if (EditorWidgets::Button("PushBack Action"))
    {
        // Any text is appended, an empty one included; Create later skips names MakeAction cannot
        // make.
        actionNames.push_back(actionName);
        actionName.clear();
    }
    if (EditorWidgets::Button("Remove Action"))
    {
        // Removes only the first entry equal to the typed name.
        auto found = std::find(actionNames.begin(), actionNames.end(), actionName);
        if (found != actionNames.end())
            actionNames.erase(found);
        actionName.clear();
    }
}

void ComponentForm::ShowSprite()
{
    EditorWidgets::Color("Sprite Color", &sprite.color.x);
    EditorWidgets::List("Render Option", RendererNames, sprite.renderer);
    EditorWidgets::Int("Frame Index", sprite.frame);
    // Fade is offered, and copied by Create, only when the form is not for a new entity.
    if (!ForNewEntity())
        EditorWidgets::Float("Fade", sprite.fade);
    EditorWidgets::Text("Texture", sprite.texture);
}

void ComponentForm::ShowSpawner()
{
    EditorWidgets::Float4("Spawner Location", &spawner.location.x);
    EditorWidgets::Int("Limit", spawner.limit);
    EditorWidgets::Float("Spawn Delay", spawner.delay);
    EditorWidgets::Float("Spawn Counter", spawner.counter);
    EditorWidgets::Check("isActive", spawner.isActive);
    EditorWidgets::Text("Spawn Script", spawner.script);
    for (int i = 0; i < static_cast<int>(spawner.entityTypes.size()); ++i)
    {
        ImGui::PushID(i);
        std::string type = spawner.entityTypes[i];
        if (EditorWidgets::EnterText("Entity Type", type))
        {
            // Clearing an entry's text removes it from the list.
            if (type.empty())
                spawner.entityTypes.erase(spawner.entityTypes.begin() + i);
            else
                spawner.entityTypes[i] = type;
        }
        ImGui::PopID();
    }
    ImGui::Text("Add New Entity Type");
    static const std::vector<std::string> none;
    const FileDirectory* directory = FileDirectory::InstanceIfCreated();
    // Without a file directory the list is empty and Add does nothing.
    const std::vector<std::string>& files = directory ? directory->entityFiles : none;
    EditorWidgets::List("Entity Files", files, spawner.selectedFile);
    if (EditorWidgets::Button("Add") && !files.empty())
        spawner.entityTypes.push_back(EditorFiles::ArchetypeName(files[spawner.selectedFile]));
}

void ComponentForm::ShowAttachment()
{
    EditorWidgets::Float4("Direction", &attachment.direction.x);
    EditorWidgets::Float("Offset", attachment.offset);
    EditorWidgets::Text("Parent Entity Name:", attachment.parentName);
}

void ComponentForm::ShowAnimation()
{
    EditorWidgets::Check("IsLooping", animation.isLooping);
    EditorWidgets::Int("Total Frames", animation.frames);
    EditorWidgets::Float("Frame Duration", animation.duration);
    EditorWidgets::Float("Frame Delay", animation.delay);
}

void ComponentForm::ShowEmitter()
{
    ::ParticleEmitter& draft = *emitterDraft;
    // Shape, offset, rate, limit, motion and the particle colour and frame are edited on the draft
    // itself, which Create copies; renderer and texture are kept apart in emitter and applied to
    // the copy's sprite.
    EditorWidgets::Int("EmitterShape", draft.emitterShape);
    EditorWidgets::Float4("Emitter Offset", &draft.offset.x);
    if (EditorWidgets::FixedSection("Particle Sprite"))
    {
        ::Sprite& look = *draft.GetParticleSprite();
        EditorWidgets::Color("P Sprite Color", &look.color.x);
        EditorWidgets::List("P Render Option", RendererNames, emitter.renderer);
        int frame = static_cast<int>(look.frame);
        // The frame is edited as an int and set through SetFrame only when the widget reports a
        // change.
        if (EditorWidgets::Int("P Frame Index", frame))
            look.SetFrame(frame);
        if (!ForNewEntity())
            EditorWidgets::Float("P Fade", look.fade);
        EditorWidgets::Text("P Texture", emitter.texture);
    }
    EntityEditor::ShowEmitterRate(draft);
    EditorWidgets::Int("emitMax", draft.emitMax);
    EditorWidgets::Int("currentEmitted", emitter.currentEmitted);
    EntityEditor::ShowEmitterMotion(draft);
}

void ComponentForm::ShowUI()
{
    // Edit runs on whichever blueprint the variant holds.
    std::visit([](auto& record) { record.Edit(); }, blueprint);
}

// Makes one component for each picked kind, in this fixed order, and files each under entityId.
void ComponentForm::Create(int entityId) const
{
    if (IsPicked(ComponentType::Health))
    {
        auto* made = new ::Health();
        // Only values above 0 replace the component's own: a form with maximum 0 keeps the Health
        // default.
        if (health.maximum > 0)
            made->maxObjectHealth = health.maximum;
        if (health.current > 0)
            made->objectHealth = health.current;
        if (ForNewEntity())
        {
            made->knockbackMult = health.knockback;
            made->invulnerable = health.invulnerable;
            made->immortal = health.immortal;
        }
        File(made, entityId);
        made->SetScript(health.script);
    }
    if (IsPicked(ComponentType::Collider))
    {
        ::Collider* made = nullptr;
        if (collider.type == 0)
        {
            auto* circle = new CircleCollider();
            circle->radius = collider.radius;
            made = circle;
        }
        else
        {
            auto* box = new BoxCollider();
            box->dimensions = collider.dimensions;
            box->rotationOffset = collider.rotationOffset;
            made = box;
        }
        made->SetIsActive(collider.isActive);
        made->SetColliderTag(collider.tag);
        Rigidbody& body = made->GetRigidbody();
        body.isTrigger = collider.isTrigger;
        body.isConstrainedX = collider.isConstrainedX;
        body.isConstrainedY = collider.isConstrainedY;
        body.isConstrainedR = collider.isConstrainedR;
        made->SetOffset(ForNewEntity() ? collider.offset : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        File(made, entityId);
        made->SetCollisionScript(collider.script);
    }
    if (IsPicked(ComponentType::Physics))
    {
        auto* made = new ::Physics();
        // Only x and y are kept; z and w become 0 whatever the draft holds.
        made->velocity = glm::vec4(physics.velocity[0], physics.velocity[1], 0.0f, 0.0f);
        made->acceleration = glm::vec4(physics.acceleration.x, physics.acceleration.y, 0.0f, 0.0f);
        made->rotationalVelocity = physics.rotationalVelocity;
        made->friction = physics.friction;
        made->mass = physics.mass;
        File(made, entityId);
    }
    if (IsPicked(ComponentType::Animation))
    {
        auto* made = new ::Animation();
        File(made, entityId);
        made->Play(animation.frames, animation.duration, animation.isLooping);
        made->delay = animation.delay;
    }
    if (IsPicked(ComponentType::ActionList))
    {
        auto* made = new ::ActionList();
        File(made, entityId);
        for (const std::string& name : actionNames)
        {
            // A name for which MakeAction gives null adds nothing.
            if (Action* action = EntityEditor::MakeAction(name, *made))
                made->PushBack(action);
        }
    }
    if (IsPicked(ComponentType::Sprite))
    {
        ::Sprite* made = ::Sprite::Create();
        made->color = sprite.color;
        made->SetFrame(sprite.frame);
        if (!ForNewEntity())
            made->fade = sprite.fade;
        made->renderer = RendererName(sprite.renderer);
        made->SetSprite(sprite.texture);
        File(made, entityId);
    }
    if (IsPicked(ComponentType::Spawner))
    {
        auto* made = new ::Spawner();
        made->SetLimit(spawner.limit);
        made->SetSpawnDelay(spawner.delay);
        made->SetCounter(spawner.counter);
        made->SetIsActive(spawner.isActive);
        // Each listed type is added in list order, repeats included.
        for (const std::string& type : spawner.entityTypes)
            made->AddEntityType(type);
        File(made, entityId);
        made->SetSpawnScript(spawner.script);
    }
    if (IsPicked(ComponentType::Attachment))
    {
        auto* made = new ::Attachment();
        made->direction = attachment.direction;
        made->offset = attachment.offset;
        made->parentName = attachment.parentName;
        File(made, entityId);
    }
    if (IsPicked(ComponentType::ParticleEmitter))
    {
        // Built from the draft by copy construction, so the form keeps its draft; the copy's
        // particle sprite then gets the entity's id, the chosen renderer and the texture.
        auto* made = new ::ParticleEmitter(*emitterDraft);
        ::Sprite* look = made->GetParticleSprite();
        look->SetId(entityId);
        look->renderer = RendererName(emitter.renderer);
        look->SetSprite(emitter.texture);
        File(made, entityId);
    }
    if (IsPicked(ComponentType::Time))
        File(new ::Time(), entityId);
    // Build on the blueprint the variant holds makes the UI component.
    if (IsPicked(ComponentType::UIObject))
        File(std::visit([](const auto& record) { return record.Build(); }, blueprint), entityId);
}
