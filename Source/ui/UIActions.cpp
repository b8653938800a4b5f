#include "ui/UIActions.h"

#include <glm/vec4.hpp>

#include "core/MessageSystem.h"
#include "core/Messages.h"

void UIActions::MenuSwitch(const std::string& scene)
{
    MessageSystem::QueueMessage(
        new ReplaceScene(scene, CurrentSceneName, 0.0f, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f), true, false, false), 0.0f);
}

void UIActions::Back(UIButton*)
{
    if (SceneHistory.empty())
        return;
    const std::string previous = SceneHistory.back();
    MenuSwitch(previous);
    CurrentSceneName = previous;
    SceneHistory.pop_back();
}
