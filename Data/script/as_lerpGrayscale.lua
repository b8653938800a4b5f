-- Greys the world outside a circle round Wick on every renderer: constructor(from, to, radius, seconds). The
-- amount goes from `from` to `to`; while it grows the clear circle closes in from radius to Wick, while it
-- falls the circle opens out again. Real time, so a stopped world still fades.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local innerRadius = 26
from, to, radius, duration = 0, 0, 420, 0
elapsed = 0

function constructor(a, b, r, seconds)
    from = a or 0
    to = b or 0
    radius = r or 420
    duration = seconds or 0
end

function update(dt)
    elapsed = elapsed + getUnscaledDt()
    local k = 1
    if duration > 0 then
        k = math.min(1, elapsed / duration)
    end
    local amount = from + (to - from) * k
    local closing = k
    if to < from then
        closing = 1 - k
    end
    local thickness = radius + (innerRadius - radius) * closing
    if amount <= 0.001 then
        C.setGray(0, 0)
    else
        C.setGray(amount, thickness)
    end
    if k >= 1 then
        this.isDone = true
        this.isBlocking = false
    end
end
