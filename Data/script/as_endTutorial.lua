-- Wick stepped into the tutorial's portal: the last step is done, the abilities are all Wick's again, and the
-- way leads back to the main menu.

local qw = dofile("./Data/script/qw_util.lua")
local tutorial = dofile("./Data/script/qw_tutorial.lua")

function update(dt)
    qw.checkpoint("tutorial end done")
    tutorial.state().ended = true
    qw.unlockAll(true)
    qw.want = nil
    qw.goal = nil
    qw.enemySpeed = nil
    parent:pushFront(Action.returnToMenu(parent))
    this.isDone = true
    this.isBlocking = false
end
