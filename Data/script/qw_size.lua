-- The size tweens (lerpSize, lerpSizeExpo) in one place: each hands its environment and an easing function
-- to this file's function, which gives it constructor(size, seconds) and update. The entity's scale goes from
-- what it is to size (keeping the sign of x, which is its facing); a circle collider follows at half the size.

return function(env, ease)
    local target = 0
    local duration = 0
    local elapsed = 0
    local fromX, fromY = nil, nil

    function env.constructor(size, seconds)
        target = size or 0
        duration = seconds or 0
    end

    local function apply(id, k)
        local t = compManager:getTransform(id)
        if t == nil then
            return
        end
        local x = fromX + ((fromX < 0 and -target or target) - fromX) * k
        local y = fromY + (target - fromY) * k
        t:setScale(x, y)
        local collider = compManager:getCollider(id)
        if collider ~= nil and collider:GetColliderType() == 0 then
            collider:makeCircle():setRadius(math.abs(y) * 0.5)
        end
    end

    function env.update(dt)
        local id = env.parent:getId()
        if fromX == nil then
            local t = compManager:getTransform(id)
            if t == nil then
                env.this.isDone = true
                env.this.isBlocking = false
                return
            end
            local s = t:getScale()
            fromX, fromY = s.x, s.y
        end
        elapsed = elapsed + dt
        local k = 1
        if duration > 0 then
            k = math.min(1, elapsed / duration)
        end
        apply(id, ease(k))
        if k >= 1 then
            env.this.isDone = true
            env.this.isBlocking = false
        end
    end
end
