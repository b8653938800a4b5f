-- An enemy dies: collider off, the kill scored by how it was made, "enemyDeath", a puff of soot, a 0.25 s shrink,
-- then the entity is removed. Frozen (scaler <= 0.05) → timeStopKill, slowed (< 0.95) → timeSlowKill, else by
-- the last damage: Basic → meleeKill, AOE → aoeKill, Explosion → bomberKill. Counts qw.stats.kills.
-- Runs on real frame time so that enemies killed while time is stopped still vanish.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local shrinkTime = 0.25
elapsed = 0
startX, startY = 1, 1

local function scoreKey(id)
    local scaler = C.timeScale(id)
    if scaler <= 0.05 then
        return "timeStopKill"
    elseif scaler < 0.95 then
        return "timeSlowKill"
    end
    local health = compManager:getHealth(id)
    local kind = health ~= nil and health:getLastDamageTaken() or LastDamageTaken.Basic
    if kind == LastDamageTaken.AOE then
        return "aoeKill"
    elseif kind == LastDamageTaken.Explosion then
        return "bomberKill"
    end
    return "meleeKill"
end

function init()
    local id = parent:getId()
    C.setColliderActive(id, false)
    C.setVelocity(id, 0, 0)
    postMessage(Message.AddScore(scoreKey(id)))
    qw.stats.kills = qw.stats.kills + 1
    C.sound(id, "enemyDeath")
    C.spawnAt(id, "DeathPuff")
    local t = compManager:getTransform(id)
    if t ~= nil then
        local s = t:getScale()
        startX, startY = s.x, s.y
    end
end

function update(dt)
    local id = parent:getId()
    elapsed = elapsed + getDt()
    C.setVelocity(id, 0, 0)
    local k = math.min(1, elapsed / shrinkTime)
    local t = compManager:getTransform(id)
    if t ~= nil then
        t:setScale(startX * (1 - k), startY * (1 - k))
    end
    if k < 1 then
        return
    end
    C.destroy(id)
    C.forget(id)
    this.isDone = true
    this.isBlocking = false
end
