-- An enemy is hit: a white-hot blink, "hit" and a few sparks. Non-blocking; the knockback comes from the hitbox.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local blink = 0.12
elapsed = 0
color = nil

local function sprite()
    return compManager:getSprite(parent:getId())
end

function init()
    local id = parent:getId()
    local s = sprite()
    if s ~= nil then
        color = s:getColor()
        s:setColor(1.0, 0.55, 0.5, 1.0)
    end
    C.spawnAt(id, "HitSpark")
    C.sound(id, "hit")
end

function update(dt)
    elapsed = elapsed + getDt()
    if elapsed < blink then
        return
    end
    local s = sprite()
    if s ~= nil and color ~= nil then
        s:setColor(color.x, color.y, color.z, color.w)
    end
    this.isDone = true
    this.isBlocking = false
end
