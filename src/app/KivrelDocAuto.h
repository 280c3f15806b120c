#pragma once
// The open font as macros see it. It adds no state to the document: every
// member reads the document it stands for. One object per document, a child
// of the document, so that it goes when the document closes.

#include <QObject>
#include <QPointer>
#include <QString>

class CKivrelDoc;

class CKivrelDocAuto : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString FullName READ FullName)
    Q_PROPERTY(QString Path READ Path)
    Q_PROPERTY(QObject* Application READ Application)
    Q_PROPERTY(QObject* Parent READ Application)
    Q_PROPERTY(bool Saved READ Saved)
    Q_PROPERTY(int UnitsPerEm READ UnitsPerEm)
public:
    explicit CKivrelDocAuto(CKivrelDoc& document);

    // The object of the document, made on first use.
    static CKivrelDocAuto* Of(CKivrelDoc& document);
    // The object of the main frame's current font document; null when none.
    static QObject* OfCurrentDocument();

    // The file name of the path; empty for a font never saved.
    QString Name() const;
    QString FullName() const;
    // The folder of the path; the whole path when it has no folder part.
    QString Path() const;
    QObject* Application() const;
    bool Saved() const;
    int UnitsPerEm() const;

private:
    QPointer<CKivrelDoc> m_document;
};
