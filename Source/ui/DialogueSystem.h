// Dialogue boxes: builds the box, speaker and text entities, cuts the text into chunks that fit the box, and
// gives the entities the scripted actions that slide the box in, type each chunk and take it all away again.
#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "core/System.h"

class ActionList;
class Entity;

class DialogueSystem : public SingletonSystem<DialogueSystem>
{
public:
    DialogueSystem();
    ~DialogueSystem() override;

    // Reads the settings; always true.
    bool Initialize() override;
    void Update(float) override {}
    void Render() override {}
    // Starts a dialogue for MakeSceneDialogue and MakeSceneDialogueInput; true when one started.
    bool HandleMessage(Message* message) override;

    // sys_DialogueSystem.json from ./Data/: when the file is read, a missing or mistyped key reads 0.
    void ReadSettings();
    // Cuts every entry of the queue into chunks of at most lineLimit lines of about charLimit characters.
    void WrapText();

    bool SpawnDialogueEntities(Entity* box, Entity* speaker, Entity* text);
    void StartDialogue(int boxId, int speakerId, int textId, bool waitForKey, int waitArg);
    void StartDialogueInput(int boxId, int speakerId, int textId, const std::string& scriptName);
    // Moves in and types every chunk of the queue, which it empties.
    void AddEnterActions(ActionList* boxList, ActionList* speakerList, ActionList* textList);
    // Clears, moves out and deletes the three entities, all from the text's list.
    void AddExitActions(ActionList* boxList, ActionList* speakerList, ActionList* textList);

    std::vector<std::string> GetQueue() const { return queue; }
    bool GetActive() const { return active; }
    void SetActive(bool isActive) { active = isActive; }

    static constexpr const char* SettingsFile = "sys_DialogueSystem.json";
    static constexpr const char* BoxFile = "ent_DialogueBox.json";
    static constexpr const char* TextFile = "ent_DialogueText.json";
    static constexpr const char* SpeakerFile = "ent_DialogueSpeaker.json";
    // Used when the settings give a line length below 1, which would leave every text uncut, or one read from the
    // settings file below MinCharLimit.
    static constexpr int FallbackCharLimit = 30;
    static constexpr int MinCharLimit = 8;
    // A settings lineLimit outside 1 to this is traced; the cutting ends whatever it is.
    static constexpr int MaxSensibleLineLimit = 20;

    int charLimit = 30;
    int lineLimit = 2;
    int textSize = 26;
    // Read for completeness; the speaker keeps its archetype's size.
    int speakerSize = 26;
    float dialogueExitTime = 1.0f;
    float textTypeRate = 0.1f;
    float textChunkWaitTime = 0.5f;
    float textBoxMoveTime = 1.0f;
    std::vector<std::string> queue;
    glm::vec4 middleBottom{0.0f, -150.0f, 0.0f, 0.0f};
    glm::vec4 middleBottomText{-50.0f, -150.0f, 0.0f, 0.0f};
    glm::vec4 spawnBottomCenter{0.0f, -300.0f, 0.0f, 0.0f};
    glm::vec4 speakerNamePos{-50.0f, -130.0f, 0.0f, 0.0f};
    bool active = false;

private:
    // One entry cut at its first chunk: the entry keeps the chunk, the rest is returned (none when it fits).
    bool CutEntry(std::string& entry, std::string& rest, int limit) const;
};
