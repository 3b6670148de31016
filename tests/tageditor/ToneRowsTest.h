#pragma once

// Tone files titled "Original" by mutagen in a folder of their own, each with a library row of that title, on each
// engine: the start of the tests that write a file and its row.

#include "libraryupdate/ManagementTestDatabase.h"
#include "tageditor/ToneFixtures.h"

namespace tavrin::test {

class TToneRowsTest : public TManagementEngineTest
{
protected:
  // From SetUp: the test is skipped without the encoders or an engine; the caller returns when IsSkipped().
  void MakeToneRows(const QString &AFolder, const QStringList &ANames)
  {
    if (const QString missing = MissingToneEncoder(); !missing.isEmpty())
      GTEST_SKIP() << missing.toStdString() << " missing";
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(AFolder);
    QByteArray err;
    ASSERT_TRUE(MakeTaggedTones(FDir, ANames, TitledOriginalTagging, err)) << err.toStdString();
    for (const QString &name : ANames) {
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster) VALUES (?, ?, 'Original', 0)"),
                    {FDir, name});
      FIDs << int(FCon->LastInsertId());
    }
  }
  QString RowTitle(int AID)
  {
    return FCon->Scalar(QStringLiteral("SELECT title FROM tblDetail WHERE detail_id = ?"), {AID}).toString();
  }

  QString FDir;
  QList<int> FIDs;
};

} // namespace tavrin::test
