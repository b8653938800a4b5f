-- The practice dummy's health: every hit blinks it and counts in qw.dummyHits; breaking it counts in
-- qw.dummyBreaks (not a kill) and starts dummyDead, which puts up a new one.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

C.healthHooks(_ENV, "enemyHurt", "dummyDead", function()
    qw.dummyHits = (qw.dummyHits or 0) + 1
end, function()
    qw.dummyBreaks = (qw.dummyBreaks or 0) + 1
end)
