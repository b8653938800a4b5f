-- Holds the actions behind it for a while (the breakdown lines wait for the lines before them).
-- constructor(seconds)

duration = 0
elapsed = 0

function constructor(seconds)
    duration = seconds or 0
end

function update(dt)
    elapsed = elapsed + dt
    if elapsed >= duration then
        this.isDone = true
        this.isBlocking = false
    end
end
