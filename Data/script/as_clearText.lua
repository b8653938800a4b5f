-- Takes its entity's UI text away from the end, evenly over a time: the dialogue text leaving.
-- constructor(seconds)

duration = 0
elapsed = 0
start = nil

local textOf = dofile("./Data/script/qw_text.lua")

local function textNode()
    return parent ~= nil and textOf(parent:getId()) or nil
end

function constructor(seconds)
    duration = seconds or 0
end

function update(dt)
    local node = textNode()
    if start == nil then
        start = node ~= nil and node:getText() or ""
    end
    elapsed = elapsed + dt
    local left = 0
    if duration > 0 and elapsed < duration then
        left = math.floor(#start * (1 - elapsed / duration))
    end
    if node ~= nil and substring ~= nil then
        node:setText(substring(start, 0, left))
    end
    if left <= 0 then
        this.isDone = true
        this.isBlocking = false
    end
end
