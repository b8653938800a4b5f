-- Wave 5B: chasers 11, bombers 3, rangers 3, one every 2.6 s, at most 4 alive; Wick gets a heart back; reinforces the
-- wave before it.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "5B",
    counts = { chaser = 11, bomber = 3, ranger = 3 },
    delay = 2.6,
    alive = 4,
    heal = true,
    reinforce = { alive = 4, seconds = 25 },
})
