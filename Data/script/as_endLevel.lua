-- The run ends (won through the portal, or lost with the last heart): the score system gets the time left
-- (300 - seconds survived, at least 0) and the hearts, qw.run = "finished", the battle music pauses, and the
-- scene fades to the breakdown. Traces "QW: run time <whole seconds>", then "QW: run end win|lose score=<n>" with
-- the score the breakdown will end on.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local function hearts()
    local player = C.playerId()
    local health = player ~= 0 and compManager:getHealth(player) or nil
    if health == nil then
        return 0
    end
    return health:getHealth()
end

function update(dt)
    if qw.run ~= "finished" then
        C.runEnd = getTime()
        -- Whole seconds, so the breakdown's bonus (10 per second survived) is exactly the one traced here.
        local survived = math.min(300, math.floor(C.elapsed()))
        local timeLeft = 300 - survived
        local left = hearts()
        setTimeLeft(timeLeft)
        setHealthLeft(left)
        qw.run = "finished"
        qw.goal = nil
        local final = getScore() + 10 * survived
        local outcome = "lose"
        if qw.won then
            outcome = "win"
            final = final + 1000 * left + 5000
        end
        qw.checkpoint("run time " .. intToString(math.floor(C.elapsed())))
        qw.checkpoint("run end " .. outcome .. " score=" .. intToString(math.tointeger(final) or 0))
        C.resetLook()
        postMessage(Message.PlaySound("mainTheme", true))
        postMessage(Message.FadeScene("ScoreBreakdown", "MVP", 1.0, vec4(0, 0, 0, 1), true, true, false))
    end
    this.isDone = true
    this.isBlocking = false
end
