// The objects macros see, called with hostile arguments. The real main
// window holds a small font in its glyph window; the bytes pick a series of
// calls on the application and document objects, each argument a value a
// script could pass: huge, negative, NaN, infinite, fractional, empty or odd
// strings, null, objects, indexes past every end. A call may raise a script
// error; it may never crash, hang or overflow.

#include "FuzzSupport.h"
#include "app/KivrelAutoProxy.h"
#include "app/MainFrame.h"
#include "app/MyApp.h"
#include "platform/AppFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    uint8_t u8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    int16_t s16() { return int16_t(u8() << 8 | u8()); }
    double f64()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | u8();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNumbers[] = {0, 1, -1, 2, 3, 4, 7, 0.5, -0.5, 0.4999, 255, 256, 1000, 30000, 30001, -30001,
                           32767, 32768, -32768, -32769, 65535, 65536, 0x10FFFF, 0x110000, 2147483647.0,
                           2147483648.0, -2147483648.0, -2147483649.0, 4294967295.0, 4294967296.0, 1e15,
                           9007199254740993.0, 1e308, -1e308, kInf, -kInf, std::nan(""), 5e-324};

// One argument: a number of the table, a raw 16-bit or 64-bit number, or
// one of the odd values.
QJSValue Argument(QJSEngine& engine, Bytes& in)
{
    const uint8_t kind = in.u8();
    if (kind < 0xC0)
        return QJSValue(kNumbers[kind % std::size(kNumbers)]);
    if (kind < 0xE0)
        return QJSValue(int(in.s16()));
    if (kind < 0xE8)
        return QJSValue(in.f64());
    switch (kind % 8) {
    case 0:
        return QJSValue(QString());
    case 1:
        return QJSValue(QStringLiteral("あ"));
    case 2:
        return QJSValue(QString(4096, QChar(u'x')));
    case 3:
        return QJSValue(QJSValue::NullValue);
    case 4:
        return QJSValue(QJSValue::UndefinedValue);
    case 5:
        return QJSValue(true);
    case 6: {
        QJSValue object = engine.newObject();
        object.setProperty(QStringLiteral("value"), QJSValue(kNumbers[in.u8() % std::size(kNumbers)]));
        return object;
    }
    default:
        return engine.newArray(in.u8());
    }
}

// A method and how many arguments it takes. Left out: what asks for a path
// in a file dialog, ends the program, opens other files or starts the tracer
// (fuzzed on its own).
struct Call {
    const char* name;
    int arguments;
    // A further argument would be a path to save under.
    bool exact = false;
};
const Call kDocumentCalls[] = {
    {"GetPointX", 1}, {"GetPointY", 1}, {"GetPointFlags", 1}, {"GetPoint2", 1}, {"AddPoint", 3},
    {"SetCode2", 4}, {"SetCode", 3}, {"SetLeftRightSideBearing", 2}, {"MovePoint", 3},
    {"MoveSelectedPoint", 2}, {"SelectAll", 0}, {"Select", 2}, {"UnSelectAll", 0},
    {"MoveSelectedPointToCenter", 2}, {"Cut", 0}, {"Copy", 0}, {"Paste", 0}, {"Delete", 0}, {"Reverse", 0},
    {"DeleteOverlapOutline", 0}, {"NormalizePathDirection", 0}, {"ViewNextCode", 0}, {"ViewPreviousCode", 0},
    {"GetCode", 2}, {"GetCode2", 1}, {"IsVertical", 0}, {"SetCode3", 4}, {"Activate", 0}, {"Print", 3},
    {"PasteFont", 3}, {"Save", 0}, {"Close", 1, true}, {"CloseAskSave", 0},
};
const char* const kDocumentProperties[] = {"Width", "Ascent", "Descent"};
const char* const kDocumentReadings[] = {"TotalPoint", "Width", "LeftSideBearing", "RightSideBearing", "Height",
                                         "Name", "Path", "Saved", "UnitsPerEm"};
