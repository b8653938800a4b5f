/*
 * Builds, copies, serializes and drives a tree of UI nodes. Each node owns its children through
 * raw pointers: AddChild takes ownership, PopChild and the destructor delete them, and the copy
 * constructor clones every child, so each copy has its own subtree. Update runs a node's script
 * first and then walks its children, checking after each call, through the object serial and the
 * deletion count, whether the tree still exists. Read and Write go through ReadBody and WriteBody,
 * which other kinds reuse after entering their own key; children are rebuilt by the object factory
 * from the key found in each array element.
 */
#include "ui/UIObject.h"

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "gameplay/Script.h"
#include "scripting/LuaEnvironment.h"
#include "scripting/LuaError.h"

namespace
{
// The keys a child element may hold its node under, in the order they are tried.
const char* const kChildKeys[] = {"uiObject", "uiWindow", "uiButton", "uiText"};
} // namespace

UIObject::UIObject() : UIObject(UITYPE::Object)
{
}

// Each node gets a fresh Script here, so script is never null, and later code dereferences it
// without checking.
UIObject::UIObject(UITYPE type) : Sprite(kType), script(std::make_unique<Script>()), uiType(type)
{
}

UIObject::UIObject(UITYPE type, const glm::vec4& color, const std::string& spriteSource, int frame,
                   const glm::vec3& posOffset, const glm::vec3& scaleOffset)
    : UIObject(type)
{
    this->color = color;
    SetSprite(spriteSource);
    SetFrame(frame);
    this->posOffset = posOffset;
    this->scaleOffset = scaleOffset;
}

UIObject::UIObject(const UIObject& source)
    : Sprite(source), script(std::make_unique<Script>()), uiType(source.uiType), posOffset(source.posOffset),
      scaleOffset(source.scaleOffset), enabled(source.enabled)
{
    // A node that never had a script gives a copy without one.
    if (source.script->GetName().size() >= 3)
    {
        // Kept first: a copy whose script fails to load still writes them.
        script->KeepConstructorArgs(source.script->GetConstructorArgs());
        try
        {
            // The short name goes back through SetScript, the same form WriteBody stores.
            SetScript(source.script->GetShortName());
            // When SetScript throws, this line is skipped, and only the arguments kept above
            // remain for Write.
            script->SetConstructorArgs(source.script->GetConstructorArgs());
        }
        catch (const LuaError& error)
        {
            Trace::Print("Script Error: %s", error.what());
        }
    }
    // The clones are pushed directly rather than through AddChild, so each cloned child keeps its
    // default null parent.
    for (const UIObject* child : source.children)
        children.push_back(static_cast<UIObject*>(child->Clone()));
}

UIObject::~UIObject()
{
    // Each child's destructor deletes its own children in turn, so the whole subtree goes; the
    // script is freed after this body.
    for (UIObject* child : children)
        delete child;
    children.clear();
}

void UIObject::SetScript(const std::string& name)
{
    script->Load("us_" + name);
    // Every kind goes in as a UIObject; scripts reach a button's or a text's own members through the
    // conversions.
    LuaEnvironment::Set(script->GetEnvironment(), "this", static_cast<Component*>(this));
    update = ScriptFunction(script->GetField("update"), script->GetName(), "update");
}

void UIObject::SetScriptTraced(const std::string& name)
{
    try
    {
        SetScript(name);
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
    }
}

void UIObject::SetFade(float value)
{
    fade = value;
    for (UIObject* child : children)
        child->SetFade(value);
}

void UIObject::SetId(int entityId)
{
    id = entityId;
    for (UIObject* child : children)
        child->SetId(entityId);
}

UIObject* UIObject::GetChild(int index) const
{
    // Negatives are rejected before the size_t cast, which would otherwise turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int>(children.size()))
        return nullptr;
    return children[static_cast<std::size_t>(index)];
}

void UIObject::AddChild(UIObject* child)
{
    // A null child is dropped, so AddChild never stores null and the walks below can dereference
    // freely.
    if (!child)
        return;
    // SetId recurses, so the child's whole subtree takes this node's entity id before it is
    // linked.
    child->SetId(id);
    child->parent = this;
    children.push_back(child);
}

void UIObject::PopChild()
{
    if (children.empty())
        return;
    // The child is taken out of the vector before it is deleted, so the vector never holds a
    // deleted node.
    UIObject* last = children.back();
    children.pop_back();
    delete last;
}

void UIObject::SetPosOffset(float x, float y)
{
    // Only x and y change; z keeps the value read from the file.
    posOffset.x = x;
    posOffset.y = y;
}

void UIObject::SetScaleOffset(float x, float y)
{
    scaleOffset.x = x;
    scaleOffset.y = y;
}

bool UIObject::GetPlacement(glm::mat4& matrix) const
{
    // No manager is created here; without one, placement reports false.
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    Transform* transform = components ? components->Get<Transform>(id) : nullptr;
    if (!transform)
        return false;
    matrix = transform->GetMatrix();
    // Scale multiplies the diagonal and the offset adds to the translation: for an unrotated
    // transform of scale 2 and a scaleOffset.x of 3, matrix[0][0] becomes 6, and posOffset is
    // added unscaled; the z parts are not touched.
    matrix[0][0] *= scaleOffset.x;
    matrix[1][1] *= scaleOffset.y;
    matrix[3][0] += posOffset.x;
    matrix[3][1] += posOffset.y;
    return true;
}

