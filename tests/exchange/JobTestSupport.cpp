/*
 * Helpers for job tests: they link the application's System folder beside the test program, answer
 * the collection face question with a fixed face while installed, and abort a job after a set
 * number of items.
 */
#include "JobTestSupport.h"

#include "platform/AppFolders.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

void LinkTemplatesBesideProgram()
{
    const QString system = AppFolders::programFolder() + QStringLiteral("/System");
    if (!QFileInfo::exists(system))
        ASSERT_TRUE(QFile::link(QStringLiteral(KIVREL_APP_DIR "/System"), system));
}

FixedFaceWindows::FixedFaceWindows(uint32_t face) : m_face(face), m_previous(InstallDocumentWindows(this)) {}

FixedFaceWindows::~FixedFaceWindows()
{
    InstallDocumentWindows(m_previous);
}

std::optional<uint32_t> FixedFaceWindows::ChooseCollectionFace(const SfntCollection&, const ByteReader&)
{
    ++asked;
    return m_face;
}

// With m_stopAt 2 and items at 0, calls return false, false, true. A negative m_stopAt never
// stops, and onStop runs once.
bool CountingProgress::Aborted()
{
    const bool stop = m_stopAt >= 0 && items >= m_stopAt;
    if (stop && onStop) {
        onStop();
        onStop = nullptr;
    }
    ++items;
    return stop;
}