const Call kApplicationCalls[] = {{"PeekAndPumpMessage", 0}, {"GetFontFilePath", 1}};
const char* const kApplicationProperties[] = {"Left", "Top", "Width", "Height", "Visible"};

struct Program {
    std::unique_ptr<CMyApp> app;
    std::unique_ptr<QJSEngine> engine;
    QString fontCopy;
};
Program* g_program = nullptr;

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The font freshly opened in its glyph window, as the only document.
QJSValue OpenFreshFont(Program& program)
{
    program.app->CloseAllDocuments(true);
    Settle();
    QFile::remove(program.fontCopy);
    QFile::copy(QStringLiteral(KIVREL_FUZZ_MACRO_FONT), program.fontCopy);
    QFile::setPermissions(program.fontCopy, QFile::ReadOwner | QFile::WriteOwner);
    if (!program.app->OpenDocumentFile(program.fontCopy)) {
        std::fprintf(stderr, "fuzz_macro_objects: the seed font does not open\n");
        std::abort();
    }
    Settle();
    return program.engine->evaluate(QStringLiteral("Application.ActiveDocument"));
}

void CallMethod(QJSEngine& engine, QJSValue& object, const Call& call, Bytes& in)
{
    QJSValueList arguments;
    // Sometimes one argument too few or too many.
    const bool vary = !call.exact && in.u8() % 5 == 0;
    const int count = std::max(0, call.arguments + (vary ? int(in.u8() % 3) - 1 : 0));
    for (int i = 0; i < count; ++i)
        arguments << Argument(engine, in);
    QJSValue method = object.property(QString::fromLatin1(call.name));
    if (method.isCallable())
        method.callWithInstance(object, arguments);
}

void RunOneCall(Program& program, QJSValue& application, QJSValue& document, Bytes& in)
{
    QJSEngine& engine = *program.engine;
    const uint8_t choice = in.u8();
    switch (choice % 6) {
    case 0:
    case 1:
    case 2:
        CallMethod(engine, document, kDocumentCalls[in.u8() % std::size(kDocumentCalls)], in);
        break;
    case 3:
        document.setProperty(QString::fromLatin1(kDocumentProperties[in.u8() % std::size(kDocumentProperties)]),
                             Argument(engine, in));
        document.property(QString::fromLatin1(kDocumentReadings[in.u8() % std::size(kDocumentReadings)]));
        break;
    case 4:
        CallMethod(engine, application, kApplicationCalls[in.u8() % std::size(kApplicationCalls)], in);
        break;
    default:
        application.setProperty(
            QString::fromLatin1(kApplicationProperties[in.u8() % std::size(kApplicationProperties)]),
            Argument(engine, in));
        break;
    }
    Settle();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    AppFolders::setProgramFolderOverride(QStringLiteral(KIVREL_FUZZ_APP_DIR));
    g_program = new Program; // lives as long as the process
    g_program->app = std::make_unique<CMyApp>();
    g_program->app->AddDocTemplates();
    g_program->app->SetMainWnd(std::make_unique<CMainFrame>());
    g_program->app->GetMainFrame()->resize(1000, 760);
    g_program->app->GetMainFrame()->show();
    g_program->engine = std::make_unique<QJSEngine>();
    QJSEngine::setObjectOwnership(CKivrelAutoProxy::Current(), QJSEngine::CppOwnership);
    g_program->engine->globalObject().setProperty(QStringLiteral("Application"),
                                                  g_program->engine->newQObject(CKivrelAutoProxy::Current()));
    g_program->fontCopy = FuzzScratchFolder() + QStringLiteral("/macro-font.otf");
    OpenFreshFont(*g_program);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Program& program = *g_program;
    QJSValue document = OpenFreshFont(program);
    QJSValue application = program.engine->globalObject().property(QStringLiteral("Application"));
    Bytes in(data, size);
    for (int i = 0; i < 24 && !in.atEnd(); ++i)
        RunOneCall(program, application, document, in);
    return 0;
}
