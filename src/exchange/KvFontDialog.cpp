/*
 * Lets the user pick an installed font by family and style, with a sample below the lists. The
 * catalogue's faces are filtered once into `m_faces`, and the family list, the style list and the
 * display font are all drawn from that copy. Control runs in a chain: a new family refills the
 * styles and scripts, and a new style or script redraws the sample. The chain starts when the
 * constructor selects the first family, so the signals have to be connected before that.
 */
#include "exchange/KvFontDialog.h"

#include "platform/BuddyLabel.h"
#include "platform/FontSubstitution.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The sizes the list offers; a dialog without a size uses the seventh.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// An index counted from 0: `kSizes[6]` is 16.
constexpr int kHiddenSizeIndex = 6;
constexpr int kSampleHeight = 20;

const QString kJapaneseScript = QStringLiteral("日本語");
const QString kWesternScript = QStringLiteral("欧文");

bool Listed(const InstalledFace& face)
{
    // On Windows a leading "@" marks a font's twin for vertical writing, which would list the
    // family a second time.
    return face.format != InstalledFace::other && !face.family.startsWith(u'@');
}

} // namespace

CKvFontDialog::CKvFontDialog(const QString& faceName, const KvFontDialogOptions& options, QWidget* parent)
    : QDialog(parent), m_families(new QListWidget(this)), m_styles(new QListWidget(this)),
      m_sizes(new QListWidget(this)), m_scripts(new QComboBox(this)), m_sample(new QLabel(this)),
      m_text(new QLabel(options.text, this))
{
    setWindowTitle(QStringLiteral("フォント"));
    auto* layout = new QVBoxLayout(this);
    m_text->setWordWrap(true);
    m_text->setVisible(!options.text.isEmpty());
    layout->addWidget(m_text);

    auto* lists = new QGridLayout;
    lists->addWidget(BuddyLabel(QStringLiteral("フォント名(&F):"), m_families, this), 0, 0);
    lists->addWidget(BuddyLabel(QStringLiteral("スタイル(&Y):"), m_styles, this), 0, 1);
    auto* sizeLabel = BuddyLabel(QStringLiteral("サイズ(&S):"), m_sizes, this);
    lists->addWidget(sizeLabel, 0, 2);
    lists->addWidget(m_families, 1, 0);
    lists->addWidget(m_styles, 1, 1);
    lists->addWidget(m_sizes, 1, 2);
    layout->addLayout(lists);
    for (const int size : kSizes)
        m_sizes->addItem(QString::number(size));
    // A row is selected even when the list is hidden, so `PointSize` has a size to give in both
    // cases.
    m_sizes->setCurrentRow(kHiddenSizeIndex);
    sizeLabel->setVisible(options.showSize);
    m_sizes->setVisible(options.showSize);

    auto* sample = new QGroupBox(QStringLiteral("サンプル"), this);
    auto* sampleLayout = new QVBoxLayout(sample);
    m_sample->setText(QStringLiteral("Aaあぁアァ亜宇"));
    m_sample->setAlignment(Qt::AlignCenter);
    sampleLayout->addWidget(m_sample);
    layout->addWidget(sample);
    auto* scriptRow = new QGridLayout;
    scriptRow->addWidget(BuddyLabel(QStringLiteral("文字セット(&R):"), m_scripts, this), 0, 0);
    scriptRow->addWidget(m_scripts, 0, 1);
    if (options.characterBox) {
        m_character = new QLineEdit(this);
        scriptRow->addWidget(BuddyLabel(QStringLiteral("文字(&C)："), m_character, this), 1, 0);
        scriptRow->addWidget(m_character, 1, 1);
    }
    layout->addLayout(scriptRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons = buttons;
    m_ok = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_families, &QListWidget::currentRowChanged, this, [this] { OnFamilyChanged(); });
    connect(m_styles, &QListWidget::currentRowChanged, this, [this] { OnFaceChanged(); });
    connect(m_scripts, &QComboBox::currentIndexChanged, this, [this] { OnFaceChanged(); });
    // Comes last because selecting a family fires the signals connected above, and these fill the
    // styles, the scripts and the sample.
    FillFamilies(faceName);
}

