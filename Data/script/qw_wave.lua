-- The startWave actions in one place: each hands its environment and its wave to this file's function.
-- wave = {label, counts = {chaser = n, bomber = n, ranger = n}, delay, alive, heal, reinforce}
--   alive      the most of the spawner's enemies alive at once while this wave spawns (qw.waveAlive)
--   pace       the enemies' walking speed from this wave on, as a factor (qw.enemySpeed; nil = 1.0)
--   label      "1".."5", "3B", "5B": the banner, the HUD and the checkpoint "QW: wave <label>"
--   heal       Wick gets a heart back as the wave is announced
--   reinforce  {alive, seconds}: a sub-wave, which waits until its main wave is spawned and at most `alive`
--              enemies are left, or `seconds` have passed
-- The banner shows, 3.5 s later "waveStart" plays and the types (interleaved) join the spawner's queue.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local announceTime = 3.5

local function spawner()
    local id = getEntityId("waveSpawner")
    if id == 0 then
        return nil
    end
    return compManager:getSpawner(id)
end

-- The enemy types spread evenly: each type's copies sit at (i + 0.5) / n of the queue, merged by that place.
local function interleave(counts)
    local entries = {}
    for _, name in ipairs({ "chaser", "bomber", "ranger" }) do
        local n = counts[name] or 0
        for i = 0, n - 1 do
            local place = (i + 0.5) / n
            local at = #entries + 1
            while at > 1 and entries[at - 1].place > place do
                entries[at] = entries[at - 1]
                at = at - 1
            end
            entries[at] = { place = place, name = name }
        end
    end
    return entries
end

local function banner(text)
    local entity, id = C.spawn("WaveBanner", 0, 60)
    if entity == nil then
        return
    end
    local ui = compManager:getUI(id)
    local label = ui ~= nil and makeText(ui) or nil
    if label ~= nil then
        label:setText(text)
    end
end

return function(env, wave)
    local elapsed = 0
    local announced = false

    local function ready()
        local r = wave.reinforce
        if r == nil then
            return true
        end
        if elapsed >= r.seconds then
            return true
        end
        local s = spawner()
        local queued = s ~= nil and s:getEntitySize() or 0
        return queued == 0 and #C.enemies() <= r.alive
    end

    local function announce()
        announced = true
        elapsed = 0
        qw.wave = wave.label
        qw.checkpoint("wave " .. wave.label)
        if wave.reinforce ~= nil then
            banner("Reinforcements!")
        else
            banner("Wave " .. wave.label)
        end
        if wave.heal then
            local player = C.playerId()
            if player ~= 0 then
                postMessage(Message.ChangeHealth(1, player))
                C.sound(player, "heal")
            end
        end
    end

    local function release()
        local s = spawner()
        if s ~= nil then
            for _, entry in ipairs(interleave(wave.counts)) do
                s:addEntityType(entry.name)
            end
            qw.waveAlive = wave.alive
            qw.enemySpeed = wave.pace
            s:setSpawnDelay(wave.delay)
            s:setCounter(wave.delay)
            s:setIsActive(true)
        end
        C.sound(0, "waveStart")
        env.this.isDone = true
        env.this.isBlocking = false
    end

    function env.update(dt)
        elapsed = elapsed + dt
        if not announced then
            if ready() then
                announce()
            end
            return
        end
        local wait = announceTime
        if wave.reinforce ~= nil then
            wait = 1.0
        end
        if elapsed >= wait then
            release()
        end
    end
end
