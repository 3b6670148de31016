#include "tagtools/actions/TagDeleteManager.h"

#include "foundation/QWJClassHelperBase.h"
#include "tags/QWJAudioFile.h"
#include "foundation/TagSessionValues.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagUpdateServices.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QFileInfo>

#include <exception>

namespace tavrin {

void TTagDeleteManager::DeleteTagsFromFile(const QString &AFilename, const TTagDeleteKinds &AKinds)
{
  using H = TQWJClassHelperBase;
  const QString ext = QFileInfo(AFilename).suffix().toLower();
  const bool wma = ext == QLatin1String("wma");
  const bool wav = ext == QLatin1String("wav") || ext == QLatin1String("wave");
  if (wma && AKinds.WMA)
    TQWJAudioFile::ClearTags(AFilename, false, false, false, false, false, true, false, false, false);
  else if (wav && AKinds.Wav)
    TQWJAudioFile::ClearTags(AFilename, false, false, false, false, false, false, false, true, false);
  else if ((H::IsOggFile(AFilename) || H::IsFLACFile(AFilename)) && AKinds.Ogg)
    TQWJAudioFile::ClearTags(AFilename, false, false, false, false, true, false, false, false, false);
  // WMA, MP4 and WAV files hold one tag of their own, which the removal takes whatever kinds it is asked for: a
  // removal of ID3 or APEv2 blocks passes them over rather than emptying them. An MP4 file, which no kind names,
  // loses its tag when every kind is asked for.
  else if (H::IsM4AFile(AFilename) && AKinds.IsAll())
    TQWJAudioFile::ClearTags(AFilename, false, false, false, false, false, false, true, false, false);
  else if (wma || wav || H::IsM4AFile(AFilename))
    return;
  else if (AKinds.ID32 || AKinds.ID31 || AKinds.L3 || AKinds.Ape2)
    TQWJAudioFile::ClearTags(AFilename, AKinds.ID32, AKinds.ID31, AKinds.L3, AKinds.Ape2, false, false, false, false,
                             false);
}

bool TTagDeleteManager::DeletePictures(const QString &AFilename, QList<TTagSaveError> &AErrors)
{
  TQWJAudioFile file;
  try {
    if (!file.LoadFromFile(AFilename))
      throw EQWJAudioFile(QStringLiteral("The file could not be opened."));
  } catch (const std::exception &e) {
    TTagSaveError error;
    error.ExceptionMessage = QString::fromUtf8(e.what());
    error.ExceptionFile = AFilename;
    AErrors.append(error);
    return false;
  }
  file.RemapTagContentsToID3v2();
  file.SetForceSaveContentsFromID3v2(true);
  file.ClearPictures();
  TContainedTags tags;
  file.GetTags(tags);
  const TTagSessionValues &session = TagSessionValues();
  TCacheWriteJob job = TCacheWriteJob::OfMaster(AFilename, file, tags.ID3v1 || tags.Lyrics3v2, false);
  job.IgnoreReadOnly = session.IgnoreReadOnly();
  return TThrededTagUpdateManager::ApplyTags(job, -1, session.UseAPE2AndID3v1(), nullptr, true, &AErrors);
}

void TTagDeleteManager::DeleteTags(const QStringList &AFileList, const TTagDeleteKinds &AKinds,
                                   QList<TTagSaveError> &AErrors)
{
  for (const QString &file : AFileList) {
    try {
      DeleteTagsFromFile(file, AKinds);
    } catch (const std::exception &e) {
      TTagSaveError error;
      error.ExceptionMessage = QString::fromUtf8(e.what());
      error.ExceptionFile = file;
      AErrors.append(error);
    }
  }
}

} // namespace tavrin
