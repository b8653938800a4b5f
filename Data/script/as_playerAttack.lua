-- Wick's sword swing: a PlayerSlash hitbox 14 u from him towards the aim, turned to face it, and the "swing".
-- Non-blocking; done in its first update.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local reach = 14

function update(dt)
    local id = parent:getId()
    local px, py = C.position(id)
    if px ~= nil then
        local s = C.state(id)
        local ax, ay = s.aimX or 1, s.aimY or 0
        local _, slashId = C.spawn("PlayerSlash", px + ax * reach, py + ay * reach)
        local t = compManager:getTransform(slashId)
        if t ~= nil then
            t:setRotation(math.deg(math.atan(ay, ax)))
        end
        C.sound(id, "swing")
    end
    this.isDone = true
    this.isBlocking = false
end
