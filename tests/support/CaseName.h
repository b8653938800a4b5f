// Readable names for the cases of a parameterised suite.
#pragma once

#include <string>

// Names a parameterized case after its "what" text, spaces turned into underscores.
struct CaseName
{
    template <class Info> std::string operator()(const Info& info) const
    {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    }
};
