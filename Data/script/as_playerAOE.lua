-- Krono Strike: a ring bursts out from Wick to a radius of 60 u (the KronoRing archetype grows and hits on its
-- own), with the "krono" sound and a zoom punch. Done in its first update, so it never holds the controls.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

function update(dt)
    local id = parent:getId()
    local px, py = C.position(id)
    if px ~= nil then
        C.spawn("KronoRing", px, py)
        C.spawn("KronoSparks", px, py)
        C.sound(id, "krono")
        C.punch(160, 0.12)
    end
    this.isDone = true
    this.isBlocking = false
end
