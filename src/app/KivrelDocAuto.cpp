#include "app/KivrelDocAuto.h"

#include "app/KivrelAutoProxy.h"
#include "model/KivrelDoc.h"
#include "platform/DocumentShell.h"

CKivrelDocAuto::CKivrelDocAuto(CKivrelDoc& document) : QObject(&document), m_document(&document) {}

CKivrelDocAuto* CKivrelDocAuto::Of(CKivrelDoc& document)
{
    if (auto* existing = document.findChild<CKivrelDocAuto*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new CKivrelDocAuto(document);
}

QObject* CKivrelDocAuto::OfCurrentDocument()
{
    auto* document = qobject_cast<CKivrelDoc*>(KvDocumentShell().state.pCurrentDoc.data());
    return document ? Of(*document) : nullptr;
}

QString CKivrelDocAuto::Name() const
{
    const QString path = FullName();
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CKivrelDocAuto::FullName() const
{
    return m_document ? m_document->GetPathName() : QString();
}

QString CKivrelDocAuto::Path() const
{
    const QString path = FullName();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.left(slash);
}

QObject* CKivrelDocAuto::Application() const
{
    return CKivrelAutoProxy::Current();
}

bool CKivrelDocAuto::Saved() const
{
    return m_document && !m_document->IsModified();
}

int CKivrelDocAuto::UnitsPerEm() const
{
    return m_document ? m_document->m_head.unitsPerEm : 0;
}
