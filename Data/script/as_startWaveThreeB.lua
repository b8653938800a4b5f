-- Wave 3B: chasers 4, bombers 3, rangers 2, one every 2.5 s, at most 4 alive; reinforces the wave before it.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "3B",
    counts = { chaser = 4, bomber = 3, ranger = 2 },
    delay = 2.5,
    alive = 4,
    reinforce = { alive = 3, seconds = 25 },
})
