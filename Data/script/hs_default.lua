-- A health without reactions of its own: hits and heals pass silently, and an emptied entity leaves its scene.

function onDmg()
end

function onHeal()
end

function onEmpty()
    local entity = Scene.getEntity(this:getId())
    if entity then
        entity:destroy()
    end
end
