-- Plays a sound: constructor(name, paused, delay). After delay seconds the sound starts (or, with paused, is
-- paused) on the entity's own audio emitter, or on the audio system's when it has none.

local qw = dofile("./Data/script/qw_util.lua")

sound = ""
paused = false
delay = 0
elapsed = 0

function constructor(name, pause, seconds)
    sound = name or ""
    paused = pause == true
    delay = seconds or 0
end

function update(dt)
    elapsed = elapsed + dt
    if elapsed < delay then
        return
    end
    local audio = nil
    if parent ~= nil then
        audio = compManager:getAudio(parent:getId())
    end
    if audio ~= nil then
        audio:playSound(sound, paused)
    else
        postMessage(Message.PlaySound(sound, paused))
    end
    this.isDone = true
    this.isBlocking = false
end

qw.protect(_ENV, "as_playSound")
