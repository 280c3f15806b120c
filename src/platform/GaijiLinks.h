#pragma once
// Gaiji fonts linked to installed fonts. The system keeps no such links here,
// so the program keeps them in a store of its own (a file beside the settings,
// outside the product's section, so that resetting the settings keeps them),
// section "EUDC\932", one file path per face name. Where this program draws
// a linked face, the characters the face lacks come from the linked file;
// other programs get the same fallback from the user's fontconfig rules
// written beside the store (GaijiFontConfig.h).

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

struct GaijiFontInfo {
    QString faceName;
    // The gaiji file's full path; empty in a list to be written: no link.
    QString filePath;
};

// The face name that stands for the system's default gaiji file.
inline constexpr const char* kSystemDefaultEudcFont = "SystemDefaultEUDCFont";

// Empties the list and fills it with every stored link, in stored order; a
// bare file name lies in the user's font folder. False when there is no store.
bool ReadGaijiLinks(std::vector<GaijiFontInfo>& links);
// Appends the links of installed Japanese font families and the system
// default link; false (nothing appended) when there is no store.
bool GetLinkedGaijiFonts(std::vector<GaijiFontInfo>& links);
// Makes the store match the list: a path is written, an empty path removes
// the face's link, and brings the user's fontconfig rules in line with the
// store. True when a link was written or removed; a store or rules that
// cannot be written show message 10157.
bool ApplyGaijiLinks(const std::vector<GaijiFontInfo>& links);
// ApplyGaijiLinks, then, when something changed, tells the windows that draw
// through the links (GaijiLinkSignals::linksChanged).
bool ChangeGaijiLinks(const std::vector<GaijiFontInfo>& links);

// The store's file.
QString GaijiLinkStorePath();

// The user's font folder, where bare file names of links lie.
QString UserFontFolder();
// The families of the installed Japanese fonts (covering Japanese, or
// declaring its code page) with CFF outlines, or also TrueType ones, each
// once, '@' families left out, sorted: with everyName every name of each
// font in every language, else one name a font (its Japanese one if any).
QStringList JapaneseFontFamilies(bool cffOnly, bool everyName);

// The families a window draws a face with: the face, then the family of its
// linked gaiji file (made visible to this program) for the characters the
// face lacks.
QStringList FamiliesWithGaiji(const QString& faceName);

class GaijiLinkSignals : public QObject {
    Q_OBJECT
public:
    static GaijiLinkSignals& instance();
signals:
    void linksChanged();
};
