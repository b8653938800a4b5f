-- Pushes its entity away from another: constructor(speed, seconds, stun, sourceId). The push lasts the given
-- seconds, the entity then stands still for the stun; blocking, so the AI behind it waits. The hit also
-- staggers the AI (C.state(id).staggered): a chaser's wind-up or a ranger's aim is broken off.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

speed = 0
duration = 0
stun = 0
source = 0
elapsed = 0
dirX, dirY = 1, 0

function constructor(s, seconds, stunSeconds, sourceId)
    speed = s or 0
    duration = seconds or 0
    stun = stunSeconds or 0
    source = sourceId or 0
end

function init()
    local id = parent:getId()
    C.state(id).staggered = true
    local x, y = C.position(id)
    local sx, sy = C.position(source)
    if x ~= nil and sx ~= nil then
        dirX, dirY = C.direction(sx, sy, x, y)
    end
end

function update(dt)
    local id = parent:getId()
    elapsed = elapsed + dt
    if elapsed < duration then
        C.setVelocity(id, dirX * speed, dirY * speed)
    else
        C.setVelocity(id, 0, 0)
    end
    C.clamp(id, 8)
    if elapsed >= duration + stun then
        this.isDone = true
        this.isBlocking = false
    end
end
