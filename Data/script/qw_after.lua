-- The one-shot actions (clearOtherText, deleteOther, setDialogueInactive) in one place: each of those scripts
-- hands its environment and what it does to this file's function, which gives it constructor(delay[, id]) and an
-- update that waits delay seconds, calls act(id) once and finishes.

return function(env, act)
    local delay = 0
    local id = 0
    local elapsed = 0

    function env.constructor(seconds, entityId)
        delay = seconds or 0
        id = entityId or 0
    end

    function env.update(dt)
        if env.this.isDone then
            return
        end
        elapsed = elapsed + dt
        if elapsed < delay then
            return
        end
        act(id)
        env.this.isDone = true
        env.this.isBlocking = false
    end
end
