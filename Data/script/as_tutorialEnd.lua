-- The tutorial's last step: opens the exit portal and waits for Wick to step in, then ends the tutorial.
-- Lingering 25 s, or hitting the dummy 10 times, brings a secret wave first.

local qw = dofile("./Data/script/qw_util.lua")
local tutorial = dofile("./Data/script/qw_tutorial.lua")

local linger = 25.0
local dummyHits = 10
-- A little wider than the portal's own reach, so the tutorial, not the run's win, takes Wick home.
local reach = 20.0
local portalDistance = 100.0
local text = "Well fought, little flame. The way home is open: step into the portal when you are ready."

elapsed = 0
hits = 0
waved = false
dummyId = nil
dummyHealth = nil

-- 100 u from Wick toward the centre, where the portal opens.
local function fallbackTarget()
    local at = tutorial.playerPosition() or vec4(0.0, 0.0, 0.0, 1.0)
    local length = math.sqrt(at.x * at.x + at.y * at.y)
    if length < 1 then
        return vec2(at.x + portalDistance, at.y)
    end
    local k = math.min(portalDistance, length) / length
    return vec2(at.x - at.x * k, at.y - at.y * k)
end

local function countDummyHits()
    local dummy = Scene.getEntityByName("dummy")
    if dummy == nil then
        return
    end
    local health = compManager:getHealth(dummy:getId())
    if health == nil then
        return
    end
    local now = health:getHealth()
    if dummy:getId() == dummyId and dummyHealth ~= nil and now < dummyHealth then
        hits = hits + dummyHealth - now
    end
    dummyId = dummy:getId()
    dummyHealth = now
end

function init()
    postMessage(Message.MakeSceneDialogue("Tallow", text, false, 0))
    local ok, message = pcall(function()
        parent:pushFront(Action.spawnExitPortal(parent))
    end)
    if not ok then
        trace("QW-ERR as_tutorialEnd: " .. tostring(message))
    end
    target = fallbackTarget()
end

function update(dt)
    elapsed = elapsed + dt
    countDummyHits()
    if not waved and (elapsed >= linger or hits >= dummyHits) then
        waved = true
        parent:pushFront(Action.spawnSecretTutorialWave(parent))
    end
    local portal = Scene.getEntityByName("ExitPortal")
    local transform = portal ~= nil and compManager:getTransform(portal:getId()) or nil
    if transform ~= nil then
        local at = transform:getPosition()
        target = vec2(at.x, at.y)
    end
    qw.goal = target
    local at = tutorial.playerPosition()
    if at == nil or (at.x - target.x) ^ 2 + (at.y - target.y) ^ 2 > reach * reach then
        return
    end
    if portal ~= nil then
        portal:destroy()
    end
    qw.goal = nil
    qw.checkpoint("tutorial end done")
    parent:pushBack(Action.endTutorial(parent))
    this.isDone = true
    this.isBlocking = false
end

qw.protect(_ENV, "as_tutorialEnd")
