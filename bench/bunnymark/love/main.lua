-- The same bunnymark in one Lua loop: BUNNYMARK_N bunnies with random tints bounce in an 800 x 600 box centred
-- in the window. After a warm-up, BUNNYMARK_FRAMES frames are timed and the figures printed as ours prints them.

local count = tonumber(os.getenv("BUNNYMARK_N")) or 1000
local left, top = 240, 60
local width, height = 800, 600
local speed = 200
local bunnies = {}
local image

function love.load()
    -- Read with io: LÖVE's own file system only sees the game's folder.
    local file = assert(io.open(os.getenv("BUNNYMARK_IMAGE"), "rb"))
    local bytes = file:read("a")
    file:close()
    image = love.graphics.newImage(love.filesystem.newFileData(bytes, "bunny.png"))
    -- LÖVE filters linearly by default; ours samples the bunny's nearest texel. Asked, LÖVE does the same.
    if os.getenv("BUNNYMARK_NEAREST") == "1" then
        image:setFilter("nearest", "nearest")
    end
    for i = 1, count do
        bunnies[i] = {
            x = love.math.random() * width,
            y = love.math.random() * height,
            vx = (love.math.random() * 2 - 1) * speed,
            vy = (love.math.random() * 2 - 1) * speed,
            r = 0.5 + love.math.random() * 0.5,
            g = 0.5 + love.math.random() * 0.5,
            b = 0.5 + love.math.random() * 0.5,
        }
    end
end

-- The place and velocity along one axis after a bounce off 0 or high, if any: as our bounce script does it.
local function bounce(p, v, high)
    if p < 0 then
        return 0, -v
    elseif p > high then
        return high, -v
    end
    return p, v
end

function love.update(dt)
    for i = 1, count do
        local b = bunnies[i]
        b.x, b.vx = bounce(b.x + b.vx * dt, b.vx, width)
        b.y, b.vy = bounce(b.y + b.vy * dt, b.vy, height)
    end
end

function love.draw()
    for i = 1, count do
        local b = bunnies[i]
        love.graphics.setColor(b.r, b.g, b.b, 1)
        love.graphics.draw(image, left + b.x - 13, top + b.y - 18.5)
    end
end

require("timedrun")
