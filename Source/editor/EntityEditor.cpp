/*
 * Draws the entity panel of one entity container and the inspector for the chosen entity.
 * ShowEntityEditor turns the container's entities into an ObjectList keyed by entity id, handles
 * Remove and Save for the chosen one, then passes that entity (or null) to the editor system's
 * add-component form and inspector, and the container to its create and build forms.
 * ShowEntityInspector draws the Transform in a fixed section and every other component in a
 * closable ComponentSection that removes the component when closed, choosing one Show function per
 * ComponentType. Text fields follow EnterText's copy-then-apply rule, and the action and spawner
 * lists share file choices held as members.
 */
#include "editor/EntityEditor.h"

#include <algorithm>
#include <vector>

#include <imgui.h>

#include "core/ComponentKind.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/FileDirectory.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "editor/EditorFiles.h"
#include "editor/EditorSystem.h"
#include "editor/EditorWidgets.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Attachment.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Collider.h"
#include "gameplay/Health.h"
#include "gameplay/HeldScript.h"
#include "gameplay/Physics.h"
#include "gameplay/Script.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "scripting/LuaError.h"
#include "ui/ScoreSystem.h"
#include "ui/UIObject.h"

namespace
{
// Returns a FileDirectory list picked by member pointer, or a static empty list while no
// FileDirectory exists; the static keeps the returned reference valid after the call, and callers
// check files.empty() before indexing it.
const std::vector<std::string>& Listed(std::vector<std::string> FileDirectory::*list)
{
    static const std::vector<std::string> none;
    const FileDirectory* files = FileDirectory::InstanceIfCreated();
    return files ? files->*list : none;
}

// Draws a component's closable section and, when the developer closes it, takes the component off its entity.
// Each section has its own id scope, so labels two sections share ("Offset", "IsActive") stay apart.
template <class T, class Draw> void ComponentSection(const char* label, Component* component, Draw draw)
{
    // An absent component draws nothing; otherwise visible starts true and Section clears it when
    // the close button is clicked.
    bool visible = component != nullptr;
    if (!visible)
        return;
    ImGui::PushID(label);
    // The fields are drawn only while the header is open; a collapsed section still keeps its
    // component.
    if (EditorWidgets::Section(label, visible))
        draw(*static_cast<T*>(component));
    ImGui::PopID();
    // Removal waits until after PopID and after draw has finished with the component, so the
    // section never draws a component it has already removed.
    if (!visible)
        ComponentManager::GetInstance()->RemoveComponent(component);
}
} // namespace

void EntityEditor::SaveEntity(Entity& entity)
{
    const std::string baseName = entity.GetBaseName();
    // A refused name returns before any file name is built or any dialog opens.
    if (!EditorFiles::AcceptName(baseName, "Entity"))
        return;
    // A base name "Bat" gives "ent_Bat.json".
    std::string fileName = "ent_" + baseName + ".json";
    // An entity named "waveSpawner" read from "ent_WaveSpawner.json" goes back to that file, not into a second one
    // beside it that no scene reads.
    if (FileDirectory::SameIgnoringCase(fileName, entity.GetSourceFile()))
        fileName = entity.GetSourceFile();
    // A non-empty OverwriteWarning becomes the one warning the confirmation shows; the file is
    // written only when Confirm returns true, under the entity's full name.
    const std::string warning = EditorFiles::OverwriteWarning(entity, fileName);
    if (EditorFiles::Confirm(fileName, warning.empty() ? std::vector<std::string>() : std::vector{warning}))
        EditorFiles::SaveObject(entity, fileName, entity.GetName());
}

Action* EntityEditor::MakeAction(const std::string& scriptName, ActionList& list)
{
    return list.MakeAction(scriptName);
}

