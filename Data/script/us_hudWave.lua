-- The HUD's wave line: "Wave 2/5  1:23", the wave reached and the time survived; a reinforcement wave (its
-- label "3B") reads "Wave 3/5, reinforcements".

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local show = C.textSetter()

local function waveName(label)
    local number = substring(label, 0, 1)
    if #label > 1 then
        return number .. "/5, reinforcements"
    end
    return number .. "/5"
end

function update(dt)
    local seconds = 0
    -- A finished run keeps its time on screen while the scene fades out.
    if qw.run == "playing" or qw.run == "finished" then
        seconds = math.tointeger(math.floor(math.max(0, C.elapsed()))) or 0
    end
    local secs = seconds % 60
    local pad = secs < 10 and "0" or ""
    show(this, "Wave " .. waveName(qw.wave or "0") .. "  " .. intToString(seconds // 60) .. ":" .. pad .. intToString(secs))
end
