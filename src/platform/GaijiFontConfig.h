#pragma once
// The gaiji links as the user's own fontconfig configuration, so that every
// fontconfig program, not only this one, draws a linked face's characters
// from its gaiji font: a folder of the program's own holds a symbolic link to
// each linked gaiji file and is the one font folder the configuration names,
// so that the gaiji fonts become visible and nothing else kept beside them;
// a rule puts the gaiji family right after the linked family in every request
// for it (the system default gaiji file after every family). The file is the
// program's own, under $XDG_CONFIG_HOME/fontconfig/conf.d, and is rewritten
// from the links as a whole, the folder's links with it; with no link left
// both go.

#include <QByteArray>
#include <QString>

#include <vector>

struct GaijiFontInfo;

// One link as fontconfig sees it.
struct GaijiFontRule {
    QString linkedFamily; // empty: every family (the system default gaiji file)
    QString gaijiFamily;
    QString gaijiFile;
};

// The first family name of a font file, as fontconfig reads it; empty when
// the file is no font.
QString FontFileFamily(const QString& path);

// Removes from the link folder, before the font configuration scans it,
// what would make that scan wait for good: named pipes, sockets, devices and
// links to them, and links to folders; the program puts only links to
// gaiji files there. Nothing a link leads to goes. True when anything went.
bool RemoveGaijiLinkFolderHazards();

// Brings the configuration file, before the font configuration first reads
// it at a start, to name only what the program may name: read without
// waiting, as a regular file alone, a named pipe, a socket or a device under
// its name, or a link to one or to a folder, goes (every fontconfig program
// would wait on it, or walk into the folder); a file that names any font
// folder but the program's own real link folder (one made a link since it
// was written, say) is written anew from the stored links, or goes where
// the link folder is not the program's. True when anything changed.
bool SettleGaijiFontConfig();

// The configuration file of the links.
QString GaijiFontConfigPath();
// The folder of the symbolic links to the linked gaiji files.
QString GaijiFontLinkFolder();

// The rules of the links whose gaiji file exists; a file not made yet has no
// family to name.
std::vector<GaijiFontRule> GaijiFontRules(const std::vector<GaijiFontInfo>& links);

// The configuration text of the rules, naming the link folder as the font folder.
QByteArray GaijiFontConfigText(const std::vector<GaijiFontRule>& rules);

// Brings the link folder and the configuration file in line with the links:
// a link per gaiji file of the rules and no other, the file written when its
// text differs; both removed when no rule is left. Where the link folder is
// not the program's own real folder (a link, another's) the file goes and
// the result is false. False when that fails.
bool WriteGaijiFontConfig(const std::vector<GaijiFontInfo>& links);
