#include "exchange/FontImportDlg.h"

#include "formats/InstalledFontIvs.h"
#include "platform/FontCatalog.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>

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

bool CheckImportCharacter(const QString& faceName, ImportCharacter& character)
{
    if (LookupIVSGlyphInDCFont(faceName, character.code, character.selector) != kNoGlyph)
        return true;
    if (character.selector != 0 && LookupIVSGlyphInDCFont(faceName, character.code, 0) != kNoGlyph) {
        if (KvMessageBox(QString::fromUtf8(kDropSelector), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        character.selector = 0;
        return true;
    }
    KvMessageBox(QString::fromUtf8(kNoSuchCharacter), MB_OK | MB_ICONWARNING);
    return false;
}

CFontImportDlg::CFontImportDlg(const QString& faceName, const QString& characterText, QWidget* parent)
    : QDialog(parent), m_fonts(new QListWidget(this)), m_character(new QLineEdit(characterText, this))
{
    setWindowTitle(QStringLiteral("グリフ取り込み"));
    QSet<QString> seen;
    for (const InstalledFace& face : FontCatalog::Faces())
        if (face.format != InstalledFace::other && !seen.contains(face.family)) {
            seen.insert(face.family);
            m_fonts->addItem(face.family);
        }
    m_fonts->sortItems();
    const auto start = m_fonts->findItems(faceName, Qt::MatchExactly);
    m_fonts->setCurrentRow(start.isEmpty() ? 0 : m_fonts->row(start.front()));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("フォント名(&F)："), m_fonts);
    layout->addRow(QStringLiteral("文字(&C)："), m_character);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFontImportDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CFontImportDlg::FaceName() const
{
    const QListWidgetItem* item = m_fonts->currentItem();
    return item ? item->text() : QString();
}

void CFontImportDlg::OnOK()
{
    m_code = 0;
    m_selector = 0;
    ImportCharacter character = DecodeImportCharacter(m_character->text());
    if (!character.error.isEmpty())
        KvMessageBox(character.error, MB_OK | MB_ICONWARNING);
    if (!character.error.isEmpty() || !CheckImportCharacter(FaceName(), character)) {
        m_character->setFocus();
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
