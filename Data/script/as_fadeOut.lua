-- The first step of a scene transition: raises the overlay of the "Transitioner" from clear to opaque, then
-- replaces the old scene with the new one (an empty new name only removes the old scene).
-- constructor(fadeTime, fadeFlag, fadeIn, newScene, oldScene, fadeOutFlag):
--   fadeFlag: fade the music volume down with the overlay; fadeOutFlag: ease in, then hold 0.3 s when opaque.
-- Counts unscaled time, so a paused game still fades. The music volume before the fade is kept in
-- _G.qwMusicVolume for the fadeIn that follows; without one it is restored here once the fade is over.

local hold = 0.3

duration = 0
elapsed = 0
held = 0
fadeMusic = false
restoreMusic = true
easeIn = false
newScene = ""
oldScene = ""

-- The overlay is the transitioner's UI object; without one the timing and the replacement still happen.
local function overlay()
    if compManager == nil or compManager.getUI == nil or parent == nil then
        return nil
    end
    return compManager:getUI(parent:getId())
end

local function frameTime(dt)
    if getUnscaledDt ~= nil then
        return getUnscaledDt()
    end
    return dt
end

local function setLevel(level)
    local ui = overlay()
    if ui ~= nil and ui.setFade ~= nil then
        ui:setFade(level)
    end
    if fadeMusic and setVolume ~= nil and ChannelGroup ~= nil then
        setVolume(startVolume * (1 - level), ChannelGroup.Music)
    end
end

function constructor(time, flag, withFadeIn, newName, oldName, outFlag)
    duration = time or 0
    fadeMusic = flag == true
    restoreMusic = withFadeIn ~= true
    newScene = newName or ""
    oldScene = oldName or ""
    easeIn = outFlag == true
end

function init()
    if fadeMusic and getVolume ~= nil and ChannelGroup ~= nil then
        startVolume = _G.qwMusicVolume or getVolume(ChannelGroup.Music)
        _G.qwMusicVolume = startVolume
    else
        fadeMusic = false
    end
    setLevel(0)
end

function update(dt)
    elapsed = elapsed + frameTime(dt)
    local t = 1
    if duration > 0 and elapsed < duration then
        t = elapsed / duration
    end
    if easeIn then
        t = t * t
    end
    setLevel(t)
    if elapsed < duration then
        return
    end
    if easeIn and held < hold then
        held = held + frameTime(dt)
        return
    end
    if fadeMusic and restoreMusic then
        setVolume(startVolume, ChannelGroup.Music)
        _G.qwMusicVolume = nil
    end
    postMessage(Message.ReplaceScene(newScene, oldScene))
    this.isDone = true
    this.isBlocking = false
end
