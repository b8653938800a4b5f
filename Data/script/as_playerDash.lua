-- Wick's dash: 0.18 s at 360 u/s in the direction playerControl chose, with the ember trail and the dash
-- frames. Blocking, so the controls wait for it; disableCollider runs beside it.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local duration = 0.18
local speed = 360

elapsed = 0
dirX, dirY = 1, 0

local function trail(on)
    local emitter = compManager:getEmitter(parent:getId())
    if emitter ~= nil then
        emitter:setIsActive(on)
    end
end

function init()
    local id = parent:getId()
    local s = C.state(id)
    dirX, dirY = s.dashX or 1, s.dashY or 0
    C.animate(id, "playerDash", 2, 0.18, true)
    C.face(id, dirX)
    C.sound(id, "dash")
    trail(true)
end

function update(dt)
    local id = parent:getId()
    elapsed = elapsed + dt
    if elapsed < duration then
        C.setVelocity(id, dirX * speed, dirY * speed)
        C.clamp(id, 9)
        return
    end
    C.setVelocity(id, dirX * 110, dirY * 110)
    trail(false)
    this.isDone = true
    this.isBlocking = false
end
