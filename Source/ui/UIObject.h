// A node of an entity's UI tree: a look (it is a Sprite), a kind, offsets from the entity's transform, a "us_"
// script run every frame, and the child nodes it owns. Plain nodes draw nothing; windows, buttons and texts do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "gameplay/ScriptFunction.h"
#include "graphics/Sprite.h"
#include "ui/UIType.h"

class Script;

class UIObject : public Sprite
{
public:
    // Every kind of node is filed in this one store.
    static constexpr ComponentType kType = ComponentType::UIObject;

    UIObject();
    explicit UIObject(UITYPE type);
    // The sheet is asked for by name from the asset library; the empty name leaves none.
    UIObject(UITYPE type, const glm::vec4& color, const std::string& spriteSource, int frame,
             const glm::vec3& posOffset, const glm::vec3& scaleOffset);
    // Loads the source's script again (the constructor runs again too) and clones the children; id 0, no parent.
    UIObject(const UIObject& source);
    UIObject& operator=(const UIObject&) = delete;
    // Deletes the children, then the script.
    ~UIObject() override;

    // The object factory's creator for "uiObject".
    static UIObject* Create() { return new UIObject(); }
    Component* Clone() const override { return new UIObject(*this); }

    // A plain node reads from "uiObject" when the current object has it, else from the object itself.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;
    // The whole tree carries the id of the entity whose component the root is.
    void SetId(int entityId) override;

    // parentOffset and parentScale are handed down the tree; placement reads only the entity's transform.
    virtual void Render(const glm::mat4& view, const glm::mat4& ortho, glm::vec2 parentOffset, glm::vec2 parentScale);
    virtual void Update(float dt, glm::vec2 parentOffset, glm::vec2 parentScale);

    // Loads "us_" + name with "this" set to the node. Throws LuaError when the script cannot be loaded; the
    // name is then stored but the previous environment and update function stay.
    void SetScript(const std::string& name);
    const Script& GetScript() const { return *script; }
    // The node and every descendant.
    void SetFade(float value);

    // Null when the index is out of range.
    UIObject* GetChild(int index) const;
    // The node owns the child from now on; the child's subtree takes this node's entity id.
    void AddChild(UIObject* child);
    // Deletes the last child with its subtree; nothing when there are none.
    void PopChild();
    const std::vector<UIObject*>& GetChildren() const { return children; }
    UIObject* GetParent() const { return parent; }

    UITYPE GetUIType() const { return uiType; }
    void SetPosOffset(float x, float y);
    glm::vec3 GetPosOffset() const { return posOffset; }
    void SetScaleOffset(float x, float y);
    glm::vec3 GetScaleOffset() const { return scaleOffset; }
    void SetEnabled(bool value) { enabled = value; }
    bool IsEnabled() const { return enabled; }

protected:
    // The entity's model matrix with this node's scale factors and offset applied; false when the entity has
    // no transform.
    bool GetPlacement(glm::mat4& matrix) const;
    // The body every kind shares; the kinds call it after entering their own key.
    void ReadBody(Stream& stream);
    void WriteBody(Stream& stream);
    // Runs the script's "update"; its errors are traced once each.
    // False when the script deleted this node (its scene removed): nothing of it may be touched then.
    bool CallUpdate(float dt) const;
    void UpdateChildren(float dt, glm::vec2 parentOffset, glm::vec2 parentScale);
    void RenderChildren(const glm::mat4& view, const glm::mat4& ortho, glm::vec2 parentOffset, glm::vec2 parentScale);

    std::unique_ptr<Script> script;
    ScriptFunction update;
    UITYPE uiType = UITYPE::Object;
    glm::vec3 posOffset{0.0f, 0.0f, 0.0f};
    glm::vec3 scaleOffset{1.0f, 1.0f, 0.0f};
    bool enabled = true;
    // Not owned: the node this one was added to.
    UIObject* parent = nullptr;
    std::vector<UIObject*> children;

private:
    // Loads the script by name for a node being read or copied; a failure is traced and the node goes on.
    void SetScriptTraced(const std::string& name);
};
