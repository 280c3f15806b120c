/*
 * Builds the page's widgets once, in the constructor, and afterwards changes only their contents.
 * The picture is chosen from a file-wide DPI class, so that class has to be set before a page is
 * built. Fields registered through Describe are watched by the page's event filter, which looks up
 * a string id when one of them takes the focus and puts its text in the description box. Widgets
 * are named after numeric control ids, and ReportFailure finds the field to correct by that name.
 */
#include "sheets/SheetPage.h"

#include "platform/BitmapStatic.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/TypingLimit.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shared by all pages and read only while one is constructed; a page already built keeps its
// picture when the class changes.
int g_dpiClass = 0;

const char* PictureName(PagePicture picture)
{
    switch (picture) {
    case PagePicture::Names: return "page-names";
    case PagePicture::Metrics: return "page-metrics";
    case PagePicture::Weight: return "page-weight";
    case PagePicture::FontKind: return "page-font-kind";
    case PagePicture::RealBody: return "page-real-body";
    }
    // Reached only by a value outside the enumeration; every listed picture returns above.
    return "page-names";
}

} // namespace

CSheetPage::CSheetPage(const QString& title, PagePicture picture, QWidget* parent) : CPropertyPage(title, parent)
{
    m_picture = new CBitmapStatic(this);
    m_picture->setObjectName(QStringLiteral("1028"));
    m_picture->SetBkColor(QColor(30, 158, 146));
    m_picture->SetBitmap(PictureResource(picture, g_dpiClass), 1);
    m_picture->setFixedSize(105, 228);

    auto* right = new QVBoxLayout;
    m_fields = new QFormLayout;
    m_fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    right->addLayout(m_fields);
    right->addStretch(1);
    auto* box = new QGroupBox(QStringLiteral("説明"), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_description = new QLabel(box);
    m_description->setObjectName(QStringLiteral("1039"));
    m_description->setWordWrap(true);
    m_description->setMinimumHeight(48);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    boxLayout->addWidget(m_description);
    right->addWidget(box);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_picture, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
}

void CSheetPage::SetDpiClass(int dpiClass)
{
    g_dpiClass = dpiClass;
}

int CSheetPage::DpiClass()
{
    return g_dpiClass;
}

// For Metrics, class 2 gives ":/icons/page-metrics-2.svg", while class 0 or 1 gives
// ":/icons/page-metrics.svg".
QString CSheetPage::PictureResource(PagePicture picture, int dpiClass)
{
    const QString name = QString::fromLatin1(PictureName(picture));
    if (dpiClass == 2 || dpiClass == 3)
        return QStringLiteral(":/icons/%1-%2.svg").arg(name).arg(dpiClass);
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

QString CSheetPage::Description() const
{
    return m_description->text();
}

void CSheetPage::SetDescription(unsigned stringId)
{
    m_description->setText(LoadKvString(stringId));
}

void CSheetPage::SetReadOnlyLook(QLineEdit* edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    // Starting from the parent's palette rather than the edit's own lets a field that becomes
    // editable again lose its grey colours.
    QPalette palette = edit->parentWidget() ? edit->parentWidget()->palette() : QPalette();
    if (readOnly) {
        palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::WindowText));
        palette.setColor(QPalette::Base, QColor(240, 240, 240));
    }
    edit->setPalette(palette);
}

void CSheetPage::Describe(QWidget* field, unsigned stringId)
{
    m_descriptions.insert(field, stringId);
    // Installing the same filter twice does not make it run twice, so describing a field again
    // just replaces its string id.
    field->installEventFilter(this);
}

QLineEdit* CSheetPage::MakeEdit(int control, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(control));
    LimitTyping(edit, maxLength);
    edit->setMinimumWidth(260);
    return edit;
}

bool CSheetPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && m_descriptions.contains(watched))
        SetDescription(m_descriptions.value(watched));
    // The focus event is passed on after the text is set, so the field still handles it as usual.
    return CPropertyPage::eventFilter(watched, event);
}

void CSheetPage::ReportFailure(QWidget* scope, const NameCheckFailure& failure)
{
    if (failure.stringId != 0)
        KvMessageBoxFromId(failure.stringId, failure.text, MB_ICONWARNING);
    else
        KvMessageBox(failure.text, MB_ICONWARNING);
    // The lookup matches the object name given by MakeEdit. When scope has no such edit, the
    // message is shown and the focus is left alone.
    if (auto* field = scope->findChild<QLineEdit*>(QString::number(failure.field))) {
        field->setFocus();
        field->selectAll();
    }
}

void CSheetPage::SetFieldText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    // Long names show their beginning, not their end.
    edit->setCursorPosition(0);
}
