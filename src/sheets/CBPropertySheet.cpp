#include "sheets/CBPropertySheet.h"

#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

CCBPropertySheet::CCBPropertySheet(const QString& caption, QStringList pages)
    : m_strCaption(caption), m_pages(std::move(pages))
{
}

CCBPropertySheet::~CCBPropertySheet() = default;

void CCBPropertySheet::RemovePage(int index)
{
    if (index >= 0 && index < m_pages.size())
        m_pages.removeAt(index);
}

void CCBPropertySheet::RememberFont(const QString& faceName, int pointSize)
{
    m_strDialogFont = faceName;
    m_nDialogFontSize = pointSize;
}

CNewFontSheet::CNewFontSheet()
    : CCBPropertySheet(QString(), {QStringLiteral("フォント種類の選択"), QStringLiteral("フォントメトリクスの設定"),
                                   QStringLiteral("書体名の設定")})
{
}

int CNewFontSheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    RememberFont(faceName, pointSize);
    return ModalRunner<CNewFontSheet>::Run(*this, ID_WIZFINISH);
}

CFontInfoSheet::CFontInfoSheet(const QString& caption)
    : CCBPropertySheet(caption, {QStringLiteral("書体名"), QStringLiteral("メトリクス"), QStringLiteral("著作権"),
                                 QStringLiteral("その他")})
{
}

int CFontInfoSheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    RememberFont(faceName, pointSize);
    return ModalRunner<CFontInfoSheet>::Run(*this, IDCANCEL);
}

CKerningSheet::CKerningSheet(const QString& caption)
    : CCBPropertySheet(caption, {QStringLiteral("文字ごと"), QStringLiteral("グループ")})
{
}

int CKerningSheet::DoModalWithFont(const QString& faceName, int pointSize)
{
    RememberFont(faceName, pointSize);
    return ModalRunner<CKerningSheet>::Run(*this, IDCANCEL);
}
