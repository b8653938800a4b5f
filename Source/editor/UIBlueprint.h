// What the editor's two UI object blueprints share: the description of a UI tree that does not exist yet (the
// root's kind, look, script, offsets, a button's actions or a text's text, and the blueprints of its children),
// which a creation form lets the developer fill in and then builds. Record is the blueprint type itself, so that
// a blueprint's children are of its own type.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ui/UIActions.h"

class UIObject;

template <class Record> class UIBlueprint
{
public:
    // Draws the fields and, recursively, the children's, changing the blueprint in place.
    void Edit();
    // A new tree (a UIWindow, UIButton or UIText root when the kind says so), owned by the caller, which gives it
    // its entity id. The blueprint is left as it was, so the same tree can be built again.
    UIObject* Build() const;

    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<std::string> renderOptions{"SolidRender", "CircleRender"};
    int renderOption = 0;
    int frame = 0;
    // The sprite sheet's name in the asset catalogue; empty for none.
    std::string texture = "color";
    // Without the "us_" prefix.
    std::string script = "default";
    std::vector<std::string> uiTypes{"Object", "Window", "Button", "Text"};
    int uiType = 0;
    glm::vec3 posOffset{0.0f, 0.0f, 0.0f};
    glm::vec3 scaleOffset{1.0f, 1.0f, 0.0f};
    bool enabled = true;
    // A button's actions; the blueprint keeps the handler, not its name.
    UIAction onHover = nullptr;
    UIAction onClick = nullptr;
    UIAction onHold = nullptr;
    UIAction onRelease = nullptr;
    // A text node's fields; they stay while another kind is chosen.
    std::string text;
    int size = 0;
    int alignment = 1;
    int anchor = 1;
    std::vector<Record> children;

private:
    // The chosen kind's name, or the empty string for an index outside the choices.
    const std::string& KindName() const;
    void ShowButtonFields();
    void ShowTextFields();
};
