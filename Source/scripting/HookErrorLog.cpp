/*
 * Every report is keyed by the address that Label hands out, not by the label's text. Label stores
 * each "script function" name once in a static set. Report, Count and TraceRepeats share a static
 * map from that address to the messages already traced, each with its count, plus a tally of
 * messages over the cap. TraceRepeats empties the map but keeps the labels, so hooks keep valid
 * pointers.
 */
#include "scripting/HookErrorLog.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/Trace.h"

namespace
{
struct HookErrors
{
    std::vector<std::pair<std::string, std::size_t>> traced;
    std::size_t untraced = 0;
};

// A function-local static is built on first use, so hooks labelled during static initialisation
// still find it.
std::unordered_set<std::string>& Labels()
{
    static std::unordered_set<std::string> labels;
    return labels;
}

std::unordered_map<const std::string*, HookErrors>& Errors()
{
    static std::unordered_map<const std::string*, HookErrors> errors;
    return errors;
}
} // namespace

const std::string* HookErrorLog::Label(const std::string& script, const std::string& function)
{
    // Set elements never move, so the pointer stays good as more labels arrive.
    return &*Labels().insert(script + " " + function).first;
}

void HookErrorLog::Report(const std::string* label, const std::string& message)
{
    // The first report of a label creates its empty entry here.
    HookErrors& errors = Errors()[label];
    for (auto& [text, count] : errors.traced)
    {
        if (text == message)
        {
            ++count;
            return;
        }
    }
    if (errors.traced.size() >= MaxTracedPerHook)
    {
        // The increment is zero only once, so the notice prints once. With a cap of 16, the 17th
        // distinct text prints it and the 18th is silent.
        if (errors.untraced++ == 0)
            Trace::Print("%s: more than %zu different errors; further ones are counted, not traced", label->c_str(),
                         MaxTracedPerHook);
        return;
    }
    errors.traced.emplace_back(message, 1);
    Trace::Print("%s: %s", label->c_str(), message.c_str());
}

std::size_t HookErrorLog::Count(const std::string* label, const std::string& message)
{
    const auto found = Errors().find(label);
    if (found == Errors().end())
        return 0;
    for (const auto& [text, count] : found->second.traced)
    {
        // Texts past the cap are not stored, so their count reads 0.
        if (text == message)
            return count;
    }
    return 0;
}

void HookErrorLog::TraceRepeats()
{
    for (const auto& [label, errors] : Errors())
    {
        for (const auto& [text, count] : errors.traced)
        {
            if (count > 1)
                Trace::Print("%s: %s (raised %zu times)", label->c_str(), text.c_str(), count);
        }
        if (errors.untraced > 0)
            Trace::Print("%s: %zu further errors not traced", label->c_str(), errors.untraced);
    }
    Errors().clear();
}
