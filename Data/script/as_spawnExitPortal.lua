-- The way out: a portal opens 100 u from Wick towards the arena's centre and becomes qw.goal. When Wick is within
-- 16 u of it (a distance test, so it works in god mode) the list it runs on goes on with "win" in a run, or with
-- "endTutorial" while an entity "TutorialDirector" exists. In the tutorial it does not block, so the step that
-- opened it keeps running, and it ends quietly once something else has closed the portal.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")
local tutorial = dofile("./Data/script/qw_tutorial.lua")

local reach = 16
-- Half the portal's width: in the tutorial, all of it stays above Tallow's box while the box is up.
local portalRadius = 20
portalX, portalY = nil, nil
portalId = 0
seen = false

function init()
    local px, py = C.position(C.playerId())
    px, py = px or 0, py or 0
    local dx, dy = C.direction(px, py, 0, 0)
    local w, h = C.bounds()
    portalX = math.max(-w + 30, math.min(w - 30, px + dx * 100))
    portalY = math.max(-h + 30, math.min(h - 30, py + dy * 100))
    local _, id = C.spawn("ExitPortal", portalX, portalY)
    portalId = id
    if getEntityId("TutorialDirector") ~= 0 then
        this.isBlocking = false
    end
    C.sound(0, "portal")
    qw.goal = vec2(portalX, portalY)
end

local function finish()
    this.isDone = true
    this.isBlocking = false
end

function update(dt)
    -- The portal joins the scene a frame after it is made; once there, its going ends this action.
    if C.alive(portalId) then
        seen = true
    elseif seen then
        finish()
        return
    end
    -- Opened towards the middle, the portal can fall where Tallow's farewell box hides it.
    if seen and getEntityId("TutorialDirector") ~= 0 then
        local p = tutorial.keepAboveBox(portalId, portalRadius)
        if p ~= nil and (p.x ~= portalX or p.y ~= portalY) then
            portalX, portalY = p.x, p.y
            qw.goal = vec2(portalX, portalY)
        end
    end
    local px, py = C.position(C.playerId())
    if px == nil or C.length(px - portalX, py - portalY) > reach then
        return
    end
    qw.goal = nil
    if getEntityId("TutorialDirector") ~= 0 then
        parent:pushFront(Action.endTutorial(parent))
    else
        parent:pushFront(Action.win(parent))
    end
    finish()
end
