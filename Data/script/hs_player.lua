-- Wick's health: a hit starts playerHurt; losing the last heart starts playerDead in a run, or the tutorial's
-- tutorialFailed on the "TutorialDirector" while the tutorial runs.

local qw = dofile("./Data/script/qw_util.lua")

local function list()
    return compManager:getActionList(this:getId())
end

function onDmg()
    local l = list()
    if l ~= nil then
        l:pushFront(Action.playerHurt(l))
    end
end

function onEmpty()
    local director = getEntityId("TutorialDirector")
    if director ~= 0 then
        local tutorial = compManager:getActionList(director)
        if tutorial ~= nil then
            tutorial:pushFront(Action.tutorialFailed(tutorial))
            return
        end
    end
    local l = list()
    if l ~= nil then
        l:pushFront(Action.playerDead(l))
    end
end

qw.protect(_ENV, "hs_player")
