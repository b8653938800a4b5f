-- The tutorial's steps in one place. Every step action on the TutorialDirector's list (as_tutorialMove, ...) and
-- the checker its dialogue runs while the box stays up (as_tutorialMove2, ...) hand their environment to this
-- file's functions:
--   tutorial.step(env, name)     teaches one step: sets it up, posts Tallow's words with the checker, and ends
--                                once the task is done and the box has gone; starts over after a failure
--   tutorial.checker(env, name)  done as soon as the step's task is done (or the step failed)
-- The state the steps share lives in qw.tutorial; tutorialFailed sets its failed and restart flags.

local qw = dofile("./Data/script/qw_util.lua")
local flow = dofile("./Data/script/qw_flow.lua")
local layout = dofile("./Data/script/qw_dialogue.lua")
local textOf = dofile("./Data/script/qw_text.lua")

local tutorial = {}

-- The tutorial arena is 640 x 400 u; spawns keep this far inside its walls.
local arenaX = 290
local arenaY = 170
-- The dialogue box covers the view from 69 u below Wick down; enemies come in this far above him, in sight.
local above = 25
local chaserSpeed = 72.0

local function state()
    if qw.tutorial == nil then
        qw.tutorial = { enemies = {}, failed = false, restart = false, base = {} }
    end
    return qw.tutorial
end
tutorial.state = state

local function clamp(value, low, high)
    return math.max(low, math.min(high, value))
end

function tutorial.player()
    return Scene.getEntityByName("Player")
end

-- The position of an entity by id, or nil when it is gone.
local function positionOf(id)
    local transform = compManager:getTransform(id)
    if transform == nil then
        return nil
    end
    return transform:getPosition()
end

function tutorial.playerPosition()
    local player = tutorial.player()
    if player == nil then
        return nil
    end
    return positionOf(player:getId())
end

-- An enemy counts while its entity is in a scene, not flagged destroyed and not emptied of health.
function tutorial.alive(id)
    local entity = Scene.getEntity(id)
    if entity == nil or entity:isDestroyed() then
        return false
    end
    local health = compManager:getHealth(id)
    return health == nil or health:getHealth() > 0
end

function tutorial.aliveCount()
    local count = 0
    for _, id in ipairs(state().enemies) do
        if tutorial.alive(id) then
            count = count + 1
        end
    end
    return count
end

