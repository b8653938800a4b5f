-- Empties the UI text of another entity after a delay: the dialogue text clears its speaker's name.
-- constructor(delay, id)

local textOf = dofile("./Data/script/qw_text.lua")

dofile("./Data/script/qw_after.lua")(_ENV, function(id)
    local text = textOf(id)
    if text ~= nil then
        text:setText("")
    end
end)
