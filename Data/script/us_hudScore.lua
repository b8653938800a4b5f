-- The HUD's score: "Score 120  x1.4", the run's score and the combo multiplier.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local show = C.textSetter()

function update(dt)
    local tenths = math.tointeger(math.floor(getScoreMultiplier() * 10 + 0.5)) or 10
    show(this, "Score " .. intToString(getScore()) .. "  x" .. intToString(tenths // 10) .. "." ..
        intToString(tenths % 10))
end
