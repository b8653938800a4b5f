-- Health of chasers and rangers: a hit starts enemyHurt, the last point starts enemyDead.

local qw = dofile("./Data/script/qw_util.lua")

local function list()
    return compManager:getActionList(this:getId())
end

function onDmg()
    local l = list()
    if l ~= nil and this:getHealth() > 0 then
        l:pushFront(Action.enemyHurt(l))
    end
end

function onEmpty()
    local l = list()
    if l ~= nil then
        l:pushFront(Action.enemyDead(l))
    end
end

qw.protect(_ENV, "hs_enemy")
