-- The ScoreBreakdown scene's root: waits a moment, then types the run's breakdown; Attack, Space or Return
-- shows it all at once. The run must have finished (the stale-history guard sends anything else to the menu).

local delay = 1.0
elapsed = 0
shown = false

local function skipPressed()
    if inputSystem == nil then
        return false
    end
    return inputSystem:playerAttack() or inputSystem:isPressed(44) or inputSystem:isPressed(40)
end

function update(dt)
    if getUnscaledDt ~= nil then
        dt = getUnscaledDt()
    end
    _G.qw = _G.qw or {}
    if not shown then
        elapsed = elapsed + dt
        if elapsed >= delay and createBreakdown ~= nil then
            createBreakdown()
            shown = true
            _G.qw.run = "shown"
            trace("QW: scene ScoreBreakdown")
        end
        return
    end
    if skipPressed() and skipBreakdown ~= nil then
        skipBreakdown()
    end
end
