-- Wave 3: chasers 6, rangers 3, one every 2.7 s, at most 3 alive, walking at 0.85 of their pace; Wick gets a heart
-- back.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_wave.lua")(_ENV, {
    label = "3",
    counts = { chaser = 6, ranger = 3 },
    delay = 2.7,
    pace = 0.85,
    alive = 3,
    heal = true,
})
