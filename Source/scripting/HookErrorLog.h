// The errors raised inside script hooks: each distinct error of a hook is traced once, as
// "<script> <function>: <message>", and its repeats are counted, so a hook failing every frame costs one line.
#pragma once

#include <cstddef>
#include <string>

class HookErrorLog
{
public:
    // The name "<script> <function>" of one hook, kept for the life of the program: the same names give the same
    // pointer, so a hook holds it at no cost and reports compare it by address.
    static const std::string* Label(const std::string& script, const std::string& function);

    // Traces "<label>: <message>" when this hook has not raised this text before; counts it otherwise. Past
    // MaxTracedPerHook distinct texts of one hook, new ones are only counted, after one line saying so.
    static void Report(const std::string* label, const std::string& message);
    static constexpr std::size_t MaxTracedPerHook = 16;

    // How often this hook has raised this text.
    static std::size_t Count(const std::string* label, const std::string& message);

    // One line for each error that was raised more than once, with its count, then forgets them all; called when
    // the scripts stop running.
    static void TraceRepeats();
};
