-- Helpers the combat scripts share (player, enemies, hitboxes, waves, HUD): dofile("./Data/script/qw_combat.lua")
-- returns one table, kept in _G.qwCombat so every script sees the same state.
--
-- Tuning the tutorial may set (on _G.qw):
--   qw.enemySpeed  factor on every enemy's walking speed (nil = 1.0; 50 / 72 gives the slow 50 u/s chasers)
--   qw.arena       {halfWidth, halfHeight} the play area enemies and the player are kept in; nil = the MVP's
--                  480 x 300, or 320 x 200 while an entity "TutorialDirector" exists

local C = rawget(_G, "qwCombat")
if C ~= nil then
    return C
end

C = {}
rawset(_G, "qwCombat", C)
local qw = dofile("./Data/script/qw_util.lua")

C.enemyNames = { chaser = true, bomber = true, ranger = true, dummy = true }

-- Per-entity state shared by the scripts of one entity (its AI, hurt and death actions), by entity id.
local states = {}

function C.state(id)
    local s = states[id]
    if s == nil then
        s = {}
        states[id] = s
    end
    return s
end

function C.forget(id)
    states[id] = nil
end

function C.baseName(id)
    return Scene.getEntityNameNoID(id)
end

function C.isEnemy(id)
    return C.enemyNames[C.baseName(id)] == true
end

function C.alive(id)
    local entity = Scene.getEntity(id)
    return entity ~= nil and not entity:isDestroyed()
end

function C.position(id)
    local t = compManager:getTransform(id)
    if t == nil then
        return nil, nil
    end
    local p = t:getPosition()
    return p.x, p.y
end

function C.setPosition(id, x, y)
    local t = compManager:getTransform(id)
    if t ~= nil then
        t:setPosition(x, y)
    end
end

function C.setVelocity(id, x, y)
    local physics = compManager:getPhysics(id)
    if physics ~= nil then
        physics:setVelocity(vec4(x, y, 0, 0))
    end
end

function C.length(x, y)
    return math.sqrt(x * x + y * y)
end

-- The unit vector from a towards b and the distance; a zero distance gives (1, 0).
function C.direction(ax, ay, bx, by)
    local dx, dy = bx - ax, by - ay
    local d = C.length(dx, dy)
    if d < 0.0001 then
        return 1, 0, 0
    end
    return dx / d, dy / d, d
end

function C.playerId()
    return getEntityId("Player")
end

function C.speedFactor()
    return qw.enemySpeed or 1.0
end

-- The entity's own time scale (1 without a Time component): below 1 while Time Stop holds or wears off.
function C.timeScale(id)
    local time = compManager:getTime(id)
    if time == nil then
        return 1.0
    end
    return time:getScaler()
end

local boundsTime = -1
local boundsW, boundsH = 480, 300

function C.bounds()
    if qw.arena ~= nil then
        return qw.arena.halfWidth, qw.arena.halfHeight
    end
    local now = getTime()
    if now ~= boundsTime then
        boundsTime = now
        if getEntityId("TutorialDirector") ~= 0 then
            boundsW, boundsH = 320, 200
        else
            boundsW, boundsH = 480, 300
        end
    end
    return boundsW, boundsH
end

-- Keeps an entity margin units inside the arena; returns true when it had to be moved.
function C.clamp(id, margin)
    local x, y = C.position(id)
    if x == nil then
        return false
    end
    local w, h = C.bounds()
    local cx = math.max(-w + margin, math.min(w - margin, x))
    local cy = math.max(-h + margin, math.min(h - margin, y))
    if cx ~= x or cy ~= y then
        C.setPosition(id, cx, cy)
        return true
    end
    return false
end

-- Faces the sprite left or right by the sign of the x scale.
function C.face(id, dx)
    if math.abs(dx) < 0.01 then
        return
    end
    local t = compManager:getTransform(id)
    if t == nil then
        return
    end
    local s = t:getScale()
    local want = math.abs(s.x)
    if dx < 0 then
        want = -want
    end
    if want ~= s.x then
        t:setScale(want, s.y)
    end
end

function C.animate(id, state, frames, seconds, looping)
    local animation = compManager:getAnimation(id)
    if animation ~= nil then
        animation:switchState(state, frames, seconds, looping)
    end
end

-- Plays a sound on the entity's own emitter, or on the audio system's when the entity has none.
function C.sound(id, name)
    local audio = nil
    if id ~= nil and id ~= 0 then
        audio = compManager:getAudio(id)
    end
    if audio ~= nil then
        audio:playSound(name, false)
    else
        postMessage(Message.PlaySound(name, false))
    end
end

-- Removes an entity from its scene (nothing when it is already gone).
function C.destroy(id)
    local entity = Scene.getEntity(id)
    if entity ~= nil then
        entity:destroy()
    end
end

function C.setColliderActive(id, on)
    local collider = compManager:getCollider(id)
    if collider ~= nil then
        collider:setIsActive(on)
    end
end

function C.setFade(id, level)
    local sprite = compManager:getSprite(id)
    if sprite ~= nil then
        sprite:setFade(level)
    end
