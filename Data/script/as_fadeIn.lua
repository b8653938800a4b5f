-- The second step of a scene transition: lowers the overlay of the "Transitioner" from opaque to clear.
-- constructor(fadeTime, fadeFlag): fadeFlag brings the music back up to the volume the fadeOut kept in
-- _G.qwMusicVolume. Counts unscaled time.

duration = 0
elapsed = 0
fadeMusic = false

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

function constructor(time, flag)
    duration = time or 0
    fadeMusic = flag == true and setVolume ~= nil and getVolume ~= nil and ChannelGroup ~= nil
end

function init()
    if fadeMusic then
        targetVolume = _G.qwMusicVolume or getVolume(ChannelGroup.Music)
    end
end

function update(dt)
    elapsed = elapsed + frameTime(dt)
    local level = 0
    if duration > 0 and elapsed < duration then
        level = 1 - elapsed / duration
    end
    local ui = overlay()
    if ui ~= nil and ui.setFade ~= nil then
        ui:setFade(level)
    end
    if fadeMusic then
        setVolume(targetVolume * (1 - level), ChannelGroup.Music)
    end
    if level <= 0 then
        if fadeMusic then
            _G.qwMusicVolume = nil
        end
        this.isDone = true
        this.isBlocking = false
    end
end
