-- The bomber's health: a hit starts bomberHurt (knockback, fuse lit); the last point makes it blow up after a
-- 0.4 s fuse unless its fuse already burns.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local function list()
    return compManager:getActionList(this:getId())
end

function onDmg()
    local l = list()
    if l ~= nil and this:getHealth() > 0 then
        l:pushFront(Action.bomberHurt(l))
    end
end

function onEmpty()
    local l = list()
    local s = C.state(this:getId())
    if l ~= nil and not s.fusing then
        s.fusing = true
        l:pushFront(Action.bomberExplode(l, 0.4))
    end
end

qw.protect(_ENV, "hs_bomber")
