-- The bomber's health: a hit starts bomberHurt (knockback, fuse lit); the last point makes it blow up after a
-- 0.4 s fuse unless its fuse already burns.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

C.healthHooks(_ENV, "bomberHurt", "bomberExplode", nil, function(health)
    local id = health:getId()
    local s = C.state(id)
    if not s.fusing then
        s.fusing = true
        C.pushFront(id, "bomberExplode", 0.4)
    end
    return true
end)
