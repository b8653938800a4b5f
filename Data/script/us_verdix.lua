-- The confirmation dialog's question: leaving a run in progress is not the same as leaving the game.

function update(dt)
    local text = makeText(this)
    if text == nil or Scene == nil then
        return
    end
    if Scene.getScene("MVP") ~= nil or Scene.getScene("Tutorial") ~= nil then
        text:setText("Abandon this run?")
    else
        text:setText("Quit Quarrelwick?")
    end
end