void EntityEditor::ShowEntityEditor(EntityContainer* container)
{
    if (!container)
        return;
    // A copy of the container's list: entities and keys keep their places for the whole frame even
    // after the removal below erases from container->entities, and the choice made after the
    // removal indexes keys by the old place.
    const std::vector<Entity*> entities = container->entities;
    Entity* selected = nullptr;
    if (!entities.empty())
    {
        std::vector<std::string> names;
        std::vector<unsigned long long> keys;
        for (const Entity* entity : entities)
        {
            names.push_back(entity->GetName());
            // Entity ids are the keys, so the choice follows an entity when others are added,
            // removed or reordered.
            keys.push_back(static_cast<unsigned long long>(entity->GetId()));
        }
        // Each list keeps its own choice: a scene's list and the waiting scene's list are drawn in one frame.
        EditorWidgets::Chosen& chosen = chosenEntities[container];
        const int place = EditorWidgets::ObjectList("Entities", names, keys, chosen, 200.0f);
        // ObjectList returns -1 once the chosen entity is gone; nothing is then selected and the
        // inspector below draws nothing.
        selected = place < 0 ? nullptr : entities[place];
        ImGui::SameLine();
        const bool remove = EditorWidgets::Button("Remove Entity", 50.0f);
        ImGui::SameLine();
        // SaveButton gets the chosen entity's key, or 0 when none is chosen.
        const bool save = EditorFiles::SaveButton("Save Entity", 40.0f, place < 0 ? 0 : keys[place]);
        if (remove && selected)
        {
            Trace::Print("Entity: %d Removed through Entity Editor", selected->GetId());
            // The entity is taken out of the score system and the component manager, then erased
            // from the container and deleted; if the container no longer holds it, nothing is
            // deleted.
            auto found = std::find(container->entities.begin(), container->entities.end(), selected);
            if (found != container->entities.end())
            {
                ScoreSystem::RemoveEntity(selected);
                ComponentManager::GetInstance()->RemoveEntity(selected->GetId());
                container->entities.erase(found);
                delete selected;
            }
            // Cleared so the inspector below does not draw the deleted entity. With entities A, B,
            // C, removing B (place 1) chooses A; removing A (place 0) chooses B through keys[1];
            // removing the only entity resets the choice so the first entry is taken again.
            selected = nullptr;
            // The entry before takes the choice, as it did when the choice was a place in the list.
            if (entities.size() > 1)
                chosen.Choose(keys[place > 0 ? place - 1 : 1]);
            else
                chosen = EditorWidgets::Chosen();
        }
        else if (save && selected)
            SaveEntity(*selected);
    }
    // These run even for an empty container, with selected null when nothing is chosen, so the
    // create and build forms are still drawn.
    editor.ShowAddComponent(selected);
    editor.ShowEntityInspector(selected);
    editor.ShowCreateEntity(container);
    editor.ShowBuildEntity(container);
}

void EntityEditor::ShowEntityInspector(Entity* entity)
{
    if (!entity)
        return;
    const ComponentManager* components = ComponentManager::GetInstance();
    const int id = entity->GetId();
    ImGui::Indent(20.0f);
    // A fresh copy of the name each frame, applied only in the frame EnterText reports Enter.
    std::string typedName = entity->GetName();
    // Any text is a name here; a name that cannot be a file name is refused when the entity is saved.
    if (EditorWidgets::EnterText("Entity Name", typedName))
        entity->SetName(typedName);
    // Transform sits in a FixedSection, which has no close button, so the inspector never removes
    // it; its own id scope keeps its labels apart from the component sections.
    if (Transform* transform = components->Get<Transform>(id))
    {
        ImGui::PushID("Transform");
        if (EditorWidgets::FixedSection("Transform"))
            ShowTransform(*transform);
        ImGui::PopID();
    }
    // The other kinds are drawn in inspectorRank order; a kind the entity does not hold comes back
    // null and ComponentSection draws nothing for it.
    for (const ComponentKind* kind : ComponentKindsBy(&ComponentKind::inspectorRank))
        ShowComponentSection(kind->type, kind->editorLabel, components->Get(kind->type, id));
    ImGui::Unindent(20.0f);
}

void EntityEditor::ShowComponentSection(ComponentType type, const char* label, Component* component)
{
    // Static Show functions are passed as they are; the non-static ones are wrapped in lambdas
    // capturing this, since they use this object's file choices and editor.
    switch (type)
    {
    case ComponentType::Health:
        return ComponentSection<Health>(label, component, ShowHealth);
    case ComponentType::Physics:
        return ComponentSection<Physics>(label, component, ShowPhysics);
    case ComponentType::Collider:
        return ComponentSection<Collider>(label, component, ShowCollider);
    case ComponentType::Sprite:
        return ComponentSection<Sprite>(label, component, ShowSprite);
    case ComponentType::Animation:
        return ComponentSection<Animation>(label, component, ShowAnimation);
    case ComponentType::Attachment:
        return ComponentSection<Attachment>(label, component, ShowAttachment);
    case ComponentType::Spawner:
        return ComponentSection<Spawner>(label, component, [this](Spawner& s) { ShowSpawner(s); });
    case ComponentType::ActionList:
        return ComponentSection<ActionList>(label, component, [this](ActionList& list) { ShowActionList(list); });
    case ComponentType::ParticleEmitter:
        return ComponentSection<ParticleEmitter>(label, component, ShowEmitter);
    case ComponentType::Time:
        return ComponentSection<Time>(label, component, ShowTime);
    case ComponentType::UIObject:
        // The UI object inspector belongs to the editor system, so the root node is handed on to
        // it.
        return ComponentSection<UIObject>(label, component,
                                          [this](UIObject& root)
                                          {
                                              UIObject* node = &root;
                                              editor.ShowUIObjectInspector(node);
                                          });
    default:
        // A kind the inspector has no fields for shows no section.
        return;
    }
}

