/*
 * Counts nested rounds and gives each outermost one a new serial, starting at 1, so 0 can mean
 * none.
 */
#include "platform/CommandStateRound.h"

namespace {

uint64_t g_lastRound = 0;
int g_depth = 0;

} // namespace

CommandStateRound::CommandStateRound()
{
    if (g_depth++ == 0)
        ++g_lastRound;
}

CommandStateRound::~CommandStateRound()
{
    --g_depth;
}

uint64_t CommandStateRound::Current()
{
    return g_depth > 0 ? g_lastRound : 0;
}
