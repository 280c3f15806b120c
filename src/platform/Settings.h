#pragma once
// The settings of every window, dialog and option, by section and value name.
// They stand in for the product's registry key: a store in an INI file in the
// settings folder (AppFolders::settingsFolder()), with the key's sections and
// value names and its two value types, 32-bit integers and strings. A store
// file larger than 4 MiB, or anything but a regular file under its name (a
// named pipe, a device, a folder), is not the program's: it reads as empty
// and is never written, and it is never waited on. Nor is the store written
// while the settings library's lock beside it ("Kivrel.ini.lock") is
// anything but a regular file, nor while that lock cannot be taken within a
// couple of seconds: the library would wait on it for good. A store that
// cannot be written is said once a session, in a box shown from the event
// loop.
// Readers leave the output unchanged when the value is absent, so callers
// preset the default.

#include <QString>

#include <cstdint>
#include <memory>

class QSettings;
struct OpenedSettingsStore;

bool ReadSettingDword(const QString& section, const QString& name, uint32_t& value);
bool ReadSettingDword(const QString& section, const QString& name, int32_t& value);
bool ReadSettingString(const QString& section, const QString& name, QString& value);
bool WriteSettingDword(const QString& section, const QString& name, uint32_t value);
bool WriteSettingString(const QString& section, const QString& name, const QString& value);
// A file path: stored as a string, or, when it holds bytes that are not
// UTF-8 (FileNameBytes.h), which the store's text cannot carry, as those
// bytes ("hex:" and two hex digits a byte, as binary values are written).
bool ReadSettingPath(const QString& section, const QString& name, QString& value);
bool WriteSettingPath(const QString& section, const QString& name, const QString& value);

// While one lives, the reads of its thread share one open store instead of
// opening (and parsing) the store for every value: for code that reads many
// values at once, such as a document's options when it is made.
class SettingsReadBatch {
public:
    SettingsReadBatch();
    ~SettingsReadBatch();
    SettingsReadBatch(const SettingsReadBatch&) = delete;
    SettingsReadBatch& operator=(const SettingsReadBatch&) = delete;

private:
    std::unique_ptr<OpenedSettingsStore> m_store;
    OpenedSettingsStore* m_outer = nullptr;
};

// The product's key, under which every section lies.
inline constexpr const char* kProductSettingsKey = "SOFTWARE\\QuandelSystem\\Kivrel\\14.0.0";

// Deletes a key of the current user's store with everything below it: the
// product key (or one of its parents) removes every section; the product key
// followed by a section name removes that section. 1 when the key is gone
// (also when it never existed), 0 when the store could not be written.
int DeleteRegistryTree(const QString& subkey);

// Lets the next store that cannot be written be said again (a new session's
// state, for tests).
void ResetSettingsNotWrittenNotice();

// The folder of the user's data (not created here).
void GetUserDataFolder(QString& folder);

// The integer of a key in an initialisation file, the default when the file,
// the section or the key is missing. Leading blanks are skipped and the
// integer ends at the first character that is not a digit; text without
// digits reads as 0.
int ReadIniInt(const QString& iniPath, const QString& section, const QString& key, int defaultValue);
