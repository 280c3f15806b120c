/*
 * Collects the text that names a group's glyphs, typed in or appended from the glyph picker, and
 * gives it back in m_strText. OnPick reads m_bVertical and m_groups at each click, so the caller
 * sets them before running the dialog. accept only checks that there is some text; it does not
 * interpret it.
 */
#include "sheets/AddGlyphDlg.h"

#include "platform/MessageService.h"
#include "sheets/KerningGlyphPicker.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAddGlyphDlg::CAddGlyphDlg(CKivrelDoc& document, QWidget* parent) : QDialog(parent), m_doc(document)
{
    setWindowTitle(QStringLiteral("グリフ追加"));
    auto* layout = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("1417"));
    layout->addWidget(m_edit);
    auto* pick = new QPushButton(QStringLiteral("文字一覧から追加(&T)..."), this);
    pick->setObjectName(QStringLiteral("1394"));
    layout->addWidget(pick);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(buttons);
    connect(pick, &QPushButton::clicked, this, &CAddGlyphDlg::OnPick);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddGlyphDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddGlyphDlg::reject);
}

void CAddGlyphDlg::OnPick()
{
    GlyphPickRequest request;
    request.vertical = m_bVertical;
    for (const auto& [number, glyphs] : m_groups)
        request.excluded.insert(request.excluded.end(), glyphs.begin(), glyphs.end());
    if (!CKerningGlyphPicker::Current().PickGlyphs(m_doc, this, request))
        return;
    // The picked glyphs go to the end, wherever the cursor stands. setPlainText also clears the
    // edit's undo history.
    m_edit->setPlainText(m_edit->toPlainText() + PickedGlyphsText(m_doc, request.picked));
}

void CAddGlyphDlg::accept()
{
    // Stored before the check, so a refused OK leaves m_strText empty; it is a result only once
    // the dialog was accepted.
    m_strText = m_edit->toPlainText();
    if (m_strText.isEmpty()) {
        KvMessageBox(QStringLiteral("文字を入力してください。"));
        return;
    }
    QDialog::accept();
}
