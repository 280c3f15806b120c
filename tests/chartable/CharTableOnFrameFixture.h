#pragma once
// The main window with the character table opened from "文字一覧" on a font,
// starting from the table's default settings.

#include "chartable/CharTableWnd.h"
#include "platform/Settings.h"

#include "common/MainWindowFixture.h"

constexpr unsigned kShowCharTable = 32814;

class CharTableOnFrameTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\CharTableWnd"));
        DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\ChrTblWindow"));
    }
    // A copy of the fixture opened, and its table shown 600 pixels high.
    CCharTableWnd* OpenTable(const QString& fixture)
    {
        m_doc = open(fixture);
        return ShowTable();
    }
    CCharTableWnd* ShowTable()
    {
        if (!m_doc)
            return nullptr;
        main().RunCommand(kShowCharTable);
        settle();
        auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
        if (table)
            table->resize(table->width(), 600);
        settle();
        return table;
    }

    CKivrelDoc* m_doc = nullptr;
};
