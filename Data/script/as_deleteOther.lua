-- Destroys another entity after a delay: the dialogue text takes its box and speaker with it.
-- constructor(delay, id)

dofile("./Data/script/qw_after.lua")(_ENV, function(id)
    local entity = nil
    if Scene ~= nil and Scene.getEntity ~= nil then
        entity = Scene.getEntity(id)
    end
    if entity ~= nil then
        entity:destroy()
    end
end)
