-- The practice dummy breaks: it falls apart in a puff and a new dummy stands in its place 1 s later.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

elapsed = 0

function init()
    local id = parent:getId()
    C.setColliderActive(id, false)
    C.setFade(id, 0.0)
    C.spawnAt(id, "DeathPuff")
    C.sound(id, "enemyDeath")
end

function update(dt)
    elapsed = elapsed + getDt()
    if elapsed < 1.0 then
        return
    end
    local id = parent:getId()
    C.spawnAt(id, "dummy")
    C.destroy(id)
    this.isDone = true
    this.isBlocking = false
end
