-- Tweens its entity's size evenly: constructor(size, seconds). Blocking while it runs.

local qw = dofile("./Data/script/qw_util.lua")
dofile("./Data/script/qw_size.lua")(_ENV, function(k)
    return k
end)
