-- The UI text at the root of an entity, for the typing and clearing actions: dofile gives a function of an
-- entity id that returns the text node, or nil when the entity has none (or the UI is not bound).

return function(id)
    if compManager == nil or compManager.getUI == nil or makeText == nil or id == nil then
        return nil
    end
    local ui = compManager:getUI(id)
    if ui == nil then
        return nil
    end
    return makeText(ui)
end
