-- Wick's controls: walking, aiming and the four abilities with their cooldowns and unlocks (qw.unlocked).
-- Runs for the whole life of the player, never blocking, never done. Publishes qw.cooldowns[ability] =
-- {left, total} for the HUD and counts qw.stats (distance, dashes, attacks, aoes, timeStops).
-- With ./qw_autopilot.flag the player plays itself: heads for the nearest enemy, else qw.goal, else the practice
-- dummy; attacks within 26 u and swats enemy bullets back,
-- Krono Strike with >= 3 enemies within 60 u, Time Stop with >= 5 on screen, dashes away when low on hearts.
-- qw.want.<ability> = true makes the autopilot use that ability whenever it is unlocked and ready.
-- With ./qw_novice.flag it plays as a newcomer instead: it acts on what it saw 0.3 s ago, aims up to 20 degrees
-- off, never dashes, and uses Krono Strike and Time Stop only with 3 or more enemies within 70 u.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local walkSpeed = 110
local easeRate = 18
local cooldownTime = { attack = 0.35, dash = 0.9, aoe = 6.0, timeStop = 15.0 }
-- In the tutorial (qw.practice) a missed Krono Strike or Time Stop can be tried again at once.
local practiceCooldown = 2.0

local function cooldownOf(name)
    if qw.practice then
        return math.min(cooldownTime[name], practiceCooldown)
    end
    return cooldownTime[name]
end
local left = { attack = 0, dash = 0, aoe = 0, timeStop = 0 }

aimX, aimY = 1, 0
moveX, moveY = 0, 0
lastX, lastY = nil, nil
running = false

local function publish()
    qw.cooldowns = qw.cooldowns or {}
    for name in pairs(cooldownTime) do
        qw.cooldowns[name] = { left = left[name], total = cooldownOf(name) }
    end
end

local function ready(name)
    return qw.unlocked[name] == true and left[name] <= 0
end

local function stickOrKeys()
    local x, y = 0, 0
    if inputSystem:isPressed(Scancode.D) then
        x = x + 1
    end
    if inputSystem:isPressed(Scancode.A) then
        x = x - 1
    end
    if inputSystem:isPressed(Scancode.W) then
        y = y + 1
    end
    if inputSystem:isPressed(Scancode.S) then
        y = y - 1
    end
    local stick = inputSystem:leftStick()
    if C.length(stick.x, stick.y) > 0.2 then
        x, y = stick.x, stick.y
    end
    local length = C.length(x, y)
    if length > 1 then
        x, y = x / length, y / length
    end
    return x, y
end

local function playerAim(px, py, mx, my)
    if inputSystem:controllerInput() then
        local stick = inputSystem:rightStick()
        if C.length(stick.x, stick.y) > 0.3 then
            local dx, dy = C.direction(0, 0, stick.x, stick.y)
            return dx, dy
        end
        if C.length(mx, my) > 0.1 then
            local dx, dy = C.direction(0, 0, mx, my)
            return dx, dy
        end
        return aimX, aimY
    end
    local mouse = inputSystem:getMouseWorld()
    local dx, dy, d = C.direction(px, py, mouse.x, mouse.y)
    if d < 1 then
        return aimX, aimY
    end
    return dx, dy
end

local function manualInput(px, py)
    local mx, my = stickOrKeys()
    local ax, ay = playerAim(px, py, mx, my)
    return {
        moveX = mx,
        moveY = my,
        aimX = ax,
        aimY = ay,
        attack = inputSystem:playerAttack(),
        dash = inputSystem:playerDash(),
        aoe = inputSystem:playerAoe(),
        timeStop = inputSystem:playerTimeStop(),
    }
end

-- The nearest enemy bullet coming at Wick within reach, to swat back.
local function incomingBullet(px, py)
    for _, entity in ipairs(Scene.getEntityList()) do
        local id = entity:getId()
        if C.baseName(id) == "bullet" then
            local collider = compManager:getCollider(id)
            local x, y = C.position(id)
            if collider ~= nil and collider:getColliderTag() == "enemyBullet" and x ~= nil and
                C.length(x - px, y - py) < 30 then
                return x, y
            end
        end
    end
    return nil, nil
