#include "ui/DialogueSystem.h"

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "ui/UIText.h"

namespace
{
bool BreaksLine(char c)
{
    return c == ' ' || c == '.' || c == '!' || c == '?' || c == '\n';
}

Entity* Build(const char* fileName)
{
    return dynamic_cast<Entity*>(ObjectFactory::GetInstance()->BuildFromFile("entity", fileName));
}

// An entity that never reached a scene: its components go with it.
void Discard(Entity* entity)
{
    if (!entity)
        return;
    if (ComponentManager* components = ComponentManager::InstanceIfCreated())
        components->RemoveEntity(entity->GetId());
    delete entity;
}

ActionList* ListOf(int id)
{
    return ComponentManager::GetInstance()->Get<ActionList>(id);
}

void Place(const Entity* entity, float x, float y)
{
    if (Transform* transform = ComponentManager::GetInstance()->Get<Transform>(entity->GetId()))
        transform->SetPosition(x, y);
}

void Append(ActionList* list, const std::string& script, const std::vector<ScriptArgument>& values,
            bool blocking = true)
{
    if (!list)
        return;
    if (Action* action = list->PushBackScript(script, values))
        action->isBlocking = blocking;
}
} // namespace

DialogueSystem::DialogueSystem() = default;

DialogueSystem::~DialogueSystem() = default;

bool DialogueSystem::Initialize()
{
    ReadSettings();
    return true;
}

void DialogueSystem::ReadSettings()
{
    Stream stream(SettingsFile, true);
    if (!stream.ReadFile())
        return;
    stream.EnterMember("dialogueSystem");
    auto readInt = [&stream](const char* key, int& field)
    {
        field = 0;
        stream.ReadInt(key, field);
    };
    readInt("charLimit", charLimit);
    readInt("lineLimit", lineLimit);
    readInt("textSize", textSize);
    readInt("speakerSize", speakerSize);
    dialogueExitTime = stream.ReadFloat("dialogueExitTime");
    textTypeRate = stream.ReadFloat("textTypeRate");
    textChunkWaitTime = stream.ReadFloat("textChunkWaitTime");
    textBoxMoveTime = stream.ReadFloat("textBoxMoveTime");
    middleBottom = stream.ReadVec4("middleBottom");
    middleBottomText = stream.ReadVec4("middleBottomText");
    spawnBottomCenter = stream.ReadVec4("spawnBottomCenter");
    speakerNamePos = stream.ReadVec4("speakerNamePos");
    stream.Pop();

    // A line too narrow for a word cuts every text into chunks of a letter or two, each typed and waited on:
    // a dialogue would take minutes and hold up whatever waits for it.
    if (charLimit < MinCharLimit)
    {
        Trace::Print("DialogueSystem: %s charLimit %d is below %d, lines are cut at %d characters", SettingsFile,
                     charLimit, MinCharLimit, FallbackCharLimit);
        charLimit = FallbackCharLimit;
    }
    if (lineLimit < 1 || lineLimit > MaxSensibleLineLimit)
        Trace::Print("DialogueSystem: %s lineLimit %d is not between 1 and %d lines a chunk", SettingsFile,
                     lineLimit, MaxSensibleLineLimit);
}

