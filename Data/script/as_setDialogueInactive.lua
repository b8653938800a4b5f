-- Tells the dialogue system, after a delay, that the dialogue on screen is over, so scripts waiting on
-- dialogueSystem:getActive() go on while the box is still leaving.
-- constructor(delay)

dofile("./Data/script/qw_after.lua")(_ENV, function()
    if dialogueSystem ~= nil then
        dialogueSystem:setActive(false)
    end
end)
