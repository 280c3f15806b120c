/*
 * Lets the user pick a font and type one character to import, with an optional variation selector.
 * OnOK decodes the text into an ImportCharacter, then asks the chosen face whether it has the
 * glyph, and only after both steps stores m_code and m_selector and closes. Meanwhile hooks on the
 * font, style and script controls, answered in event, keep the character box in the chosen face.
 */
#include "exchange/FontImportDlg.h"

#include "formats/InstalledFontIvs.h"
#include "platform/FontCatalog.h"
#include "platform/MessageService.h"
#include "platform/Messages.h"
#include "platform/ModalRunner.h"
#include "platform/NotifyHook.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <functional>

namespace {

const char kEnterCharacter[] = "文字を入力してください。";
const char kOneCharacterOnly[] = "1文字しか指定できません。";
const char kNoSuchCharacter[] = "選択されているフォントには存在しない文字です。";
const char kDropSelector[] = "異体字セレクタ付きの文字は存在しません。\n異体字セレクタなしで実行しますか？";

bool IsStandardSelector(char16_t unit)
{
    return unit >= 0xFE00 && unit <= 0xFE0F;
}

// A supplementary selector the import takes: U+E0100..U+E0110.
bool IsIdeographicSelector(uint32_t code)
{
    return code >= 0xE0100 && code <= 0xE0110;
}

// The code point of a surrogate pair at `i`; 0 when there is none.
uint32_t PairAt(const QString& text, int i)
{
    if (i + 1 >= text.size() || !text[i].isHighSurrogate() || !text[i + 1].isLowSurrogate())
        return 0;
    return QChar::surrogateToUcs4(text[i], text[i + 1]);
}

} // namespace

// Sorts by the number of UTF-16 units, as a character beyond U+FFFF and a supplementary selector
// take two each. U+845B with U+E0100 is three units, U+20BB7 with U+E0100 is four.
ImportCharacter DecodeImportCharacter(const QString& text)
{
    ImportCharacter result;
    const QString oneOnly = QString::fromUtf8(kOneCharacterOnly);
    switch (text.size()) {
    case 0:
        result.error = QString::fromUtf8(kEnterCharacter);
        break;
    case 1:
        result.code = text[0].unicode();
        break;
    case 2:
        // Two units are either a character with a selector or one surrogate pair. The ranges do
        // not overlap, so U+20BB7, stored as D842 DFB7, falls through to PairAt.
        if (IsStandardSelector(text[1].unicode())) {
            result.code = text[0].unicode();
            result.selector = text[1].unicode();
        } else if (const uint32_t code = PairAt(text, 0)) {
            result.code = code;
        } else {
            result.error = oneOnly;
        }
        break;
    case 3:
        // PairAt gives 0 for no pair, which is outside the selector range, so that case is refused
        // too.
        if (const uint32_t selector = PairAt(text, 1); IsIdeographicSelector(selector) && !text[0].isSurrogate()) {
            result.code = text[0].unicode();
            result.selector = selector;
        } else {
            result.error = oneOnly;
        }
        break;
    case 4:
        if (const uint32_t code = PairAt(text, 0), selector = PairAt(text, 2); code && IsIdeographicSelector(selector)) {
            result.code = code;
            result.selector = selector;
        } else {
            result.error = oneOnly;
        }
        break;
    default:
        result.error = oneOnly;
    }
    return result;
}

namespace {

// The lookup answers for the character with and without its selector.
using GlyphLookup = std::function<uint16_t(uint32_t code, uint32_t selector)>;

// Tries the character with its selector, then without it. Only if the plain form exists is the
// user asked, and a yes clears the selector in the caller's object, so OnOK stores what was
// agreed.
bool CheckWithLookup(const GlyphLookup& lookup, ImportCharacter& character)
{
    if (lookup(character.code, character.selector) != kNoGlyph)
        return true;
    if (character.selector != 0 && lookup(character.code, 0) != kNoGlyph) {
        if (KvMessageBox(QString::fromUtf8(kDropSelector), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        character.selector = 0;
        return true;
    }
    KvMessageBox(QString::fromUtf8(kNoSuchCharacter), MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace

bool CheckImportCharacter(const QString& faceName, ImportCharacter& character)
{
    return CheckWithLookup(
        [&faceName](uint32_t code, uint32_t selector) { return LookupIVSGlyphInDCFont(faceName, code, selector); },
        character);
}

bool CheckImportCharacter(const InstalledFace& face, ImportCharacter& character)
{
    return CheckWithLookup(
        [&face](uint32_t code, uint32_t selector) {
            return LookupIVSGlyphInFontFile(face.file, face.index, false, code, selector);
        },
        character);
}

CFontImportDlg::CFontImportDlg(const QString& faceName, const QString& characterText, QWidget* parent)
    : CKvFontDialog(faceName, KvFontDialogOptions{.characterBox = true, .text = {}}, parent)
{
    setWindowTitle(QStringLiteral("グリフ取り込み"));
    characterBox()->setText(characterText);
    for (QWidget* control : {static_cast<QWidget*>(fontList()), static_cast<QWidget*>(styleList()),
                             static_cast<QWidget*>(scriptBox())})
        InstallNotifyHook(this, control);
    // The box shows the starting face as soon as the dialog runs.
    PostKvMessage(this, kNotifyHookMessage);
}

bool CFontImportDlg::event(QEvent* event)
{
    if (const KvMessageEvent* message = KvMessageEvent::from(event);
        message && message->message() == kNotifyHookMessage) {
        OnUpdateCharFont();
        return true;
    }
    return CKvFontDialog::event(event);
}

void CFontImportDlg::OnUpdateCharFont()
{
    // Device-independent pixels are 96-dpi pixels: the screen's scale applies by itself.
    constexpr int kCharacterBoxHeight = 24;
    characterBox()->setFont(DisplayFont(kCharacterBoxHeight));
}

void CFontImportDlg::OnOK()
{
    // Cleared first, so a refused attempt does not leave the result of an earlier one.
    m_code = 0;
    m_selector = 0;
    ImportCharacter character = DecodeImportCharacter(characterBox()->text());
    if (!character.error.isEmpty())
        KvMessageBox(character.error, MB_OK | MB_ICONWARNING);
    InstalledFace face;
    // A decoding error short-circuits the lookup, so the user gets one message and not two. A face
    // that CurrentFace can supply is looked up in its font file, otherwise by face name.
    const bool found = character.error.isEmpty() &&
                       (CurrentFace(face) ? CheckImportCharacter(face, character)
                                          : CheckImportCharacter(FaceName(), character));
    // The dialog stays open with the focus on the character, ready for another try.
    if (!found) {
        characterBox()->setFocus();
        return;
    }
    m_code = character.code;
    m_selector = character.selector;
    accept();
}

int CFontImportDlg::DoModal()
{
    if (ModalRunner<CFontImportDlg>::Installed())
        return ModalRunner<CFontImportDlg>::Run(*this, QDialog::Rejected);
    return exec();
}
