-- Shows the current binding of one game action (constructor: its name) for the device in use.

local qw = dofile("./Data/script/qw_util.lua")

action = "Attack"

-- The binding names scripts get, as a player reads them.
local friendly = {
    ["l-mouse"] = "Left Click",
    ["r-mouse"] = "Right Click",
    ["m-mouse"] = "Middle Click",
    aButton = "A",
    bButton = "B",
    xButton = "X",
    yButton = "Y",
}

function constructor(name)
    action = name or "Attack"
end

function update(dt)
    local text = makeText(this)
    if text == nil or inputSystem == nil then
        return
    end
    local name = inputSystem:getInputAsset(action)
    if name == "" then
        name = "(none)"
    end
    text:setText(friendly[name] or name)
end

qw.protect(_ENV, "us_bindingLabel")
