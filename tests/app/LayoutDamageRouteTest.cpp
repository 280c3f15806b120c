// aj1-small.otf with a GPOS kerning subtable's Coverage and a GSUB vert
// subtable's Coverage past their tables, as HarfBuzz still opens it, on the
// main window: it opens, saying which GSUB feature lost vertical forms,
// 名前を付けて保存 writes both tables as read, a
// batch copy into it brings the copied glyph's pairs, keeps the rest and
// names the damaged subtable it left out, and its one-character web font
// is written. Read back with fontTools, HarfBuzz and ots-sanitize.

#include "BatchCopyAnswer.h"
#include "DamagedLayout.h"
#include "WebFontDialogAnswer.h"
#include "app/AppCommandIds.h"
#include "exchange/FileCopyDlg.h"
#include "exchange/WebFontFileDialog.h"
#include "platform/CodeConversion.h"
#include "platform/FilePrompt.h"
#include "platform/ModalRunner.h"

#include "common/MainWindowFixture.h"
#include "sheets/KerningShaping.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const LayoutDamage kKernCoverage{SfntTag::GPOS, "kern", 0, 0, LayoutPart::Coverage};
const LayoutDamage kVertCoverage{SfntTag::GSUB, "vert", 0, 0, LayoutPart::Coverage};

// What kern does to the first glyph of the text, under latn.
int KernOf(const QString& font, const QString& text)
{
    const auto advance = [&](const char* features) {
        return Shape(font, text, {QStringLiteral("--script=latn"), QString::fromLatin1(features)})[0].ax;
    };
    return advance("--features=kern") - advance("--features=-kern");
}

class DamagedLayoutRoute : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_source = m_dir.filePath(QStringLiteral("damaged.otf"));
        ASSERT_TRUE(WriteFontWithDamagedLayout("aj1-small.otf", {kKernCoverage, kVertCoverage}, m_source));
        m_asWritten = m_dir.filePath(QStringLiteral("as-written.otf"));
        ASSERT_TRUE(QFile::copy(m_source, m_asWritten));
    }
    void TearDown() override
    {
        ModalRunner<CFileCopyDlg>::Install({});
        ModalRunner<CFilePrompt>::Install({});
        MainWindowTest::TearDown();
    }
    void openDamaged()
    {
        m_doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(m_source));
        settle();
        ASSERT_NE(m_doc, nullptr);
        // The vertical forms the damaged subtable held are named as the font opens.
        ASSERT_TRUE(ShownOnce(0, QStringLiteral("フォントのGSUBテーブルの次の機能は、一部のサブテーブルが壊れていて読めないため、"
                                                "その縦書き用の字形や異体字を読み込めませんでした。\n"
                                                "GSUBテーブルは読み込んだまま保存します。\n\nvert（縦書き用の字形）")));
        recorder().clear();
    }

    QString m_source;
    QString m_asWritten; // a copy of the damaged font no route writes to
    CKivrelDoc* m_doc = nullptr;
};

// Nothing of the layout changed: both tables go to the new file as read.
TEST_F(DamagedLayoutRoute, SaveAsWritesBothTablesAsRead)
{
    openDamaged();
    const QString target = m_dir.filePath(QStringLiteral("saved-as.otf"));
    ModalRunner<CFilePrompt>::Install([target](CFilePrompt& prompt) {
        prompt.chosenPath = target;
        return int(IDOK);
    });
    ASSERT_TRUE(chooseMenuItem({QStringLiteral("ファイル(&F)"), QStringLiteral("名前を付けて保存(&A)...")}));
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(NothingShown());
    EXPECT_EQ(LayoutTableOf(target, SfntTag::GPOS), LayoutTableOf(m_source, SfntTag::GPOS));
    EXPECT_EQ(LayoutTableOf(target, SfntTag::GSUB), LayoutTableOf(m_source, SfntTag::GSUB));
    // ots-sanitize finds in the copy what it finds in the font, and no more.
    EXPECT_EQ(OtsVerdict(target), OtsVerdict(m_source));
}

// ファイル > 一括コピー of A from the intact font: A's pairs, which the damaged
// subtable held, now apply, and the pairs of the other kerning lookups stay.
TEST_F(DamagedLayoutRoute, ABatchCopyIntoItKeepsTheRestAndBringsThePairs)
{
    main().m_requestExit = [] {};
    ASSERT_EQ(KernOf(m_source, QStringLiteral("AV")), 0);
    AnswerBatchCopyOfUnicodeRange(FixturePath(QStringLiteral("aj1-small.otf")), m_source, QStringLiteral("0041"),
                                  QStringLiteral("0041"));
    main().RunCommand(ID_START_BATCH_COPY);
    settle();
    // The damaged subtable is left out, and named once the file holds the copy.
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().messages()[0].text.contains(QStringLiteral("ルックアップ 2番のサブテーブル 0番")))
        << recorder().messages()[0].text.toStdString();
    EXPECT_EQ(KernOf(m_source, QStringLiteral("AV")), -80);
    EXPECT_EQ(KernOf(m_source, QStringLiteral("LV")), -50);
    EXPECT_EQ(LayoutTableOf(m_source, SfntTag::GSUB), LayoutTableOf(m_asWritten, SfntTag::GSUB));
}

// ファイル > エクスポート > 1文字Webフォント on the shown glyph: written, and
// ots-sanitize accepts it.
TEST_F(DamagedLayoutRoute, ItsWebFontIsWritten)
{
    WriteWebFontChoices(WebFontChoices());
    openDamaged();
    const QString folder = m_dir.filePath(QStringLiteral("web"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("web")));
    bool chosen = false;
    AnswerWebFontDialog(folder, QStringLiteral("glyph.woff"), chosen);
    ASSERT_TRUE(chooseMenuItem(
        {QStringLiteral("ファイル(&F)"), QStringLiteral("エクスポート(&E)"), QStringLiteral("1文字Webフォント(&W)...")}));
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(NothingShown());
    const QStringList written = QDir(folder).entryList({QStringLiteral("*.woff"), QStringLiteral("*.woff2"),
                                                        QStringLiteral("*.otf"), QStringLiteral("*.ttf")},
                                                       QDir::Files);
    ASSERT_FALSE(written.isEmpty());
    for (const QString& name : written) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(OtsVerdict(QDir(folder).filePath(name)), QStringLiteral("ok"));
    }
}

} // namespace
