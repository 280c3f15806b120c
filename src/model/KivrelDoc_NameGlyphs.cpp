// Tools > 書体名文字へのグリフ取り込み: the characters of the font's own
// family name filled from an installed font, so that a font in the making
// can show its name in its own menus and lists.

#include "model/DocumentWindows.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "platform/DocumentShell.h"

#include <algorithm>

namespace {

constexpr unsigned ID_IMPORT_NAME_GLYPHS = 33060;
// Only the first 255 units of the name count.
constexpr qsizetype kNameLimit = 255;
constexpr uint32_t kLastNarrowCode = 0x80;
// The face the dialog opens on when the user has not chosen one.
const char kStartFace[] = "ＭＳ ゴシック";

QString FamilyName(const FontNameStrings& names)
{
    return names.family.japanese.isEmpty() ? names.family.english : names.family.japanese;
}

// The advance that gives equal side bearings: the largest x (at least 0)
// plus the smallest x when that is positive.
uint16_t BalancedAdvance(const std::vector<CGlyphPoint>& outline)
{
    if (outline.empty())
        return 0;
    const auto [least, most] = std::minmax_element(outline.begin(), outline.end(),
                                                   [](const CGlyphPoint& a, const CGlyphPoint& b) { return a.x < b.x; });
    return uint16_t(std::max(0, int(most->x)) + std::max(0, int(least->x)));
}

} // namespace

void CKivrelDoc::AddNameGlyphCommands()
{
    OnCommand(ID_IMPORT_NAME_GLYPHS, [this] { ImportNameGlyphs(); });
    OnUpdateCommandUI(ID_IMPORT_NAME_GLYPHS, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(!KvDocumentShell().state.bGaijiMode && m_FontKind != FontKind::Kana &&
                      m_FontKind != FontKind::Gaiji);
    });
}

std::vector<uint32_t> CKivrelDoc::NameGlyphCharacters(const QString& familyName)
{
    std::vector<uint32_t> units;
    for (const QChar unit : familyName.left(kNameLimit))
        if (std::find(units.begin(), units.end(), unit.unicode()) == units.end())
            units.push_back(unit.unicode());
    // Visited from the last to the first, blanks left out.
    std::reverse(units.begin(), units.end());
    std::erase_if(units, [](uint32_t unit) { return unit == 0x0020 || unit == 0x3000; });
    return units;
}

void CKivrelDoc::ImportNameGlyphs()
{
    const QString family = FamilyName(m_Names);
    const QString text = QStringLiteral("書体名「") + family +
                         QStringLiteral("」の各文字へ、他のフォントからグリフを取り込みます。取り込むフォントを選択してください。\n"
                                        "該当文字に、既に作成されてあるグリフは上書きされますのでご注意ください。");
    const std::optional<QString> face = KvDocumentWindows().ChooseNameGlyphFont(text, QString::fromUtf8(kStartFace));
    if (!face)
        return;
    const uint32_t shownCode = GetActiveViewCode();
    const bool shownVertical = IsActiveGlyphVerticalForm();
    for (const uint32_t code : NameGlyphCharacters(family)) {
        if (!ShowGlyph({0, code, CodeKind::Unicode, 0, 0xFFFF}))
            continue;
        const int glyph = ActiveEditGlyph();
        if (glyph < 0)
            continue;
        CCharData& record = m_CharData[size_t(glyph)];
        if (!record.m_Outline.empty()) {
            OnEditSelectAll();
            OnEditDelete();
        }
        KvDocumentWindows().InsertInstalledFontOutline(*this, glyph, *face, code);
        if (code <= kLastNarrowCode && !(record.m_Flags & CharFlag::FixedWidth)) {
            record.m_AdvanceWidth = BalancedAdvance(record.m_Outline);
            SetAdvanceWidth(uint16_t(glyph), record.m_AdvanceWidth);
        }
        ClearPointSelection();
    }
    ShowGlyph({0, shownCode, CodeKind::Unicode, shownVertical ? 1 : 0, 0xFFFF});
}
