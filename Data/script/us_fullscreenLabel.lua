-- The fullscreen button's label follows the window.

local qw = dofile("./Data/script/qw_util.lua")

function update(dt)
    local text = makeText(this)
    if text ~= nil and isFullscreen ~= nil then
        if isFullscreen() then
            text:setText("Fullscreen: On")
        else
            text:setText("Fullscreen: Off")
        end
    end
end
