-- Fades to the main menu in place of the loaded game or screen, with the menu music, and ends the run
-- (see qw_flow.lua).

local qw = dofile("./Data/script/qw_util.lua")
local flow = dofile("./Data/script/qw_flow.lua")

function update(dt)
    flow.returnToMenu()
    this.isDone = true
    this.isBlocking = false
end
