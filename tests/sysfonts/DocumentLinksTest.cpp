// What the font document learns from the installed fonts and the gaiji links
// when it opens a file, in the real framework.

#include "model/KivrelDoc.h"
#include "platform/GaijiLinks.h"

#include "common/TestSupport.h"
#include "sysfonts/OpenDocumentFixture.h"

namespace {

class DocumentLinks : public OpenDocumentTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpFolders({{FixturePath("aj1-small.otf"), "aj1-small.otf", false, false}});
    }
};

TEST_F(DocumentLinks, AnInstalledFileIsMarkedInstalled)
{
    CKivrelDoc* doc = open(inSystem("aj1-small.otf"));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->m_bInstalledFont);
    EXPECT_EQ(doc->m_Names.installedFaceName, QStringLiteral("KivrelTestAJ1Small"));
    EXPECT_FALSE(m_shell->state.bGaijiMode);
}

TEST_F(DocumentLinks, ALinkedGaijiFileOpensInGaijiModeWithItsFace)
{
    // Any extension: the link, not the name, makes it a gaiji file.
    const QString gaiji = m_dir.filePath(QStringLiteral("linked.otf"));
    ASSERT_TRUE(QFile::copy(FixturePath("gaiji.kvl"), gaiji));
    QFile::setPermissions(gaiji, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(ApplyGaijiLinks({{QStringLiteral("キブレル試験小"), gaiji}}));
    CKivrelDoc* doc = open(gaiji);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(m_shell->state.bGaijiMode);
    EXPECT_EQ(m_shell->state.gaijiFaceName, QStringLiteral("キブレル試験小"));
    EXPECT_FALSE(doc->m_bInstalledFont);
    ApplyGaijiLinks({{QStringLiteral("キブレル試験小"), QString()}});
}

} // namespace
