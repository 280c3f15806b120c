#pragma once
// A font configuration of the test's own with a system part and a user part
// ($XDG_DATA_HOME/fonts): packaged fonts linked in, generated fonts copied,
// its own cache, nothing of the machine's configuration.

#include "common/TestSupport.h"
#include "platform/FontCatalog.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class FontFoldersTest : public ::testing::Test {
protected:
    struct FontFile {
        QString source;
        QString name; // the name in the folder
        bool user = false;
        bool link = true; // packaged fonts are linked, generated ones copied
    };

    // Builds the configuration from the files; each suite gives its own.
    static void SetUpFolders(const std::vector<FontFile>& files)
    {
        s_root = std::make_unique<QTemporaryDir>();
        QDir().mkpath(systemFolder());
        QDir().mkpath(userFolder());
        for (const FontFile& file : files) {
            const QString target = QDir(file.user ? userFolder() : systemFolder()).filePath(file.name);
            if (file.link)
                QFile::link(file.source, target);
            else
                QFile::copy(file.source, target);
        }
        const QString conf = s_root->filePath(QStringLiteral("fonts.conf"));
        QFile out(conf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                 "<fontconfig><dir>%1</dir><dir>%2</dir><cachedir>%3</cachedir></fontconfig>\n")
                      .arg(systemFolder(), userFolder(), s_root->filePath(QStringLiteral("cache")))
                      .toUtf8());
        out.close();
        s_savedConfig = qgetenv("FONTCONFIG_FILE");
        s_savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
        qputenv("XDG_DATA_HOME", QFile::encodeName(s_root->filePath(QStringLiteral("data"))));
        ReloadFonts();
    }

    static void TearDownTestSuite()
    {
        restore("FONTCONFIG_FILE", s_savedConfig);
        restore("XDG_DATA_HOME", s_savedDataHome);
        ReloadFonts();
        s_root.reset();
    }

    // Qt keeps a list of families of its own, read from fontconfig when first
    // asked and again only after an application font goes: one goes here, so
    // that the list follows the suite's configuration whichever test ran before.
    static void ReloadFonts()
    {
        QFontDatabase::removeApplicationFont(QFontDatabase::addApplicationFont(FixturePath("latin-253.otf")));
        FontCatalog::Reload();
    }

    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    static QString systemFolder() { return s_root->filePath(QStringLiteral("system")); }
    static QString userFolder() { return s_root->filePath(QStringLiteral("data/fonts")); }
    static QString inSystem(const QString& name) { return QDir(systemFolder()).filePath(name); }
    static QString inUser(const QString& name) { return QDir(userFolder()).filePath(name); }

    static inline std::unique_ptr<QTemporaryDir> s_root;
    static inline QByteArray s_savedConfig;
    static inline QByteArray s_savedDataHome;
};
