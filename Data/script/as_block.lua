-- Holds the actions behind it while a dialogue box is up (at most 10 s).

local qw = dofile("./Data/script/qw_util.lua")

elapsed = 0

function update(dt)
    elapsed = elapsed + getUnscaledDt()
    if elapsed < 0.1 or (dialogueSystem:getActive() and elapsed < 10) then
        return
    end
    this.isDone = true
    this.isBlocking = false
end
