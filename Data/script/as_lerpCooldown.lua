-- A HUD ability icon's dark cover, which shrinks from the top as a cooldown runs out.
-- constructor(seconds, startFill[, ability]):
--   with an ability name ("attack", "dash", "aoe", "timeStop") it follows qw.cooldowns[ability] for as long as
--   the icon lives, shows that ability's picture and dims it while qw.unlocked says it is locked;
--   without one it runs the cover from startFill down to empty over the seconds and ends.
-- The icon is the UI root's first child, the cover its second.

local qw = dofile("./Data/script/qw_util.lua")

local frames = { attack = 0, dash = 1, aoe = 2, timeStop = 3 }
-- The part of the icon's cell its square plate fills; the cover fits the plate.
local plate = 0.875
duration = 0
fill = 0
ability = nil
elapsed = 0

function constructor(seconds, startFill, name)
    duration = seconds or 0
    fill = startFill or 0
    if type(name) == "string" and name ~= "" then
        ability = name
        this.isBlocking = false
    end
end

local function show(level)
    local id = parent:getId()
    local root = compManager:getUI(id)
    local t = compManager:getTransform(id)
    if root == nil or t == nil or root:childrenSize() < 2 then
        return
    end
    local icon = root:getChild(0)
    local cover = root:getChild(1)
    if ability ~= nil then
        icon:setFrame(frames[ability] or 0)
        icon:setFade(qw.unlocked[ability] == true and 1.0 or 0.3)
    end
    level = math.max(0, math.min(1, level))
    local height = t:getScale().y * plate
    cover:setScaleOffset(plate, plate * level)
    cover:setPosOffset(0, -height * (1 - level) * 0.5)
end

function update(dt)
    if ability ~= nil then
        local c = qw.cooldowns ~= nil and qw.cooldowns[ability] or nil
        if c ~= nil and c.total > 0 then
            show(c.left / c.total)
        else
            show(0)
        end
        return
    end
    elapsed = elapsed + dt
    local k = 1
    if duration > 0 then
        k = math.min(1, elapsed / duration)
    end
    show(fill * (1 - k))
    if k >= 1 then
        this.isDone = true
        this.isBlocking = false
    end
end
