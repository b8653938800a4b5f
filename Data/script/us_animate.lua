-- Steps a UI node through the frames of its sprite sheet (constructor: the frame count and the seconds a
-- frame), in real time: the menus' candles and Wick, drawn in screen space so the camera cannot move them.

local qw = dofile("./Data/script/qw_util.lua")

count = 1
rate = 0.15
elapsed = 0

function constructor(frames, seconds)
    count = frames or 1
    rate = seconds or 0.15
end

function update(dt)
    elapsed = elapsed + getUnscaledDt()
    this:setFrame(math.floor(elapsed / rate) % count)
end