void EntityEditor::ShowTransform(Transform& transform)
{
    // Float2 edits a float array, so position and scale are copied out and written back every
    // frame, edited or not; position is rebuilt with z 0 and w 1, scale with z and w 0.
    float position[2] = {transform.position.x, transform.position.y};
    EditorWidgets::Float2("Position", position);
    transform.position = glm::vec4(position[0], position[1], 0.0f, 1.0f);
    float scale[2] = {transform.scale.x, transform.scale.y};
    EditorWidgets::Float2("Scale", scale);
    transform.scale = glm::vec4(scale[0], scale[1], 0.0f, 0.0f);
    EditorWidgets::Float("Rotation", transform.rotation);
    // Set each frame this section is open, whether or not a field changed.
    transform.dirty = true;
}

void EntityEditor::ShowHealth(Health& health)
{
    // Only a positive maximum is stored: typing 0 or -5 leaves the stored maximum as it was.
    int maximum = health.maxObjectHealth;
    EditorWidgets::Int("Max Health", maximum);
    if (maximum > 0)
        health.maxObjectHealth = maximum;
    int current = health.objectHealth;
    EditorWidgets::Int("Current Health", current);
    // Current health is compared with the typed maximum: with maximum 100, typing 150 stores 100
    // and typing 40 stores 40; typing 0 or less stores nothing, and while the typed maximum is not
    // positive a current above it stores nothing either.
    if (current > maximum)
    {
        if (maximum > 0)
            health.objectHealth = maximum;
    }
    else if (current > 0)
        health.objectHealth = current;
    EditorWidgets::Check("Invulnerable", health.invulnerable);
    EditorWidgets::Check("Immortal", health.immortal);
    EditorWidgets::Float("Knockback Multiplier", health.knockbackMult);
    // The script is shown by its short name; SetScript gets the typed text on Enter.
    std::string script = health.GetScript().GetShortName();
    if (EditorWidgets::EnterText("Health Script", script))
        health.SetScript(script);
}

void EntityEditor::ShowPhysics(Physics& physics)
{
    // All four acceleration components are shown, but only x and y are written back; edits to z
    // and w are dropped.
    float acceleration[4] = {physics.acceleration.x, physics.acceleration.y, physics.acceleration.z,
                             physics.acceleration.w};
    EditorWidgets::Float4("Acceleration", acceleration);
    physics.acceleration.x = acceleration[0];
    physics.acceleration.y = acceleration[1];
    float velocity[2] = {physics.velocity.x, physics.velocity.y};
    EditorWidgets::Float2("Velocity", velocity);
    physics.velocity.x = velocity[0];
    physics.velocity.y = velocity[1];
    EditorWidgets::Float("Rotational Velocity", physics.rotationalVelocity);
    EditorWidgets::Float("Friction", physics.friction);
    EditorWidgets::Float("Mass", physics.mass);
}

