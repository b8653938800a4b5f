-- Wave 2: chasers 6, bombers 3, one every 1.3 s.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "2",
    counts = { chaser = 3, bomber = 1 },
    delay = 3.0,
    pace = 0.7,
    alive = 2,
    heal = true,
})

qw.protect(_ENV, "as_startWaveTwo")
