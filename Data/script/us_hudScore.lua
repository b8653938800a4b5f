-- The HUD's score: "Score 120  x1.4", the run's score and the combo multiplier.

local qw = dofile("./Data/script/qw_util.lua")

shown = ""

function update(dt)
    local text = makeText(this)
    if text == nil then
        return
    end
    local tenths = math.tointeger(math.floor(getScoreMultiplier() * 10 + 0.5)) or 10
    local line = "Score " .. intToString(getScore()) .. "  x" .. intToString(tenths // 10) .. "." ..
        intToString(tenths % 10)
    if line ~= shown then
        shown = line
        text:setText(line)
    end
end

qw.protect(_ENV, "us_hudScore")