void EntityEditor::ShowCollider(Collider& collider)
{
    // The active state goes through GetIsActive and SetIsActive, and SetIsActive is called only on
    // a click.
    bool active = collider.GetIsActive();
    if (EditorWidgets::Check("IsActive", active))
        collider.SetIsActive(active);
    if (EditorWidgets::FixedSection("Rigidbody"))
    {
        Rigidbody& body = collider.GetRigidbody();
        EditorWidgets::Check("IsTrigger", body.isTrigger);
        EditorWidgets::Check("IsConstrainedX", body.isConstrainedX);
        EditorWidgets::Check("IsConstrainedY", body.isConstrainedY);
        EditorWidgets::Check("IsConstrainedR", body.isConstrainedR);
    }
    // The type tag decides which derived class the collider is cast to; Line and None have no
    // fields of their own.
    switch (collider.GetColliderType())
    {
    case ColliderType::Circle:
        ImGui::Text("ColliderType: Circle");
        // No step buttons; a negative or non-finite radius is refused, keeping the old one and
        // showing a note.
        EditorWidgets::Float("Radius", static_cast<CircleCollider&>(collider).radius, 0.0f, 0.0f,
                             EditorWidgets::Range::NotNegative);
        break;
    case ColliderType::Box:
    {
        ImGui::Text("ColliderType: Box");
        auto& box = static_cast<BoxCollider&>(collider);
        // Float3 edits the three consecutive floats starting at dimensions.x in place, refusing
        // any below 0.
        EditorWidgets::Float3("Dimensions", &box.dimensions.x, EditorWidgets::Range::NotNegative);
        EditorWidgets::Float("Rotation Offset", box.rotationOffset);
        break;
    }
    case ColliderType::Line:
        ImGui::Text("ColliderType: Line");
        break;
    case ColliderType::None:
        ImGui::Text("ColliderType: None");
        break;
    }
    // The offset is edited on a copy and set back through SetOffset every frame.
    glm::vec4 offset = collider.GetOffset();
    EditorWidgets::Float4("Offset", &offset.x);
    collider.SetOffset(offset);
    std::string script = collider.GetScript().GetShortName();
    if (EditorWidgets::EnterText("Handler Script", script))
        collider.SetCollisionScript(script);
    std::string tag = collider.GetColliderTag();
    if (EditorWidgets::EnterText("Collider Tag", tag))
        collider.SetColliderTag(tag);
}

void EntityEditor::ShowSprite(Sprite& sprite)
{
    // Color, renderer, frame and fade are edited on copies and stored only when their widget
    // returns true.
    glm::vec4 color = sprite.color;
    if (EditorWidgets::Color("Sprite Color", &color.x, ImGuiColorEditFlags_NoTooltip))
        sprite.color = color;
    std::string renderer = sprite.renderer;
    if (EditorWidgets::EnterText("Render Option:", renderer))
        sprite.renderer = renderer;
    // The frame is converted to int for the Int field and set back through SetFrame.
    int frame = static_cast<int>(sprite.frame);
    if (EditorWidgets::Int("Frame Index", frame))
        sprite.SetFrame(frame);
    float fade = sprite.fade;
    // Step buttons of 0.05, with a fast step of 0.1.
    if (EditorWidgets::Float("Fade", fade, 0.05f, 0.1f))
        sprite.fade = fade;
    // A sprite without a SpriteSource shows an empty name.
    std::string sheet = sprite.spriteSource ? sprite.spriteSource->GetName() : std::string();
    if (EditorWidgets::EnterText("SpriteSource", sheet))
        sprite.SetSprite(sheet);
}

void EntityEditor::ShowAnimation(Animation& animation)
{
    // Animation state and timing are edited directly on the component; the float fields refuse
    // only non-finite values.
    EditorWidgets::Check("IsDone", animation.isDone);
    EditorWidgets::Check("IsRunning", animation.isRunning);
    EditorWidgets::Check("IsLooping", animation.isLooping);
    EditorWidgets::Int("Total Frames", animation.count);
    EditorWidgets::Int("Current Frame", animation.index);
    EditorWidgets::Float("Frame Duration", animation.duration);
    EditorWidgets::Float("Frame Delay", animation.delay);
}

void EntityEditor::ShowAttachment(Attachment& attachment)
{
    // Direction is edited as four floats from direction.x on; parentName changes with each
    // keystroke rather than on Enter.
    EditorWidgets::Float4("Direction", &attachment.direction.x);
    EditorWidgets::Float("Offset", attachment.offset);
    EditorWidgets::Text("Parent Entity Name:", attachment.parentName);
}

