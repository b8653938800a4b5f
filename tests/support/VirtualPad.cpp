#include "support/VirtualPad.h"

#include <stdexcept>
#include <string>

#include <SDL2/SDL.h>

VirtualPad::VirtualPad(Kind kind)
{
    // Tests run side by side on one X display, and SDL drops pad events while another test's window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // USB ids of a wired Xbox One pad and of a DualShock 4, from which SDL tells the controller type.
    desc.vendor_id = kind == Kind::PlayStation ? 0x054c : 0x045e;
    desc.product_id = kind == Kind::PlayStation ? 0x09cc : 0x02ea;
    // SDL maps pads whose name says "Xbox" by a layout of its own; this name keeps the button numbers as they are.
    desc.name = kind == Kind::PlayStation ? "Quarrelwick test pad P" : "Quarrelwick test pad X";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        throw std::runtime_error(std::string("cannot attach a virtual pad: ") + SDL_GetError());
    joystick = SDL_JoystickOpen(index);
    if (!joystick)
        throw std::runtime_error(std::string("cannot open the virtual pad: ") + SDL_GetError());
    // A joystick axis rests at its middle, which SDL reports as a half-pressed trigger.
    SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
}

VirtualPad::~VirtualPad()
{
    Unplug();
}

void VirtualPad::SetButton(int button, bool down)
{
    if (joystick)
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
}

void VirtualPad::SetAxis(int axis, int value)
{
    if (joystick)
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(value));
}

void VirtualPad::SetTrigger(int axis, int value)
{
    // SDL scales the joystick's full range onto 0 to 32767 with an integer division; take the smallest
    // joystick value that lands exactly on the wanted trigger value.
    long raw = (static_cast<long>(value) * 65535 + 32766) / 32767;
    while (raw > 0 && (raw - 1) * 32767 / 65535 >= value)
        --raw;
    SetAxis(axis, static_cast<int>(raw - 32768));
}

void VirtualPad::Unplug()
{
    if (!joystick)
        return;
    // SDL quits the joystick subsystem with the rest; after that the pad is gone already.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0)
    {
        joystick = nullptr;
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
    {
        if (SDL_JoystickGetDeviceInstanceID(index) == id)
        {
            SDL_JoystickDetachVirtual(index);
            return;
        }
    }
}
