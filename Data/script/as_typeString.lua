-- Types a text into its entity's UI text, one character after another: floating score texts, the breakdown,
-- the leaderboard rows and the dialogue chunks.
-- constructor(text, perChar, append): perChar seconds a character; append types after what the text already
-- shows instead of replacing it. getString() gives the whole text the action ends with (the score system's skip
-- shows it at once).

full = ""
perChar = 0
append = false
prefix = ""
typed = -1
elapsed = 0

local textOf = dofile("./Data/script/qw_text.lua")

local function textNode()
    return parent ~= nil and textOf(parent:getId()) or nil
end

local function show(count)
    local node = textNode()
    if node ~= nil and substring ~= nil then
        node:setText(prefix .. substring(full, 0, count))
    end
end

function constructor(text, rate, appendFlag)
    full = text or ""
    perChar = rate or 0
    append = appendFlag == true
end

function getString()
    return prefix .. full
end

function init()
    local node = textNode()
    if append and node ~= nil then
        prefix = node:getText()
    end
    typed = 0
    elapsed = 0
    show(0)
end

function update(dt)
    elapsed = elapsed + dt
    local count = #full
    if perChar > 0 then
        count = math.min(#full, math.floor(elapsed / perChar))
    end
    if count ~= typed then
        typed = count
        show(count)
    end
    if typed >= #full then
        this.isDone = true
        this.isBlocking = false
    end
end
