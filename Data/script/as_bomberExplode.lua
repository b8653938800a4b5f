-- The bomber's fuse: constructor(seconds). It stands and fizzes ("fuse", the fuse frames) for the fuse time on
-- its own clock, then an Explosion bursts where it stands. A bomber that blew itself up just disappears; one that
-- was killed goes on to enemyDead, which scores it.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

fuse = 1.0
elapsed = 0

function constructor(seconds)
    fuse = seconds or 1.0
end

function init()
    local id = parent:getId()
    C.state(id).fusing = true
    C.setVelocity(id, 0, 0)
    C.animate(id, "bomberFuse", 4, 0.3, true)
    C.sound(id, "fuse")
end

function update(dt)
    local id = parent:getId()
    elapsed = elapsed + dt
    C.setVelocity(id, 0, 0)
    if elapsed < fuse then
        return
    end
    local x, y = C.position(id)
    if x ~= nil then
        C.spawn("Explosion", x, y)
        C.spawn("ExplosionBurst", x, y)
        C.spawn("ExplosionSmoke", x, y)
        C.sound(0, "explosion")
        C.punch(100, 0.1)
    end
    local health = compManager:getHealth(id)
    if health ~= nil and health:getHealth() <= 0 then
        parent:pushFront(Action.enemyDead(parent))
    else
        C.setColliderActive(id, false)
        C.destroy(id)
        C.forget(id)
    end
    this.isDone = true
    this.isBlocking = false
end
