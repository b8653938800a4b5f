-- Switches its entity's collider off for a while: the dash's untouchable moment, or a hitbox that lives only a
-- moment (the explosion). constructor(seconds[, delay]): wait delay seconds, then off for the given seconds.
-- A collider that was already off when the wait ended (god mode) is left as it was.

local qw = dofile("./Data/script/qw_util.lua")

duration = 0
delay = 0
elapsed = 0
switched = false
wasActive = false

function constructor(seconds, after)
    duration = seconds or 0
    delay = after or 0
end

local function collider()
    return compManager:getCollider(parent:getId())
end

function update(dt)
    elapsed = elapsed + dt
    local c = collider()
    if not switched then
        if elapsed < delay then
            return
        end
        switched = true
        wasActive = c ~= nil and c:getIsActive()
        if wasActive then
            c:setIsActive(false)
        end
    end
    if elapsed < delay + duration then
        return
    end
    if wasActive and c ~= nil then
        local health = compManager:getHealth(parent:getId())
        if health == nil or health:getHealth() > 0 then
            c:setIsActive(true)
        end
    end
    this.isDone = true
    this.isBlocking = false
end
