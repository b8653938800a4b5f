// The UI blueprint of the "New Component" form: it also sets the fade of the node it builds.
#pragma once

#include "editor/UIBlueprint.h"

class UIObjectBlueprint : public UIBlueprint<UIObjectBlueprint>
{
public:
    // Given to the built node alone; its children take their own blueprints' fade.
    float fade = 1.0f;
};
