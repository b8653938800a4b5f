-- The name field of "Selection": typed printable characters (at most 12), backspace, and a blinking "|" that
-- "startLevel" strips again.

local maxLength = 12
local blinkTime = 0.5

name = ""
blink = 0
started = false

local function field()
    local box = this:getChild(0)
    if box == nil then
        return nil
    end
    return makeText(box:getChild(0))
end

function update(dt)
    if not started then
        started = true
        if clearKeyQueue ~= nil then
            clearKeyQueue()
        end
    end
    while isKeyQueueEmpty ~= nil and not isKeyQueueEmpty() do
        local key = getNextKey()
        if key == "\b" then
            name = string.sub(name, 1, -2)
        elseif #key == 1 and string.byte(key) >= 32 and string.byte(key) < 127 and #name < maxLength then
            name = name .. key
        end
    end
    local step = dt
    if getUnscaledDt ~= nil then
        step = getUnscaledDt()
    end
    blink = (blink + step) % (2 * blinkTime)
    local text = field()
    if text ~= nil then
        if blink < blinkTime then
            text:setText(name .. "|")
        else
            text:setText(name)
        end
    end
end
