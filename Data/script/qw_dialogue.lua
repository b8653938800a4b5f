-- Tallow's lines laid out for the dialogue box before it gets them: dofile("./Data/script/qw_dialogue.lua")
-- returns layout(text). The box cuts a text at a line's edge, and a cut there puts the following space or
-- punctuation at the start of the next chunk. So the words are set here into lines of at most lineWidth
-- characters (a newline between them), two lines to a chunk, with "/c" where each chunk ends; a "/c" in the
-- text itself ends a chunk early (at a sentence's end, say). Whatever key names the text holds, no chunk or line
-- then begins with a space or punctuation.

local lineWidth = 30 -- the box takes 34 characters to a line (sys_DialogueSystem.json "charLimit")
local boxWidth = 34
local linesPerChunk = 2

local function words(text)
    local list = {}
    for word in string.gmatch(text, "%S+") do
        list[#list + 1] = word
    end
    return list
end

-- The lines of one passage, filled word by word.
local function lines(passage)
    local result = {}
    local line = ""
    for _, word in ipairs(words(passage)) do
        if line == "" then
            line = word
        elseif #line + 1 + #word <= lineWidth then
            line = line .. " " .. word
        else
            result[#result + 1] = line
            line = word
        end
    end
    if line ~= "" then
        result[#result + 1] = line
    end
    return result
end

local function chunks(text)
    local result = {}
    for passage in string.gmatch(text .. "/c", "(.-)/c") do
        local passageLines = lines(passage)
        for first = 1, #passageLines, linesPerChunk do
            result[#result + 1] = table.concat(passageLines, "\n", first,
                math.min(first + linesPerChunk - 1, #passageLines))
        end
    end
    return result
end

-- The box leaves a rest that fits on one line as it is, "/c" and all: from the first break after which the rest
-- is that short, the rest becomes one plain line.
local function flatten(text)
    local at = 1
    while true do
        local rest = string.sub(text, at)
        if #rest <= boxWidth and string.find(rest, "/c", 1, true) ~= nil then
            rest = string.gsub(string.gsub(rest, "/c", " "), "\n", " ")
            return string.sub(text, 1, at - 1) .. rest
        end
        local newline = string.find(text, "\n", at, true)
        local chunkEnd = string.find(text, "/c", at, true)
        if newline == nil and chunkEnd == nil then
            return text
        end
        if chunkEnd == nil or (newline ~= nil and newline < chunkEnd) then
            at = newline + 1
        else
            at = chunkEnd + 2
        end
    end
end

return function(text)
    return flatten(table.concat(chunks(text), "/c"))
end
