-- The moving actions (easePosition, moveToPos, moveOtherToPos) in one place: each of those scripts hands its
-- environment to this file's function, which gives it constructor(position, seconds[, id]), init and update.
-- The entity eases out from where it stands to the x and y of position (a vec2 or a vec4) and ends there
-- exactly. movesOther: the constructor's third argument names the entity to move, else the action's own.

return function(env, movesOther)
    local target = nil
    local duration = 0
    local other = 0
    local id = 0
    local from = nil
    local elapsed = 0

    local function transform()
        if compManager == nil or compManager.getTransform == nil then
            return nil
        end
        return compManager:getTransform(id)
    end

    local function finish()
        env.this.isDone = true
        env.this.isBlocking = false
    end

    function env.constructor(position, seconds, entityId)
        target = position
        duration = seconds or 0
        other = entityId or 0
    end

    function env.init()
        if movesOther then
            id = other
        elseif env.parent ~= nil then
            id = env.parent:getId()
        end
        local t = transform()
        if t ~= nil then
            from = t:getPosition()
        end
    end

    function env.update(dt)
        if env.this.isDone then
            return
        end
        local t = transform()
        if target == nil or from == nil or t == nil then
            finish()
            return
        end
        elapsed = elapsed + dt
        if duration <= 0 or elapsed >= duration then
            t:setPosition(target.x, target.y)
            finish()
            return
        end
        local k = elapsed / duration
        k = 1 - (1 - k) * (1 - k)
        t:setPosition(from.x + (target.x - from.x) * k, from.y + (target.y - from.y) * k)
    end
end
