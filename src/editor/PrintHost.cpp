/*
 * Keeps one global host pointer, unowned; Install returns the old one for restoring.
 */
#include "editor/PrintHost.h"

namespace {
PrintHost* g_host = nullptr;
}

PrintHost* PrintHost::Current()
{
    return g_host;
}

PrintHost* PrintHost::Install(PrintHost* host)
{
    PrintHost* previous = g_host;
    g_host = host;
    return previous;
}
