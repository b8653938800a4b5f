-- Wave 5: chasers 8, bombers 4, rangers 4, one every 0.8 s; Wick gets a heart back.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "5",
    counts = { chaser = 8, bomber = 4, ranger = 4 },
    delay = 1.9,
    alive = 5,
    heal = true,
})

qw.protect(_ENV, "as_startWaveFive")
