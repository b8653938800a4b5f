-- The practice dummy breaks: it falls apart in a puff and a new dummy stands in its place 1 s later.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

elapsed = 0

function init()
    local id = parent:getId()
    C.setColliderActive(id, false)
    C.setFade(id, 0.0)
    local x, y = C.position(id)
    if x ~= nil then
        C.spawn("DeathPuff", x, y)
    end
    C.sound(id, "enemyDeath")
end

function update(dt)
    elapsed = elapsed + getDt()
    if elapsed < 1.0 then
        return
    end
    local id = parent:getId()
    local x, y = C.position(id)
    if x ~= nil then
        C.spawn("dummy", x, y)
    end
    C.destroy(id)
    this.isDone = true
    this.isBlocking = false
end

qw.protect(_ENV, "as_dummyDead")
