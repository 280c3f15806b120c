#pragma once
// Latin faces that no font configuration knows, named "KivrelTest Serif",
// "KivrelTest Sans Serif", "KivrelTest Mincho" and "KivrelTest Plain" (whose
// Japanese name "キブレル試験明朝" alone says Mincho): what kind of design
// they are, only their names' words tell. Added to this process while the
// object lives.

#include "common/TestSupport.h"
#include "platform/FontCatalog.h"

#include <QStringList>

#include <iterator>

class NamedLatinFaces {
public:
    NamedLatinFaces()
    {
        for (const char* file : kFiles) {
            const QString path = FixturePath(QString::fromLatin1(file));
            if (FontCatalog::AddApplicationFont(path))
                m_paths << path;
        }
    }
    ~NamedLatinFaces()
    {
        for (const QString& path : m_paths)
            FontCatalog::RemoveApplicationFont(path);
    }
    NamedLatinFaces(const NamedLatinFaces&) = delete;
    NamedLatinFaces& operator=(const NamedLatinFaces&) = delete;
    bool added() const { return m_paths.size() == qsizetype(std::size(kFiles)); }

private:
    static constexpr const char* kFiles[] = {"named-serif.otf", "named-sans-serif.otf", "named-mincho.otf",
                                             "named-mincho-other.otf"};
    QStringList m_paths;
};
