-- Helpers every game script shares: dofile("./Data/script/qw_util.lua") returns the `qw` table, which is also the
-- run's shared state in _G.qw. Errors raised inside hooks are traced by the engine.
--
-- The state, created once per game:
--   run       "idle", "playing", "finished" (the score is final), "shown" (the breakdown has been shown)
--   unlocked  attack, dash, aoe, timeStop: which abilities the player may use
--   goal      a vec2 the autopilot heads for when no enemy is left, or nil
--   stats     counters the tutorial reads (distance, dashes, attacks, aoes, timeStops, deflects, kills)
--   autopilot true when ./qw_autopilot.flag or ./qw_novice.flag exists in the working directory
--   novice    true with ./qw_novice.flag: the autopilot plays as a newcomer (late, imprecise, no dash)
--   seed      the number in ./qw_seed.flag, or nil: each run then starts the random draws from it
--   practice  true in the tutorial: Krono Strike and Time Stop recharge in 2 s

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
qw.novice = fileExists("./qw_novice.flag")
qw.autopilot = qw.novice or fileExists("./qw_autopilot.flag")

local function readSeed(path)
    local file = io.open(path, "r")
    if file == nil then
        return nil
    end
    local text = file:read("l")
    file:close()
    local seed = math.tointeger(tonumber(text or ""))
    if seed == nil or seed < 0 or seed > 2147483647 then
        return nil
    end
    return seed
end
qw.seed = readSeed("./qw_seed.flag")

-- A run with a seed draws the same enemy places, shots and teleports as every other run with it.
function qw.seedRun()
    if qw.seed ~= nil then
        seedRandom(qw.seed)
    end
end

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
