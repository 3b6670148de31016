#include "tags/PCNTUpdater.h"

#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagSettings.h"
#include "tags/TagUpdateServices.h"
#include "tags/ThrededTagUpdateManager.h"

namespace tavrin {

TPCNTUpdater::TPCNTUpdater(const QString &AFilename, qint32 ADatabaseID, const QString &, QObject *AParent)
    : TWorkerThread(AParent), FFilename(AFilename), FDatabaseID(ADatabaseID),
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
      FWritten = WriteCount(FFilename, FDatabaseID, *count, FIgnoreReadOnly, *database);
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
    return count && WriteCount(AFilename, *id, *count, TagSettings::IgnoreReadOnly(), *database);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("UpdatePCNT: %1: %2").arg(AFilename, QString::fromUtf8(e.what())), elError);
    return false;
  }
}

bool TPCNTUpdater::WriteCount(const QString &AFilename, qint32 ADatabaseID, qint32 ACount, bool AIgnoreReadOnly,
                              ITagDetailUpdater &ADatabase)
{
  // The direct path: the file's own facade, its counter changed, is the master; no cache file is written.
  TQWJAudioFile file;
  if (!file.LoadFromFile(AFilename))
    return false;
  file.UpdatePCNT(ACount);
  TCacheWriteJob job = TCacheWriteJob::OfMaster(AFilename, file, true, true);
  job.IgnoreReadOnly = AIgnoreReadOnly;
  AddToLog(QStringLiteral("UpdatePCNT: %1, %2").arg(AFilename).arg(ACount), elInfo, true);
  // The ID3v2 path whatever the session says of APEv2: that path rebuilt the APEv2 tag from the ID3v1 cache
  // alone and lost its other fields.
  return TThrededTagUpdateManager::ApplyTags(job, ADatabaseID, false, &ADatabase, true, nullptr);
}

} // namespace tavrin
