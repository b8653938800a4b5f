-- Wick is snuffed out: controls and collider off, the six death frames over 1.2 s, then endLevel.
-- Blocking, so the controls never run again.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

elapsed = 0

function init()
    local id = parent:getId()
    C.setColliderActive(id, false)
    C.setVelocity(id, 0, 0)
    local emitter = compManager:getEmitter(id)
    if emitter ~= nil then
        emitter:setIsActive(false)
    end
    C.animate(id, "playerDeath", 6, 1.2, false)
    C.sound(id, "playerDeath")
end

function update(dt)
    elapsed = elapsed + dt
    C.setVelocity(parent:getId(), 0, 0)
    if elapsed < 1.4 then
        return
    end
    parent:pushBack(Action.endLevel(parent))
    this.isDone = true
    this.isBlocking = false
end
