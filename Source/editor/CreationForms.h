// The editor's three creation forms: "New Component" adds components to an entity, "New entity" makes an entity
// with a Transform in a scene, and "New From File" builds an archetype's clone that stays off the live list
// while it is edited, until it joins the scene.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "editor/ComponentForm.h"

class EditorSystem;
class Entity;
class EntityContainer;

class CreationForms
{
public:
    explicit CreationForms(EditorSystem& editor) : editor(editor) {}
    // An entity still waiting in "New From File" is deleted with its components.
    ~CreationForms();
    CreationForms(const CreationForms&) = delete;
    CreationForms& operator=(const CreationForms&) = delete;

    // Nothing for a null entity.
    void ShowAddComponent(Entity* entity);
    void ShowCreateEntity(EntityContainer* container);
    void ShowBuildEntity(EntityContainer* container);

    // The entity "New From File" holds off the live list, or null.
    const Entity* PendingEntity() const { return pending; }

private:
    void DropPending();

    EditorSystem& editor;
    ComponentForm componentForm{ComponentForm::Use::NewComponent};
    ComponentForm entityForm{ComponentForm::Use::NewEntity};
    std::string entityName;
    glm::vec2 position{0.0f};
    glm::vec2 scale{0.0f};
    float rotation = 0.0f;
    int selectedFile = 0;
    Entity* pending = nullptr;
};
