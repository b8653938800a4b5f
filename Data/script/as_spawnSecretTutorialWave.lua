-- The tutorial's secret wave, for a player who lingers: six chasers, two bombers and two rangers from the
-- corners and sides of the arena, at full speed.

local qw = dofile("./Data/script/qw_util.lua")
local tutorial = dofile("./Data/script/qw_tutorial.lua")

local wave = {
    { "chaser", -280.0, 160.0 }, { "chaser", 280.0, 160.0 }, { "chaser", -280.0, -160.0 },
    { "chaser", 280.0, -160.0 }, { "chaser", 0.0, 170.0 }, { "chaser", 0.0, -170.0 },
    { "bomber", -290.0, 0.0 }, { "bomber", 290.0, 0.0 },
    { "ranger", -200.0, 170.0 }, { "ranger", 200.0, -170.0 },
}

function update(dt)
    qw.enemySpeed = nil
    for _, spawn in ipairs(wave) do
        tutorial.spawn(spawn[1], spawn[2], spawn[3])
    end
    postMessage(Message.PlaySound("waveStart", false))
    trace("Tutorial: the secret wave")
    this.isDone = true
    this.isBlocking = false
end
