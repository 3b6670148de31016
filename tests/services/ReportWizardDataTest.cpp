// What the report wizard decides without its window: report types, the template lists, the selection's
// condition at its limit, and the preview pages that go with the wizard.

#include "ReportTestLibrary.h"
#include "services/reports/template/ReportDBTemplateParser.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace tavrin::test {
namespace {

using namespace tavrin::reports;

// The last suffix alone decides, in either case: "a.HTM" counts as HTML, while "a.csv.bak" falls
// to rtOther because "bak" is its suffix.
TEST(ReportWizardDataTest, ReportTypesAndTemplateListsGoByExtension)
{
  const struct
  {
    const char *Name;
    TReportType Type;
  } cases[] = {{"a.html", rtHTML}, {"a.HTM", rtHTML}, {"a.xml", rtHTML}, {"a.TXT", rtText}, {"a.csv", rtText},
               {"a.rtf", rtOther}, {"noextension", rtOther}, {"a.csv.bak", rtOther}};
  for (const auto &c : cases)
    EXPECT_EQ(GetReportType(QLatin1String(c.Name)), c.Type) << c.Name;
  const QString folder = MakeTempDir(QStringLiteral("reporttemplates"));
  // Written out of name order and with one capital, so the lists below also pin the order: "A.txt"
  // comes before "b.csv" although "b.csv" was written first.
  for (const char *name : {"b.csv", "A.txt", "c.html", "d.xml", "e.rtf"})
    WriteReportTemplate(folder, QLatin1String(name), QStringLiteral("x"));
  EXPECT_EQ(ReportTemplatesOfType(folder, rtText), QStringList({folder + "/A.txt", folder + "/b.csv"}));
  EXPECT_EQ(ReportTemplatesOfType(folder, rtHTML), QStringList({folder + "/c.html", folder + "/d.xml"}));
  EXPECT_EQ(ReportTemplatesOfType(folder, rtOther), QStringList({folder + "/e.rtf"}));
}

TEST(ReportWizardDataTest, ASelectionAtItsLimitIsOneStatement)
{
  // The library numbers its generated tracks from 100 upwards, so the ids collected below name
  // exactly these rows and leave out the fixed ones.
  TReportTestLibrary lib(TTestEngine::Sqlite, kReportSelectionLimit);
  QList<int> ids;
  for (int i = 0; i < kReportSelectionLimit; ++i)
    ids << 100 + i;
  const QString folder = MakeTempDir(QStringLiteral("reportselection"));
  // The repeat block prints one "x" for each row and the template holds no other "x", so counting
  // that letter in the result counts the rows.
  TMLWDBTemplateParser parser(WriteReportTemplate(folder, QStringLiteral("s.txt"),
                                                  QStringLiteral("<!-- {repeat_begin(t)} -->x<!-- {repeat_end} -->")),
                              lib.Connection(), lib.Type(), folder, folder);
  QString target = folder + QStringLiteral("/all.txt");
  parser.SaveResultText(SelectionCondition(ids), target);
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().count('x'), kReportSelectionLimit);
  // No ids give an empty condition, not one that matches nothing; ReportTrackIds relies on this to
  // mean every track.
  EXPECT_TRUE(SelectionCondition({}).IsEmpty());
}

TEST(ReportWizardDataTest, PreviewPagesGoWithTheWizard)
{
  const QString folder = MakeTempDir(QStringLiteral("reportpreviews"));
  QStringList written;
  {
    // The inner scope ends the life of this object while the paths in "written" live on, so the
    // loop after it can check that the files went with it.
    TReportPreviewFiles previews(folder);
    written << previews.Write(QStringLiteral("<p>one</p>")) << previews.Write(QString::fromUtf8("<p>zwei ü</p>"));
    ASSERT_NE(written[0], written[1]);
    EXPECT_TRUE(QFileInfo(written[0]).fileName().startsWith(QLatin1String("mlw_")));
    QFile second(written[1]);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(second.readAll()), QString::fromUtf8("<p>zwei ü</p>"));
  }
  for (const QString &file : written)
    EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

} // namespace
} // namespace tavrin::test
