-- Tweens its entity's size fast then slow (ease-out): constructor(size, seconds). Blocking while it runs.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_size.lua")(_ENV, function(k)
    local rest = 1 - k
    return 1 - rest * rest * rest
end)
