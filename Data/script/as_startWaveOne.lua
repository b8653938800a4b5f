-- Wave 1: chasers 6, one every 1.6 s.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "1",
    counts = { chaser = 6 },
    delay = 2.4,
    alive = 2,
})

qw.protect(_ENV, "as_startWaveOne")
