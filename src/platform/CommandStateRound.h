#pragma once
// One update of many commands' states at once: the bars' buttons while the
// program is idle, a menu's items as it opens. Nothing the states are asked
// about changes while it runs, so what they share may be worked out once for
// the whole round. Rounds may nest; the outermost one counts.

#include <cstdint>

class CommandStateRound {
public:
    CommandStateRound();
    ~CommandStateRound();
    CommandStateRound(const CommandStateRound&) = delete;
    CommandStateRound& operator=(const CommandStateRound&) = delete;

    // The serial of the round under way, new for each; 0 outside any round.
    static uint64_t Current();
};
