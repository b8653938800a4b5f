// A window that reacts to the mouse and to controller selection: a brighter, larger look while hovered, a click
// sound and its named actions on press, hold and release.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/UIActions.h"
#include "ui/UIWindow.h"

class InputSystem;

class UIButton : public UIWindow
{
public:
    UIButton() : UIWindow(UITYPE::Button) {}
    // The actions are looked up by name in the UI system's table; an unknown or empty name gives none.
    UIButton(const glm::vec4& color, const std::string& spriteSource, int frame, const glm::vec3& posOffset,
             const glm::vec3& scaleOffset, const std::string& onClick, const std::string& onHover,
             const std::string& onHold, const std::string& onRelease);
    UIButton(const UIButton& source) = default;
    // Leaves the controller's list, which must never point at a deleted button.
    ~UIButton() override;

    // The object factory's creator for "uiButton".
    static UIButton* Create() { return new UIButton(); }
    // A copy is a new button: it has seen no frame yet.
    Component* Clone() const override;

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;
    // Hover, press and release handling, then the script's "update" and the children.
    void Update(float dt, glm::vec2 parentOffset, glm::vec2 parentScale) override;

    UIAction GetOnHover() const { return onHover; }
    UIAction GetOnClick() const { return onClick; }
    UIAction GetOnHold() const { return onHold; }
    UIAction GetOnRelease() const { return onRelease; }
    bool IsHovered() const { return hovered; }
    bool IsClicked() const { return clicked; }
    bool IsSelectable() const { return selectable; }
    void SetHighlighted(bool value) { highlighted = value; }
    bool IsHighlighted() const { return highlighted; }

    bool selectable = true;
    // Set by controller navigation on the selected button; counts as hovered.
    bool highlighted = false;
    bool clicked = false;
    bool hovered = false;
    bool changeScale = true;
    bool changeColor = true;
    glm::vec4 savedColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec3 savedScaleOffset{10.0f, 10.0f, 10.0f};
    UIAction onHover = nullptr;
    UIAction onClick = nullptr;
    UIAction onHold = nullptr;
    UIAction onRelease = nullptr;

private:
    // Runs a hover, click, hold or release action; false when it deleted this button (self is its serial).
    bool Act(const UIAction& action, unsigned self);
    // The mouse over the placed rectangle (edges inside), or the controller's highlight; never while a rebind,
    // its popup or a scene transition is on screen, nor while the editor has the pointer.
    bool TestHover();
    // Whether the left button's press began in the last poll while this button was on screen in the frame
    // before, and had been for a moment: a press carried over from another scene, begun before the button was
    // there, or the second click of a double-click that brought it, is not its own.
    bool PressBeganHere(const InputSystem* input) const;
    void ApplyHoverLook();
    void RestoreLook();

    // The input poll before this button's last update; none before its first.
    std::optional<std::uint64_t> seenAtPoll;
    // Unscaled seconds between this button's first update and its last, enabled.
    float shownFor = 0.0f;
};
