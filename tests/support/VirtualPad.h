// A game controller made with SDL's virtual joystick: plugged in on construction, driven button by button and
// axis by axis, unplugged on demand or at the end. SDL's joystick subsystem must be up.
#pragma once

#include <SDL2/SDL_joystick.h>

class VirtualPad
{
public:
    enum class Kind
    {
        Xbox,
        PlayStation,
    };

    explicit VirtualPad(Kind kind = Kind::Xbox);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // The new state reaches SDL's event queue at the next event pump.
    void SetButton(int button, bool down);
    // A stick axis, as SDL's controller reports it (-32768 to 32767).
    void SetAxis(int axis, int value);
    // A trigger, as SDL's controller reports it (0 to 32767).
    void SetTrigger(int axis, int value);
    void Unplug();
    bool IsPlugged() const { return joystick != nullptr; }

private:
    SDL_Joystick* joystick = nullptr;
};
