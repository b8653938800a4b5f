-- The wave spawner: its entityTypes are a queue the startWave actions fill. Every spawnDelay seconds, while the
-- queue holds something and fewer than qw.waveAlive (12 when unset) of its enemies are alive, it moves just
-- outside the view (up to 8 tries for a point inside the arena, else it is clamped into it) and spawns the first
-- type, which leaves the queue. An empty queue switches the spawner off.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local maxAlive = 12

local function placeInside()
    local id = this:getId()
    local w, h = C.bounds()
    for _ = 1, 8 do
        this:setOutsideScreen()
        local x, y = C.position(id)
        if x ~= nil and math.abs(x) < w - 16 and math.abs(y) < h - 16 then
            return
        end
    end
    C.clamp(id, 16)
end

function update(dt)
    if this:getEntitySize() == 0 then
        this:setIsActive(false)
        return
    end
    local counter = this:getCounter() + dt
    this:setCounter(counter)
    if counter < this:getDelay() or this:getSpawnedSize() >= (qw.waveAlive or maxAlive) then
        return
    end
    placeInside()
    this:spawn(0)
    this:removeEntity(0)
    this:setCounter(0)
    if this:getEntitySize() == 0 then
        this:setIsActive(false)
    end
end