end

-- Puts the action the factory Action[name] makes at the front of the entity's list.
function C.pushFront(id, name, ...)
    local list = compManager:getActionList(id)
    if list == nil then
        return false
    end
    list:pushFront(Action[name](list, ...))
    return true
end

-- An AI's view of the world: its own position and Wick's, or nil while either is missing.
function C.selfAndPlayer(id)
    local x, y = C.position(id)
    local px, py = C.position(C.playerId())
    if x == nil or px == nil then
        return nil
    end
    return x, y, px, py
end

-- The hooks of an enemy's health script: a hit that leaves it standing starts `hurt`, the last point `dead`;
-- onHit and onEmpty (optional) run first and may return true to take the place of the default.
function C.healthHooks(env, hurt, dead, onHit, onEmpty)
    function env.onDmg()
        if onHit ~= nil and onHit(env.this) then
            return
        end
        if env.this:getHealth() > 0 then
            C.pushFront(env.this:getId(), hurt)
        end
    end

    function env.onEmpty()
        if onEmpty ~= nil and onEmpty(env.this) then
            return
        end
        C.pushFront(env.this:getId(), dead)
    end
end

-- A function that sets a UI text node's text only when it changes (the HUD lines, every frame).
function C.textSetter()
    local shown = nil
    return function(node, line)
        local text = makeText(node)
        if text ~= nil and line ~= shown then
            shown = line
            text:setText(line)
        end
    end
end

-- Builds ent_<archetype>.json at (x, y) and hands it to the active scene; returns the entity and its id.
function C.spawn(archetype, x, y)
    local entity = factory.entityBuild("ent_" .. archetype .. ".json")
    if entity == nil then
        trace("QW-ERR qw_combat: cannot build " .. archetype)
        return nil, 0
    end
    local id = entity:getId()
    C.setPosition(id, x, y)
    queueMessage(Message.NewEntity(entity), 0)
    return entity, id
end

-- Builds an archetype where an entity stands (nothing when that entity has no position).
function C.spawnAt(id, archetype)
    local x, y = C.position(id)
    if x == nil then
        return nil, 0
    end
    return C.spawn(archetype, x, y)
end

-- Damage through the health system, marking its kind first (kill attribution reads it).
function C.damage(targetId, amount, kind)
    local health = compManager:getHealth(targetId)
    if health == nil or health:getHealth() <= 0 then
        return false
    end
    if not health:getAllowDamage() then
        return false
    end
    health:setLastDamageTaken(kind)
    postMessage(Message.ChangeHealth(-amount, targetId))
    return true
end

-- Pushes the target away from the source; the knockback blocks the target's AI while it lasts.
function C.knockback(targetId, sourceId, speed, duration, stun)
    local list = compManager:getActionList(targetId)
    local health = compManager:getHealth(targetId)
    if list == nil or (health ~= nil and health:getHealth() <= 0) then
        return
    end
    if C.baseName(targetId) == "dummy" then
        return
    end
    list:pushFront(Action.knockback(list, speed, duration, stun, sourceId))
end

-- A short zoom towards the player, run down by the player's control script every frame.
C.punchLeft = 0
C.punchRate = 0

function C.punch(strength, seconds)
    C.punchLeft = seconds
    C.punchRate = strength
end

function C.tickPunch()
    if C.punchLeft <= 0 then
        return
    end
    local step = getUnscaledDt()
    C.punchLeft = C.punchLeft - step
    if C.punchLeft > 0 then
        cameraSystem:setZoom(C.punchRate)
    else
        cameraSystem:resetZoom()
    end
end

function C.setGray(amount, thickness)
    for _, renderer in ipairs(assetLibrary:GetRenderers()) do
        renderer:SetGrayscale(amount, thickness)
    end
end

-- Puts the look and sound of a run back to normal (no grey, no slowed music, no zoom punch).
function C.resetLook()
    C.setGray(0, 0)
    C.punchLeft = 0
    cameraSystem:resetZoom()
    local pitch = getCurrentPitch()
    if pitch ~= 1 then
        postMessage(Message.LerpPitch(pitch, 1, 0.05))
    end
    qw.timeStopped = false
end

-- Seconds of the current run, from startLevel; they stop at endLevel (runEnd), so the run keeps its time.
C.runStart = 0
C.runEnd = nil

function C.elapsed()
    return (C.runEnd or getTime()) - C.runStart
end

-- Every live entity of the base scene whose base name is an enemy's, with its position: {id, x, y, name}.
function C.enemies()
    local found = {}
    for _, entity in ipairs(Scene.getEntityList()) do
        local id = entity:getId()
        local name = C.baseName(id)
        if C.enemyNames[name] and not entity:isDestroyed() then
            local collider = compManager:getCollider(id)
            if collider == nil or collider:getIsActive() then
                local x, y = C.position(id)
                if x ~= nil then
                    found[#found + 1] = { id = id, x = x, y = y, name = name }
                end
            end
        end
    end
    return found
end

return C
