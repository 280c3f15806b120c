#pragma once
// A font configuration of the test's own: a temporary folder with links to a
// few packaged fonts, its own cache, and nothing of the user's or the
// system's configuration.

#include "platform/FontCatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class PrivateFontConfigTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QStringList files;
        for (const char* file : kFontFiles)
            files.append(QString::fromLatin1(file));
        InstallFontConfig(files);
    }

    static void TearDownTestSuite() { RestoreFontConfig(); }

    // A configuration that knows only these font files, linked into its folder.
    static void InstallFontConfig(const QStringList& files)
    {
        s_root = std::make_unique<QTemporaryDir>();
        const QString fonts = s_root->filePath(QStringLiteral("fonts"));
        QDir().mkpath(fonts);
        for (const QString& source : files)
            QFile::link(source, QDir(fonts).filePath(QFileInfo(source).fileName()));
        const QString conf = s_root->filePath(QStringLiteral("fonts.conf"));
        QFile out(conf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                 "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n")
                      .arg(fonts, s_root->filePath(QStringLiteral("cache")))
                      .toUtf8());
        out.close();
        s_savedConfig = qgetenv("FONTCONFIG_FILE");
        qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
        FontCatalog::Reload();
    }

    static void RestoreFontConfig()
    {
        if (s_savedConfig.isEmpty())
            qunsetenv("FONTCONFIG_FILE");
        else
            qputenv("FONTCONFIG_FILE", s_savedConfig);
        FontCatalog::Reload();
        s_root.reset();
    }

    static QString fontFolder() { return s_root->filePath(QStringLiteral("fonts")); }
    static QString linked(const char* name) { return QDir(fontFolder()).filePath(QString::fromLatin1(name)); }

    static constexpr const char* kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    static constexpr const char* kFontFiles[] = {
        "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
        "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
        "/usr/share/fonts/type1/urw-base35/C059-Roman.t1",
        kNoto,
    };

    static inline std::unique_ptr<QTemporaryDir> s_root;
    static inline QByteArray s_savedConfig;
};
