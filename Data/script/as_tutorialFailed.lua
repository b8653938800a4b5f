-- Pushed in front of the TutorialDirector's step when Wick's hearts run out: closes the step's dialogue,
-- clears its enemies, gives Wick all his hearts back, lets Tallow say "Ouch! Again." and restarts the step.

local qw = dofile("./Data/script/qw_util.lua")
local tutorial = dofile("./Data/script/qw_tutorial.lua")

phase = "start"

function update(dt)
    local s = tutorial.state()
    if phase == "start" then
        s.failed = true
        qw.want = nil
        tutorial.clearEnemies()
        tutorial.heal()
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
