-- Runs in the "timeStop" step's dialogue while the box stays up: done when the task is (see qw_tutorial.lua).

local qw = dofile("./Data/script/qw_util.lua")
local tutorial = dofile("./Data/script/qw_tutorial.lua")

tutorial.checker(_ENV, "timeStop")
