-- The Win and Lose screens' root: the player's name in its second child and the run's final score in its third.
-- Only a run whose breakdown has been shown gets here; anything else (stale menu history) goes to the main menu.
-- A jingle ("win" or "lose") plays first, then the menu music. constructor: the scene's name.

local flow = dofile("./Data/script/qw_flow.lua")
local qw = dofile("./Data/script/qw_util.lua")

sceneName = "Win"
filled = false
live = false
elapsed = 0
musicStarted = false

-- The jingle's length and a little air after it.
local jingleTime = 1.8

function constructor(name)
    sceneName = name or "Win"
end

local function setChildText(index, value)
    local child = this:getChild(index)
    local text = child ~= nil and makeText(child) or nil
    if text ~= nil then
        text:setText(value)
    end
end

local function jingle()
    if sceneName == "Win" then
        return "win"
    end
    return "lose"
end

function update(dt)
    if not filled then
        filled = true
        live = flow.start(sceneName, "shown")
        if not live then
            return
        end
        setChildText(1, qw.playerName or "")
        setChildText(2, "Final Score : " .. intToString(getScore()))
        postMessage(Message.PlaySound(jingle(), false))
        return
    end
    if not live or musicStarted then
        return
    end
    elapsed = elapsed + getUnscaledDt()
    if elapsed >= jingleTime then
        musicStarted = true
        postMessage(Message.PlaySound("dinoFunk", false))
    end
end
