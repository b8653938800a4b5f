/*
 * Runs the UI each frame over every UIObject component the component manager holds, treating each
 * one as the root of a tree. Update walks the roots in store order. Render gathers the roots,
 * sorts them by layer and draws each one with its renderer's screen-space uniform raised for that
 * root alone. View and projection arrive by message and are kept for Render, and the enable
 * messages find a root by entity name. The action table is built once, on first use, from a fixed
 * list of names and handlers.
 */
#include "ui/UISystem.h"

#include <algorithm>
#include <vector>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "graphics/Renderer.h"
#include "ui/UIObject.h"

namespace
{
// Every handler under exactly one name.
const std::pair<const char*, UIAction> kActions[] = {
    {"quit", &UIActions::Quit},
    {"startLevel", &UIActions::StartLevel},
    {"startTutorial", &UIActions::StartTutorial},
    {"highScores", &UIActions::HighScores},
    {"confirmQuit", &UIActions::ConfirmQuit},
    {"options", &UIActions::Options},
    {"credits", &UIActions::Credits},
    {"controls", &UIActions::Controls},
    {"resetInputs", &UIActions::ResetInputs},
    {"rebind", &UIActions::Rebind},
    {"mainMenu", &UIActions::MainMenu},
    {"leaderboard", &UIActions::Leaderboard},
    {"finalScreen", &UIActions::FinalScreen},
    {"unpause", &UIActions::Unpause},
    {"enableChildren", &UIActions::EnableChildren},
    {"enterName", &UIActions::EnterName},
    {"confirmSave", &UIActions::ConfirmSave},
    {"declineSave", &UIActions::DeclineSave},
    {"fullscreen", &UIActions::Fullscreen},
    {"back", &UIActions::Back},
    {"followMouseX", &UIActions::FollowMouseX},
    {"decreaseVolumeHold", &UIActions::DecreaseVolumeHold},
    {"increaseVolumeHold", &UIActions::IncreaseVolumeHold},
    {"decreaseVolume", &UIActions::DecreaseVolume},
    {"increaseVolume", &UIActions::IncreaseVolume},
};

UIObject* RootOf(const std::string& entityName)
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    const ComponentManager* components = ComponentManager::InstanceIfCreated();
    // Neither singleton is created here; a message that arrives without them finds no root.
    if (!scenes || !components)
        return nullptr;
    const int id = scenes->GetEntityId(entityName);
    // An id of 0 is treated as no entity.
    return id ? components->Get<UIObject>(id) : nullptr;
}

void SetScreenSpace(Renderer* renderer, float value)
{
    // With no renderer, no linked program or no GL context, no GL call is made.
    if (!renderer || !renderer->program || !Renderer::HasContext())
        return;
    // glUniform1f sets a uniform of the program in use, so the program is bound first and unbound
    // afterwards.
    glUseProgram(renderer->program);
    glUniform1f(renderer->screenSpaceLocation, value);
    glUseProgram(0);
}
} // namespace

UISystem::UISystem()
{
}

UISystem::~UISystem() = default;

const UIActionTable& UISystem::GetActions()
{
    // Built once, on the first call; when a name repeats, only its first entry is kept.
    static const UIActionTable table(std::begin(kActions), std::end(kActions));
    return table;
}

UIAction UISystem::GetAction(const std::string& name)
{
    const UIActionTable& table = GetActions();
    const auto found = table.find(name);
    return found != table.end() ? found->second : nullptr;
}

std::string UISystem::GetActionName(UIAction action)
{
    if (!action)
        return std::string();
    // A linear search, because handlers are the values of the table rather than its keys.
    for (const auto& [name, handler] : GetActions())
    {
        if (handler == action)
            return name;
    }
    return std::string();
}

bool UISystem::Initialize()
{
    return true;
}

void UISystem::Update(float dt)
{
    ComponentManager* components = ComponentManager::GetInstance();
    // Roots update in the store's walk order; only Render sorts them by layer.
    auto walk = components->WalkOf<UIObject>();
    while (UIObject* root = walk.Next())
        root->Update(dt, glm::vec2(0.0f), glm::vec2(1.0f));
}

void UISystem::Render()
{
    ComponentManager* components = ComponentManager::GetInstance();
    // The roots are copied into a vector first, because the walk only offers Next and cannot be
    // sorted.
    std::vector<UIObject*> roots;
    auto walk = components->WalkOf<UIObject>();
    while (UIObject* root = walk.Next())
        roots.push_back(root);
    // Layers are unsigned, so a layer stored as -1 draws last.
    std::sort(roots.begin(), roots.end(),
              [](const UIObject* a, const UIObject* b) { return a->GetLayer() < b->GetLayer(); });
    AssetLibrary* assets = AssetLibrary::GetInstance();
    for (UIObject* root : roots)
    {
        // The flag is raised on the root's own renderer and lowered right after its tree is drawn,
        // so the drawing that follows is not in screen space.
        Renderer* renderer = assets->GetRenderer(root->GetRender());
        SetScreenSpace(renderer, 1.0f);
        root->Render(view, projection, glm::vec2(0.0f), glm::vec2(1.0f));
        SetScreenSpace(renderer, 0.0f);
    }
}

bool UISystem::HandleMessage(Message* message)
{
    if (const CamOrthView* orthView = MessageAs<CamOrthView>(message))
    {
        view = orthView->view;
        return true;
    }
    if (const CameraOrthoMsg* ortho = MessageAs<CameraOrthoMsg>(message))
    {
        projection = ortho->projection;
        return true;
    }
    if (const EnableUI* enable = MessageAs<EnableUI>(message))
    {
        // An unknown entity, or one without a UIObject, is ignored, but the message still counts
        // as handled.
        if (UIObject* root = RootOf(enable->entityName))
            root->SetEnabled(enable->enabled);
        return true;
    }
    if (const EnableUIChild* enableChild = MessageAs<EnableUIChild>(message))
    {
        UIObject* root = RootOf(enableChild->entityName);
        // For an index out of range, GetChild gives null and nothing changes.
        if (UIObject* child = root ? root->GetChild(enableChild->childIndex) : nullptr)
            child->SetEnabled(enableChild->enabled);
        return true;
    }
    return false;
}
