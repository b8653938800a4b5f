-- Wick takes a hit: he blinks for his second of immunity, "playerHit", a zoom punch, and the combo multiplier
-- falls back to x1. Non-blocking; the blink runs beside the controls.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

function update(dt)
    local id = parent:getId()
    local health = compManager:getHealth(id)
    if health ~= nil and health:getHealth() > 0 then
        local blink = Action.flash(parent, 1.0, 6)
        blink.isBlocking = false
        parent:pushFront(blink)
    end
    C.sound(id, "playerHit")
    C.punch(120, 0.1)
    resetScoreMultiplier()
    this.isDone = true
    this.isBlocking = false
end
