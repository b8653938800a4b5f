-- The ScoreBreakdown scene's root: waits a moment, then types the run's breakdown; Attack, Space or Return
-- shows it all at once. Only a finished run has a breakdown: reached any other way (through "back" from the
-- Win or Lose screen) the scene sends the player to the main menu. Its title says how the run ended.

local flow = dofile("./Data/script/qw_flow.lua")
local qw = dofile("./Data/script/qw_util.lua")

local delay = 1.0
local lostTitle = "Run Over"
local spaceKey = 44
local returnKey = 40

elapsed = 0
started = false
live = false
shown = false

local function skipPressed()
    return inputSystem:playerAttack() or inputSystem:isPressed(spaceKey) or inputSystem:isPressed(returnKey)
end

function update(dt)
    if not started then
        started = true
        live = flow.start("ScoreBreakdown", "finished")
        if live and not qw.won then
            makeText(this):setText(lostTitle)
        end
    end
    if not live then
        return
    end
    if not shown then
        elapsed = elapsed + getUnscaledDt()
        if elapsed >= delay and qw.run == "finished" then
            createBreakdown()
            shown = true
            qw.run = "shown"
        end
        return
    end
    if skipPressed() then
        skipBreakdown()
    end
end
