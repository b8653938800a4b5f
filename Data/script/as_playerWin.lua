-- Wick steps into the portal: the run is won (gameWon), "win" plays, and 1.5 s later endLevel.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

elapsed = 0

function init()
    gameWon()
    qw.won = true
    C.sound(0, "win")
    local player = C.playerId()
    if player ~= 0 then
        C.setVelocity(player, 0, 0)
    end
end

function update(dt)
    elapsed = elapsed + dt
    if elapsed < 1.5 then
        return
    end
    parent:pushFront(Action.endLevel(parent))
    this.isDone = true
    this.isBlocking = false
end
