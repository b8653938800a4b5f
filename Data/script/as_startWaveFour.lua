-- Wave 4: chasers 8, bombers 4, rangers 4, one every 0.9 s.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "4",
    counts = { chaser = 8, bomber = 4, ranger = 4 },
    delay = 2.0,
    alive = 4,
    heal = true,
})

qw.protect(_ENV, "as_startWaveFour")
