-- Wick's sword: 1 damage (2 on a frozen enemy) and a 160 u/s knockback to each enemy it touches, and an enemy
-- bullet it touches is turned back at 1.5 times its speed as the player's own ("bulletDeflect").

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local function deflect(bulletId)
    local collider = compManager:getCollider(bulletId)
    local physics = compManager:getPhysics(bulletId)
    if collider == nil or physics == nil or collider:getColliderTag() ~= "enemyBullet" then
        return
    end
    local v = physics:getVelocity()
    physics:setVelocity(vec4(-v.x * 1.5, -v.y * 1.5, 0, 0))
    collider:setColliderTag("playerBullet")
    local sprite = compManager:getSprite(bulletId)
    if sprite ~= nil then
        sprite:setColor(1.0, 0.85, 0.4, 1.0)
    end
    postMessage(Message.AddScore("bulletDeflect"))
    qw.stats.deflects = qw.stats.deflects + 1
    C.sound(C.playerId(), "deflect")
end

function onStart(other)
    local name = C.baseName(other)
    if name == "bullet" then
        deflect(other)
        return
    end
    if not C.enemyNames[name] then
        return
    end
    local amount = 1
    local time = compManager:getTime(other)
    if time ~= nil and time:getScaler() <= 0.05 then
        amount = 2
    end
    if C.damage(other, amount, LastDamageTaken.Basic) then
        C.knockback(other, C.playerId(), 160, 0.12, 0.1)
    end
end

-- The collision system may call this unprotected when a partner's collider switches off.
function onExit(other)
end
