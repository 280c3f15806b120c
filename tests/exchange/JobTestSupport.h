#pragma once
// What the tests of the font-building jobs share: the template fonts beside
// the test program, a collection face chosen without a dialog, and a
// progress that stops the job after so many items.

#include "exchange/FontJob.h"
#include "model/DocumentWindows.h"

#include <functional>

// The templates lie beside the program; the test program runs from its own
// folder, so they are linked in beside it.
void LinkTemplatesBesideProgram();

// Answers the collection-face question with a fixed face while it lives.
class FixedFaceWindows : public CDocumentWindows {
public:
    explicit FixedFaceWindows(uint32_t face);
    ~FixedFaceWindows() override;
    std::optional<uint32_t> ChooseCollectionFace(const SfntCollection&, const ByteReader&) override;
    int asked = 0;

private:
    uint32_t m_face;
    CDocumentWindows* m_previous;
};

// Counts the items a job asks about and says "stop" from item `stopAt` on
// (never when negative); `onStop` runs once, when it first says so.
class CountingProgress : public IJobProgress {
public:
    explicit CountingProgress(int stopAt = -1) : m_stopAt(stopAt) {}
    void SetText(const QString& text) override { lastText = text; }
    void SetPercent(int percent) override { lastPercent = percent; }
    bool Aborted() override;
    bool Breathe() override
    {
        ++breaths;
        return true;
    }
    int items = 0;
    int breaths = 0;
    QString lastText;
    int lastPercent = -1;
    std::function<void()> onStop;

private:
    int m_stopAt;
};
