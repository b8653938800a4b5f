-- The HighScores root: asks once for the leaderboard, which the engine types out with its rows, the save dialog
-- when the run earned a place, and the Continue or Back button.

made = false

function update(dt)
    if not made and createLeaderboard ~= nil then
        made = true
        createLeaderboard()
    end
end