bool DialogueSystem::CutEntry(std::string& s, std::string& rest, int limit) const
{
    // Positions are signed so that the walks below can end before position 0.
    using Pos = long long;
    const Pos L = limit;
    auto size = [&s]() { return static_cast<Pos>(s.size()); };
    // The characters of s after position p.
    auto after = [&s, &size](Pos p, Pos count)
    {
        return p + 1 >= size() ? std::string()
                               : s.substr(static_cast<std::size_t>(p + 1), static_cast<std::size_t>(count));
    };

    Pos mark = 0;
    Pos cut = 0;
    bool atEnd = false;
    bool fits = false;
    // Every line either moves the cut on or leaves the whole state as it found it, in which case every later
    // line would too: stopping there gives the same chunk, so an absurd lineLimit cannot keep the loop going.
    // The bound on the count is only a guard, far above the lines any text can hold.
    for (long long j = 0; j < lineLimit && j <= 2 * size() + 8; ++j)
    {
        const Pos markBefore = mark;
        const Pos cutBefore = cut;
        const bool atEndBefore = atEnd;
        const std::size_t sizeBefore = s.size();
        bool textChanged = false;
        const std::string remaining = after(mark, size());
        if (static_cast<Pos>(remaining.size()) < L && remaining.find('\n') == std::string::npos)
        {
            fits = true;
            break;
        }
        Pos end = mark + L;
        if (end >= size())
        {
            end = size() - 1;
            atEnd = true;
        }

        bool spaceBecomesNewline = false;
        const std::string window = after(cut, L);
        const std::size_t newline = window.find('\n');
        const std::size_t chunkEnd = window.find("/c");
        if (newline != std::string::npos || chunkEnd != std::string::npos)
        {
            if (newline < chunkEnd)
            {
                cut = static_cast<Pos>(s.find('\n', static_cast<std::size_t>(cut + 1)));
            }
            else
            {
                // "/c" ends the chunk here and stays in it as one space.
                cut = static_cast<Pos>(s.find("/c", static_cast<std::size_t>(cut + 1)));
                s.replace(static_cast<std::size_t>(cut), 2, 1, ' ');
                j = lineLimit;
                textChanged = true;
            }
        }
        else if (!atEnd && end + 1 < size() && BreaksLine(s[static_cast<std::size_t>(end + 1)]))
        {
            // The line is exactly full: the break goes in front of the space or punctuation that follows.
            s.insert(static_cast<std::size_t>(end + 1), 1, '\n');
            cut = end + 1;
        }
        else
        {
            for (Pos p = end; p >= mark + 1; --p)
            {
                const char c = s[static_cast<std::size_t>(p)];
                if (c == '\n' || c == ' ')
                {
                    cut = p;
                    spaceBecomesNewline = c == ' ';
                    break;
                }
            }
        }

        if (!atEnd && cut == 0)
        {
            // No break anywhere yet: the word is split with a hyphen.
            s.insert(static_cast<std::size_t>(end), "-\n");
            mark = end;
        }
        else
        {
            if (spaceBecomesNewline)
                s[static_cast<std::size_t>(cut)] = '\n';
            mark = cut;
        }
        textChanged = textChanged || spaceBecomesNewline || s.size() != sizeBefore;
        if (!textChanged && mark == markBefore && cut == cutBefore && atEnd == atEndBefore)
            break;
    }
    if (fits)
        return false;
    rest = after(mark, size());
    s.resize(static_cast<std::size_t>(mark + 1));
    return true;
}

void DialogueSystem::WrapText()
{
    int limit = charLimit;
    if (limit < 1)
    {
        Trace::Print("DialogueSystem: charLimit %d is below 1, lines are cut at %d characters", limit,
                     FallbackCharLimit);
        limit = FallbackCharLimit;
    }
    // Chunks cut off are appended and cut in the same pass.
    for (std::size_t i = 0; i < queue.size(); ++i)
    {
        if (static_cast<int>(queue[i].size()) <= limit)
            continue;
        std::string chunk = queue[i];
        std::string rest;
        if (!CutEntry(chunk, rest, limit))
        {
            queue[i] = chunk;
            continue;
        }
        if (rest.size() >= queue[i].size())
        {
            // Lines this short cannot make the text any shorter; it stays whole rather than be cut forever.
            Trace::Print("DialogueSystem: text left uncut, %d characters a line is too few", limit);
            continue;
        }
        queue[i] = chunk;
        queue.push_back(rest);
    }
}

