-- Wick's health: a hit starts playerHurt; losing the last heart starts playerDead in a run. While the tutorial
-- runs (an entity "TutorialDirector" exists) the last heart is given back at once, before the health system can
-- mark him dead for good, and the director gets tutorialFailed instead.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local function tutorialFailed()
    local director = getEntityId("TutorialDirector")
    return director ~= 0 and C.pushFront(director, "tutorialFailed")
end

function onDmg()
    if this:getHealth() <= 0 and getEntityId("TutorialDirector") ~= 0 then
        -- Posted, not queued: the heal must land before this frame's health update sees the empty health.
        postMessage(Message.ChangeHealth(this:getMaxHealth(), this:getId()))
        tutorialFailed()
        return
    end
    C.pushFront(this:getId(), "playerHurt")
end

function onEmpty()
    if not tutorialFailed() then
        C.pushFront(this:getId(), "playerDead")
    end
end
