#include "tagtools/actions/TagDeleteManager.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJClassHelperBase.h"
#include "services/tagwrite/AttachedPictureWrite.h"
#include "tags/QWJAudioFile.h"
#include "foundation/TagSessionValues.h"
#include "tags/TagCacheWriters.h"
#include "tags/TagUpdateServices.h"
#include "tags/ThrededTagUpdateManager.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <exception>

namespace tavrin {

namespace {

// Which removal a file gets: the first rule that applies.
enum class TTagRemovalRule { None, WMA, WAV, Vorbis, M4A, ID3AndAPE };

TTagRemovalRule TagRemovalRuleOf(const QString &AFilename, const TTagDeleteKinds &AKinds)
{
  using H = TQWJClassHelperBase;
  const QString ext = QFileInfo(AFilename).suffix().toLower();
  const bool wma = ext == QLatin1String("wma");
  const bool wav = ext == QLatin1String("wav") || ext == QLatin1String("wave");
  if (wma && AKinds.WMA)
    return TTagRemovalRule::WMA;
  if (wav && AKinds.Wav)
    return TTagRemovalRule::WAV;
  if ((H::IsOggFile(AFilename) || H::IsFLACFile(AFilename)) && AKinds.Ogg)
    return TTagRemovalRule::Vorbis;
  // WMA, MP4 and WAV files hold one tag of their own, which the removal takes whatever kinds it is asked for: a
  // removal of ID3 or APEv2 blocks passes them over rather than emptying them. An MP4 file, which no kind names,
  // loses its tag when every kind is asked for.
  if (H::IsM4AFile(AFilename) && AKinds.IsAll())
    return TTagRemovalRule::M4A;
  if (wma || wav || H::IsM4AFile(AFilename))
    return TTagRemovalRule::None;
  if (AKinds.ID32 || AKinds.ID31 || AKinds.L3 || AKinds.Ape2)
    return TTagRemovalRule::ID3AndAPE;
  return TTagRemovalRule::None;
}

} // namespace

void WriteAfterSaveCheck(const QString &AFilename, const std::function<void()> &AWrite)
{
  const TSavePossible check =
      TagUpdateServices::SaveCheck()->CheckSavePossible(AFilename, true, TagSessionValues().IgnoreReadOnly());
  const auto release = qScopeGuard([&check] {
    if (check.Release)
      check.Release();
  });
  if (!check.Possible)
    throw EQWJAudioFile(FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(73), {AFilename}));
  AWrite();
}

void TTagDeleteManager::DeleteTagsFromFile(const QString &AFilename, const TTagDeleteKinds &AKinds)
{
  const TTagRemovalRule rule = TagRemovalRuleOf(AFilename, AKinds);
  if (rule == TTagRemovalRule::None)
    return;
  WriteAfterSaveCheck(AFilename, [&] {
    switch (rule) {
    case TTagRemovalRule::WMA:
      TQWJAudioFile::ClearTags(AFilename, false, false, false, false, false, true, false, false, false);
      break;
    case TTagRemovalRule::WAV:
      TQWJAudioFile::ClearTags(AFilename, false, false, false, false, false, false, false, true, false);
      break;
    case TTagRemovalRule::Vorbis:
      TQWJAudioFile::ClearTags(AFilename, false, false, false, false, true, false, false, false, false);
      break;
    case TTagRemovalRule::M4A:
      TQWJAudioFile::ClearTags(AFilename, false, false, false, false, false, false, true, false, false);
      break;
    case TTagRemovalRule::ID3AndAPE:
      TQWJAudioFile::ClearTags(AFilename, AKinds.ID32, AKinds.ID31, AKinds.L3, AKinds.Ape2, false, false, false, false,
                               false);
      break;
    case TTagRemovalRule::None:
      break;
    }
  });
}

bool TTagDeleteManager::DeletePictures(const QString &AFilename, QList<TTagSaveError> &AErrors)
{
  // The pictures replaced by none: the same save as the file properties' pictures page.
  return WriteAttachedPictures(AFilename, {}, -1, nullptr, nullptr, AErrors);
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
