/*
 * Feeds documents with entity declarations to five XML readers: subtracks, artist extraction
 * rules, character replacements, external applications and templates. For each entity case a block
 * per reader builds a minimal document with "@@" at the spot where a value is read, loads it and
 * checks what came out. Memory use is measured around the whole loop, so one bound covers the
 * cases together.
 */
#include "core/files/CharacterReplacements.h"
#include "core/files/ExternalApplicationManager.h"
#include "core/helpers/ExtractArtistsListHandler.h"
#include "core/helpers/SubtrackManager.h"
#include "core/xml/TemplateParser.h"

#include "common/EntityDocuments.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Each loader of a file a user keeps or was sent, and of subtrack tags, over the table of entity documents:
// nothing of an entity reaches a value, and no expansion is paid for.
TEST(OutsideXmlLoaders, RefuseDocumentsThatDeclareEntities)
{
  const QString dir = test::MakeTempDir(QStringLiteral("entities"));
  // Read before the first document is parsed, so that the growth caused by the loop can be told
  // from what the process already used.
  const long before = test::PeakResidentKb();
  for (const test::TEntityCase &c : test::EntityCases()) {
    SCOPED_TRACE(c.Name);
    {
      const TSubtrackManager m = TSubtrackManager::CreateWithXML(QString::fromUtf8(test::WithEntities(
          c, "Subtracks", "<Subtracks><Subtrack><Title>@@</Title><Artist>A</Artist></Subtrack></Subtracks>")));
      // The document does hold one Subtrack, so a count of 0 means it was refused as a whole, not
      // merely stripped of its title.
      EXPECT_EQ(m.SubtrackCount(), 0);
    }
    {
      const QString file = dir + QStringLiteral("/ExtractArtists.xml");
      test::WriteAll(file, test::WithEntities(c, "xmldata",
                                              "<xmldata id=\"ExtractArtists2\"><items><item><original>@@</original>"
                                              "<replacement>r</replacement></item></items></xmldata>"));
      // This instance is shared and outlives the loop pass, so rules left by one case would still
      // be there in the next. The count of 24 therefore also shows that a load does not add to the
      // earlier rules.
      TExtractArtistsListHandler &rules = TExtractArtistsListHandler::GetInstance();
      rules.LoadFromFile(file);
      for (int i = 0; i < rules.Count(); ++i)
        EXPECT_FALSE(test::HoldsExpansion(rules.GetItem(i).Original));
      EXPECT_EQ(rules.Count(), 24); // the defaults
    }
    {
      const QString file = dir + QStringLiteral("/replacements.xml");
      test::WriteAll(file, test::WithEntities(c, "template",
                                              "<template id=\"#tavrin_character_replacements\" version=\"1.0\">"
                                              "<characters><character original=\"@@\" replacement=\"_\"/>"
                                              "</characters></template>"));
      EXPECT_EQ(TCharacterReplacements::Load(file).size(), TCharacterReplacements::Defaults().size());
    }
    {
      TExternalApplicationManager apps;
      // LoadFromFile takes no argument here, so the name has to be set first.
      apps.SetFileName(dir + QStringLiteral("/extapps.xml"));
      test::WriteAll(apps.FileName(), test::WithEntities(c, "Applications",
                                                         "<Applications><Application name=\"@@\" path=\"/bin/true\""
                                                         " default=\"0\" params=\"\"/></Applications>"));
      apps.LoadFromFile();
      // No count is expected here: an empty list passes as well, as long as no name holds expanded
      // text.
      for (const auto &item : apps.AppList())
        EXPECT_FALSE(test::HoldsExpansion(item->AppName));
    }
    {
      const QString file = dir + QStringLiteral("/template.xml");
      test::WriteAll(file, test::WithEntities(c, "template", "<template id=\"#x\" description=\"@@\" version=\"1\"/>"));
      QString version, description;
      // The id asked for matches the one in the document, so a mismatch cannot be the reason for
      // the refusal.
      EXPECT_FALSE(TTemplateParser::VerifyTemplate(file, QStringLiteral("#x"), version, description));
      EXPECT_FALSE(test::HoldsExpansion(TTemplateParser::GetDescription(file)));
    }
  }
  EXPECT_LT(test::PeakResidentKb() - before, test::kEntityMemoryBoundKb);
}

} // namespace
} // namespace tavrin
