/*
 * Stands in for the message box service during a test: it stores each request and answers from two
 * queues that the test fills beforehand, one of button ids and one of check box states.
 * showWithCheckBox() takes its tick and then goes through show(), so both kinds of box share one
 * list and one queue of answers.
 */
#include "common/MessageRecorder.h"

#include <gtest/gtest.h>

namespace {

int firstButtonAnswer(unsigned type)
{
    // The mask drops the icon and default-button flags, so MB_YESNO | MB_ICONQUESTION still
    // matches MB_YESNO.
    switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

} // namespace

int MessageRecorder::show(const MessageRequest& request)
{
    m_messages.push_back(request);
    if (m_answers.empty())
        return firstButtonAnswer(request.type);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

int MessageRecorder::showWithCheckBox(const MessageRequest& request, bool& ticked)
{
    ticked = false;
    if (!m_checkBoxes.empty()) {
        ticked = m_checkBoxes.front();
        m_checkBoxes.pop_front();
    }
    return show(request);
}

const MessageRequest& MessageRecorder::last() const
{
    if (m_messages.empty()) {
        ADD_FAILURE() << "no message box was shown";
        // Static because the function returns a reference, which must outlive the call.
        static const MessageRequest none{};
        return none;
    }
    return m_messages.back();
}

void MessageRecorder::scriptCheckBoxes(std::initializer_list<bool> ticked)
{
    m_checkBoxes.insert(m_checkBoxes.end(), ticked.begin(), ticked.end());
}

void MessageRecorder::scriptAnswers(std::initializer_list<int> answers)
{
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

void MessageRecorder::clear()
{
    m_messages.clear();
    m_answers.clear();
    m_checkBoxes.clear();
}

MessageRecorder& MessageRecorder::instance()
{
    static MessageRecorder recorder;
    return recorder;
}
