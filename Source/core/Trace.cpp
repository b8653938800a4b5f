#include "core/Trace.h"

#include <cstdarg>

Trace::Trace()
{
    file = std::fopen(fileName.c_str(), "w");
    if (file)
        std::printf("File opened successfully: %s\n", fileName.c_str());
}

Trace::~Trace()
{
    if (file)
        std::fclose(file);
    file = nullptr;
}

void Trace::Print(const char* format, ...)
{
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputc('\n', file);
}
