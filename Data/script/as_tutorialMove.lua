-- The tutorial's "move" step on the TutorialDirector's list: see qw_tutorial.lua.

local qw = dofile("./Data/script/qw_util.lua")
local tutorial = dofile("./Data/script/qw_tutorial.lua")

tutorial.step(_ENV, "move")
