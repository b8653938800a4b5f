-- Wave 4: chasers 9, bombers 3, rangers 3, one every 2.8 s, at most 4 alive; Wick gets a heart back.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "4",
    counts = { chaser = 9, bomber = 3, ranger = 3 },
    delay = 2.8,
    alive = 4,
    heal = true,
})
