-- A spawner without a plan of its own: one entity of each of its types every spawnDelay seconds,
-- until its limit switches it off.

function update(dt)
    local counter = this:getCounter() + dt
    if counter >= this:getDelay() then
        counter = 0
        this:spawnAll()
    end
    this:setCounter(counter)
end
