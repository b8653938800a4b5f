-- Takes its entity's UI text away again from the end, one character after another (a leaderboard row that
-- leaves the table).
-- constructor(perChar, unscaled): perChar seconds a character; unscaled counts real time.

perChar = 0
unscaled = false
start = ""
elapsed = 0

local textOf = dofile("./Data/script/qw_text.lua")

local function textNode()
    return parent ~= nil and textOf(parent:getId()) or nil
end

function constructor(rate, realTime)
    perChar = rate or 0
    unscaled = realTime == true
end

function init()
    local node = textNode()
    if node ~= nil then
        start = node:getText()
    end
end

function update(dt)
    if unscaled and getUnscaledDt ~= nil then
        dt = getUnscaledDt()
    end
    elapsed = elapsed + dt
    local left = 0
    if perChar > 0 then
        left = math.max(0, #start - math.floor(elapsed / perChar))
    end
    local node = textNode()
    if node ~= nil and substring ~= nil then
        node:setText(substring(start, 0, left))
    end
    if left <= 0 then
        this.isDone = true
        this.isBlocking = false
    end
end
