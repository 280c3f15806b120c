// A plug-in written in C++ whose entries throw: THROW_IN_GETNAME makes
// GetName throw, otherwise GetName answers and Export throws.
#include <stdexcept>

extern "C" const char* GetName()
{
#ifdef THROW_IN_GETNAME
    throw std::runtime_error("GetName");
#else
    return "Throwing";
#endif
}

extern "C" int Export()
{
    throw std::runtime_error("Export");
}
