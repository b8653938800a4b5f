-- The particles mark in LÖVE's own particle system: BUNNYMARK_N embers of 5 x 5 pixels, tinted as ours, that stay
-- where they were put, spread over an 800 x 600 box centred in the window. After a warm-up, BUNNYMARK_FRAMES
-- frames are timed and the figures printed as ours prints them.

local count = tonumber(os.getenv("BUNNYMARK_N")) or 10000
local size = 5
local system

function love.load()
    local file = assert(io.open(os.getenv("BUNNYMARK_IMAGE"), "rb"))
    local bytes = file:read("a")
    file:close()
    local image = love.graphics.newImage(love.filesystem.newFileData(bytes, "ember.png"))
    system = love.graphics.newParticleSystem(image, count)
    system:setParticleLifetime(1000000)
    system:setEmissionRate(0)
    system:setSpeed(0)
    system:setEmissionArea("uniform", 400, 300)
    system:setSizes(size / image:getWidth())
    system:setColors(1, 0.6, 0.2, 0.8)
    system:emit(count)
end

function love.update(dt)
    system:update(dt)
end

function love.draw()
    love.graphics.draw(system, 640, 360)
end

-- Loaded by path: LÖVE's require only looks in this folder.
dofile(love.filesystem.getSource() .. "/../../love/timedrun.lua")
