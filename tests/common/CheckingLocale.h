#pragma once
// Outside checkers run in the neutral C.UTF-8 locale, whatever locale the
// tests run under: hb-shape takes its default language from the locale, and
// under a Japanese one shapes with a font's Japanese language system where a
// check asks for the default one. (fontTools scripts that shape call it.)

#include <QProcess>
#include <QProcessEnvironment>

inline void RunInCheckingLocale(QProcess& process)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
}
