-- The chaser's mind: steer at Wick at 72 u/s (times qw.enemySpeed); within 24 u wind up for 0.5 s (longer than a
-- newcomer takes to react), lunge at 90 u/s for 0.15 s with a chaseEnemyAttack hitbox in front of it, then
-- recover for 0.8 s. A hit that knocks it back during the wind-up breaks the attack off. Never done.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local walk = 72
local reach = 24
local windUp = 0.5
local lunge = 0.15
local lungeSpeed = 90
local recover = 0.8

phase = "chase"
timer = 0
dirX, dirY = 1, 0

local function walkAnim(id)
    C.animate(id, "chaserWalk", 4, 0.5, true)
end

function update(dt)
    local id = parent:getId()
    local x, y, px, py = C.selfAndPlayer(id)
    if x == nil then
        C.setVelocity(id, 0, 0)
        return
    end
    timer = timer + dt
    local s = C.state(id)
    if s.staggered then
        s.staggered = false
        if phase == "windUp" then
            phase, timer = "recover", recover * 0.5
        end
    end
    if phase == "chase" then
        local dx, dy, d = C.direction(x, y, px, py)
        local speed = walk * C.speedFactor()
        C.setVelocity(id, dx * speed, dy * speed)
        C.face(id, dx)
        walkAnim(id)
        if d <= reach then
            phase, timer = "windUp", 0
            dirX, dirY = dx, dy
            C.setVelocity(id, 0, 0)
            C.animate(id, "chaserAttack", 3, windUp + lunge, false)
        end
    elseif phase == "windUp" then
        C.setVelocity(id, 0, 0)
        if timer >= windUp then
            phase, timer = "lunge", 0
            local dx, dy = C.direction(x, y, px, py)
            dirX, dirY = dx, dy
            C.spawn("chaseEnemyAttack", x + dirX * 12, y + dirY * 12)
        end
    elseif phase == "lunge" then
        C.setVelocity(id, dirX * lungeSpeed, dirY * lungeSpeed)
        if timer >= lunge then
            phase, timer = "recover", 0
            C.setVelocity(id, 0, 0)
        end
    else
        C.setVelocity(id, 0, 0)
        if timer >= recover then
            phase, timer = "chase", 0
            walkAnim(id)
        end
    end
    C.clamp(id, 8)
end
