-- Shared by the marks' LÖVE sides: errors end the run, and frames are timed as ours times them.

local frames = tonumber(os.getenv("BUNNYMARK_FRAMES")) or 300
local warmUp = 60

-- An error ends the run at once instead of showing LÖVE's error screen until someone closes it.
function love.errorhandler(message)
    print("error: " .. tostring(message))
end

-- love.run without its 1 ms sleep per frame, timing each frame as ours does.
function love.run()
    love.load()
    love.timer.step()
    local seen = 0
    local last = love.timer.getTime()
    local times = {}
    -- Processor time over all threads at the start of the timed frames, as ours reports it.
    local cpuStart = 0
    return function()
        love.event.pump()
        for name, a in love.event.poll() do
            if name == "quit" then
                return a or 0
            end
        end
        love.update(love.timer.step())
        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        love.draw()
        love.graphics.present()
        local now = love.timer.getTime()
        seen = seen + 1
        if seen == warmUp then
            cpuStart = os.clock()
        end
        if seen > warmUp then
            times[#times + 1] = (now - last) * 1000
        end
        last = now
        if #times >= frames then
            table.sort(times)
            local sum = 0
            for _, t in ipairs(times) do
                sum = sum + t
            end
            print(string.format("benchmark: %d frames, mean %.3f ms/frame, median %.3f ms, slowest %.3f ms, cpu %.3f ms/frame",
                frames, sum / #times, times[math.floor(#times / 2) + 1], times[#times],
                (os.clock() - cpuStart) * 1000 / frames))
            io.stdout:flush()
            return 0
        end
    end
end
