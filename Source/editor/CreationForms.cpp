/*
 * Runs the three creation popups, each drawn anew every frame. "New Component" drives
 * componentForm against an existing entity. "New entity" builds an Entity and Transform from the
 * typed name, position, scale and rotation, then lets entityForm add the picked kinds. "New From
 * File" builds an entity from an entity file into `pending`, which this object owns and keeps off
 * the component manager's live list. Finish moves it into the container; Cancel, a new build or
 * the destructor deletes it through DropPending.
 */
#include "editor/CreationForms.h"

#include <imgui.h>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/FileDirectory.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "editor/EditorSystem.h"
#include "editor/EditorWidgets.h"

CreationForms::~CreationForms()
{
    DropPending();
}

void CreationForms::DropPending()
{
    if (!pending)
        return;
    // The manager may already be gone at shutdown; while it exists, the pending entity's
    // components are removed from it before the entity is deleted, since that step needs the
    // entity's id.
    if (ComponentManager* components = ComponentManager::InstanceIfCreated())
        components->RemoveEntity(pending->GetId());
    delete pending;
    pending = nullptr;
}

void CreationForms::ShowAddComponent(Entity* entity)
{
    if (!entity)
        return;
    if (EditorWidgets::Button("Add New Component"))
        ImGui::OpenPopup("New Component");
    if (!EditorWidgets::BeginModal("New Component", ImGuiWindowFlags_AlwaysAutoResize))
        return;
    componentForm.ShowKindList(entity);
    componentForm.ShowSections();
    const bool finish = EditorWidgets::Button("Finish", 120.0f);
    ImGui::SameLine();
    const bool cancel = EditorWidgets::Button("Cancel", 120.0f);
    // Both buttons reset the picks and the selected kind, so the next opening starts with an empty
    // form.
    if (finish || cancel)
    {
        if (finish)
            componentForm.Create(entity->GetId());
        componentForm.ClearPicks();
        componentForm.selectedKind = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void CreationForms::ShowCreateEntity(EntityContainer* container)
{
    if (!container)
        return;
    if (EditorWidgets::Button("Create New Entity"))
        ImGui::OpenPopup("New entity");
    if (!EditorWidgets::BeginModal("New entity", ImGuiWindowFlags_AlwaysAutoResize))
        return;
    EditorWidgets::Text("Entity Name : ", entityName);
    entityForm.ShowKindList(nullptr);
    ImGui::PushID("Transform");
    if (EditorWidgets::FixedSection("Transform"))
    {
        EditorWidgets::Float2("Position", &position.x);
        EditorWidgets::Float2("Scale", &scale.x);
        EditorWidgets::Float("Rotation", rotation);
    }
    ImGui::PopID();
    entityForm.ShowSections();
    // Nothing is written here: a name that cannot be a file name is refused when the entity is saved.
    if (EditorWidgets::Button("Finish Entity", 120.0f))
    {
        auto* entity = new Entity();
        // The id is read once and shared by the name, the message, the Transform and every
        // component entityForm creates.
        const int id = entity->GetId();
        Trace::Print("Entity: %s#%d Created through Entity Creator", entityName.c_str(), id);
        // Without a typed name the id alone names the entity.
        entity->SetName(entityName.empty() ? std::to_string(id) : entityName + "#" + std::to_string(id));
        MessageSystem::PostMessage(new EntityId(id));
        container->entities.push_back(entity);
        auto* transform = new Transform();
        transform->SetId(id);
        transform->position = glm::vec4(position.x, position.y, 0.0f, 1.0f);
        transform->rotation = rotation;
        transform->scale = glm::vec4(scale.x, scale.y, 0.0f, 0.0f);
        transform->dirty = true;
        ComponentManager::GetInstance()->AddComponent(transform);
        // Runs after the Transform is filed, under the same id.
        entityForm.Create(id);
        entityName.clear();
        entityForm.ClearPicks();
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    // Cancel only closes the popup, so the typed name and picks stay for the next opening.
    if (EditorWidgets::Button("Cancel", 120.0f))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void CreationForms::ShowBuildEntity(EntityContainer* container)
{
    if (!container)
        return;
    // Static so that `files` can bind to something that outlives the call when no FileDirectory
    // exists.
    static const std::vector<std::string> none;
    const FileDirectory* directory = FileDirectory::InstanceIfCreated();
    const std::vector<std::string>& files = directory ? directory->entityFiles : none;
    EditorWidgets::List("Entity Files", files, selectedFile, 200.0f);
    ImGui::SameLine();
    // The empty check keeps files[selectedFile] from reading an empty list.
    if (EditorWidgets::Button("Build Entity") && !files.empty())
    {
        // A second build replaces the earlier clone and deletes it.
        DropPending();
        Object* built = ObjectFactory::GetInstance()->BuildFromFile("entity", files[selectedFile]);
        pending = dynamic_cast<Entity*>(built);
        // A built object that is not an Entity is deleted, leaving pending null; the popup then
        // offers only Finish and Cancel.
        if (built && !pending)
            delete built;
        // Off the live list, so that nothing updates or draws the clone while it is edited.
        if (pending)
            ComponentManager::GetInstance()->RemoveEntityId(pending->GetId());
        ImGui::OpenPopup("New From File");
    }
    if (!EditorWidgets::BeginModal("New From File", ImGuiWindowFlags_AlwaysAutoResize))
        return;
    if (pending)
    {
        // The clone is edited through the editor's own add-component form and inspector.
        editor.ShowAddComponent(pending);
        editor.ShowEntityInspector(pending);
    }
    if (EditorWidgets::Button("Finish Entity", 120.0f))
    {
        if (pending)
        {
            // Ownership passes to the container; nulling pending keeps DropPending from deleting
            // it.
            container->entities.push_back(pending);
            MessageSystem::PostMessage(new EntityId(pending->GetId()));
            pending = nullptr;
        }
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (EditorWidgets::Button("Cancel", 120.0f))
    {
        DropPending();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
