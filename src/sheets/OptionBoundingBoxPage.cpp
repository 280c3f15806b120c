/*
 * Edits the four real-body distances and the flag that keeps them. The constructor makes the rows
 * and binds them to the option values through COptionPage, while the picture waits for
 * OnInitDialog.
 */
#include "sheets/OptionBoundingBoxPage.h"

#include "platform/BitmapStatic.h"
#include "sheets/SheetPage.h"

#include <QFormLayout>

COptionBoundingBoxPage::COptionBoundingBoxPage()
    : COptionPage(QStringLiteral("実ボディ"))
{
    // Shown top, left, right, bottom; kept left, right, top, bottom.
    AddCoordinates(AddGroup(QStringLiteral("仮想ボディから実ボディまでの距離")), &EditOptionValues::nBoundingBoxOffset,
                   {{{"offsetTop", "上(&T)：", 2},
                     {"offsetLeft", "左(&L)：", 0},
                     {"offsetRight", "右(&R)：", 1},
                     {"offsetBottom", "下(&B)：", 3}}});
    AddCheck(Form(), "bSaveRegBoundingBoxOffset", QStringLiteral("レジストリに保存する(&G)"),
             Member(&EditOptionValues::bSaveRegBoundingBoxOffset));
    m_picture = new CBitmapStatic(this);
    m_picture->setObjectName(QStringLiteral("1081"));
    Form()->addRow(m_picture);
}

void COptionBoundingBoxPage::OnInitDialog()
{
    const QString resource = CSheetPage::PictureResource(PagePicture::RealBody, CSheetPage::DpiClass());
    // The control takes the picture's own pixel size, but only if the bitmap was set; otherwise
    // its size is left to the layout.
    if (m_picture->SetBitmap(resource, 1))
        m_picture->setFixedSize(QPixmap(resource).size());
}