end

local function autopilot(id, px, py)
    local want = { moveX = 0, moveY = 0, aimX = aimX, aimY = aimY }
    local enemies = C.enemies()
    local nearest, nearestD = nil, math.huge
    local dummy, dummyD = nil, math.huge
    local within60, onScreen, nearNovice = 0, 0, 0
    local threat = nil
    for _, e in ipairs(enemies) do
        local d = C.length(e.x - px, e.y - py)
        if e.name == "dummy" then
            if d < dummyD then
                dummy, dummyD = e, d
            end
        elseif d < nearestD then
            nearest, nearestD = e, d
        end
        if d <= 60 and e.name ~= "dummy" then
            within60 = within60 + 1
        end
        if d <= 70 and e.name ~= "dummy" then
            nearNovice = nearNovice + 1
        end
        if math.abs(e.x - px) < 240 and math.abs(e.y - py) < 135 and e.name ~= "dummy" then
            onScreen = onScreen + 1
        end
        if e.name == "bomber" and C.state(e.id).fusing and d < 64 then
            threat = e
        end
    end
    local health = compManager:getHealth(id)
    local hearts = health ~= nil and health:getHealth() or 5

    -- Real enemies first, then the goal; the practice dummy only when there is neither.
    if nearest == nil and qw.goal == nil and dummy ~= nil then
        nearest, nearestD = dummy, dummyD
    end
    local tx, ty = nil, nil
    if nearest ~= nil then
        tx, ty = nearest.x, nearest.y
    elseif qw.goal ~= nil then
        tx, ty = qw.goal.x, qw.goal.y
    end
    if tx ~= nil then
        local dx, dy, d = C.direction(px, py, tx, ty)
        want.aimX, want.aimY = dx, dy
        local stopAt = nearest ~= nil and 20 or 1
        if d > stopAt then
            local speed = math.min(1, (d - stopAt) / 8 + 0.3)
            want.moveX, want.moveY = dx * speed, dy * speed
        elseif nearest ~= nil and d < 14 then
            want.moveX, want.moveY = -dx * 0.6, -dy * 0.6
        end
        if nearest ~= nil and d <= 26 then
            want.attack = true
        end
    end
    local bx, by = incomingBullet(px, py)
    if bx ~= nil then
        want.aimX, want.aimY = C.direction(px, py, bx, by)
        want.attack = true
    end
    if threat ~= nil then
        local dx, dy = C.direction(threat.x, threat.y, px, py)
        want.moveX, want.moveY = dx, dy
        want.attack = false
        want.dash = true
    end
    if nearest ~= nil and hearts <= 2 and nearestD < 30 and nearest.name ~= "dummy" then
        local dx, dy = C.direction(nearest.x, nearest.y, px, py)
        want.moveX, want.moveY = dx, dy
        want.dash = true
    end
    if qw.novice then
        want.dash = false
        want.aoe = nearNovice >= 3
        want.timeStop = nearNovice >= 3
        return want
    end
    want.aoe = within60 >= 3
    want.timeStop = onScreen >= 5
    return want
end

-- The novice's late, rough hand: decisions wait in a queue until they are noviceDelay old, and each aim turns
-- by a random angle of at most noviceAimError.
local noviceDelay = 0.3
local noviceAimError = math.rad(20)
local noviceClock = 0
local noviceQueue = {}
local noviceFirst, noviceLast = 1, 0

local function roughAim(want)
    local turn = randomFloat(-noviceAimError, noviceAimError)
    local c, s = math.cos(turn), math.sin(turn)
    want.aimX, want.aimY = want.aimX * c - want.aimY * s, want.aimX * s + want.aimY * c
    return want
end

local function late(want, dt)
    noviceClock = noviceClock + dt
    noviceLast = noviceLast + 1
    noviceQueue[noviceLast] = { at = noviceClock, want = roughAim(want) }
    local due = nil
    while noviceQueue[noviceFirst] ~= nil and noviceClock - noviceQueue[noviceFirst].at >= noviceDelay do
        due = noviceQueue[noviceFirst].want
        noviceQueue[noviceFirst] = nil
        noviceFirst = noviceFirst + 1
    end
    if due == nil then
        return { moveX = moveX, moveY = moveY, aimX = aimX, aimY = aimY }
    end
    return due
