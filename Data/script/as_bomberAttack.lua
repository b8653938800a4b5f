-- The bomber's mind: waddle at Wick at 45 u/s, 85 u/s once within 90 u (times qw.enemySpeed); within 26 u it
-- lights its fuse (bomberExplode with 1.0 s) and this action ends.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

function update(dt)
    local id = parent:getId()
    local x, y, px, py = C.selfAndPlayer(id)
    if x == nil then
        return
    end
    local dx, dy, d = C.direction(x, y, px, py)
    if d <= 26 then
        C.setVelocity(id, 0, 0)
        local s = C.state(id)
        if not s.fusing then
            s.fusing = true
            parent:pushFront(Action.bomberExplode(parent, 1.0))
        end
        this.isDone = true
        this.isBlocking = false
        return
    end
    local speed = (d < 90 and 85 or 45) * C.speedFactor()
    C.setVelocity(id, dx * speed, dy * speed)
    C.face(id, dx)
    C.clamp(id, 9)
end
