#pragma once
// The message pump of long jobs. Jobs run on the user-interface thread and call
// this every so often so that windows repaint and the Cancel button works.
// Commands that arrive meanwhile are routed as usual, so a job must keep
// re-entrancy in mind (the main frame swallows commands while a save runs).

// Handles every pending event, then runs the application's idle processing
// until it has no more work. Returns 0 when the application is quitting (the
// job should stop; the main loop still ends), else 1.
int PumpPendingMessages();

// Marks a job's pump for as long as it lives: what runs meanwhile runs with
// the job's calls into its document and windows still on the stack, so
// nothing may delete them (see InsideMessagePump).
class MessagePumpScope {
public:
    MessagePumpScope();
    ~MessagePumpScope();
    MessagePumpScope(const MessagePumpScope&) = delete;
    MessagePumpScope& operator=(const MessagePumpScope&) = delete;
};

// True while a job's pump handles events.
bool InsideMessagePump();
