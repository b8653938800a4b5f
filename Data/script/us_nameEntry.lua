-- The name field of "Selection": typed characters that the field's font draws (letters with their accents,
-- digits, spaces and punctuation but the cursor's own "|"; at most 12 of them, however many bytes each takes in
-- UTF-8), backspace, and a blinking "|" that "startLevel" strips again. Enter begins the run as Begin does. The name is also kept in
-- qw.playerName for the Win and Lose screens, which come after the score system has forgotten it.

local flow = dofile("./Data/script/qw_flow.lua")
local qw = dofile("./Data/script/qw_util.lua")

local maxLength = 12
local blinkTime = 0.5
-- The name "startLevel" gives a run when nothing is typed, whether the cursor shows or not.
local defaultName = "pVum"
-- SDL's scancodes of Return and of the keypad's Enter.
local enterKeys = { 40, 88 }

-- The name, one typed character (a UTF-8 string) per entry.
characters = {}
blink = 0
started = false
-- Enter counts when it goes down on this screen: one held since the last screen does not begin the run.
enterDown = true
begun = false

local function field()
    local box = this:getChild(0)
    if box == nil then
        return nil
    end
    return makeText(box:getChild(0))
end

local function nameText()
    local text = ""
    for i = 1, #characters do
        text = text .. characters[i]
    end
    return text
end

local function readKeys(text)
    while not isKeyQueueEmpty() do
        local key = getNextKey()
        if key == "\b" then
            characters[#characters] = nil
        elseif #characters < maxLength and text ~= nil and key ~= "|" and text:canDraw(key) then
            characters[#characters + 1] = key
        end
    end
end

local function enterPressed()
    for _, key in ipairs(enterKeys) do
        if inputSystem:isPressed(key) then
            return true
        end
    end
    return false
end

function update(dt)
    if not started then
        started = true
        flow.start("EnterName")
        clearKeyQueue()
    end
    local text = field()
    readKeys(text)
    local name = nameText()
    if name == "" then
        qw.playerName = defaultName
    else
        qw.playerName = name
    end
    blink = (blink + getUnscaledDt()) % (2 * blinkTime)
    if text ~= nil then
        if blink < blinkTime then
            text:setText(name .. "|")
        else
            text:setText(name)
        end
    end
    local down = enterPressed()
    if down and not enterDown and not begun then
        begun = true
        runUIAction("startLevel")
    end
    enterDown = down
end
