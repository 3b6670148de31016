#include "tags/PCNTUpdater.h"

#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagSettings.h"
#include "tags/TagUpdateServices.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QUuid>

namespace tavrin {

TPCNTUpdater::TPCNTUpdater(const QString &AFilename, qint32 ADatabaseID, const QString &ATempPath, QObject *AParent)
    : QThread(AParent), FFilename(AFilename), FDatabaseID(ADatabaseID), FTempPath(ATempPath),
      FIgnoreReadOnly(TagSettings::IgnoreReadOnly())
{
}

void TPCNTUpdater::run()
{
  try {
    const std::unique_ptr<ITagDetailUpdater> database = TagUpdateServices::CreateDetailUpdater();
    if (!database)
      return;
    // Without a row there is no count to carry: the file's own counter stays.
    const std::optional<qint32> count = database->GetPlaycounterForFileByID(FDatabaseID);
    if (count)
      FWritten = WriteCount(FFilename, FDatabaseID, *count, FTempPath, FIgnoreReadOnly, *database);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("UpdatePCNT: %1: %2").arg(FFilename, QString::fromUtf8(e.what())), elError);
  }
}

bool TPCNTUpdater::UpdatePlaycounter(const QString &AFilename)
{
  try {
    const std::unique_ptr<ITagDetailUpdater> database = TagUpdateServices::CreateDetailUpdater();
    if (!database)
      return false;
    const std::optional<qint32> id = database->GetDetailIDForFile(AFilename);
    const std::optional<qint32> count = id ? database->GetPlaycounterForFileByID(*id) : std::nullopt;
    return count && WriteCount(AFilename, *id, *count, TagSettings::TempPath(), TagSettings::IgnoreReadOnly(), *database);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("UpdatePCNT: %1: %2").arg(AFilename, QString::fromUtf8(e.what())), elError);
    return false;
  }
}

bool TPCNTUpdater::WriteCount(const QString &AFilename, qint32 ADatabaseID, qint32 ACount, const QString &ATempPath,
                              bool AIgnoreReadOnly, ITagDetailUpdater &ADatabase)
{
  const QString base = paths::WithTrailingSlash(ATempPath) + QUuid::createUuid().toString();
  const QString master = base + QStringLiteral(".id32");
  QString id3v1, lyrics3;
  {
    TQWJAudioFile file;
    if (!file.LoadFromFile(AFilename))
      return false;
    file.UpdatePCNT(ACount);
    file.SaveID3v2CacheAsFile(master);
    TContainedTags present;
    file.GetTags(present);
    if (present.ID3v1) {
      id3v1 = base + QStringLiteral(".id31");
      file.SaveID3v1CacheAsFile(id3v1);
    }
    if (present.Lyrics3v2) {
      lyrics3 = base + QStringLiteral(".L32");
      file.SaveLyrics3v2CacheAsFile(lyrics3);
    }
    AddToLog(QStringLiteral("UpdatePCNT: %1, %2").arg(AFilename).arg(ACount), elInfo, true);
  }
  // The ID3v2 path whatever the session says of APEv2: that path rebuilt the APEv2 tag from the ID3v1 cache
  // alone and lost its other fields.
  return TThrededTagUpdateManager::ApplyCachedTags(AFilename, master, id3v1, lyrics3, ADatabaseID, false,
                                                   AIgnoreReadOnly, &ADatabase, true, true, nullptr);
}

} // namespace tavrin
