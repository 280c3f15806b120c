#pragma once
// What /proc/self/status says of the process, for the helper programs that
// measure their own resident pages.

#include <cstdlib>
#include <fstream>
#include <string>

// The value in kB of a field ("VmHWM:"); -1 when absent.
inline long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, field.size(), field) == 0)
            return std::atol(line.c_str() + field.size());
    }
    return -1;
}

// The peak of the resident pages (VmHWM) counts afresh from now.
inline void ResetPeakResident()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
}
