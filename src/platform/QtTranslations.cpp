#include "platform/QtTranslations.h"

#include "platform/FileDialogDetails.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts Qt 6 asks for under a context its Japanese catalogue still files
// under the older one: the file system model's type names ("Folder") are
// asked of the icon provider, and translated under the file dialog.
class MovedContextTranslator : public QTranslator {
public:
    MovedContextTranslator(const QTranslator& catalogue, QObject* parent)
        : QTranslator(parent), m_catalogue(catalogue)
    {
    }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        QString text = m_catalogue.translate("QFileDialog", sourceText, disambiguation, n);
        if (text.isEmpty() && disambiguation)
            text = m_catalogue.translate("QFileDialog", sourceText, nullptr, n);
        return text;
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator& m_catalogue;
};

} // namespace

bool InstallQtTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    // Dates, sizes and type names of Qt's dialogs follow the default locale,
    // whatever the machine's is.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    InstallFileDialogDetails();
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new MovedContextTranslator(*translator, translator));
    installed = translator;
    return true;
}
