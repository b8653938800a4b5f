-- Wick stepped into the tutorial's portal: the abilities are all Wick's again, and the way leads to the menu.

local qw = dofile("./Data/script/qw_util.lua")

function update(dt)
    qw.unlockAll(true)
    qw.want = nil
    qw.goal = nil
    qw.enemySpeed = nil
    qw.tutorial = nil
    postMessage(Message.PlaySound("portal", false))
    parent:pushBack(Action.returnToMenu(parent))
    this.isDone = true
    this.isBlocking = false
end

qw.protect(_ENV, "as_endTutorial")
