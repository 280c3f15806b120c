#pragma once
// One way for the whole program to put a message box in front of the user.
// No code calls QMessageBox directly: it goes through KvMessageBox, which asks
// the installed MessageService. The program installs the Qt one; tests install
// a recorder that returns scripted answers and never blocks.

#include <QString>
#include <memory>

// Box types, icons and default buttons keep the values the design uses.
enum KvMessageBoxType : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_TYPEMASK = 0x000F,
    MB_ICONERROR = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONWARNING = 0x0030,
    MB_ICONINFORMATION = 0x0040,
    MB_ICONMASK = 0x00F0,
    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
    MB_DEFMASK = 0x0F00,
};

// Answers, as the design numbers them.
enum KvMessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

struct MessageRequest {
    QString text;
    QString caption;       // empty: the application's name
    unsigned type = MB_OK; // buttons | icon | default button
    unsigned stringId = 0; // the string-table id the text came from, 0 for a literal
    unsigned helpId = 0;
    // A task dialog's verification check box ("次回から表示しない"); none when empty.
    QString checkBoxText;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int show(const MessageRequest& request) = 0;
    // A box with the request's check box, unticked at first; `ticked` says how
    // the user left it. The default shows no box to tick.
    virtual int showWithCheckBox(const MessageRequest& request, bool& ticked);

    // The service in force; the Qt one unless another was installed.
    static MessageService& current();
    // Installs a service and returns the previous one (null when it was the default).
    static MessageService* install(MessageService* service);
};

// Shows a message with the design's box type and returns the chosen answer.
int KvMessageBox(const QString& text, unsigned type = MB_OK, unsigned helpId = 0);
// A task dialog with a verification check box: `ticked` receives its state.
int KvMessageBoxWithCheck(const QString& text, unsigned type, const QString& checkBoxText, bool& ticked);
// Shows a refusal an operation gave instead of showing it itself, when
// `show` is set and there is a text to show.
void ShowRefusal(const MessageRequest& refusal, bool show);
// Shows the string-table text with that id.
int KvMessageBoxId(unsigned stringId, unsigned type = MB_OK, unsigned helpId = 0);
// Shows a message whose text was already filled from a string-table entry.
int KvMessageBoxFromId(unsigned stringId, const QString& filledText, unsigned type = MB_OK);