bool UIObject::CallUpdate(float dt) const
{
    // The serial and the count are read before the call, so Survived can tell afterwards whether
    // the call deleted this node without reading its members.
    const unsigned self = GetSerial();
    const unsigned deletions = Object::DeletionCount();
    update.Call({dt});
    return Object::Survived(self, deletions);
}

void UIObject::Render(const glm::mat4& view, const glm::mat4& ortho, glm::vec2 parentOffset, glm::vec2 parentScale)
{
    // A disabled node also skips its children, so disabling a root hides its whole tree.
    if (!enabled)
        return;
    RenderChildren(view, ortho, parentOffset, parentScale);
}

void UIObject::RenderChildren(const glm::mat4& view, const glm::mat4& ortho, glm::vec2 parentOffset,
                              glm::vec2 parentScale)
{
    for (UIObject* child : children)
        child->Render(view, ortho, parentOffset, parentScale);
}

void UIObject::Update(float dt, glm::vec2 parentOffset, glm::vec2 parentScale)
{
    // A disabled node still runs its own script, so a script can bring its subtree back.
    if (!CallUpdate(dt) || !enabled)
        return;
    UpdateChildren(dt, parentOffset, parentScale);
}

void UIObject::UpdateChildren(float dt, glm::vec2 parentOffset, glm::vec2 parentScale)
{
    // By index: an action or script may add children while the walk runs. One may also delete the tree (its scene
    // removed), and then the walk ends.
    const unsigned self = GetSerial();
    // The size is read again on every pass, so children appended during the walk are updated in
    // the same frame.
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        // Read once per child, because any child's update may be the one that deletes the tree;
        // after that, children must not be touched.
        const unsigned deletions = Object::DeletionCount();
        children[i]->Update(dt, parentOffset, parentScale);
        if (!Object::Survived(self, deletions))
            return;
    }
}

void UIObject::Read(Stream& stream)
{
    // Write always nests under "uiObject", but a plain node also reads a body without that key at
    // the current level.
    const bool entered = uiType == UITYPE::Object && stream.HasMember("uiObject");
    if (entered)
        stream.EnterMember("uiObject");
    ReadBody(stream);
    if (entered)
        stream.Pop();
}

void UIObject::ReadBody(Stream& stream)
{
    Sprite::Read(stream);
    if (stream.HasMember("script"))
    {
        std::string name;
        stream.ReadString("script", name);
        // This flag separates a failed load from a failure while reading the arguments; only a
        // failed load keeps the raw arguments.
        bool loaded = false;
        try
        {
            SetScript(name);
            loaded = true;
            script->ReadConstructorArgs(stream);
        }
        catch (const LuaError& error)
        {
            Trace::Print("Script Error: %s", error.what());
            // A script that is missing now may be there at the next start: its arguments stay in the file.
            if (!loaded)
                script->KeepConstructorArgs(stream);
        }
    }
    else
    {
        // A node without a "script" key tries "us_default"; a failure there is only traced.
        SetScriptTraced("default");
    }
    // An absent "enabled" keeps the current value (true for a new node); one that is present but
    // cannot be read disables the node.
    if (stream.HasMember("enabled") && !stream.ReadBool("enabled", enabled))
        enabled = false;
    if (stream.HasMember("posOffset"))
        posOffset = stream.ReadVec3("posOffset");
    if (stream.HasMember("scaleOffset"))
        scaleOffset = stream.ReadVec3("scaleOffset");
    if (!stream.HasMember("children"))
        return;
    stream.EnterMember("children");
    ObjectFactory* factory = ObjectFactory::GetInstance();
    for (unsigned i = 0; i < stream.GetArraySize(); ++i)
    {
        stream.EnterElement(static_cast<int>(i));
        Object* built = nullptr;
        for (const char* key : kChildKeys)
        {
            if (!stream.HasMember(key))
                continue;
            // Only the node of the last key present is kept.
            delete built;
            built = factory->BuildFromStream(key, stream);
        }
        // Anything built that is not a UIObject is deleted, and an element with none of the keys
        // adds no child.
        if (auto* child = dynamic_cast<UIObject*>(built))
            AddChild(child);
        else
            delete built;
        stream.Pop();
    }
    stream.Pop();
}

void UIObject::Write(Stream& stream)
{
    stream.BeginObject("uiObject");
    WriteBody(stream);
    stream.Pop();
}

void UIObject::WriteBody(Stream& stream)
{
    Sprite::Write(stream);
    // GetShortName is written here; ReadBody hands the same value back to SetScript.
    stream.WriteString("script", script->GetShortName());
    script->WriteConstructorArgs(stream);
    stream.WriteBool("enabled", enabled);
    stream.WriteVec3("posOffset", posOffset);
    stream.WriteVec3("scaleOffset", scaleOffset);
    // Each child goes into its own array object under its own kind's key, which is what ReadBody's
    // search in kChildKeys expects.
    stream.BeginArray("children");
    for (UIObject* child : children)
    {
        stream.AppendObject();
        child->Write(stream);
        stream.Pop();
    }
    stream.Pop();
}
