#pragma once

// Tone files titled "Original" by mutagen in a folder of their own, each with a library row of that title, on each
// engine: the start of the tests that write a file and its row.

#include "libraryupdate/ManagementTestDatabase.h"
#include "tageditor/ToneFixtures.h"
#include "tags/TagUpdateServices.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace tavrin::test {

// A player that has AFile open, as the tag writers ask it.
class TActiveFilePlayer : public IPlayerActiveFile
{
public:
  explicit TActiveFilePlayer(QString AFile) : File(std::move(AFile)) {}
  QString File;
  QString ActiveFile() const override { return File; }
};

// The ID3v2 title of a cache file, as mutagen reads it.
inline QString MutagenCacheTitle(const QString &ACache)
{
  QByteArray out, err;
  if (RunProgram(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nprint(ID3(sys.argv[1])['TIT2'].text[0])"),
                  ACache},
                 &out, &err) != 0)
    return QStringLiteral("<unreadable: %1>").arg(QString::fromUtf8(err));
  return QString::fromUtf8(out).trimmed();
}

// The tag caches in AFolder that hold the title ATitle: an ID3v2 cache mutagen reads it from, an ID3v1 or
// Lyrics3 cache whose bytes hold it. Other parts of the process make and remove caches of their own there.
inline QStringList CachesHolding(const QString &AFolder, const QString &ATitle)
{
  QStringList holding;
  const QDir folder(AFolder);
  for (const QString &name :
       folder.entryList({QStringLiteral("*.ID32"), QStringLiteral("*.ID31"), QStringLiteral("*.L32")}, QDir::Files)) {
    const QString path = folder.filePath(name);
    if (name.endsWith(QLatin1String(".ID32"))) {
      if (MutagenCacheTitle(path) == ATitle)
        holding << name;
      continue;
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains(ATitle.toLatin1()))
      holding << name;
  }
  return holding;
}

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