void EntityEditor::ShowSpawner(Spawner& spawner)
{
    // Limit, delay and counter are copied, edited and set back through their setters every frame,
    // edited or not.
    int limit = spawner.GetLimit();
    EditorWidgets::Int("Limit", limit);
    spawner.SetLimit(limit);
    float delay = spawner.GetDelay();
    EditorWidgets::Float("Spawn Delay", delay);
    spawner.SetSpawnDelay(delay);
    float counter = spawner.GetCounter();
    EditorWidgets::Float("Spawn Counter", counter);
    spawner.SetCounter(counter);
    bool active = spawner.GetIsActive();
    if (EditorWidgets::Check("isActive", active))
        spawner.SetIsActive(active);
    std::string script = spawner.GetScript().GetShortName();
    if (EditorWidgets::EnterText("Spawn Script", script))
        spawner.SetSpawnScript(script);
    // A copy of the types, so SetEntityType inside the loop does not change the vector being
    // walked; PushID(i) keeps the rows that share the label "Entity Type" apart.
    const std::vector<std::string> types = spawner.GetEntityTypes();
    for (int i = 0; i < static_cast<int>(types.size()); ++i)
    {
        ImGui::PushID(i);
        std::string type = types[i];
        if (EditorWidgets::EnterText("Entity Type", type))
            spawner.SetEntityType(type, i);
        ImGui::PopID();
    }
    ImGui::Text("Add New Entity Type");
    const std::vector<std::string>& files = Listed(&FileDirectory::entityFiles);
    // List sets an index past the end back to 0, so files[selectedSpawnFile] below is in range
    // whenever files is not empty; the one choice is shared by every spawner drawn.
    EditorWidgets::List("Entity Files", files, selectedSpawnFile);
    if (EditorWidgets::Button("Add") && !files.empty())
        spawner.AddEntityType(EditorFiles::ArchetypeName(files[selectedSpawnFile]));
}

void EntityEditor::ShowActionList(ActionList& list)
{
    ImGui::Text("Actions\n");
    // Actions are copied for the frame; their script names become both the bullet list and the
    // entries of the removal list below.
    const std::vector<Action*> actions = list.GetActions();
    std::vector<std::string> names;
    for (const Action* action : actions)
    {
        names.push_back(action->GetScript().GetName());
        ImGui::BulletText("%s", names.back().c_str());
    }
    // The action file chosen here is also the one the Insert dialog uses.
    const std::vector<std::string>& files = Listed(&FileDirectory::actionScripts);
    EditorWidgets::List("Action Files", files, selectedActionFile);
    if (EditorWidgets::Button("PushFront") && !files.empty())
    {
        // A failed load gives null and adds nothing.
        if (Action* action = MakeAction(files[selectedActionFile], list))
            list.PushFront(action);
    }
    if (EditorWidgets::Button("PushBack") && !files.empty())
    {
        if (Action* action = MakeAction(files[selectedActionFile], list))
            list.PushBack(action);
    }
    // The popup is opened here and drawn by ShowInsertAction under the same id scope, so the name
    // reaches the same popup.
    if (EditorWidgets::Button("Insert"))
        ImGui::OpenPopup("Insert Action");
    ShowInsertAction(list);
    // Queued insertions land at the list's next update, which never comes for an archetype or an entity that
    // waits off the live list; there they land now, so that they are shown, cloned and saved.
    if (!ComponentManager::GetInstance()->IsLive(list.GetId()))
        list.LandQueued();
    // An empty list shows "none" as its preview.
    EditorWidgets::List("Remove Action", names, actionToRemove, 0.0f, "none");
    if (EditorWidgets::Button("RemoveByName"))
    {
        // With no actions the shown name is "none".
        const std::string shown = names.empty() ? std::string("none") : names[actionToRemove];
        // Stepped back before the removal: with three actions and place 2 chosen, the index
        // becomes 1, still inside the shorter list; 0 stays 0.
        actionToRemove = actionToRemove > 0 ? actionToRemove - 1 : 0;
        // The first three characters of the shown script name are dropped before matching; a name
        // of three characters or fewer is matched as an empty name.
        list.RemoveByName(shown.size() > 3 ? shown.substr(3) : std::string());
    }
}

