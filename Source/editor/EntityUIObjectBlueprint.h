// The UI blueprint of the "New entity" form: it has no fade, so the nodes it builds keep their default 1.0.
#pragma once

#include "editor/UIBlueprint.h"

class EntityUIObjectBlueprint : public UIBlueprint<EntityUIObjectBlueprint>
{
};
