-- Blinks its entity's sprite: constructor(seconds, count) turns it count times faint and back over the time.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

duration = 0
count = 1
elapsed = 0

function constructor(seconds, times)
    duration = seconds or 0
    count = math.max(1, times or 1)
end

function update(dt)
    elapsed = elapsed + dt
    if elapsed >= duration then
        C.setFade(parent:getId(), 1.0)
        this.isDone = true
        this.isBlocking = false
        return
    end
    local phase = math.floor(elapsed / duration * count * 2)
    if phase % 2 == 0 then
        C.setFade(parent:getId(), 0.25)
    else
        C.setFade(parent:getId(), 1.0)
    end
end
