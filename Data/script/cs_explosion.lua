-- A bomber's blast: Wick loses a heart, every other enemy 3 points (as Explosion damage, so its death scores a
-- bomberKill), and enemy bullets in it are snuffed out. Each thing is hit once.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

function onStart(other)
    local name = C.baseName(other)
    if name == "Player" then
        C.damage(other, 1, LastDamageTaken.Explosion)
    elseif name == "bullet" then
        C.destroy(other)
    elseif C.enemyNames[name] then
        if C.damage(other, 3, LastDamageTaken.Explosion) then
            C.knockback(other, this:getId(), 200, 0.15, 0.0)
        end
    end
end

-- The collision system may call this unprotected when a partner's collider switches off.
function onExit(other)
end
