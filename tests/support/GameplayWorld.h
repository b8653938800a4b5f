// A ComponentManager with hand-built live entities and recording scripts, for testing the gameplay
// components and systems without an engine, a window or a Lua state.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "core/Component.h"
#include "core/ComponentManager.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "gameplay/HookScript.h"
#include "support/TempWorkspace.h"

// Writes every load and hook call into a shared log as "<owner id> <hook> <args...>".
class RecordingScript : public HookScript
{
public:
    RecordingScript(Component& owner, const std::vector<std::string>& hooks, std::vector<std::string>& log,
                    const std::function<bool(const std::string&)>& failing)
        : owner(owner), hooks(hooks), log(log), failing(failing)
    {
    }

    void Set(const std::string& fullName) override
    {
        name = fullName;
        log.push_back(Prefix() + "load " + fullName);
    }
    void Call(std::size_t hook, std::initializer_list<HookArg> args) override
    {
        log.push_back(Prefix() + hooks.at(hook) + Args(args));
    }
    void CallFresh(const std::string& field, std::initializer_list<HookArg> args) override
    {
        log.push_back(Prefix() + "fresh " + field + Args(args));
        if (failing && failing(name))
            throw std::runtime_error("attempt to call a nil value (global 'boom')");
    }

protected:
    std::string Prefix() const { return std::to_string(owner.GetId()) + " "; }
    static std::string Args(std::initializer_list<HookArg> args)
    {
        std::string text;
        for (const HookArg& arg : args)
        {
            if (const int* value = std::get_if<int>(&arg))
                text += " " + std::to_string(*value);
            else
                text += " " + std::to_string(std::get<float>(arg));
        }
        return text;
    }

    Component& owner;
    std::vector<std::string> hooks;
    std::vector<std::string>& log;
    // The world's, so a test can make scripts fail after they were made.
    const std::function<bool(const std::string&)>& failing;
};

class GameplayWorld
{
public:
    GameplayWorld() : workspace(std::make_unique<TempWorkspace>()), manager(ComponentManager::GetInstance())
    {
        HookScript::SetMaker([this](Component& owner, const std::vector<std::string>& hooks) -> HookScript*
                             { return new RecordingScript(owner, hooks, log, failing); });
    }
    ~GameplayWorld()
    {
        HookScript::SetMaker(nullptr);
        delete ComponentManager::InstanceIfCreated();
    }
    GameplayWorld(const GameplayWorld&) = delete;
    GameplayWorld& operator=(const GameplayWorld&) = delete;

    // A live entity with a Transform at (x, y) and the given components, filed under a fresh id.
    int Add(float x, float y, std::initializer_list<Component*> components = {})
    {
        const int id = nextId++;
        auto* transform = new Transform();
        transform->position = glm::vec4(x, y, 0.0f, 1.0f);
        File(id, transform);
        for (Component* component : components)
            File(id, component);
        EntityId live(id);
        manager->HandleMessage(&live);
        return id;
    }
    // A live entity without a Transform.
    int AddBare(std::initializer_list<Component*> components)
    {
        const int id = nextId++;
        for (Component* component : components)
            File(id, component);
        EntityId live(id);
        manager->HandleMessage(&live);
        return id;
    }
    void File(int id, Component* component)
    {
        component->SetId(id);
        manager->AddComponent(component);
    }
    glm::vec4 Position(int id) const { return manager->Get<Transform>(id)->position; }

    std::unique_ptr<TempWorkspace> workspace;
    ComponentManager* manager;
    std::vector<std::string> log;
    std::function<bool(const std::string&)> failing;

private:
    int nextId = 1;
};
