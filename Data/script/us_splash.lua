-- The splash screen's black overlay: starts the menu music, lifts over 0.6 s, holds 1.4 s, falls over 0.5 s
-- (any input skips to the fall), then switches to the main menu. SwitchScene, not a fade: the switch sets the
-- current scene name that every later menu step replaces.

local flow = dofile("./Data/script/qw_flow.lua")
local qw = dofile("./Data/script/qw_util.lua")

local fadeIn = 0.6
local hold = 1.4
local fadeOut = 0.5
local longestFrame = 0.1

elapsed = 0
started = false
switched = false

local function frameTime(dt)
    local step = dt
    if getUnscaledDt ~= nil then
        step = getUnscaledDt()
    end
    -- The first frame also counts the loading time.
    return math.min(step, longestFrame)
end

local function skipRequested()
    return inputSystem ~= nil and inputSystem:anyInput()
end

function update(dt)
    if not started then
        started = true
        flow.start("SplashScreen")
        postMessage(Message.PlaySound("dinoFunk", false))
    end
    elapsed = elapsed + frameTime(dt)
    if elapsed > fadeIn and elapsed < fadeIn + hold and skipRequested() then
        elapsed = fadeIn + hold
    end
    local level = 0
    if elapsed < fadeIn then
        level = 1 - elapsed / fadeIn
    elseif elapsed > fadeIn + hold then
        level = math.min(1, (elapsed - fadeIn - hold) / fadeOut)
    end
    this:setFade(level)
    if elapsed >= fadeIn + hold + fadeOut and not switched then
        switched = true
        postMessage(Message.SwitchScene("MainMenu"))
    end
end
