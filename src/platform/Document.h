#pragma once
// Base of the program's documents: the path, the title and the modified flag.
// The application framework builds the new/open/save/close steps on top of it.

#include <QObject>
#include <QString>

class CDocument : public QObject {
    Q_OBJECT
public:
    explicit CDocument(QObject* parent = nullptr) : QObject(parent) {}
    ~CDocument() override = default;

    bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    const QString& GetPathName() const { return m_pathName; }
    virtual void SetPathName(const QString& path) { m_pathName = path; }

    const QString& GetTitle() const { return m_title; }
    virtual void SetTitle(const QString& title) { m_title = title; }

private:
    bool m_modified = false;
    QString m_pathName;
    QString m_title;
};
