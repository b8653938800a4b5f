-- The HighScores root: asks once for the leaderboard, which the engine types out with its rows, the save dialog
-- when the run earned a place, and the Continue or Back button.

local flow = dofile("./Data/script/qw_flow.lua")
local qw = dofile("./Data/script/qw_util.lua")

made = false

function update(dt)
    if made then
        return
    end
    made = true
    flow.start("HighScores")
    createLeaderboard()
end
