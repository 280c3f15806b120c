/*
 * Lets the user choose one group of each side and a kerning value, and hands the three back in
 * m_nFirst, m_nSecond and m_nValue. The constructor builds the widgets once; exec then has
 * InitDialog set the labels and fill the lists, so m_bVertical must be set before exec. On OK,
 * accept checks the two choices, the value and the pair's novelty in that order, and writes the
 * results only when all of them pass. The page is kept by reference and read both while filling
 * the lists and on OK, so it must outlive the dialog.
 */
#include "sheets/AddClassPairValueDlg.h"

#include "platform/BuddyLabel.h"
#include "platform/MessageService.h"
#include "platform/NumericEdit.h"
#include "sheets/CharKerningWork.h"
#include "sheets/GroupKerningPage.h"
#include "sheets/KerningSpin.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

CAddClassPairValueDlg::CAddClassPairValueDlg(const CGroupKerningPage& page, QWidget* parent)
    : QDialog(parent), m_page(page)
{
    setWindowTitle(QStringLiteral("カーニングの追加"));
    auto* form = new QFormLayout(this);
    m_firstCombo = new QComboBox(this);
    m_firstCombo->setObjectName(QStringLiteral("1410"));
    m_secondCombo = new QComboBox(this);
    m_secondCombo->setObjectName(QStringLiteral("1411"));
    m_valueEdit = new CNumericEdit(this);
    m_valueEdit->setObjectName(QStringLiteral("1403"));
    auto* firstLabel = new QLabel(this);
    firstLabel->setObjectName(QStringLiteral("1420"));
    auto* secondLabel = new QLabel(this);
    secondLabel->setObjectName(QStringLiteral("1421"));
    // Their texts follow the orientation (InitDialog); the mnemonics lead to the lists.
    SetLabelBuddy(firstLabel, m_firstCombo);
    SetLabelBuddy(secondLabel, m_secondCombo);
    form->addRow(firstLabel, m_firstCombo);
    form->addRow(secondLabel, m_secondCombo);
    form->addRow(QStringLiteral("カーニング値(&K):"),
                 FieldWithSpin(m_valueEdit, AttachKerningSpin(m_valueEdit, 1404, kMinKerningValue, kMaxKerningValue)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddClassPairValueDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddClassPairValueDlg::reject);
}

// Runs at each exec and refills both lists, so a dialog used again offers the page's groups as
// they are then. The value edit is left alone and keeps its text from the run before. Gives false,
// after naming the side that has nothing to offer, and exec then opens no window.
bool CAddClassPairValueDlg::InitDialog()
{
    const bool v = m_bVertical;
    // No member holds the two labels; they are reached by the object names given in the
    // constructor, so the names must agree in both places.
    findChild<QLabel*>(QStringLiteral("1420"))
        ->setText(v ? QStringLiteral("上側グループ番号(&U):") : QStringLiteral("左側グループ番号(&L):"));
    findChild<QLabel*>(QStringLiteral("1421"))
        ->setText(v ? QStringLiteral("下側グループ番号(&D):") : QStringLiteral("右側グループ番号(&R):"));
    m_firstCombo->clear();
    m_secondCombo->clear();
    // Group 0 of the first side kerns no glyph once the coverage follows the
    // groups; on the second side it stands for every glyph in no group.
    for (const auto& [number, glyphs] : m_page.FirstGroups())
        if (number != 0 && !glyphs.empty())
            m_firstCombo->addItem(QString::number(number), number);
    for (const auto& [number, glyphs] : m_page.SecondGroups())
        if (!glyphs.empty())
            m_secondCombo->addItem(QString::number(number), number);
    // A combo box selects the first item added to an empty list by itself. Setting -1 undoes that:
    // the user has to choose on both sides, and accept recognises an untouched list by its
    // negative index.
    m_firstCombo->setCurrentIndex(-1);
    m_secondCombo->setCurrentIndex(-1);
    const bool firstEmpty = m_firstCombo->count() == 0;
    const bool secondEmpty = m_secondCombo->count() == 0;
    if (firstEmpty && secondEmpty)
        KvMessageBox(v ? QStringLiteral("グループが空です。「上側グループ編集」と「下側グループ編集」でグループを追加してから行ってください。")
                       : QStringLiteral("グループが空です。「左側グループ編集」と「右側グループ編集」でグループを追加してから行ってください。"));
    else if (firstEmpty)
        KvMessageBox(v ? QStringLiteral("上側グループが空です。「上側グループ編集」でグループを追加してから行ってください。")
                       : QStringLiteral("左側グループが空です。「左側グループ編集」でグループを追加してから行ってください。"));
    else if (secondEmpty)
        KvMessageBox(v ? QStringLiteral("下側グループが空です。「下側グループ編集」でグループを追加してから行ってください。")
                       : QStringLiteral("右側グループが空です。「右側グループ編集」でグループを追加してから行ってください。"));
    return !firstEmpty && !secondEmpty;
}

int CAddClassPairValueDlg::exec()
{
    if (!InitDialog())
        return QDialog::Rejected;
    return QDialog::exec();
}

void CAddClassPairValueDlg::accept()
{
    const bool v = m_bVertical;
    if (m_firstCombo->currentIndex() < 0) {
        KvMessageBox(v ? QStringLiteral("上側グループ番号を選択してください。") : QStringLiteral("左側グループ番号を選択してください。"));
        m_firstCombo->setFocus();
        return;
    }
    if (m_secondCombo->currentIndex() < 0) {
        KvMessageBox(v ? QStringLiteral("下側グループ番号を選択してください。") : QStringLiteral("右側グループ番号を選択してください。"));
        m_secondCombo->setFocus();
        return;
    }
    // Kept as a long long until the range check has passed, so the narrowing to int at the end
    // only meets checked values.
    const long long value = ReadDecimalValue(m_valueEdit->text());
    if (!IsKerningValueInRange(value)) {
        KvMessageBox(QStringLiteral("カーニング値は-30,000～30,000の間で設定してください。"));
        m_valueEdit->setFocus();
        return;
    }
    // The group number comes from the item's data, since the index says nothing about it: if group
    // 3 is the only one with glyphs, it sits at index 0.
    const uint16_t first = uint16_t(m_firstCombo->currentData().toUInt());
    const uint16_t second = uint16_t(m_secondCombo->currentData().toUInt());
    // An index of 0 is already a hit; only a negative one means that the set lacks the pair.
    if (m_page.FindClassPair(first, second) >= 0) {
        // The uint16_t numbers reach asprintf promoted to int, which is what %d expects, up to
        // 65535.
        const char* format = v ? "上側グループ番号%dと下側グループ番号%dの組み合わせは既に存在しているため追加できません。"
                               : "左側グループ番号%dと右側グループ番号%dの組み合わせは既に存在しているため追加できません。";
        KvMessageBox(QString::asprintf(format, first, second));
        return;
    }
    m_nFirst = first;
    m_nSecond = second;
    m_nValue = int(value);
    QDialog::accept();
}
