-- Tallow's lines laid out for the dialogue box before it gets them: dofile("./Data/script/qw_dialogue.lua")
-- returns layout(text). The box cuts a text at a line's edge, and a cut there puts the following space or
-- punctuation at the start of the next chunk. So the words are set here into lines of at most lineWidth
-- characters (a newline between them), two lines to a chunk, with "/c" where each chunk ends; a "/c" in the
-- text itself ends a chunk early (at a sentence's end, say). Whatever key names the text holds, no chunk or line
-- then begins with a space or punctuation. A tab joins words that must stay on one line (a key's name, a count)
-- and is shown as a space.

-- The box's text runs from x -170 to its frame at 250, 420 units: at size 22 that is some 48 characters of
-- running text. Lines keep a little short of it for wide letters; the box's own cut (sys_DialogueSystem.json
-- "charLimit") only has to leave them whole.
local lineWidth = 42
local boxWidth = 46
local linesPerChunk = 2

-- The game's Lua has no string library: characters are read with the engine's substring (0-based).
local function charAt(text, index)
    return substring(text, index, 1)
end

-- The passages between the "/c" marks, each a list of its words.
local function passages(text)
    local list, words, word = {}, {}, ""
    local function endWord()
        if word ~= "" then
            words[#words + 1] = word
            word = ""
        end
    end
    local index, size = 0, #text
    while index < size do
        local c = charAt(text, index)
        if c == "/" and index + 1 < size and charAt(text, index + 1) == "c" then
            endWord()
            list[#list + 1] = words
            words = {}
            index = index + 2
        else
            if c == " " or c == "\n" then
                endWord()
            else
                word = word .. c
            end
            index = index + 1
        end
    end
    endWord()
    list[#list + 1] = words
    return list
end

-- Every line of the text, filled word by word, with the break that follows it: "\n" within a chunk, "/c" at a
-- chunk's end, "" after the last.
local function layoutLines(text)
    local result = {}
    for _, words in ipairs(passages(text)) do
        local first = #result + 1
        local line = ""
        for _, word in ipairs(words) do
            if line == "" then
                line = word
            elseif #line + 1 + #word <= lineWidth then
                line = line .. " " .. word
            else
                result[#result + 1] = { text = line }
                line = word
            end
        end
        if line ~= "" then
            result[#result + 1] = { text = line }
        end
        for index = first, #result do
            local last = index == #result or (index - first + 1) % linesPerChunk == 0
            result[index].after = last and "/c" or "\n"
        end
    end
    if #result > 0 then
        result[#result].after = ""
    end
    return result
end

-- A line as shown: its tabs are spaces.
local function shown(line)
    local text = ""
    for index = 0, #line - 1 do
        local c = charAt(line, index)
        text = text .. (c == "\t" and " " or c)
    end
    return text
end

-- Lines first..last with their breaks; plain turns every break into a space.
local function joined(lines, first, last, plain)
    local text = ""
    for index = first, last do
        local after = lines[index].after
        if plain and after ~= "" then
            after = " "
        end
        text = text .. shown(lines[index].text) .. after
    end
    return text
end

-- The box leaves a rest that fits on one line as it is, "/c" and all: from the first break after which the rest
-- is that short and still holds a "/c", the rest becomes one plain line.
return function(text)
    local lines = layoutLines(text)
    for first = 1, #lines do
        local hasChunkEnd = false
        for index = first, #lines do
            hasChunkEnd = hasChunkEnd or lines[index].after == "/c"
        end
        if hasChunkEnd and #joined(lines, first, #lines, false) <= boxWidth then
            return joined(lines, 1, first - 1, false) .. joined(lines, first, #lines, true)
        end
    end
    return joined(lines, 1, #lines, false)
end
