-- The run begins: every ability unlocked, the stats and the run clock reset, qw.run = "playing", the battle
-- music in place of the menu's, and Tallow's one line. Traces "QW: scene MVP".

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

function update(dt)
    qw.unlockAll(true)
    qw.resetStats()
    qw.run = "playing"
    qw.won = false
    qw.goal = nil
    qw.practice = nil
    qw.waveAlive = nil
    qw.enemySpeed = nil
    qw.wave = "0"
    qw.timeStopped = false
    C.runStart = getTime()
    C.runEnd = nil
    qw.seedRun()
    C.resetLook()
    qw.checkpoint("scene MVP")
    postMessage(Message.PlaySound("dinoFunk", true))
    postMessage(Message.PlaySound("introTheme", true))
    postMessage(Message.PlaySound("mainTheme", false))
    postMessage(Message.MakeSceneDialogue("Tallow", "Five waves stand between you and dawn.", false, 0))
    this.isDone = true
    this.isBlocking = false
end