-- Builds an enemy archetype (ent_<kind>.json, core's file names) at x, y inside the arena; its id joins the
-- step's enemies.
function tutorial.spawn(kind, x, y)
    local entity = factory.entityBuild("ent_" .. kind .. ".json")
    if entity == nil then
        trace("QW-ERR tutorial: no archetype ent_" .. kind .. ".json")
        return nil
    end
    local id = entity:getId()
    local transform = compManager:getTransform(id)
    if transform ~= nil then
        transform:setPosition(clamp(x, -arenaX, arenaX), clamp(y, -arenaY, arenaY))
    end
    postMessage(Message.NewEntity(entity))
    local enemies = state().enemies
    enemies[#enemies + 1] = id
    return id
end

-- count enemies of kinds (a list, used in turn) on a ring of radius round a point lift u above the player.
function tutorial.spawnRing(kinds, count, radius, lift)
    local at = tutorial.playerPosition() or vec4(0.0, 0.0, 0.0, 1.0)
    local y = at.y + (lift or 0)
    for i = 0, count - 1 do
        local angle = i * 2 * math.pi / count + 0.4
        tutorial.spawn(kinds[i % #kinds + 1], at.x + math.cos(angle) * radius, y + math.sin(angle) * radius)
    end
end

-- Removes the step's enemies, and any other enemy left standing.
function tutorial.clearEnemies()
    local s = state()
    for _, id in ipairs(s.enemies) do
        local entity = Scene.getEntity(id)
        if entity ~= nil then
            entity:destroy()
        end
    end
    s.enemies = {}
    for _ = 1, 40 do
        local enemy = Scene.findEnemy()
        if enemy == nil or enemy:isDestroyed() then
            break
        end
        enemy:destroy()
    end
end

local function enemySpeed(speed)
    qw.enemySpeed = speed / chaserSpeed
end

local function counted(name)
    return qw.stats[name] - (state().base[name] or 0)
end

local function rememberStats()
    local base = {}
    for key, value in pairs(qw.stats) do
        base[key] = value
    end
    state().base = base
end

-- The player's own walk, measured here as well: the tutorial does not depend on who counts.
local function measureWalk(s)
    local at = tutorial.playerPosition()
    if at == nil then
        return
    end
    if s.last ~= nil then
        local step = math.sqrt((at.x - s.last.x) ^ 2 + (at.y - s.last.y) ^ 2)
        if step < 40 then
            s.walked = s.walked + step
        end
    end
    s.last = at
end

local function near(point, distance)
    local at = tutorial.playerPosition()
    return at ~= nil and point ~= nil and (at.x - point.x) ^ 2 + (at.y - point.y) ^ 2 <= distance * distance
end

-- The autopilot walks between these points while a step wants it to move.
local route = { vec2(120.0, 40.0), vec2(-120.0, -40.0), vec2(-120.0, 60.0), vec2(120.0, -60.0) }

local function followRoute(s)
    s.leg = s.leg or 1
    if qw.goal == nil or near(qw.goal, 24) then
        s.leg = s.leg % #route + 1
        qw.goal = route[s.leg]
    end
end

local function dummyId()
    local dummy = Scene.getEntityByName("dummy")
    if dummy == nil then
        return nil
    end
    return dummy:getId()
end

-- The names are kept whole on one line (see qw_dialogue.lua).
local function unbroken(text)
    local joined = ""
    for index = 0, #text - 1 do
        local c = substring(text, index, 1)
        joined = joined .. (c == " " and "\t" or c)
    end
    return joined
end

local function key(action)
    return flow.bindingName(action)
end

local function moveKeys()
    if inputSystem:controllerInput() then
        return "the left stick"
    end
    return "WASD"
end

-- A counted step's progress, as its last page shows it: "(1 of 3)".
local function countText(done, goal)
    return "(" .. math.min(done, goal) .. " of " .. goal .. ")"
end

-- How far a walk of this many units counts.
local paceLength = 25
local walkPaces = 10

local steps = {}

steps.move = {
    checker = "tutorialMove2",
    text = function(_, moveName, count)
        return "First, stretch your legs!/cWalk ten paces about the courtyard with " .. moveName() .. " " .. count
    end,
    goal = walkPaces,
    count = function(s)
        return math.floor(math.max(s.walked or 0, counted("distance")) / paceLength)
    end,
    setup = function(s)
        s.walked = 0
        s.last = nil
        qw.goal = route[1]
    end,
    tick = function(s)
        measureWalk(s)
        followRoute(s)
    end,
    done = function(s)
        return steps.move.count(s) >= steps.move.goal
    end,
}

steps.dash = {
    checker = "tutorialDash2",
    text = function(keyName, _, count)
        return "Good! Now the dash: while you dash, nothing can touch you./cDash three times with " ..
            keyName("Dash") .. " " .. count
    end,
    goal = 3,
    count = function(s)
        return math.max(s.dashes or 0, counted("dashes"))
    end,
    setup = function(s)
        qw.unlocked.dash = true
        qw.want = { dash = true }
        s.dashes = 0
        s.dashing = false
    end,
    tick = function(s)
        followRoute(s)
        -- A dash is far faster than a walk: count the starts of fast movement too.
        local player = tutorial.player()
        local physics = player ~= nil and compManager:getPhysics(player:getId()) or nil
        if physics ~= nil then
            local v = physics:getVelocity()
            local fast = v.x * v.x + v.y * v.y > 250 * 250
            if fast and not s.dashing then
                s.dashes = s.dashes + 1
            end
            s.dashing = fast
        end
    end,
    done = function(s)
        return steps.dash.count(s) >= steps.dash.goal
    end,
}

steps.attack = {
    checker = "tutorialAttack2",
    text = function(keyName)
        return "Now your blade./cBreak that old dummy, then see off the two soot creatures: strike with " ..
            keyName("Attack") .. "."
    end,
    setup = function(s)
        qw.unlocked.attack = true
        qw.want = nil
        qw.goal = nil
        s.dummy = dummyId()
        s.breaks = qw.dummyBreaks or 0
        s.phase = "dummy"
        if s.dummy == nil then
            s.phase = "spawn"
        end
    end,
    tick = function(s)
        if s.phase == "dummy" then
            if tutorial.alive(s.dummy) and (qw.dummyBreaks or 0) <= s.breaks then
                return
            end
            s.phase = "spawn"
        end
        if s.phase == "spawn" and s.heard then
            s.phase = "chasers"
            qw.want = nil
            qw.goal = nil
            enemySpeed(50)
            local at = tutorial.playerPosition() or vec4(0.0, 0.0, 0.0, 1.0)
            local side = at.x > 0 and -1 or 1
            tutorial.spawn("chaser", at.x + side * 150, at.y + above)
            tutorial.spawn("chaser", at.x + side * 150, at.y + above + 60)
        end
    end,
    done = function(s)
        return s.phase == "chasers" and tutorial.aliveCount() == 0
    end,
}

steps.timeStop = {
    checker = "tutorialTimeStop2",
    text = function(keyName)
        return "A ranger is coming, and it shoots from afar!/cStop time with " .. keyName("TimeStop") ..
            ", then walk up to it and strike while it stands frozen."
    end,
    setup = function(s)
        qw.unlocked.timeStop = true
        qw.goal = nil
        enemySpeed(chaserSpeed)
        s.ranger = nil
        s.stopped = false
    end,
    -- Close enough to reach in the 3 s of stopped time.
    arrive = function(s)
        local at = tutorial.playerPosition() or vec4(0.0, 0.0, 0.0, 1.0)
        local away = at.x > 0 and -1 or 1
        s.ranger = tutorial.spawn("ranger", at.x + away * 110, at.y + above)
        qw.want = { timeStop = true }
    end,
    tick = function(s)
        if s.ranger == nil then
            return
        end
        local time = compManager:getTime(s.ranger)
        if counted("timeStops") > 0 or (time ~= nil and time:getScaler() < 0.5) then
            s.stopped = true
            qw.want = nil
        end
    end,
    done = function(s)
        return s.ranger ~= nil and s.stopped and (counted("deflects") > 0 or tutorial.aliveCount() == 0)
    end,
}

steps.kronoStrike = {
    checker = "tutorialKronoStrike2",
    text = function(keyName)
        return "They come in a crowd now!/cLet loose a Krono Strike with " .. keyName("Aoe") ..
            ", then clear the courtyard."
    end,
    setup = function(s)
        qw.unlocked.aoe = true
        qw.want = nil
        qw.goal = nil
        enemySpeed(60)
        s.struck = false
        s.crowdSeen = false
    end,
    arrive = function()
        tutorial.spawnRing({ "chaser", "chaser", "bomber", "chaser", "chaser" }, 5, 70, above)
    end,
    tick = function(s)
        if not s.arrived then
            return
        end
        if counted("aoes") > 0 then
            s.struck = true
            qw.want = nil
        elseif tutorial.aliveCount() > 0 then
            s.crowdSeen = true
        elseif s.crowdSeen then
            -- Cleared by the sword alone: the crowd comes again until a Krono Strike is used.
            s.crowdSeen = false
            tutorial.spawnRing({ "chaser", "chaser", "bomber", "chaser", "chaser" }, 5, 70, above)
        end
        if not s.struck then
            -- Ask the autopilot for the strike once the crowd is close.
            local at = tutorial.playerPosition()
            local close = 0
            for _, id in ipairs(s.enemies) do
                local p = tutorial.alive(id) and positionOf(id) or nil
                if at ~= nil and p ~= nil and (p.x - at.x) ^ 2 + (p.y - at.y) ^ 2 < 55 * 55 then
                    close = close + 1
                end
            end
            if close >= 3 then
                qw.want = { aoe = true }
            end
        end
    end,
    done = function(s)
        return s.arrived and s.struck and tutorial.aliveCount() == 0
    end,
}

tutorial.greeting = "Well met, little Wick! I am Tallow, the old lantern of this courtyard./cThe soot is " ..
    "coming, so let me teach you how a candle fights./cPress any key."
tutorial.farewell = "Well fought, little flame./cThe way home is open: step into the portal when you are ready."
tutorial.stepNames = { "move", "dash", "attack", "timeStop", "kronoStrike" }

-- A step's words laid out for the box, with its count at 0: keyName(action) and moveName() name the controls.
local function stepText(lesson, keyName, moveName)
    local count = lesson.goal ~= nil and unbroken(countText(0, lesson.goal)) or ""
    return layout(lesson.text(function(action)
        return unbroken(keyName(action))
    end, function()
        return unbroken(moveName())
    end, count))
end

-- Everything Tallow says in the tutorial, laid out for the box, with key(action) and moveKeys() naming the
-- controls (the current bindings when left out).
function tutorial.lines(keyName, moveName)
    local list = { layout(tutorial.greeting) }
    for _, name in ipairs(tutorial.stepNames) do
        list[#list + 1] = stepText(steps[name], keyName or key, moveName or moveKeys)
    end
    list[#list + 1] = layout(tutorial.farewell)
    return list
end

-- Gives Wick all his hearts back: every step, and every try at one, starts whole.
function tutorial.heal()
    local wick = tutorial.player()
    local health = wick ~= nil and compManager:getHealth(wick:getId()) or nil
    if health ~= nil and health:getHealth() < health:getMaxHealth() then
        postMessage(Message.ChangeHealth(health:getMaxHealth() - health:getHealth(), wick:getId()))
    end
end

local function hearts()
    local wick = tutorial.player()
    local health = wick ~= nil and compManager:getHealth(wick:getId()) or nil
    return health ~= nil and health:getHealth() or 0
end

-- Where Tallow's box stands in the world, from the camera: UI units are the view's height over 405.
local function boxArea()
    local box = dialogueSystem:getActive() and Scene.getEntityByName("DialogueBox") or nil
    local transform = box ~= nil and compManager:getTransform(box:getId()) or nil
    if transform == nil then
        return nil
    end
    local at, size = transform:getPosition(), transform:getScale()
    local view, k = cameraSystem:getPosition(), cameraSystem:getZoom() / 202.5
    return { box = at, view = view, zoom = cameraSystem:getZoom(),
        left = view.x + (at.x - size.x / 2) * k, right = view.x + (at.x + size.x / 2) * k,
        top = view.y + (at.y + size.y / 2) * k }
end

-- An enemy behind the box could not be seen, yet it could shoot (a ranger teleports anywhere): while the box is
-- up, whatever of an enemy would stand behind it is moved up to stand just above it.
local clearance = 12
local sightEvery = 0.25

local function tenths(value)
    return tostring(math.floor(value * 10 + 0.5) / 10)
end

-- Moves the entity up to stand just above the box when it would stand behind it; margin is how far its edge
-- reaches from its middle. Its position as it stands then, or nil when it has none.
local function liftAboveBox(area, id, margin)
    local transform = compManager:getTransform(id)
    if transform == nil then
        return nil
    end
    local p = transform:getPosition()
    local gap = clearance + margin
    if p.x > area.left - gap and p.x < area.right + gap and p.y < area.top + gap then
        transform:setPosition(p.x, area.top + gap)
        p = transform:getPosition()
    end
    return p
end

-- The same for something that is not an enemy (the exit portal) while the box is up. Its position, or nil when
-- no box is up or the entity has no transform.
function tutorial.keepAboveBox(id, margin)
    local area = boxArea()
    return area ~= nil and liftAboveBox(area, id, margin or 0) or nil
end

-- The practice dummy stands where it was put, in the middle, and does not move by itself: from the north half of the
-- courtyard the box would hide it. While the box is up it is kept wholly above it, as the enemies are. area is the
-- box's, when the caller has it already.
function tutorial.keepDummyAboveBox(area)
    area = area or boxArea()
    if area == nil then
        return
    end
    local id = dummyId()
    local transform = id ~= nil and tutorial.alive(id) and compManager:getTransform(id) or nil
    if transform ~= nil then
        liftAboveBox(area, id, math.abs(transform:getScale().y) / 2)
    end
end

local function keepInSight(s, dt)
    local area = boxArea()
    if area == nil then
        return
    end
    tutorial.keepDummyAboveBox(area)
    local seen = ""
    for _, id in ipairs(s.enemies) do
        local p = tutorial.alive(id) and liftAboveBox(area, id, 0) or nil
        if p ~= nil then
            seen = seen .. " " .. tenths(p.x) .. "," .. tenths(p.y)
        end
    end
    -- What the player sees, now and then, for the play-through checks.
    s.sightClock = (s.sightClock or 0) + dt
    if seen ~= "" and s.sightClock >= sightEvery then
        s.sightClock = 0
        trace("Tutorial: sight box " .. tenths(area.box.x) .. "," .. tenths(area.box.y) .. " view " ..
            tenths(area.view.x) .. "," .. tenths(area.view.y) .. " zoom " .. tenths(area.zoom) .. " enemies" .. seen)
    end
end

local function finish(env)
    env.this.isDone = true
    env.this.isBlocking = false
end

function tutorial.step(env, name)
    local lesson = steps[name]
    local started = false

    local function begin(s)
        s.restart = false
        s.failed = false
        s.step = name
        s.heard = false
        s.arrived = false
        s.counting = false
        -- What is left of the step before (a ranger whose bullet was sent back) does not shoot into this one.
        tutorial.clearEnemies()
        tutorial.heal()
        rememberStats()
        lesson.setup(s)
        postMessage(Message.MakeSceneDialogueInput("Tallow", stepText(lesson, key, moveKeys), lesson.checker))
    end

    function env.update(dt)
        local s = state()
        if not started or s.restart then
            started = true
            begin(s)
            return
        end
        if s.failed then
            return
        end
        -- The step's enemies come once Tallow has finished speaking (the checker has begun).
        if s.counting then
            s.counting = false
            trace("Tutorial: step " .. name .. " under way with " .. hearts() .. " hearts")
        end
        if s.heard and not s.arrived then
            s.arrived = true
            -- Whole again for the task itself, whatever reached Wick while Tallow spoke; counted once the
            -- hearts have come.
            tutorial.heal()
            s.counting = true
            if lesson.arrive ~= nil then
                -- Only what is done from now on counts: a Time Stop used before the ranger came does not.
                rememberStats()
                lesson.arrive(s)
            end
        end
        lesson.tick(s)
        keepInSight(s, dt)
        if dialogueSystem:getActive() or not lesson.done(s) then
            return
        end
        qw.want = nil
        qw.goal = nil
        qw.checkpoint("tutorial " .. name .. " done")
        finish(env)
    end
end

-- The count at the end of the page that stays, brought up to date.
local function showCount(env, lesson, s)
    local node = env.parent ~= nil and textOf(env.parent:getId()) or nil
    if node == nil or lesson.goal == nil then
        return
    end
    local old = env.counted or countText(0, lesson.goal)
    local new = countText(lesson.count(s), lesson.goal)
    local text = node:getText()
    if new ~= old and #text >= #old and substring(text, #text - #old, #old) == old then
        node:setText(substring(text, 0, #text - #old) .. new)
        env.counted = new
    end
end

function tutorial.checker(env, name)
    local lesson = steps[name]

    function env.update(dt)
        local s = state()
        if s.step == name then
            s.heard = true
            showCount(env, lesson, s)
        end
        if s.failed or (s.step == name and lesson.done(s)) then
            finish(env)
        end
    end
end

return tutorial