bool DialogueSystem::HandleMessage(Message* message)
{
    const auto* dialogue = MessageAs<MakeSceneDialogue>(message);
    const auto* input = MessageAs<MakeSceneDialogueInput>(message);
    if (!dialogue && !input)
        return false;

    Entity* box = Build(BoxFile);
    Entity* text = Build(TextFile);
    Entity* speaker = Build(SpeakerFile);
    if (!box || !text || !speaker)
    {
        Discard(box);
        Discard(text);
        Discard(speaker);
        return false;
    }
    if (!SpawnDialogueEntities(box, speaker, text))
        return false;
    // The name fades in with the box.
    if (UIObject* name = ComponentManager::GetInstance()->Get<UIObject>(speaker->GetId()))
    {
        if (auto* nameText = dynamic_cast<UIText*>(name))
            nameText->SetText(dialogue ? dialogue->speaker : input->speaker);
        name->SetFade(0.0f);
    }

    queue.push_back(dialogue ? dialogue->text : input->text);
    WrapText();
    if (dialogue)
        StartDialogue(box->GetId(), speaker->GetId(), text->GetId(), dialogue->waitForKey, dialogue->waitArg);
    else
        StartDialogueInput(box->GetId(), speaker->GetId(), text->GetId(), input->scriptName);
    active = true;
    return true;
}

bool DialogueSystem::SpawnDialogueEntities(Entity* box, Entity* speaker, Entity* text)
{
    MessageSystem::QueueMessage(new NewEntity(box), 0.0f);
    MessageSystem::QueueMessage(new NewEntity(text), 0.0f);
    MessageSystem::QueueMessage(new NewEntity(speaker), 0.0f);
    if (!ComponentManager::GetInstance()->Get<Transform>(box->GetId()))
        return false;
    Place(box, spawnBottomCenter.x, spawnBottomCenter.y);
    if (auto* lines = dynamic_cast<UIText*>(ComponentManager::GetInstance()->Get<UIObject>(text->GetId())))
        lines->SetSize(static_cast<unsigned>(textSize));
    Place(text, spawnBottomCenter.x, spawnBottomCenter.y);
    Place(speaker, speakerNamePos.x, spawnBottomCenter.y);
    return true;
}

void DialogueSystem::StartDialogue(int boxId, int speakerId, int textId, bool waitForKey, int waitArg)
{
    ActionList* boxList = ListOf(boxId);
    ActionList* speakerList = ListOf(speakerId);
    ActionList* textList = ListOf(textId);
    AddEnterActions(boxList, speakerList, textList);
    if (waitForKey)
        Append(textList, "waitForKeyboardInput", {waitArg});
    AddExitActions(boxList, speakerList, textList);
}

void DialogueSystem::StartDialogueInput(int boxId, int speakerId, int textId, const std::string& scriptName)
{
    ActionList* boxList = ListOf(boxId);
    ActionList* speakerList = ListOf(speakerId);
    ActionList* textList = ListOf(textId);
    AddEnterActions(boxList, speakerList, textList);
    Append(textList, scriptName, {});
    AddExitActions(boxList, speakerList, textList);
}

void DialogueSystem::AddEnterActions(ActionList* boxList, ActionList* speakerList, ActionList* textList)
{
    Append(boxList, "moveToPos", {middleBottom, textBoxMoveTime});
    Append(speakerList, "moveToPos", {speakerNamePos, textBoxMoveTime});
    Append(speakerList, "fadeUIIn", {0.0f, 1.0f});
    Append(textList, "moveToPos", {middleBottomText, textBoxMoveTime});
    for (const std::string& chunk : queue)
    {
        Append(textList, "typeString", {chunk, textTypeRate});
        Append(textList, "wait", {textChunkWaitTime});
    }
    queue.clear();
}

void DialogueSystem::AddExitActions(ActionList* boxList, ActionList* speakerList, ActionList* textList)
{
    // The lists carry their entities' ids; a missing list leaves the id 0, which names no entity.
    const int boxId = boxList ? boxList->GetId() : 0;
    const int speakerId = speakerList ? speakerList->GetId() : 0;
    Append(textList, "clearText", {dialogueExitTime});
    Append(textList, "clearOtherText", {0.0f, speakerId});
    Append(textList, "moveOtherToPos", {spawnBottomCenter, textBoxMoveTime, boxId});
    Append(textList, "setDialogueInactive", {0.1f}, false);
    Append(textList, "delete", {dialogueExitTime});
    Append(textList, "deleteOther", {0.0f, boxId});
    Append(textList, "deleteOther", {0.0f, speakerId});
}
