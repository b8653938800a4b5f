-- Wave 5B: chasers 10, bombers 4, rangers 5, one every 0.7 s; reinforces the wave before it.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "5B",
    counts = { chaser = 10, bomber = 4, ranger = 5 },
    delay = 1.8,
    alive = 5,
    heal = true,
    reinforce = { alive = 4, seconds = 25 },
})

qw.protect(_ENV, "as_startWaveFiveB")
