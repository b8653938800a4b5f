-- Wave 1: chasers 3, one every 3.0 s, at most 1 alive, walking at 0.6 of their pace.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "1",
    counts = { chaser = 3 },
    delay = 3.0,
    pace = 0.6,
    alive = 1,
})
