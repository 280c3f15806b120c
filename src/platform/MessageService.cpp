/*
 * Packs the arguments of each helper into a MessageRequest and passes it to the service in force,
 * which is a Qt message box unless another was installed. The Qt service splits the type into
 * buttons, icon and default button, runs the box and translates the pressed button back into an ID
 * answer. The installed service is held by a plain global pointer that does not own it, so it must
 * live until it is replaced.
 */
#include "platform/MessageService.h"

#include "platform/BoundedMessageText.h"
#include "platform/HelpViewer.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

// The icon is one number under the mask, not a set of flags: MB_ICONWARNING (0x30) has the bits of
// both error and question, so testing single bits would pick the wrong icon.
QMessageBox::Icon iconFor(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Pairs a Qt button with the answer callers expect. The order of a list matters: the default
// button is chosen by index, and the last entry is the final fallback answer.
struct ButtonChoice {
    QMessageBox::StandardButton button;
    int answer;
};

// An unknown type yields a lone OK, so the list is never empty and back() on it is valid.
std::vector<ButtonChoice> buttonsFor(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

// A box given a help id offers its page; the box stays up for the answer.
void addHelpButton(QMessageBox& box, unsigned helpId)
{
    QPushButton* help = box.addButton(QStringLiteral("ヘルプ(&H)"), QMessageBox::HelpRole);
    help->setObjectName(QStringLiteral("IDHELP"));
    // The box closes on any of its buttons; this one only opens the page.
    QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
    // The box is the connection's context, so the connection ends with it.
    QObject::connect(help, &QAbstractButton::clicked, &box, [helpId] { ShowHelp(helpId); });
}

class QtMessageService final : public MessageService {
public:
    int show(const MessageRequest& request) override
    {
        // The tick is dropped, but a request with check box text still shows its check box here.
        bool ticked = false;
        return showWithCheckBox(request, ticked);
    }

    int showWithCheckBox(const MessageRequest& request, bool& ticked) override
    {
        const BoundedMessageText text = BoundMessageText(request.text);
        // Starts with no buttons, so the box gets just those from buttonsFor, plus help if asked
        // for.
        QMessageBox box(iconFor(request.type),
                        request.caption.isEmpty() ? QStringLiteral("Kivrel") : request.caption,
                        text.shown, QMessageBox::NoButton, QApplication::activeWindow());
        // The details are made from the request's original text, not from the shortened one.
        if (text.cut)
            box.setDetailedText(FoldedMessageText(request.text));
        const auto choices = buttonsFor(request.type);
        for (const auto& choice : choices)
            box.addButton(choice.button);
        // MB_DEFBUTTON2 (0x0100) shifts to 1, the second entry, which is No for MB_YESNO.
        // MB_DEFBUTTON3 on a two-button box is out of range and leaves the choice to Qt.
        const size_t defaultIndex = (request.type & MB_DEFMASK) >> 8;
        if (defaultIndex < choices.size())
            box.setDefaultButton(choices[defaultIndex].button);
        if (!request.checkBoxText.isEmpty())
            box.setCheckBox(new QCheckBox(request.checkBoxText, &box));
        if (request.helpId != 0)
            addHelpButton(box, request.helpId);
        const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
        // Without a check box this sets ticked to false, whatever the caller passed in.
        ticked = box.checkBox() && box.checkBox()->isChecked();
        for (const auto& choice : choices)
            if (choice.button == pressed)
                return choice.answer;
        // Closing the box with Escape or the title bar counts as Cancel where
        // there is one, otherwise as the only button.
        for (const auto& choice : choices)
            if (choice.answer == IDCANCEL)
                return IDCANCEL;
        // The last entry is IDOK for a plain box and IDNO for MB_YESNO.
        return choices.back().answer;
    }
};

MessageService* g_installedMessageService = nullptr;

} // namespace

MessageService& MessageService::current()
{
    static QtMessageService qtService;
    return g_installedMessageService ? *g_installedMessageService : qtService;
}

int MessageService::showWithCheckBox(const MessageRequest& request, bool& ticked)
{
    // A service that overrides only show() is reached through here; clearing the flag keeps
    // callers from reading a stale value.
    ticked = false;
    return show(request);
}

MessageService* MessageService::install(MessageService* service)
{
    // Callers can pass the returned pointer back to restore the earlier service; null brings back
    // the Qt one.
    MessageService* previous = g_installedMessageService;
    g_installedMessageService = service;
    return previous;
}

int KvMessageBox(const QString& text, unsigned type, unsigned helpId)
{
    MessageRequest request;
    request.text = text;
    request.type = type;
    request.helpId = helpId;
    return MessageService::current().show(request);
}

int KvMessageBoxId(unsigned stringId, unsigned type, unsigned helpId)
{
    MessageRequest request;
    request.text = LoadKvString(stringId);
    request.type = type;
    // Sent along with the text so that a service can tell messages apart without comparing
    // wording.
    request.stringId = stringId;
    request.helpId = helpId;
    return MessageService::current().show(request);
}

void ShowRefusal(const MessageRequest& refusal, bool show)
{
    // An empty text means there is nothing to report; the answer to the box is not passed on.
    if (show && !refusal.text.isEmpty())
        MessageService::current().show(refusal);
}

int KvMessageBoxFromId(unsigned stringId, const QString& filledText, unsigned type)
{
    MessageRequest request;
    request.text = filledText;
    request.type = type;
    // Only records where the text came from; the string is not loaded again.
    request.stringId = stringId;
    return MessageService::current().show(request);
}

int KvMessageBoxWithCheck(const QString& text, unsigned type, const QString& checkBoxText, bool& ticked)
{
    MessageRequest request;
    request.text = text;
    request.type = type;
    request.checkBoxText = checkBoxText;
    return MessageService::current().showWithCheckBox(request, ticked);
}