void CKvFontDialog::FillFamilies(const QString& start)
{
    for (InstalledFace& face : FontCatalog::Faces())
        if (Listed(face))
            m_faces.push_back(std::move(face));
    QStringList families;
    // Comparing with the last name skips the repeats of neighbouring faces cheaply;
    // `removeDuplicates` then catches a family whose faces lie apart in the catalogue.
    for (const InstalledFace& face : m_faces)
        if (families.isEmpty() || families.back() != face.family)
            families.append(face.family);
    families.removeDuplicates();
    families.sort();
    m_families->addItems(families);
    // The name is tried as it stands first, and the looser matches below run only when that fails.
    // With no family listed there is nothing to select, and the lists stay empty.
    if (SelectFamily(start) || m_families->count() == 0)
        return;
    // A face name may be a full name, or a face not installed here (a
    // Windows face, say): the listed family it stands for, else the one
    // fontconfig puts in its place.
    InstalledFace face;
    if (FontCatalog::FindFace(start, face) && SelectFamily(face.family))
        return;
    if (FontCatalog::FindFace(SubstituteInstalledFace(start), face) && SelectFamily(face.family))
        return;
    m_families->setCurrentRow(0);
}

void CKvFontDialog::OnOK()
{
    accept();
}

bool CKvFontDialog::SelectFamily(const QString& family)
{
    const QList<QListWidgetItem*> items = m_families->findItems(family, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    // Changing the current item fires `currentRowChanged`, so `OnFamilyChanged` has run by the
    // time this returns, provided the row is a different one.
    m_families->setCurrentItem(items.front());
    return true;
}

QString CKvFontDialog::FaceName() const
{
    const QListWidgetItem* item = m_families->currentItem();
    return item ? item->text() : QString();
}

void CKvFontDialog::OnFamilyChanged()
{
    const QString family = FaceName();
    // Read before the list is cleared, so that a style such as "Bold" stays chosen when the new
    // family has one of the same name.
    const QString previousStyle = m_styles->currentItem() ? m_styles->currentItem()->text() : QString();
    // Without the blockers, clearing and refilling would call `OnFaceChanged` several times on
    // half-filled lists. It is called once at the end instead.
    QSignalBlocker blockStyles(m_styles);
    QSignalBlocker blockScripts(m_scripts);
    m_styles->clear();
    bool japanese = false;
    // The family opens on its face nearest to upright regular.
    int regular = 0;
    int nearest = std::numeric_limits<int>::max();
    for (const InstalledFace& face : m_faces) {
        // A face installed twice (in two folders) is one style.
        if (face.family != family || !m_styles->findItems(face.style, Qt::MatchExactly).isEmpty())
            continue;
        // The 1000 for italics outweighs the usual differences in weight. An upright face of
        // weight 200 scores 120 and beats an italic one of weight 80, which scores 1000; on a tie
        // the earlier face stays.
        const int distance = std::abs(face.weight - 80) + (face.italic ? 1000 : 0);
        if (distance < nearest) {
            nearest = distance;
            // The count before the face is added is the row it is about to get.
            regular = m_styles->count();
        }
        m_styles->addItem(face.style);
        japanese = japanese || face.japanese;
    }
    const auto same = m_styles->findItems(previousStyle, Qt::MatchExactly);
    m_styles->setCurrentRow(same.isEmpty() ? regular : m_styles->row(same.front()));
    m_scripts->clear();
    // One face with Japanese is enough to offer the script for the whole family, and it then comes
    // first and is selected.
    if (japanese)
        m_scripts->addItem(kJapaneseScript);
    m_scripts->addItem(kWesternScript);
    m_scripts->setCurrentIndex(0);
    OnFaceChanged();
}

bool CKvFontDialog::CurrentFace(InstalledFace& chosen) const
{
    const QString family = FaceName();
    const QString style = m_styles->currentItem() ? m_styles->currentItem()->text() : QString();
    // Where a face is installed twice, the first match is taken, the same one the style list was
    // built from. `chosen` is left untouched when nothing matches.
    for (const InstalledFace& face : m_faces)
        if (face.family == family && face.style == style) {
            chosen = face;
            return true;
        }
    return false;
}

int CKvFontDialog::PointSize() const
{
    const QListWidgetItem* item = m_sizes->currentItem();
    return item ? item->text().toInt() : kSizes[kHiddenSizeIndex];
}

QFont CKvFontDialog::DisplayFont(int pixelHeight) const
{
    QFont font(FaceName());
    InstalledFace face;
    // If no listed face matches, the font keeps the family name alone and Qt chooses the style.
    if (CurrentFace(face)) {
        font.setStyleName(face.style);
        font.setItalic(face.italic);
    }
    // A height in pixels makes the result independent of the screen's resolution and of the size
    // chosen in the list.
    font.setPixelSize(pixelHeight);
    return font;
}

void CKvFontDialog::OnFaceChanged()
{
    // The script changes only the sample's text, not the face it is drawn in.
    const bool japanese = m_scripts->currentText() == kJapaneseScript;
    m_sample->setText(japanese ? QStringLiteral("Aaあぁアァ亜宇") : QStringLiteral("AaBbYyZz"));
    m_sample->setFont(DisplayFont(kSampleHeight));
}
