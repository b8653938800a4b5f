-- The last step of a scene transition: waits, then asks for a scene (the transition scene itself) to be removed.
-- constructor(sceneName, delay, unscaled): unscaled counts real time, so a paused game still gets there.

sceneName = ""
delay = 0
elapsed = 0
unscaled = false

function constructor(name, wait, useUnscaled)
    sceneName = name or ""
    delay = wait or 0
    unscaled = useUnscaled == true
end

function update(dt)
    if unscaled and getUnscaledDt ~= nil then
        elapsed = elapsed + getUnscaledDt()
    else
        elapsed = elapsed + dt
    end
    if elapsed < delay then
        return
    end
    -- Queued rather than posted: the scene holding this action goes at the start of the next frame.
    queueMessage(Message.RemoveScene(sceneName), 0)
    this.isDone = true
    this.isBlocking = false
end
