#pragma once
// Stand-in dialogs whose windows are not built yet answer through a runner
// installed for their class: tests give the user's answers this way, and
// without a runner the dialog gives its fallback answer at once.

#include <functional>
#include <utility>

template <class Dialog>
class ModalRunner {
public:
    using Runner = std::function<int(Dialog&)>;

    // Installs a runner (empty: none) and returns the previous one.
    static Runner Install(Runner runner)
    {
        Runner previous = std::move(slot());
        slot() = std::move(runner);
        return previous;
    }
    static int Run(Dialog& dialog, int fallback) { return slot() ? slot()(dialog) : fallback; }
    static bool Installed() { return bool(slot()); }

private:
    static Runner& slot()
    {
        static Runner runner;
        return runner;
    }
};
