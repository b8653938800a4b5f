-- Helpers every game script shares: dofile("./Data/script/qw_util.lua") returns the `qw` table, which is also the
-- run's shared state in _G.qw. Errors raised inside hooks are traced by the engine.
--
-- The state, created once per game:
--   run       "idle", "playing", "finished" (the score is final), "shown" (the breakdown has been shown)
--   unlocked  attack, dash, aoe, timeStop: which abilities the player may use
--   goal      a vec2 the autopilot heads for when no enemy is left, or nil
--   stats     counters the tutorial reads (distance, dashes, attacks, aoes, timeStops, deflects, kills)
--   autopilot true when ./qw_autopilot.flag exists in the working directory

local qw = rawget(_G, "qw")
if qw ~= nil then
    return qw
end

qw = {}
rawset(_G, "qw", qw)

local function fileExists(path)
    local file = io.open(path, "r")
    if file == nil then
        return false
    end
    file:close()
    return true
end

qw.run = "idle"
qw.unlocked = { attack = true, dash = true, aoe = true, timeStop = true }
qw.goal = nil
qw.autopilot = fileExists("./qw_autopilot.flag")

function qw.resetStats()
    qw.stats = { distance = 0, dashes = 0, attacks = 0, aoes = 0, timeStops = 0, deflects = 0, kills = 0 }
end
qw.resetStats()

function qw.unlockAll(value)
    local state = value ~= false
    qw.unlocked = { attack = state, dash = state, aoe = state, timeStop = state }
end

-- One checkpoint line for the automated play-through checks: "QW: <text>".
function qw.checkpoint(text)
    trace("QW: " .. text)
end

return qw
