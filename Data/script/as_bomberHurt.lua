-- A bomber is hit: the hurt blink, a 200 u/s knockback away from Wick, and its fuse is lit (1.0 s).

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

function update(dt)
    local id = parent:getId()
    local s = C.state(id)
    local health = compManager:getHealth(id)
    if not s.fusing and health ~= nil and health:getHealth() > 0 then
        s.fusing = true
        parent:pushFront(Action.bomberExplode(parent, 1.0))
    end
    parent:pushFront(Action.knockback(parent, 200, 0.15, 0.0, C.playerId()))
    parent:pushFront(Action.enemyHurt(parent))
    this.isDone = true
    this.isBlocking = false
end
