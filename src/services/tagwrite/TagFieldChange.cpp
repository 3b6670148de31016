/*
 * Lays one field change into the ID3v2 model of a loaded file and renders the result as the edit
 * that its row and its file are written from. The usual order is to ask Accepts or
 * AcceptsNumbering whether the kind of file takes the change, then to call SetFieldInTag, and to
 * call EditOf only when that returned true. The options travel as a value through these calls, so
 * a change keeps the settings it started with. The result type's helpers sum up the outcomes once
 * a list has been worked through.
 */
#include "services/tagwrite/TagFieldChange.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/TagSessionValues.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagSettings.h"
#include "tags/id3v2/ID3v2TagIterator.h"

#include <QDateTime>

namespace tavrin {

TTagUpdateOptions TTagUpdateOptions::FromSession()
{
  TTagUpdateOptions options;
  options.AutoSetSort = Glo()->Reg()->DTE_AutoSetSort();
  options.SaveTDTG = TagSettings::SaveTDTG();
  options.SaveInCompatibleMode = TagSettings::SaveInCompatibleMode();
  options.PaddingSize = TagSettings::PaddingSize();
  options.IgnoreReadOnly = TagSettings::IgnoreReadOnly();
  options.UseAPE2AndID3v1 = TagSessionValues().UseAPE2AndID3v1();
  options.WMAAvailable = TagSettings::WMAManagerAvailable();
  options.EmptyAlbum = Glo()->EmptyAlbum();
  return options;
}

int TTagUpdateResult::Count(TTagFileOutcome AOutcome) const
{
  int count = 0;
  for (const TTagFileResult &file : Files)
    count += file.Outcome == AOutcome ? 1 : 0;
  return count;
}

// Keeps the order of Files. An entry may have an empty Filename: the managers add one when the
// shared tables could not be refreshed after the files.
QList<TTagFileResult> TTagUpdateResult::Failures() const
{
  QList<TTagFileResult> failures;
  for (const TTagFileResult &file : Files)
    if (file.Outcome == TTagFileOutcome::Failed)
      failures << file;
  return failures;
}

namespace TagFieldChange {

namespace {

using H = TQWJClassHelperBase;

// The kinds of file for which picture changes are accepted; Ogg, APE, Musepack and WAVE files are
// passed over for them.
bool IsPictureFormat(const QString &AFile)
{
  return H::IsFLACFile(AFile) || H::IsM4AFile(AFile) || H::IsWMAFile(AFile) || H::IsMPEGFile(AFile);
}

// Replaces the year alone, so the rest of the date survives: 2004-05-17 with the year 1999 becomes
// 1999-05-17.
TQWJAudioFileDateRecord WithYear(TQWJAudioFileDateRecord ADate, qint32 AYear)
{
  ADate.Year = AYear;
  return ADate;
}

} // namespace

// Local time. The clock is read once, so the date and the time of day belong to the same moment
// even around midnight.
TQWJAudioFileDateRecord TaggingTimeNow()
{
  const QDateTime now = QDateTime::currentDateTime();
  TQWJAudioFileDateRecord date;
  date.Year = now.date().year();
  date.Month = now.date().month();
  date.Day = now.date().day();
  date.Hours = now.time().hour();
  date.Minutes = now.time().minute();
  date.Seconds = now.time().second();
  return date;
}

namespace {

QString SortOrderOf(const QString &AText) { return TQWJClassHelper::GetSortOrderString(AText, false); }

} // namespace

// AEx stands for the list-based manager, which alone takes artist pictures, play counters and
// audio-CD tracks. Automatic numbering is refused here because it has its own test,
// AcceptsNumbering.
bool Accepts(TTagChangeType AType, const QString &AFilename, bool AEx)
{
  switch (AType) {
  case tctUndefined:
  case tctChangeTrack:
    return false;
  case tctFrontPicture:
    return IsPictureFormat(AFilename);
  case tctArtistPicture:
    return AEx && IsPictureFormat(AFilename);
  case tctPlayCounter:
    return AEx && H::IsMPEGFile(AFilename);
  default:
    // This relies on the order of the enumeration: a type with a value above tctArtistPicture is
    // refused unless it has a case of its own above.
    if (int(AType) > int(tctArtistPicture))
      return false;
    return H::IsFLACFile(AFilename) || H::IsM4AFile(AFilename) || H::IsWMAFile(AFilename) ||
           H::IsMPEGFile(AFilename) || H::IsOggFile(AFilename) || H::IsAPEFile(AFilename) ||
           H::IsWAVEFile(AFilename) || H::IsMPEGPlusFile(AFilename) || (AEx && H::IsCDAFile(AFilename));
  }
}

// Narrower than the general list in Accepts: APE files and audio-CD tracks are not numbered.
bool AcceptsNumbering(const QString &AFilename)
{
  return H::IsFLACFile(AFilename) || H::IsM4AFile(AFilename) || H::IsWMAFile(AFilename) || H::IsMPEGFile(AFilename) ||
         H::IsOggFile(AFilename) || H::IsMPEGPlusFile(AFilename) || H::IsWAVEFile(AFilename);
}

// tctTrack and tctCD belong here because SetFieldInTag uses them only to remove the numbers;
// tctChangeTrack, which sets them, is not in the list.
bool ForcesWAVIntegerClear(TTagChangeType AType)
{
  switch (AType) {
  case tctYear:
  case tctRating:
  case tctReleaseType:
  case tctQuality:
  case tctRelYear:
  case tctRecYear:
  case tctTrack:
  case tctCD:
  case tctObscure:
    return true;
  default:
    return false;
  }
}

// A false return can come after the model has been remapped and its force flag set, so the caller
// drops the object instead of saving it.
bool SetFieldInTag(TQWJAudioFile &AAF, const TTagFieldChange &AChange, const TTagUpdateOptions &AOptions)
{
  // The remap comes before the change, so that the field set below has the last word in the model.
  AAF.RemapTagContentsToID3v2();
  AAF.SetForceSaveContentsFromID3v2(true);

  const QString text = AChange.Value.toString();
  const qint32 number = AChange.Value.toInt();
  switch (AChange.Type) {
  case tctGenre:
    AAF.SetGenre(text);
    break;
  case tctArtist:
    AAF.SetArtist(text);
    if (AOptions.AutoSetSort)
      AAF.SetArtistSortOrder(SortOrderOf(text));
    if (AChange.Ex)
      AAF.SetMultipleArtists(QString());
    break;
  // The placeholder is replaced before the sort order is made, so it reaches neither the album nor
  // its sort order.
  case tctAlbum: {
    const QString album = text == AOptions.EmptyAlbum ? QString() : text;
    AAF.SetAlbum(album);
    if (AOptions.AutoSetSort)
      AAF.SetAlbumSortOrder(SortOrderOf(album));
    break;
  }
  // Both types write the recording date. Text that is no number counts as 0, because
  // QVariant::toInt returns 0 for it.
  case tctYear:
  case tctRecYear:
    AAF.SetRecordingDate(WithYear(AAF.RecordingDate(), number));
    break;
  case tctRelYear:
    AAF.SetReleaseDate(WithYear(AAF.ReleaseDate(), number));
    break;
  case tctRating:
    AAF.SetRating(number);
    break;
  case tctReleaseType:
    AAF.SetReleaseType(TReleaseType(number));
    break;
  // Picture type 3 is the front cover in ID3v2. A cover that is already there is kept, and the
  // file then counts as unchanged.
  case tctFrontPicture:
    if (AAF.ID3v2Iterator()->FindAPICIndexForType(3) >= 0)
      return false;
    AAF.ID3v2Iterator()->AddAPICFrontFromFile(text);
    break;
  case tctArtistPicture:
    AAF.ID3v2Iterator()->AddAPICArtistFromFile(text, AAF.Artist());
    break;
  case tctMood:
    AAF.SetMood(text);
    break;
  case tctQuality:
    AAF.SetQuality(TTrackQuality(number));
    break;
  case tctTitle:
    AAF.SetTitle(text);
    if (AOptions.AutoSetSort)
      AAF.SetTitleSortOrder(SortOrderOf(text));
    break;
  case tctComment:
    if (!AChange.Value.isNull() && !text.isEmpty())
      return false;
    AAF.ClearComments(true);
    break;
  // Deletion only: an empty text clears both numbers to -1, while a text such as "7" is turned
  // down. tctCD below follows the same rule.
  case tctTrack:
    if (!text.isEmpty())
      return false;
    AAF.SetCurrentTrack(-1);
    AAF.SetTotalTrack(-1);
    break;
  case tctChangeTrack:
    AAF.SetCurrentTrack(AChange.CurrentTrack);
    AAF.SetTotalTrack(AChange.TotalTrack);
    break;
  case tctCD:
    if (!text.isEmpty())
      return false;
    AAF.SetCurrentCD(-1);
    AAF.SetTotalCD(-1);
    break;
  case tctPublisher:
    AAF.SetPublisher(text);
    break;
  case tctArtistSortorder:
    AAF.SetArtistSortOrder(text);
    break;
  case tctTitleSortOrder:
    AAF.SetTitleSortOrder(text);
    break;
  case tctAlbumSortorder:
    AAF.SetAlbumSortOrder(text);
    break;
  case tctObscure:
    AAF.SetObscure(number);
    break;
  case tctPlayCounter:
    AAF.UpdatePCNT(-1);
    break;
  case tctUndefined:
    return false;
  }
  // Reached only when the change was laid in, so a file left as it is gets no new tagging time.
  if (AOptions.SaveTDTG)
    AAF.SetTaggingTime(TaggingTimeNow());
  AAF.SetSaveInCompatibleMode(AOptions.SaveInCompatibleMode);
  AAF.SetOverrideReadOnly(AOptions.IgnoreReadOnly);
  AAF.SetPaddingSize(AOptions.PaddingSize);
  return true;
}

TTagWriteItem EditOf(TQWJAudioFile &AAF, const TTagFieldChange &AChange, const QString &AFilename, qint32 ADatabaseID)
{
  TContainedTags tags;
  AAF.GetTags(tags);
  TTagWriteItem item;
  item.Filename = AFilename;
  item.DatabaseID = ADatabaseID;
  item.Master = TTagWriteService::MasterOf(AAF);
  item.MasterID3v1 = tags.ID3v1;
  item.MasterLyrics3 = tags.Lyrics3v2;
  // A release year of 0 gives true; a release year of 1999, or a recording year of 0, gives false.
  item.MasterID3v1EmptyYear = AChange.Type == tctRelYear && AChange.Value.toInt() == 0;
  item.CopyOriginalTags = TQWJClassHelperBase::IsFLACFile(AFilename) && AChange.Type == tctRating;
  item.ForceClearWAVIntergerTags = ForcesWAVIntegerClear(AChange.Type);
  return item;
}

} // namespace TagFieldChange

} // namespace tavrin
