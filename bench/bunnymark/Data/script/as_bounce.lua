-- Moves its bunny by its own velocity and bounces it off the edges of an 800 x 600 pixel box (300 x 225 units
-- at the camera's default height); the bunny gets a random place, velocity and tint when it starts.

local halfWidth = 150.0
local halfHeight = 112.5
local speed = 75.0
local x, y, vx, vy = 0.0, 0.0, 0.0, 0.0
local transform = nil

function init()
    local id = parent:getId()
    transform = compManager:getTransform(id)
    x = randomFloat(-halfWidth, halfWidth)
    y = randomFloat(-halfHeight, halfHeight)
    vx = randomFloat(-speed, speed)
    vy = randomFloat(-speed, speed)
    compManager:getSprite(id):setColor(randomFloat(0.5, 1.0), randomFloat(0.5, 1.0), randomFloat(0.5, 1.0), 1.0)
end

function update(dt)
    x = x + vx * dt
    y = y + vy * dt
    if x < -halfWidth then
        x = -halfWidth
        vx = -vx
    elseif x > halfWidth then
        x = halfWidth
        vx = -vx
    end
    if y < -halfHeight then
        y = -halfHeight
        vy = -vy
    elseif y > halfHeight then
        y = halfHeight
        vy = -vy
    end
    transform:setPosition(x, y)
end
