-- Shows the current binding of one game action (constructor: its name) for the device in use.

local flow = dofile("./Data/script/qw_flow.lua")
local qw = dofile("./Data/script/qw_util.lua")

action = "Attack"

function constructor(name)
    action = name or "Attack"
end

function update(dt)
    local text = makeText(this)
    if text ~= nil then
        text:setText(flow.bindingName(action))
    end
end
