-- The ranger's mind: keep 110-170 u from Wick (times qw.enemySpeed for its pace); every 2.8 s its lantern
-- glows for 0.4 s and fires a bullet at him (120 u/s); when he comes within 45 u it teleports away (enemyTP,
-- at most every 4 s, never while its time is stopped). A knockback while it glows spoils the shot. Never done.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local pace = 60
local near, far = 110, 170
local reload = 2.8
local glow = 0.4
local bulletSpeed = 120
local tpCooldown = 4.0

shotTimer = 0.8
glowing = false
glowTimer = 0
tpTimer = 0
strafe = 1

function init()
    if randomInt(0, 2) == 1 then
        strafe = -1
    end
    shotTimer = randomFloat(0.4, 1.4)
end

local function fire(id, x, y, px, py)
    local dx, dy = C.direction(x, y, px, py)
    local _, bulletId = C.spawn("bullet", x + dx * 8, y + dy * 8)
    C.setVelocity(bulletId, dx * bulletSpeed, dy * bulletSpeed)
    C.sound(id, "shoot")
end

function update(dt)
    local id = parent:getId()
    local x, y, px, py = C.selfAndPlayer(id)
    if x == nil then
        return
    end
    local dx, dy, d = C.direction(x, y, px, py)
    C.face(id, dx)
    tpTimer = math.max(0, tpTimer - dt)
    local s = C.state(id)
    if s.staggered then
        s.staggered = false
        if glowing then
            glowing = false
            shotTimer = reload * 0.5
        end
    end
    -- A ranger caught in stopped time stays to be struck: a teleport begun now would hide it until time ran on.
    if d < 45 and tpTimer <= 0 and C.timeScale(id) >= 0.5 then
        tpTimer = tpCooldown
        glowing = false
        local tp = Action.enemyTP(parent)
        tp.isBlocking = true
        parent:pushFront(tp)
        return
    end

    local speed = pace * C.speedFactor()
    local vx, vy = -dy * strafe * speed * 0.4, dx * strafe * speed * 0.4
    if d < near then
        vx, vy = -dx * speed, -dy * speed
    elseif d > far then
        vx, vy = dx * speed, dy * speed
    end
    if glowing then
        vx, vy = 0, 0
    end
    C.setVelocity(id, vx, vy)
    if C.clamp(id, 9) then
        strafe = -strafe
    end

    if glowing then
        glowTimer = glowTimer + dt
        if glowTimer >= glow then
            glowing = false
            fire(id, x, y, px, py)
            C.animate(id, "rangerWalk", 4, 0.5, true)
        end
        return
    end
    shotTimer = shotTimer + dt
    if shotTimer >= reload then
        shotTimer = 0
        glowing = true
        glowTimer = 0
        C.animate(id, "rangerShoot", 3, glow, false)
    else
        C.animate(id, "rangerWalk", 4, 0.5, true)
    end
end
