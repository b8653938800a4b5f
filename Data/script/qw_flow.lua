-- The scene flow the menu scripts and the flow actions share: dofile("./Data/script/qw_flow.lua") returns a table
-- with start (a scene's first update: its checkpoint and its stale-history guard), returnToMenu and bindingName.
--
-- The menu history is never cleared, so "back" can reach a scene whose moment has passed (a Pause without a game
-- under it, a breakdown of a run already shown, a Win or Lose screen after the menu). Such a scene sends the
-- player to the main menu instead of showing stale content.

local qw = dofile("./Data/script/qw_util.lua")

local flow = {}

-- The binding names the input system gives, as a player reads them.
local friendly = {
    ["l-mouse"] = "Left Click",
    ["r-mouse"] = "Right Click",
    ["m-mouse"] = "Middle Click",
    aButton = "A",
    bButton = "B",
    xbXButton = "X",
    yButton = "Y",
    psXButton = "Cross",
    circleButton = "Circle",
    squareButton = "Square",
    triangleButton = "Triangle",
    lbButton = "LB",
    rbButton = "RB",
    l1Button = "L1",
    r1Button = "R1",
    ltButton = "LT",
    rtButton = "RT",
    l2Button = "L2",
    r2Button = "R2",
    Shift = "Left Shift",
    wasdControls = "WASD",
}

-- The current binding of a game action ("Attack", "Dash", "Aoe", "TimeStop") for the device in use.
function flow.bindingName(action)
    local name = inputSystem:getInputAsset(action)
    if name == "" then
        return "(none)"
    end
    return friendly[name] or name
end

-- Scenes a return to the menu may have to replace when the caller does not say which, gameplay first.
local knownScenes = { "Tutorial", "MVP", "ScoreBreakdown", "HighScores", "Win", "Lose", "Pause", "EnterName",
    "Credits", "Options", "Controls", "Verdix" }

local fadeTime = 1.0

-- What a game or the tutorial leaves in the shared state, cleared when the player is back at the menu, however
-- the game was left (the pause menu's Main Menu included).
function flow.resetRun()
    qw.run = "idle"
    qw.goal = nil
    qw.want = nil
    qw.enemySpeed = nil
    qw.arena = nil
    qw.tutorial = nil
    qw.practice = nil
    qw.unlockAll(true)
    -- A run left from the pause menu during Time Stop would keep the renderers grey and the music slow.
    local combat = rawget(_G, "qwCombat")
    if combat ~= nil then
        combat.resetLook()
    end
end

-- Whether a scene with this guard may show itself now.
local guards = {
    menu = function()
        flow.resetRun()
        return true
    end,
    gameplay = function()
        return getScene("MVP") ~= nil or getScene("Tutorial") ~= nil
    end,
    finished = function()
        return qw.run == "finished"
    end,
    shown = function()
        return qw.run == "shown"
    end,
}

local function loadedScene()
    for _, name in ipairs(knownScenes) do
        if getScene(name) ~= nil then
            return name
        end
    end
    return ""
end

-- Fades to MainMenu in place of oldScene (else whichever known scene is loaded), closes a game left under it,
-- swaps the music back to the menu's once the screen is black, and ends the run.
function flow.returnToMenu(oldScene)
    local old = oldScene or loadedScene()
    postMessage(Message.FadeScene("MainMenu", old, fadeTime, vec4(0.0, 0.0, 0.0, 1.0), true, true, false))
    for _, name in ipairs({ "MVP", "Tutorial" }) do
        if name ~= old and getScene(name) ~= nil then
            queueMessage(Message.RemoveScene(name), 0)
        end
    end
    queueMessage(Message.PlaySound("dinoFunk", false), fadeTime)
    queueMessage(Message.PlaySound("introTheme", true), fadeTime)
    queueMessage(Message.PlaySound("mainTheme", true), fadeTime)
    resetScore()
    flow.resetRun()
    trace("Returning to the main menu from " .. old)
end

-- Called on a scene's first update: traces "QW: scene <name>", then applies the guard (nil, "menu" (always
-- shows, and clears what a game left), "gameplay", "finished" or "shown"). Returns false when the scene is stale and the player is on the way to the menu.
function flow.start(name, guard)
    qw.checkpoint("scene " .. name)
    local check = guards[guard or ""]
    if check ~= nil and not check() then
        flow.returnToMenu(name)
        return false
    end
    return true
end

return flow
