-- Destroys its entity once a delay has run out (bullets, sparks and other short-lived things).
-- constructor(delay, unscaled); setIgnoreDt(true) counts real time instead of the entity's time.

delay = 0
elapsed = 0
ignoreDt = false

function constructor(wait, unscaled)
    delay = wait or 0
    ignoreDt = unscaled == true
end

function setIgnoreDt(value)
    ignoreDt = value == true
end

function update(dt)
    if ignoreDt and getUnscaledDt ~= nil then
        elapsed = elapsed + getUnscaledDt()
    else
        elapsed = elapsed + dt
    end
    if elapsed < delay then
        return
    end
    local entity = nil
    if Scene ~= nil and parent ~= nil then
        entity = Scene.getEntity(parent:getId())
    end
    if entity ~= nil then
        entity:destroy()
    end
    this.isDone = true
    this.isBlocking = false
end
