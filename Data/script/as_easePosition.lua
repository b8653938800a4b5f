-- Eases its entity to a place: floating score texts closing up, leaderboard rows making room.
-- constructor(position, seconds): position a vec2.

dofile("./Data/script/qw_move.lua")(_ENV, false)