void EntityEditor::ShowInsertAction(ActionList& list)
{
    // BeginModal is false while the popup is closed, and EndPopup must then not be called.
    if (!EditorWidgets::BeginModal("Insert Action", ImGuiWindowFlags_AlwaysAutoResize))
        return;
    // Names are read afresh from the list each frame the modal is open.
    std::vector<std::string> names;
    for (const Action* action : list.GetActions())
        names.push_back(action->GetScript().GetName());
    // List keeps insertPosition in range, so names[insertPosition] is valid whenever names is not
    // empty.
    EditorWidgets::List("Insert At Action", names, insertPosition, 0.0f, "none");
    const bool before = EditorWidgets::Button("InsertBefore");
    const bool after = EditorWidgets::Button("InsertAfter");
    if (before || after)
    {
        const std::vector<std::string>& files = Listed(&FileDirectory::actionScripts);
        const std::string shown = names.empty() ? std::string("none") : names[insertPosition];
        // The reference is found by the shown name minus its first three characters, as
        // RemoveByName is matched.
        const Action* reference = list.FindByName(shown.size() > 3 ? shown.substr(3) : std::string());
        // An action is made only when a reference was found and a file is listed, so no action is
        // built without a place to go; a failed load gives null and nothing is inserted.
        Action* action = reference && !files.empty() ? MakeAction(files[selectedActionFile], list) : nullptr;
        if (action && before)
            list.InsertBefore(action, reference);
        else if (action)
            list.InsertAfter(action, reference);
        // The dialog closes after either button, whether or not anything was inserted.
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void EntityEditor::ShowEmitter(ParticleEmitter& emitter)
{
    // EmitterShape is a plain int field with no range check.
    EditorWidgets::Int("EmitterShape", emitter.emitterShape);
    EditorWidgets::Float4("Emitter Offset", &emitter.offset.x);
    if (EditorWidgets::FixedSection("ParticleSprite"))
    {
        glm::vec4 color = emitter.GetParticleColor();
        if (EditorWidgets::Color("P Sprite Color", &color.x))
            emitter.SetParticleColor(color.r, color.g, color.b, color.a);
        std::string renderer = emitter.GetRenderer();
        if (EditorWidgets::EnterText("P Render Option:", renderer))
            emitter.SetRenderer(renderer);
        // Unlike the sprite's frame, the particle frame is set back every frame, edited or not.
        int frame = static_cast<int>(emitter.GetFrame());
        EditorWidgets::Int("P Frame Index", frame);
        emitter.SetFrame(frame);
        float fade = emitter.GetFade();
        if (EditorWidgets::Float("P Fade", fade, 0.05f, 0.1f))
            emitter.SetFade(fade);
        std::string sheet = emitter.GetSpriteSourceName();
        if (EditorWidgets::EnterText("P SpriteSource", sheet))
            emitter.SetPSpriteSource(sheet);
    }
    // Rate and motion come from the public functions the creation forms also call, so both show
    // the same fields.
    ShowEmitterRate(emitter);
    EditorWidgets::Int("EmitMax", emitter.emitMax);
    ImGui::Text("Current Emitted: %i", emitter.currentEmitted);
    ShowEmitterMotion(emitter);
}

void EntityEditor::ShowEmitterRate(ParticleEmitter& emitter)
{
    EditorWidgets::Check("IsActive", emitter.isActive);
    EditorWidgets::Check("HasDuration", emitter.hasDuration);
    EditorWidgets::Float("EmitterDuration", emitter.emitterDuration);
    EditorWidgets::Int("SpawnRate", emitter.spawnRate);
}

void EntityEditor::ShowEmitterMotion(ParticleEmitter& emitter)
{
    EditorWidgets::Float("EmitSpeed", emitter.emitSpeed);
    EditorWidgets::Float("ParticleDuration", emitter.particleDuration);
    EditorWidgets::Float("LowerParticleDurationVar", emitter.lowerParticleDurationVar);
    EditorWidgets::Float("UpperParticleDurationVar", emitter.upperParticleDurationVar);
    EditorWidgets::Float4("ParticleAcceleration", &emitter.particleAcceleration.x);
    EditorWidgets::Float4("ParticleScale", &emitter.particleScale.x);
    EditorWidgets::Float("LineVelocityX", emitter.lineVelocityX);
    EditorWidgets::Float("LineVelocityY", emitter.lineVelocityY);
    EditorWidgets::Float("X-DisplacementMin", emitter.xDisplacementMin);
    EditorWidgets::Float("X-DisplacementMax", emitter.xDisplacementMax);
    EditorWidgets::Float("Y-DisplacementMin", emitter.yDisplacementMin);
    EditorWidgets::Float("Y-DisplacementMax", emitter.yDisplacementMax);
}

void EntityEditor::ShowTime(Time& time)
{
    // The scaler is only shown; the target and the lerp duration are the editable fields.
    ImGui::Text("DtScaler: %f", time.scaler);
    EditorWidgets::Float("Target", time.target);
    EditorWidgets::Float("Lerp Time", time.lerpDuration);
}
