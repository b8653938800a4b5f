-- The chaser's lunge hitbox: 1 damage to Wick when it touches him.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

function onStart(other)
    if C.baseName(other) == "Player" then
        C.damage(other, 1, LastDamageTaken.Basic)
    end
end

-- The collision system may call this unprotected when a partner's collider switches off.
function onExit(other)
end
