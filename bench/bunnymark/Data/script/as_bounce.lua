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

-- The place and velocity along one axis after a bounce off low or high, if any.
local function bounce(p, v, low, high)
    if p < low then
        return low, -v
    elseif p > high then
        return high, -v
    end
    return p, v
end

function update(dt)
    x, vx = bounce(x + vx * dt, vx, -halfWidth, halfWidth)
    y, vy = bounce(y + vy * dt, vy, -halfHeight, halfHeight)
    transform:setPosition(x, y)
end
