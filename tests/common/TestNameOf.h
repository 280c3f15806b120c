#pragma once

#include <cctype>
#include <string>

// A case's label as GoogleTest takes it in a test name: letters and digits
// only, everything else an underscore.
inline std::string TestNameOf(std::string label)
{
    for (char& c : label)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return label;
}
