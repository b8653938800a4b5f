-- Plays a sound: playSound(name, onEntity, delay, blocking). After delay seconds the sound starts on the
-- entity's own audio emitter (onEntity) or on the audio system's; blocking holds the actions behind it until then.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

sound = ""
onEntity = false
delay = 0
elapsed = 0

function constructor(name, entity, seconds)
    sound = name or ""
    onEntity = entity == true
    delay = seconds or 0
end

function update(dt)
    elapsed = elapsed + dt
    if elapsed < delay then
        return
    end
    local id = 0
    if onEntity and parent ~= nil then
        id = parent:getId()
    end
    C.sound(id, sound)
    this.isDone = true
    this.isBlocking = false
end
