// The settings file: the input becomes the store; a few values of each type
// are read, the main window's placement is read and applied (and the input,
// taken as the frame a new copy is started with, places it too), a new
// document reads its options, and a value is written.

#include "FuzzSupport.h"
#include "app/NewCopyOrigin.h"
#include "app/WindowPlacement.h"
#include "model/KivrelDoc.h"
#include "platform/AppFolders.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QDir().mkpath(AppFolders::settingsFolder());
    {
        QFile store(QDir(AppFolders::settingsFolder()).filePath(QStringLiteral("Kivrel.ini")));
        if (!store.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        store.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    {
        SettingsReadBatch batch;
        uint32_t dword = 0;
        int32_t signedDword = 0;
        QString text;
        for (const char* name : {"nGridSize", "BoundingBoxOffsetLeft", "TemplateFontName", "a", "b"}) {
            ReadSettingDword(QStringLiteral("Settings"), QString::fromLatin1(name), dword);
            ReadSettingDword(QStringLiteral("Settings"), QString::fromLatin1(name), signedDword);
            ReadSettingString(QStringLiteral("Settings"), QString::fromLatin1(name), text);
        }
    }
    {
        // The main window's placement, as the start-up reads it.
        const std::optional<WindowPlacement> saved = LoadWindowPlacement();
        SavedInitialSize();
        if (saved)
            PlacementOnDesktop(*saved, QRect(-1920, -1080, 3840, 2160));
        DecideFirstShow(kShowNormal, saved, false);
        QWidget window;
        ShowMainWindow(window, kShowNormal, false);
    }
    {
        // The same input as the frame of the window that started this copy,
        // as its start-up reads it from the environment and places by it.
        const std::optional<QRect> origin =
            DecodeOriginFrame(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
        QWidget window;
        ShowPlacedMainWindow(window, PlaceMainWindow(window, kShowNormal, true, origin));
    }
    {
        // A new document reads its options.
        CKivrelDoc doc;
    }
    WriteSettingDword(QStringLiteral("Settings"), QStringLiteral("bSnapToGrid"), 1);
    return 0;
}
