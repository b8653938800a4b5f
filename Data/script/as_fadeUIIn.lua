-- Fades its entity's UI tree in after a delay: the dialogue speaker's name appearing.
-- constructor(delay, seconds)

delay = 0
duration = 0
elapsed = 0

local function ui()
    if compManager == nil or compManager.getUI == nil or parent == nil then
        return nil
    end
    return compManager:getUI(parent:getId())
end

function constructor(wait, seconds)
    delay = wait or 0
    duration = seconds or 0
end

function update(dt)
    elapsed = elapsed + dt
    local level = 0
    if elapsed >= delay then
        level = 1
        if duration > 0 and elapsed - delay < duration then
            level = (elapsed - delay) / duration
        end
    end
    local node = ui()
    if node ~= nil then
        node:setFade(level)
    end
    if level >= 1 then
        this.isDone = true
        this.isBlocking = false
    end
end
