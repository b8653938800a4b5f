// Updates and draws the UI trees of all live entities (in screen space, by root layer), switches trees and
// children on and off by message, and holds the table of named UI actions.
#pragma once

#include <string>
#include <unordered_map>

#include <glm/mat4x4.hpp>

#include "core/System.h"
#include "ui/UIActions.h"

using UIActionTable = std::unordered_map<std::string, UIAction>;

class UISystem : public SingletonSystem<UISystem>
{
public:
    UISystem();
    ~UISystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
    // CamOrthView, CameraOrthoMsg, EnableUI and EnableUIChild.
    bool HandleMessage(Message* message) override;

    // The handler stored under the name (exact, case-sensitive); null for any other name. The table is fixed,
    // so this answers even before the system exists.
    static UIAction GetAction(const std::string& name);
    // The name the handler is stored under; "" for null or a handler the table does not hold.
    static std::string GetActionName(UIAction action);
    static const UIActionTable& GetActions();

    const glm::mat4& GetView() const { return view; }
    const glm::mat4& GetProjection() const { return projection; }

private:
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
};
