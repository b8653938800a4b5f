-- Krono Strike's ring: 2 damage (AOE) and a 260 u/s knockback to every enemy it reaches, and enemy bullets in
-- it are removed.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

function onStart(other)
    local name = C.baseName(other)
    if name == "bullet" then
        local collider = compManager:getCollider(other)
        if collider ~= nil and collider:getColliderTag() == "enemyBullet" then
            C.destroy(other)
        end
    elseif C.enemyNames[name] then
        if C.damage(other, 2, LastDamageTaken.AOE) then
            C.knockback(other, C.playerId(), 260, 0.15, 0.1)
        end
    end
end

-- The collision system may call this unprotected when a partner's collider switches off.
function onExit(other)
end
