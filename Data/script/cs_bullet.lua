-- A lantern bullet: an enemy's ("enemyBullet") costs Wick a heart; one he deflected ("playerBullet") does 1
-- damage to the enemy it meets. Either is spent on what it hits, and walls stop both.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local function spend()
    C.destroy(this:getId())
end

function onStart(other)
    local name = C.baseName(other)
    local tag = this:getColliderTag()
    if name == "Wall" then
        spend()
    elseif tag == "enemyBullet" and name == "Player" then
        C.damage(other, 1, LastDamageTaken.Basic)
        spend()
    elseif tag == "playerBullet" and C.enemyNames[name] then
        if C.damage(other, 1, LastDamageTaken.Basic) then
            C.knockback(other, this:getId(), 120, 0.1, 0.0)
        end
        spend()
    end
end

-- The collision system may call this unprotected when a partner's collider switches off.
function onExit(other)
end
