-- The tutorial's first action on the TutorialDirector's list: swaps the menu music for the tutorial's, locks
-- every ability, and lets Tallow greet the player once the fade has lifted; done when the greeting has gone.

local qw = dofile("./Data/script/qw_util.lua")
local tutorial = dofile("./Data/script/qw_tutorial.lua")

-- The scene fades in over a second: Tallow speaks once it can be seen.
local delay = 1.0

elapsed = 0
posted = false

function init()
    postMessage(Message.PlaySound("dinoFunk", true))
    postMessage(Message.PlaySound("mainTheme", true))
    postMessage(Message.PlaySound("introTheme", false))
    qw.unlockAll(false)
    qw.practice = true
    qw.resetStats()
    qw.want = nil
    qw.goal = nil
    qw.tutorial = nil
    tutorial.state()
end

function update(dt)
    if not posted then
        elapsed = elapsed + dt
        if elapsed >= delay then
            posted = true
            postMessage(Message.MakeSceneDialogue("Tallow", tutorial.lines()[1], true, 0))
        end
        return
    end
    if dialogueSystem:getActive() then
        return
    end
    qw.checkpoint("tutorial greeting done")
    this.isDone = true
    this.isBlocking = false
end
