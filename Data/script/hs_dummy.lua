-- The practice dummy's health: every hit blinks it and counts in qw.dummyHits; breaking it counts in
-- qw.dummyBreaks (not a kill) and starts dummyDead, which puts up a new one.

local qw = dofile("./Data/script/qw_util.lua")

local function list()
    return compManager:getActionList(this:getId())
end

function onDmg()
    qw.dummyHits = (qw.dummyHits or 0) + 1
    local l = list()
    if l ~= nil and this:getHealth() > 0 then
        l:pushFront(Action.enemyHurt(l))
    end
end

function onEmpty()
    qw.dummyBreaks = (qw.dummyBreaks or 0) + 1
    local l = list()
    if l ~= nil then
        l:pushFront(Action.dummyDead(l))
    end
end

qw.protect(_ENV, "hs_dummy")
