-- Pushed in front of the TutorialDirector's step when Wick's hearts run out: closes the step's dialogue,
-- clears its enemies, brings Wick back with full hearts, lets Tallow say "Ouch! Again." and restarts the step.

local qw = dofile("./Data/script/qw_util.lua")
local tutorial = dofile("./Data/script/qw_tutorial.lua")

phase = "start"

-- An emptied health takes no more healing: a fresh Wick from the archetype takes the old one's place.
local function reviveWick()
    local old = tutorial.player()
    local at = tutorial.playerPosition() or vec4(0.0, 0.0, 0.0, 1.0)
    local wick = factory.entityBuild("ent_Player.json")
    if wick == nil then
        return
    end
    if old ~= nil then
        old:destroy()
    end
    local transform = compManager:getTransform(wick:getId())
    if transform ~= nil then
        transform:setPosition(at.x, at.y)
    end
    postMessage(Message.NewEntity(wick))
end

function update(dt)
    local s = tutorial.state()
    if phase == "start" then
        s.failed = true
        qw.want = nil
        tutorial.clearEnemies()
        reviveWick()
        trace("Tutorial: Wick fell in the step " .. tostring(s.step))
        phase = "closing"
    elseif phase == "closing" then
        if not dialogueSystem:getActive() then
            postMessage(Message.MakeSceneDialogue("Tallow", "Ouch! Again.", false, 0))
            phase = "ouch"
        end
    elseif not dialogueSystem:getActive() then
        s.restart = true
        this.isDone = true
        this.isBlocking = false
    end
end

qw.protect(_ENV, "as_tutorialFailed")
