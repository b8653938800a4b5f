-- The name field of "Selection": typed printable characters (at most 12), backspace, and a blinking "|" that
-- "startLevel" strips again. The name is also kept in qw.playerName for the Win and Lose screens, which come
-- after the score system has forgotten it.

local flow = dofile("./Data/script/qw_flow.lua")
local qw = dofile("./Data/script/qw_util.lua")

local maxLength = 12
local blinkTime = 0.5
-- The name "startLevel" gives a run when the field is empty.
local defaultName = "pVum"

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

local function printable(key)
    return #key == 1 and key >= " " and key <= "~"
end

local function readKeys()
    while not isKeyQueueEmpty() do
        local key = getNextKey()
        if key == "\b" then
            if #name > 0 then
                name = substring(name, 0, #name - 1)
            end
        elseif printable(key) and #name < maxLength then
            name = name .. key
        end
    end
end

function update(dt)
    if not started then
        started = true
        flow.start("EnterName")
        clearKeyQueue()
    end
    readKeys()
    if name == "" then
        qw.playerName = defaultName
    else
        qw.playerName = name
    end
    blink = (blink + getUnscaledDt()) % (2 * blinkTime)
    local text = field()
    if text ~= nil then
        if blink < blinkTime then
            text:setText(name .. "|")
        else
            text:setText(name)
        end
    end
end