end

-- qw.want from the tutorial: use the ability at once, towards the nearest enemy or the goal.
local function wanted(input)
    local asked = qw.want
    if type(asked) ~= "table" then
        return
    end
    for _, name in ipairs({ "attack", "dash", "aoe", "timeStop" }) do
        if asked[name] == true and ready(name) then
            input[name] = true
        end
    end
end

local function anim(id, state, frames, seconds)
    C.animate(id, state, frames, seconds, true)
end

local function useAbilities(id, list, input)
    local s = C.state(id)
    if input.dash and ready("dash") then
        left.dash = cooldownOf("dash")
        qw.stats.dashes = qw.stats.dashes + 1
        local dx, dy = input.moveX, input.moveY
        if C.length(dx, dy) < 0.1 then
            dx, dy = aimX, aimY
        end
        s.dashX, s.dashY = C.direction(0, 0, dx, dy)
        list:pushFront(Action.playerDash(list))
        list:pushFront(Action.disableCollider(list, 0.25))
        return
    end
    if input.timeStop and ready("timeStop") and not qw.timeStopped then
        left.timeStop = cooldownOf("timeStop")
        qw.stats.timeStops = qw.stats.timeStops + 1
        list:pushFront(Action.timeSlowShrink(list, 3.0))
    end
    if input.aoe and ready("aoe") then
        left.aoe = cooldownOf("aoe")
        qw.stats.aoes = qw.stats.aoes + 1
        list:pushFront(Action.playerAOE(list))
    end
    if input.attack and ready("attack") then
        left.attack = cooldownOf("attack")
        qw.stats.attacks = qw.stats.attacks + 1
        s.aimX, s.aimY = aimX, aimY
        list:pushBack(Action.playerAttack(list))
    end
end

function init()
    publish()
end

function update(dt)
    local id = parent:getId()
    for name, value in pairs(left) do
        left[name] = math.max(0, value - dt)
    end
    publish()
    C.tickPunch()

    local physics = compManager:getPhysics(id)
    local health = compManager:getHealth(id)
    local px, py = C.position(id)
    if physics == nil or px == nil then
        return
    end
    if health ~= nil and health:getHealth() <= 0 then
        physics:setVelocity(vec4(0, 0, 0, 0))
        return
    end
    if lastX ~= nil and dt > 0 then
        local step = C.length(px - lastX, py - lastY)
        if step < 20 then
            qw.stats.distance = qw.stats.distance + step
        end
    end

    local input
    if qw.autopilot then
        input = autopilot(id, px, py)
        wanted(input)
        if qw.novice then
            input = late(input, dt)
        end
    else
        input = manualInput(px, py)
    end
    moveX, moveY = input.moveX, input.moveY
    if C.length(input.aimX, input.aimY) > 0.1 then
        aimX, aimY = input.aimX, input.aimY
    end
    if not qw.autopilot and not inputSystem:controllerInput() and C.length(moveX, moveY) > 0.1 and
        C.length(input.aimX, input.aimY) < 0.1 then
        aimX, aimY = C.direction(0, 0, moveX, moveY)
    end

    local velocity = physics:getVelocity()
    local k = math.min(1, easeRate * dt)
    local vx = velocity.x + (moveX * walkSpeed - velocity.x) * k
    local vy = velocity.y + (moveY * walkSpeed - velocity.y) * k
    physics:setVelocity(vec4(vx, vy, 0, 0))
    C.clamp(id, 9)
    lastX, lastY = C.position(id)

    local moving = C.length(moveX, moveY) > 0.1
    if moving then
        anim(id, "playerRun", 6, 0.6)
    else
        anim(id, "playerIdle", 4, 0.6)
    end
    if moving and math.abs(moveX) > 0.05 then
        C.face(id, moveX)
    else
        C.face(id, aimX)
    end

    useAbilities(id, parent, input)
end
