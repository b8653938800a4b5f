-- Eases its entity to a place: a dialogue box, its text and its speaker sliding in.
-- constructor(position, seconds): position a vec4, of which x and y are used.

dofile("./Data/script/qw_move.lua")(_ENV, false)
