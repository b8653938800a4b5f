-- The Win and Lose screens: the run's final score in the root's second child, a text.

filled = false

function update(dt)
    if filled or this == nil or makeText == nil or getScore == nil or intToString == nil then
        return
    end
    filled = true
    local child = this:getChild(1)
    local text = child ~= nil and makeText(child) or nil
    if text ~= nil then
        text:setText("Final Score : " .. intToString(getScore()))
    end
end
