-- Holds the dialogue until the player presses a key: with code 0 any fresh input (keys, mouse buttons, pad),
-- else the key of that scancode. Input already held when the wait starts does not count; it must be let go first.
-- Under the autopilot the wait ends by itself after half a second. constructor(code)

local qw = dofile("./Data/script/qw_util.lua")

local autopilotWait = 0.5

code = 0
armed = false
waited = 0

local function pressed()
    if code == 0 then
        return inputSystem:anyInput()
    end
    return inputSystem:isPressed(code)
end

local function finish()
    this.isDone = true
    this.isBlocking = false
end

function constructor(scancode)
    code = scancode or 0
end

function update(dt)
    waited = waited + dt
    if qw.autopilot and waited >= autopilotWait then
        finish()
        return
    end
    if not armed then
        armed = not pressed()
        return
    end
    if pressed() then
        finish()
    end
end
