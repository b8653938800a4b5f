-- The tutorial's last step: Tallow's farewell and the exit portal (spawnExitPortal, which goes on with
-- endTutorial when Wick steps in). This step runs beside the portal, not in front of it: lingering 25 s, or
-- hitting the dummy 10 times, brings the secret wave; it ends when endTutorial has run.

local qw = dofile("./Data/script/qw_util.lua")
local tutorial = dofile("./Data/script/qw_tutorial.lua")

local linger = 25.0
local dummyHitsForWave = 10

elapsed = 0
waved = false
firstHits = 0

local function dummyHits()
    return (qw.dummyHits or 0) - firstHits
end

function init()
    firstHits = qw.dummyHits or 0
    tutorial.state().ended = false
    local lines = tutorial.lines()
    postMessage(Message.MakeSceneDialogue("Tallow", lines[#lines], false, 0))
    parent:pushBack(Action.spawnExitPortal(parent))
    this.isBlocking = false
end

function update(dt)
    if tutorial.state().ended then
        this.isDone = true
        return
    end
    tutorial.keepDummyAboveBox()
    elapsed = elapsed + dt
    if not waved and (elapsed >= linger or dummyHits() >= dummyHitsForWave) then
        waved = true
        parent:pushFront(Action.spawnSecretTutorialWave(parent))
    end
end
