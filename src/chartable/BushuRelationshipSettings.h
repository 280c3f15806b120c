#pragma once
// The related-character window's settings, section "BushuRelationshipWnd",
// read when the window is created. "DispOnlyCreatedChar", "NewWindow" and
// "DispSample" keep the window's own starting values when missing; the
// others fall back to their defaults.

#include <QRect>
#include <QString>

#include <optional>

struct BushuRelationshipSettings {
    int nFontSize = 36;
    int nSampleSize = 16;
    bool bHidesOnDeactivate = false;
    bool bDispCode = false;
    int nDrawOrder = 1; // 1 Unicode, 0 Shift-JIS
    bool bDispOnlyCreatedChar = false;
    bool bSGClick = false;
    bool bTopMost = false;
    bool bNewWindow = false;
    bool bDispSample = true;
};

extern const QString kBushuRelationshipSection;

BushuRelationshipSettings LoadBushuRelationshipSettings();
void WriteBushuRelationshipValue(const QString& name, int value);
// The values the settings dialog's OK writes.
void SaveBushuRelationshipDialogSettings(const BushuRelationshipSettings& settings);

// Font and sample sizes the settings dialog accepts.
inline constexpr int kRelatedSizeMin = 12;
inline constexpr int kRelatedSizeMax = 512;
// The message for a size text that is not accepted; empty when it is.
QString RelatedSizeError(const QString& text);

// "WindowPos": the normal rectangle and whether it was maximised.
struct BushuRelationshipPlacement {
    bool maximized = false;
    QRect normal;
};
std::optional<BushuRelationshipPlacement> LoadBushuRelationshipPlacement();
void SaveBushuRelationshipPlacement(const BushuRelationshipPlacement& placement);
