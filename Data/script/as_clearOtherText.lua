-- Empties the UI text of another entity after a delay: the dialogue text clears its speaker's name.
-- constructor(delay, id)

dofile("./Data/script/qw_after.lua")(_ENV, function(id)
    if compManager == nil or compManager.getUI == nil or makeText == nil then
        return
    end
    local ui = compManager:getUI(id)
    local text = ui ~= nil and makeText(ui) or nil
    if text ~= nil then
        text:setText("")
    end
end)
