-- The ranger's escape: it vanishes for 0.2 s ("teleport") and reappears 120-170 u from Wick, inside the arena.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

local vanish = 0.2
elapsed = 0

local function show(id, on)
    C.setFade(id, on and 1.0 or 0.0)
    local health = compManager:getHealth(id)
    if health == nil or health:getHealth() > 0 then
        C.setColliderActive(id, on)
    end
end

function init()
    local id = parent:getId()
    C.setVelocity(id, 0, 0)
    C.spawnAt(id, "HitSpark")
    C.sound(id, "teleport")
    show(id, false)
end

function update(dt)
    local id = parent:getId()
    elapsed = elapsed + dt
    C.setVelocity(id, 0, 0)
    if elapsed < vanish then
        return
    end
    local px, py = C.position(C.playerId())
    if px ~= nil then
        local w, h = C.bounds()
        local bestX, bestY = px, py
        for _ = 1, 8 do
            local angle = randomFloat(0, 6.2831853)
            local r = randomFloat(120, 170)
            bestX, bestY = px + math.cos(angle) * r, py + math.sin(angle) * r
            if math.abs(bestX) < w - 12 and math.abs(bestY) < h - 12 then
                break
            end
        end
        C.setPosition(id, bestX, bestY)
        C.clamp(id, 12)
    end
    show(id, true)
    this.isDone = true
    this.isBlocking = false
end
