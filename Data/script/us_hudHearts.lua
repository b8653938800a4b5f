-- The HUD's hearts: one child per heart, full (frame 0) for each heart Wick has, hollow (frame 1) for each lost.
-- Hearts beyond his maximum are hidden.

local qw = dofile("./Data/script/qw_util.lua")

function update(dt)
    local player = getEntityId("Player")
    local health = player ~= 0 and compManager:getHealth(player) or nil
    local now, most = 0, 0
    if health ~= nil then
        now, most = health:getHealth(), health:getMaxHealth()
    end
    for i = 0, this:childrenSize() - 1 do
        local heart = this:getChild(i)
        heart:setEnabled(i < most)
        if i < now then
            heart:setFrame(0)
        else
            heart:setFrame(1)
        end
    end
end
