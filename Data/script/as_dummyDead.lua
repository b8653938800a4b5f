-- The practice dummy breaks: it falls apart in a puff and a new dummy stands in its place 1 s later.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

elapsed = 0

function init()
    local id = parent:getId()
    local collider = compManager:getCollider(id)
    if collider ~= nil then
        collider:setIsActive(false)
    end
    local sprite = compManager:getSprite(id)
    if sprite ~= nil then
        sprite:setFade(0.0)
    end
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
    local entity = Scene.getEntity(id)
    if entity ~= nil then
        entity:destroy()
    end
    this.isDone = true
    this.isBlocking = false
end

qw.protect(_ENV, "as_dummyDead")
