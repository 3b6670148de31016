#include "dbadmin/maintenance/RemapPathForm.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/settings/TavrinSession.h"
#include "database/CollectionTestDatabase.h"
#include "platform/ado/AdoConnection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tavrin {
namespace {

// The user types the new place of a moved folder: the status line names the two volumes, OK rewrites the rows.
TEST(RemapPathFormTest, TypedDestinationIsCheckedAndRemapped)
{
  test::TestTranslation();
  test::TTestDatabase db(test::TTestEngine::Sqlite);
  TAdoConnection con(db.Params());
  schema::CreateSchema(con, schema::EngineOf(con), schema::kCurrentMinor);
  const QString root = test::MakeTempDir(QStringLiteral("remapform"));
  QDir().mkpath(root + QStringLiteral("/music/Rock"));
  con.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (1, 'Disk')"));
  con.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (1, ?)"), {root + QStringLiteral("/music/")});
  con.Execute(QStringLiteral("INSERT INTO tblDetail (detail_id, volume_id, path, filename) VALUES (1, 1, ?, 'a.mp3')"),
              {root + QStringLiteral("/music/Rock")});

  TTavrinSession *session = TTavrinSession::GetInstance();
  {
    TRemapPathForm form(nullptr, con, root + QStringLiteral("/music/"));
    form.show();
    // While the window is open the session says so, with no target volume until a destination is typed.
    EXPECT_TRUE(session->RemapOperationActive());
    EXPECT_EQ(session->RemapNewVolumeID(), -1);
    EXPECT_EQ(form.SourceEdit()->text(), root + QStringLiteral("/music"));
    EXPECT_FALSE(form.OKButton()->isEnabled());
    QTest::keyClicks(form.DestinationEdit(), root + QStringLiteral("/moved"));
    EXPECT_TRUE(form.OKButton()->isEnabled());
    EXPECT_EQ(session->RemapNewVolumeID(), 1);
    EXPECT_EQ(form.StatusLabel()->text(), FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(329),
                                                       {QStringLiteral("Disk"), QStringLiteral("Disk")}));
    QTest::mouseClick(form.OKButton(), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(con.Scalar(QStringLiteral("SELECT path FROM tblDetail WHERE detail_id = 1")).toString(),
              root + QStringLiteral("/moved/Rock"));
  }
  EXPECT_FALSE(session->RemapOperationActive());

  // A source no volume holds: Misc 330, no target volume and no OK; OK cannot remap either.
  TRemapPathForm other(nullptr, con, test::MakeTempDir(QStringLiteral("remapnone")));
  other.show();
  QTest::keyClicks(other.DestinationEdit(), QStringLiteral("/elsewhere"));
  EXPECT_FALSE(other.OKButton()->isEnabled());
  EXPECT_EQ(session->RemapNewVolumeID(), -1);
  EXPECT_EQ(other.StatusLabel()->text(), TTavrinTranslationEngine::GetInstance().MiscString(330));
  EXPECT_FALSE(other.PerformRemap());
}

} // namespace
} // namespace tavrin
