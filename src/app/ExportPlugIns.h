#pragma once
// Export plug-ins: shared libraries in the folder "Export" beside the
// executable (Export/*.so). Each exports "GetName", a function without
// arguments returning its menu text as a zero-terminated code page 932 string,
// and "Export", which the export tools call. At start-up the program lists at
// most ten of them, sorted by menu text, with the command ids 32918 to 32927.

#include <QString>

#include <vector>

struct ExportMenuDef {
    QString menuText;
    int commandId = 0; // 32918 + index once the scan has finished
    QString libraryPath;
};

constexpr int kFirstExportCommandId = 32918;
constexpr int kMaxExportPlugIns = 10;

// Scans `programFolder`/Export in the order the file system lists it.
std::vector<ExportMenuDef> LoadExportPlugIns(const QString& programFolder);
// Adds one library, sorted in by menu text (UTF-16 code units, case matters;
// equal texts keep the order found). Nothing happens when the list is full,
// the library does not load or it lacks "GetName"; the library is unloaded again.
void AddExportPlugIn(std::vector<ExportMenuDef>& plugIns, const QString& libraryPath);
