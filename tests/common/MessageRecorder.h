#pragma once
// Records every message box the code under test shows and answers it from a
// script, so that no test ever waits on a dialog.

#include "platform/MessageService.h"

#include <deque>
#include <vector>

class MessageRecorder final : public MessageService {
public:
    int show(const MessageRequest& request) override;
    // Records the box like show(); the check box is left as scripted (unticked
    // when nothing was scripted).
    int showWithCheckBox(const MessageRequest& request, bool& ticked) override;

    // Answers for the next boxes, in order; when they run out the default
    // answer is given (the first button of the box: IDOK, IDYES, IDABORT, IDRETRY).
    void scriptAnswers(std::initializer_list<int> answers);
    // How the user leaves the check boxes of the next boxes that have one.
    void scriptCheckBoxes(std::initializer_list<bool> ticked);
    void clear();

    const std::vector<MessageRequest>& messages() const { return m_messages; }
    bool empty() const { return m_messages.empty(); }
    // The last box shown; with none shown, the test fails here and an empty
    // request stands in, so that the checks after it fail instead of crashing.
    const MessageRequest& last() const;

    // The recorder the test main installed.
    static MessageRecorder& instance();

private:
    std::vector<MessageRequest> m_messages;
    std::deque<int> m_answers;
    std::deque<bool> m_checkBoxes;
};
