-- Health of chasers and rangers: a hit starts enemyHurt, the last point starts enemyDead.

local qw = dofile("./Data/script/qw_util.lua")
local C = dofile("./Data/script/qw_combat.lua")

C.healthHooks(_ENV, "enemyHurt", "enemyDead")
