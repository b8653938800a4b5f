-- Holds the dialogue until the player presses a key: with code 0 any fresh input (keys, mouse buttons, pad),
-- else the key of that scancode. Input already held when the wait starts does not count; it must be let go first.
-- constructor(code)

code = 0
armed = false

local function pressed()
    if inputSystem == nil then
        return false
    end
    if code == 0 then
        return inputSystem:anyInput()
    end
    return inputSystem:isPressed(code)
end

function constructor(scancode)
    code = scancode or 0
end

function update(dt)
    if not armed then
        armed = not pressed()
        return
    end
    if pressed() then
        this.isDone = true
        this.isBlocking = false
    end
end
