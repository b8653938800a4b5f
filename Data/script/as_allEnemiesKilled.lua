-- checkEnemies: holds the actions behind it until the wave spawner's queue is empty and no chaser, bomber or
-- ranger is left in the scene.

local qw = dofile("./Data/script/qw_util.lua")

function update(dt)
    local id = getEntityId("waveSpawner")
    local spawner = id ~= 0 and compManager:getSpawner(id) or nil
    if spawner ~= nil and spawner:getEntitySize() > 0 then
        return
    end
    if Scene.findEnemy() ~= nil then
        return
    end
    this.isDone = true
    this.isBlocking = false
end
