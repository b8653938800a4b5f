-- Wave 2: chasers 3, bombers 1, one every 3.0 s, at most 2 alive, walking at 0.7 of their pace; Wick gets a heart back.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "2",
    counts = { chaser = 3, bomber = 1 },
    delay = 3.0,
    pace = 0.7,
    alive = 2,
    heal = true,
})
