#pragma once
// The settings of every window, dialog and option, by section and value name.
// They stand in for the product's registry key: a store in an INI file in the
// settings folder (AppFolders::settingsFolder()), with the key's sections and
// value names and its two value types, 32-bit integers and strings.
// Readers leave the output unchanged when the value is absent, so callers
// preset the default.

#include <QString>

#include <cstdint>

bool ReadSettingDword(const QString& section, const QString& name, uint32_t& value);
bool ReadSettingDword(const QString& section, const QString& name, int32_t& value);
bool ReadSettingString(const QString& section, const QString& name, QString& value);
bool WriteSettingDword(const QString& section, const QString& name, uint32_t value);
bool WriteSettingString(const QString& section, const QString& name, const QString& value);
