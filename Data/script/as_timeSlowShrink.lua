-- Time Stop: constructor(seconds). Every entity with a Time component (enemies, bullets, the spawner, enemy
-- hitboxes) eases to a stop in 0.25 s and stays stopped for the given time, then eases back to full speed over
-- 0.8 s (the "time slow"). The world greys, a ring round Wick shrinks away, the music drops to 0.55 pitch.
-- Non-blocking; qw.timeStopped is true while it holds.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

duration = 3.0
elapsed = 0
fieldId = 0

function constructor(seconds)
    duration = seconds or 3.0
    this.isBlocking = false
end

local function setTimes(lerpTime, target)
    for _, entity in ipairs(Scene.getEntityList()) do
        local time = compManager:getTime(entity:getId())
        if time ~= nil then
            time:setLerpTime(lerpTime)
            time:setTarget(target)
        end
    end
end

local function grey(a, b)
    local look = Action.lerpGrayscale(parent, a, b, 420, 0.35)
    look.isBlocking = false
    parent:pushFront(look)
end

function init()
    local id = parent:getId()
    qw.timeStopped = true
    local _, field = C.spawnAt(id, "TimeField")
    fieldId = field
    C.sound(id, "timeStop")
    postMessage(Message.LerpPitch(getCurrentPitch(), 0.55, 0.35))
    grey(0, 0.85)
    setTimes(0.25, 0)
end

function update(dt)
    elapsed = elapsed + dt
    local x, y = C.position(parent:getId())
    if x ~= nil and fieldId ~= 0 and C.alive(fieldId) then
        C.setPosition(fieldId, x, y)
    end
    if elapsed < duration then
        setTimes(0.25, 0)
        return
    end
    setTimes(0.8, 1)
    qw.timeStopped = false
    C.sound(parent:getId(), "timeResume")
    postMessage(Message.LerpPitch(getCurrentPitch(), 1.0, 0.8))
    grey(0.85, 0)
    this.isDone = true
    this.isBlocking = false
end
