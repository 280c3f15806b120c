#pragma once
// The gaiji links as the user's own fontconfig configuration, so that every
// fontconfig program, not only this one, draws a linked face's characters
// from its gaiji font: the gaiji file's folder becomes a font folder, and a
// rule puts the gaiji family right after the linked family in every request
// for it (the system default gaiji file after every family). The file is the
// program's own, under $XDG_CONFIG_HOME/fontconfig/conf.d, and is rewritten
// from the links as a whole; with no link left it goes.

#include <QByteArray>
#include <QString>

#include <vector>

struct GaijiFontInfo;

// One link as fontconfig sees it.
struct GaijiFontRule {
    QString linkedFamily; // empty: every family (the system default gaiji file)
    QString gaijiFamily;
    QString gaijiFolder;
};

// The first family name of a font file, as fontconfig reads it; empty when
// the file is no font.
QString FontFileFamily(const QString& path);

// The configuration file of the links.
QString GaijiFontConfigPath();

// The rules of the links whose gaiji file exists; a file not made yet has no
// family to name.
std::vector<GaijiFontRule> GaijiFontRules(const std::vector<GaijiFontInfo>& links);

// The configuration text of the rules.
QByteArray GaijiFontConfigText(const std::vector<GaijiFontRule>& rules);

// Brings the configuration file in line with the links: written when its
// text differs, removed when no rule is left. False when it cannot be.
bool WriteGaijiFontConfig(const std::vector<GaijiFontInfo>& links);
