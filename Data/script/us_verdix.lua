-- The confirmation dialog's question: leaving a run or the tutorial is not the same as leaving the game.

local flow = dofile("./Data/script/qw_flow.lua")
local qw = dofile("./Data/script/qw_util.lua")

started = false

function update(dt)
    if not started then
        started = true
        flow.start("Verdix")
    end
    local text = makeText(this)
    if text == nil then
        return
    end
    if getScene("MVP") ~= nil then
        text:setText("Abandon this run?")
    elseif getScene("Tutorial") ~= nil then
        text:setText("Leave the tutorial?")
    else
        text:setText("Quit Quarrelwick?")
    end
end
