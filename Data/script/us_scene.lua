-- A scene's marker (constructor: the scene's name and its guard, see qw_flow.lua): on its first update it traces
-- "QW: scene <name>" and sends a stale scene back to the main menu.

local flow = dofile("./Data/script/qw_flow.lua")
local qw = dofile("./Data/script/qw_util.lua")

sceneName = "?"
guard = nil
started = false

function constructor(name, guardName)
    sceneName = name or "?"
    if guardName ~= nil and guardName ~= "" then
        guard = guardName
    end
end

function update(dt)
    if started then
        return
    end
    started = true
    flow.start(sceneName, guard)
end
