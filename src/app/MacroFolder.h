#pragma once
// The macro folder: which macros it holds, where a macro's file is, and the
// name search the macro dialog uses. A macro is a name (the file name without
// its extension) and a kind; a VBScript and a JavaScript macro may share a name.

#include <QString>
#include <vector>

enum MacroKind : int { MacroKindVBScript = 0, MacroKindJavaScript = 1 };

struct MacroEntry {
    QString name;
    MacroKind kind = MacroKindJavaScript;
    // The file's own name as listed ("A.VBS"); empty for a macro not yet on disk.
    QString fileName;
};

// The extension of a kind, with its dot: ".vbs" or ".js".
QString MacroExtension(MacroKind kind);
// The file of a macro: the folder, one separator, the name and the extension.
QString MacroFilePath(const QString& folder, const QString& name, MacroKind kind);
// The file of a listed macro: its own file name, whatever the extension's case.
QString MacroEntryPath(const QString& folder, const MacroEntry& entry);
// Every "*.vbs" then "*.js" file (not folder) of the folder, sorted by name
// the way the dialog's list keeps them.
std::vector<MacroEntry> ListMacroFolder(const QString& folder);
// The index of the entry whose name equals `name` ignoring letter case,
// searching from `start` and wrapping round to the first entry; -1 when none.
int FindMacroEntry(const std::vector<MacroEntry>& entries, const QString& name, int start = 0);
// Whether a macro file is VBScript, told by its extension whatever its case.
bool IsVBScriptMacroPath(const QString& path);

// The folder beside the executable that holds the sample macros.
QString MacroSampleFolder();
// The folder the samples are offered at: the user's documents folder followed
// by "Kivrelマクロ"; empty when there is no documents folder.
QString DefaultMacroFolder();
