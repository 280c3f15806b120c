#include "platform/TypingLimit.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace {

// Cuts what an edit adds past both the limit and the length of the text
// before it; an edit that cannot be cut so is undone.
class TypingLimitValidator : public QValidator {
public:
    TypingLimitValidator(QLineEdit* edit, int limit)
        : QValidator(edit), m_edit(edit), m_limit(limit), m_before(edit->text().size())
    {
        // Follows every change, the program's own included; a change the
        // validator refused is undone before it is reported.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text.size(); });
    }

    State validate(QString& input, int& cursor) const override
    {
        // A text the program sets is no edit (the line edit holds no change
        // of the user's then), and is taken whole.
        if (!m_edit->isModified())
            return Acceptable;
        qsizetype excess = input.size() - std::max(m_limit, m_before);
        if (excess <= 0)
            return Acceptable;
        // What was just typed, pasted or committed ends at the cursor: its
        // end is cut, as far as it goes, never inside a surrogate pair.
        if (cursor < excess)
            return Invalid;
        qsizetype from = cursor - excess;
        if (from > 0 && input[from].isLowSurrogate() && input[from - 1].isHighSurrogate()) {
            --from;
            ++excess;
        }
        input.remove(from, excess);
        cursor = int(from);
        return Acceptable;
    }

private:
    QLineEdit* m_edit;
    qsizetype m_limit;
    qsizetype m_before;
};

} // namespace

void LimitTyping(QLineEdit* edit, int limit)
{
    edit->setValidator(new TypingLimitValidator(edit, limit));
}
