-- A volume row's value: the stored volume of its group (constructor: the ChannelGroup number) in percent.

local qw = dofile("./Data/script/qw_util.lua")

group = 2

function constructor(channelGroup)
    group = channelGroup or 2
end

function update(dt)
    local text = makeText(this)
    if text ~= nil and getVolume ~= nil then
        text:setText(tostring(math.floor(getVolume(group) * 100 + 0.5)) .. "%")
    end
end
