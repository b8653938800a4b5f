-- Eases another entity to a place: the dialogue text sends its box back down.
-- constructor(position, seconds, id): position a vec4, of which x and y are used; id the entity to move.

dofile("./Data/script/qw_move.lua")(_ENV, true)
