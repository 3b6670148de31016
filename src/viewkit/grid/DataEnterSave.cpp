/*
 * Moves values between the data-entry grid's rows and audio files, with one table of field keys,
 * getters and setters serving both directions. Loading reads tags on a worker thread and posts
 * them in batches to the owner's thread, which fills the model. Saving with a library works on a
 * copy of the model: the database rows are committed first, then the artist and album tables, and
 * the files are written last. Without a library the files are written directly on the calling
 * thread. A separate path writes the values to tag cache files instead of the audio files.
 */
#include "viewkit/grid/DataEnterSave.h"

#include "services/tagwrite/TagWriterQueue.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "libraryupdate/ManagementDataModule.h"
#include "services/tagwrite/TagWriteService.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"
#include "ui/forms/ProgressForms.h"
#include "viewkit/grid/DataEnterPictures.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>

#include <memory>

namespace tavrin {

namespace {

using TDataEnterTextSetter = void (TQWJAudioFile::*)(const QString &);
using TDataEnterTextGetter = QString (TQWJAudioFile::*)() const;
using TDataEnterLock = bool TTrackGetterLockedFields::*;

// The text fields in the order they are written; a lock makes the field lockable.
struct TDataEnterTextField
{
  // The grid's column key. A grid without this column leaves the field of the file alone.
  const char16_t *Key;
  TDataEnterTextGetter Getter;
  TDataEnterTextSetter Setter;
  // Null means that neither a lock nor an empty cell holds the field back when it is written.
  TDataEnterLock Lock;
};

// DataEnterReadTags stores the texts in this order and DataEnterFillNode takes them back by
// counting, so both have to walk the whole table.
const TDataEnterTextField kDataEnterTextFields[] = {
    {u"cn_ISRC", &TQWJAudioFile::ISRC, &TQWJAudioFile::SetISRC, nullptr},
    {u"cn_title", &TQWJAudioFile::Title, &TQWJAudioFile::SetTitle, &TTrackGetterLockedFields::Title},
    {u"cn_subtitle", &TQWJAudioFile::SubTitle, &TQWJAudioFile::SetSubTitle, &TTrackGetterLockedFields::Subtitle},
    {u"cn_artist", &TQWJAudioFile::Artist, &TQWJAudioFile::SetArtist, &TTrackGetterLockedFields::Artist},
    {u"cn_albumartist", &TQWJAudioFile::AlbumArtist, &TQWJAudioFile::SetAlbumArtist, nullptr},
    {u"cn_album", &TQWJAudioFile::Album, &TQWJAudioFile::SetAlbum, &TTrackGetterLockedFields::Album},
    {u"cn_remix", &TQWJAudioFile::Remix, &TQWJAudioFile::SetRemix, &TTrackGetterLockedFields::Remix},
    {u"cn_comment", &TQWJAudioFile::Comment, &TQWJAudioFile::SetComment, &TTrackGetterLockedFields::Comment},
    {u"cn_genre", &TQWJAudioFile::Genre, &TQWJAudioFile::SetGenre, &TTrackGetterLockedFields::Genre},
    {u"cn_softwaresettings", &TQWJAudioFile::SoftwareSettings, &TQWJAudioFile::SetSoftwareSettings, nullptr},
    {u"cn_bandorch", &TQWJAudioFile::BandOrchestra, &TQWJAudioFile::SetBandOrchestra, nullptr},
    {u"cn_composer", &TQWJAudioFile::Composer, &TQWJAudioFile::SetComposer, nullptr},
    {u"cn_conductor", &TQWJAudioFile::Conductor, &TQWJAudioFile::SetConductor, nullptr},
    {u"cn_encodedby", &TQWJAudioFile::EncodedBy, &TQWJAudioFile::SetEncodedBy, nullptr},
    {u"cn_copyright", &TQWJAudioFile::Copyright, &TQWJAudioFile::SetCopyright, nullptr},
    {u"cn_lyricist", &TQWJAudioFile::Lyricist, &TQWJAudioFile::SetLyricist, nullptr},
    {u"cn_mood", &TQWJAudioFile::Mood, &TQWJAudioFile::SetMood, nullptr},
    {u"cn_preference", &TQWJAudioFile::Preference, &TQWJAudioFile::SetPreference, nullptr},
    {u"cn_publisher", &TQWJAudioFile::Publisher, &TQWJAudioFile::SetPublisher, &TTrackGetterLockedFields::Publisher},
    {u"cn_situation", &TQWJAudioFile::Situation, &TQWJAudioFile::SetSituation, nullptr},
    {u"cn_studio", &TQWJAudioFile::Studio, &TQWJAudioFile::SetStudio, nullptr},
    {u"cn_media", &TQWJAudioFile::Media, &TQWJAudioFile::SetMedia, nullptr},
    {u"cn_orgtitle", &TQWJAudioFile::OriginalTitle, &TQWJAudioFile::SetOriginalTitle, nullptr},
    {u"cn_orgartist", &TQWJAudioFile::OriginalArtist, &TQWJAudioFile::SetOriginalArtist, nullptr},
    {u"cn_orglyricist", &TQWJAudioFile::OriginalLyricist, &TQWJAudioFile::SetOriginalLyricist, nullptr},
    {u"cn_albumsubtitle", &TQWJAudioFile::AlbumSubtitle, &TQWJAudioFile::SetAlbumSubtitle, nullptr},
    {u"cn_language", &TQWJAudioFile::Language, &TQWJAudioFile::SetLanguage, &TTrackGetterLockedFields::Language},
    {u"cn_partofseries", &TQWJAudioFile::PartOfSeries, &TQWJAudioFile::SetPartOfSeries, nullptr},
    {u"cn_Grouping", &TQWJAudioFile::ContentGroupDescription, &TQWJAudioFile::SetContentGroupDescription, nullptr},
    {u"cn_file_owner", &TQWJAudioFile::Owner, &TQWJAudioFile::SetOwner, nullptr},
    {u"cn_produced", &TQWJAudioFile::ProducedNotice, &TQWJAudioFile::SetProducedNotice, nullptr},
    {u"cn_custom1", &TQWJAudioFile::CustomTagField1, &TQWJAudioFile::SetCustomTagField1, nullptr},
    {u"cn_custom2", &TQWJAudioFile::CustomTagField2, &TQWJAudioFile::SetCustomTagField2, nullptr},
    {u"cn_custom3", &TQWJAudioFile::CustomTagField3, &TQWJAudioFile::SetCustomTagField3, nullptr},
    {u"cn_custom4", &TQWJAudioFile::CustomTagField4, &TQWJAudioFile::SetCustomTagField4, nullptr},
    {u"cn_custom5", &TQWJAudioFile::CustomTagField5, &TQWJAudioFile::SetCustomTagField5, nullptr},
    {u"cn_tesmipl", &TQWJAudioFile::TIPL, &TQWJAudioFile::SetTIPL, nullptr},
    {u"cn_tesmmcl", &TQWJAudioFile::TMCL, &TQWJAudioFile::SetTMCL, nullptr},
};

} // namespace

// Finds the file list entry of a row. The index stored in the row wins, so a row may stand at
// another place than its file; otherwise the row's own position is used. With five entries, row 0
// storing 3 gives 3, row 0 storing 7 falls back to 0, and row 6 storing nothing gives -1, which
// callers skip.
int DataEnterItemOfRow(const TEditNode &ANode, int ARow, int AItemCount)
{
  const QVariant &slot = ANode.Data[kSlotFileIndex];
  bool ok = false;
  const int index = slot.toInt(&ok);
  if (slot.isValid() && ok && index >= 0 && index < AItemCount)
    return index;
  return ARow >= 0 && ARow < AItemCount ? ARow : -1;
}

// Puts one row's cells over the values already in AF, which must be loaded first: what the grid
// has no column for stays as it was. ACheckEmpty decides about lockable fields: when true, locks
// count and an empty cell keeps the tag's value; when false, locks on these fields are ignored and
// an empty cell clears the value.
void DataEnterMapNodeToAudioFile(const TDataEnterModel &AModel, int ARow, TQWJAudioFile &AF,
                                 const TTrackGetterLockedFields &ALockedFields, bool ACheckEmpty)
{
  for (const TDataEnterTextField &field : kDataEnterTextFields) {
    const QStringView key(field.Key);
    // GetContent answers an empty text for a missing column too, and writing that would erase a
    // field the user never saw.
    if (AModel.ColumnIndexByKey(key) < 0)
      continue;
    const QString text = AModel.GetContent(key, ARow);
    // With ACheckEmpty an empty cn_title leaves the title in the tag, while an empty cn_composer,
    // which has no lock, clears the composer.
    if (field.Lock && ACheckEmpty && (ALockedFields.*field.Lock || text.isEmpty()))
      continue;
    (AF.*field.Setter)(text);
  }
  if (AModel.ColumnIndexByKey(u"cn_relyear") >= 0) {
    // An empty year cell reads as -1, which ACheckEmpty holds back from the tag.
    const int year = AModel.GetContentInt(u"cn_relyear", ARow);
    if (!ACheckEmpty || (!ALockedFields.ReleaseDate && year != -1)) {
      // The grid holds the year only: month and day stay as the tag has them.
      TQWJAudioFileDateRecord date = AF.ReleaseDate();
      date.Year = year;
      AF.SetReleaseDate(date);
    }
  }
  // In wmAudioFiles the track lock does not hold, so the numbers in the grid are written in any
  // case.
  if (!ALockedFields.Track || AModel.WorkingMode() == wmAudioFiles) {
    if (AModel.ColumnIndexByKey(u"cn_currenttrack") >= 0)
      AF.SetCurrentTrack(AModel.GetContentInt(u"cn_currenttrack", ARow));
    if (AModel.ColumnIndexByKey(u"cn_totaltracks") >= 0)
      AF.SetTotalTrack(AModel.GetContentInt(u"cn_totaltracks", ARow));
  }
  if (AModel.ColumnIndexByKey(u"cn_currentcd") >= 0)
    AF.SetCurrentCD(AModel.GetContentInt(u"cn_currentcd", ARow));
  if (AModel.ColumnIndexByKey(u"cn_totalcds") >= 0)
    AF.SetTotalCD(AModel.GetContentInt(u"cn_totalcds", ARow));
  // An empty rating cell (a file without a rating) leaves the tag's rating alone: taken as -1 it was written as
  // the popularimeter's 255, five stars.
  if (const int rating = AModel.GetContentInt(u"cn_rating", ARow); rating >= 0)
    AF.SetRating(rating);
  if (AModel.ColumnIndexByKey(u"cn_file_owner") >= 0)
    AF.SetOwner(AModel.GetContent(u"cn_file_owner", ARow));
  // The pictures the grid changed (added to the row or edited) go into the file, each replacing the picture of its
  // type and description; the others stay as the file has them. A picture file that is gone is left out.
  if (AModel.ColumnIndexByKey(u"cn_attachedpics") >= 0) {
    const TDataEnterPictureList pictures =
        TDataEnterPictureList::FromPacked(AModel.GetContent(u"cn_attachedpics", ARow));
    for (const TDataEnterPicture &picture : pictures.Items())
      if (picture.Changed && QFileInfo(picture.File).isFile())
        AF.AddAPICItemToID3v2List(quint8(picture.Type), picture.Description, picture.File);
  }
}

namespace {

// The hook lives in a function-local static, which is created on first use and so does not depend
// on the order in which statics are initialised.
std::function<void(const QString &)> &DataEnterTagReadHook()
{
  static std::function<void(const QString &)> hook;
  return hook;
}

} // namespace

// The hook is called on the thread that reads the tags, which is the worker thread during a load
// by TDataEnterLoadThread.
void SetDataEnterTagReadHook(std::function<void(const QString &AFilename)> AHook)
{
  DataEnterTagReadHook() = std::move(AHook);
}

// Reads one entry's values without touching the model, which is what lets the load thread call it.
// Missing files, CD tracks and everything in offline mode come from the library; other entries
// come from the file. Read stays false when the library is needed but there is no module.
TDataEnterLoadedTags DataEnterReadTags(const TFileListItemEx &AEntry, const TDataEnterLoadServices &AServices,
                                       TAdoConnection *ACon)
{
  TDataEnterLoadedTags tags;
  TQWJAudioFile af;
  const bool offline = !AEntry.Exists || TQWJClassHelperBase::IsCDAFile(AEntry.Filename) || AServices.OfflineMode;
  if (offline && !AServices.Module)
    return tags;
  if (DataEnterTagReadHook())
    DataEnterTagReadHook()(AEntry.Filename);
  if (offline) {
    // The call fills af and also leaves a cache file behind; only the values are wanted, so the
    // file is removed.
    const QString cache = AServices.Module->CreateID3v2CacheFromDatabaseAsAudioFileObject(af, AEntry.DatabaseID,
                                                                                          QString(), true, ACon);
    QFile::remove(cache);
  } else {
    af.LoadFromFile(AEntry.Filename);
  }
  // Set only after loading went through: an exception leaves the function before this point, and
  // the caller decides what stands for the entry.
  tags.Read = true;
  // Empty texts are added as well, since a skipped one would shift every later field into the
  // wrong column.
  for (const TDataEnterTextField &field : kDataEnterTextFields)
    tags.Texts << (af.*field.Getter)();
  tags.RelYear = af.ReleaseDate().Year;
  tags.RecYear = af.RecordingDate().Year;
  tags.CurrentTrack = af.CurrentTrack();
  tags.TotalTracks = af.TotalTrack();
  tags.CurrentCD = af.CurrentCD();
  tags.TotalCDs = af.TotalCD();
  tags.Rating = af.Rating();
  return tags;
}

// Writes one record into a row. An unread record changes nothing, so the row stays as SetRows made
// it.
void DataEnterFillNode(TDataEnterModel &AModel, int ARow, const QString &AFilename, const TDataEnterLoadedTags &ATags)
{
  if (!ATags.Read)
    return;
  // Remembers the list entry the row was filled from; DataEnterItemOfRow looks here first when the
  // row is saved.
  AModel.Row(ARow).Data[kSlotFileIndex] = ARow;
  AModel.SetTextCell(u"cn_path", paths::FolderOf(AFilename), false, false, ARow);
  AModel.SetTextCell(u"cn_filename", paths::NameOf(AFilename), false, false, ARow);
  // The counter has to move on for every field, whether or not the grid has its column, to stay
  // level with the order of Texts.
  int i = 0;
  for (const TDataEnterTextField &field : kDataEnterTextFields)
    AModel.SetTextCell(QStringView(field.Key), ATags.Texts.value(i++), false, false, ARow);
  // Zero and negative numbers count as not set and leave the cell as it is, so a tag without a
  // track number does not show 0.
  const auto setInt = [&](QStringView AKey, int AValue) {
    if (AValue > 0)
      AModel.SetIntCell(AKey, AValue, false, ARow);
  };
  setInt(u"cn_relyear", ATags.RelYear);
  setInt(u"cn_recyear", ATags.RecYear);
  setInt(u"cn_currenttrack", ATags.CurrentTrack);
  setInt(u"cn_totaltracks", ATags.TotalTracks);
  setInt(u"cn_currentcd", ATags.CurrentCD);
  setInt(u"cn_totalcds", ATags.TotalCDs);
  setInt(u"cn_rating", ATags.Rating);
}

void DataEnterLoadNodeFromFile(TDataEnterModel &AModel, const TToolFileList &AList, int AItem, int ARow,
                               const TDataEnterLoadServices &AServices)
{
  const TFileListItemEx &entry = AList.GetItem(AItem);
  DataEnterFillNode(AModel, ARow, entry.Filename, DataEnterReadTags(entry, AServices));
}

TDataEnterLoadThread::TDataEnterLoadThread(const TToolFileList &AFileList, TDataEnterLoadServices AServices,
                                           TAdoConnectParams AConnectionParams, QObject *AContext, TBatch ABatch)
  : FFileList(AFileList.CacheFolder()), FServices(std::move(AServices)),
    FConnectionParams(std::move(AConnectionParams)), FContext(AContext), FBatch(std::move(ABatch))
{
  // The thread works on its own copy of the list, so the caller's list is not read from the
  // worker.
  FFileList.CopyFrom(AFileList, false);
}

TDataEnterLoadThread::~TDataEnterLoadThread() = default;

// Reads entry after entry and posts the results in batches. One unreadable file or an unreachable
// library does not end the load.
void TDataEnterLoadThread::run()
{
  const int count = FFileList.Count();
  std::unique_ptr<TAdoConnection> con;
  // A connection is opened only if at least one entry has to come from the library; the loop stops
  // at the first such entry.
  if (FServices.Module) {
    bool anyOffline = FServices.OfflineMode;
    for (int i = 0; i < count && !anyOffline; ++i)
      anyOffline = !FFileList.GetExists(i) || TQWJClassHelperBase::IsCDAFile(FFileList.GetFilename(i));
    if (anyOffline) {
      try {
        con = std::make_unique<TAdoConnection>(FConnectionParams);
        con->Open();
      } catch (const std::exception &e) {
        // Offline rows stay empty; the files are read all the same.
        AddToLog(QStringLiteral("The library rows of the grid could not be read: ") + QString::fromUtf8(e.what()),
                 elError);
        con.reset();
        // Without the module, DataEnterReadTags hands offline entries back unread instead of
        // asking the library over a connection that is not there.
        FServices.Module = nullptr;
      }
    }
  }
  // Batches spare the owner's thread one event per file: 70 files arrive as 32, 32 and 6 records
  // with first at 0, 32 and 64.
  constexpr int kBatch = 32;
  std::vector<TDataEnterLoadedTags> batch;
  int first = 0;
  // A stop request is looked at between files, and records not yet posted are then dropped.
  for (int i = 0; i < count && !isInterruptionRequested(); ++i) {
    try {
      batch.push_back(DataEnterReadTags(FFileList.GetItem(i), FServices, con.get()));
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("The tags of %1 could not be read: %2").arg(FFileList.GetFilename(i), QString::fromUtf8(e.what())),
               elError);
      // The unread record holds the place: a row is found as first plus the position in the batch,
      // so a gap would move all later files up by one row.
      batch.emplace_back();
    }
    if (int(batch.size()) == kBatch || i == count - 1) {
      // The size is taken before the batch is moved into the lambda, because first must advance by
      // it afterwards.
      const int size = int(batch.size());
      // The queued call runs in the thread of FContext, which keeps the model away from this
      // worker thread.
      QMetaObject::invokeMethod(
          FContext, [batchFn = FBatch, first, tags = std::move(batch)] { batchFn(first, tags); },
          Qt::QueuedConnection);
      // A moved-from vector has no promised content; clearing it makes it empty for the next
      // batch.
      batch.clear();
      first += size;
    }
  }
}

// Loads on the calling thread and returns when all rows are filled; entry i goes to row i, up to
// the shorter of list and grid.
void DataEnterLoadNodesFromFileList(TDataEnterModel &AModel, const TToolFileList &AList,
                                    const TDataEnterLoadServices &AServices)
{
  const int n = std::min(AList.Count(), AModel.rowCount());
  for (int i = 0; i < n; ++i)
    DataEnterLoadNodeFromFile(AModel, AList, i, i, AServices);
}

// Writes the rows into their files on the calling thread and answers one text per file that
// failed. Rows without a list entry or whose file is gone are passed over without an error.
QStringList DataEnterWriteFiles(const TDataEnterModel &AModel, const TToolFileList &AList,
                                const TTrackGetterLockedFields &ALockedFields,
                                const TTagWriteService::TSettings &ASettings)
{
  QStringList errors;
  const auto &rows = AModel.Rows();
  const int count = AList.Count();
  TTagWriteService writer(ASettings, nullptr);
  for (int row = 0; row < int(rows.size()); ++row) {
    const int item = DataEnterItemOfRow(rows[size_t(row)], row, count);
    if (item < 0)
      continue;
    const QString file = AList.GetFilename(item);
    if (!QFileInfo::exists(file))
      continue;
    try {
      TQWJAudioFile af;
      af.LoadFromFile(file);
      // Comes before the mapping, so that the grid's values are laid over the file's own contents
      // and not the other way round.
      af.RemapTagContentsToID3v2();
      DataEnterMapNodeToAudioFile(AModel, row, af, ALockedFields, true);
      TTagWriteItem edit;
      edit.Filename = file;
      edit.DatabaseID = AList.GetDatabaseID(item);
      edit.Master = TTagWriteService::MasterOf(af);
      const TTagWriteResult result = writer.WriteFile(edit);
      // A failure can arrive as a result or as an exception; both end up in the list and the loop
      // goes on with the next row.
      if (result.Outcome == TTagWriteOutcome::Failed)
        errors << result.Error.ExceptionFile + QStringLiteral(": ") + result.Error.ExceptionMessage;
    } catch (const std::exception &e) {
      errors << QString::fromUtf8(e.what());
    }
  }
  return errors;
}

// Writes each row's values into the tag cache files of its list entry and marks the entry
// modified; the audio file itself is not written. Entries that fail give a text in the answer and
// are not marked.
QStringList DataEnterCreateCacheFiles(const TDataEnterModel &AModel, TToolFileList &AList,
                                      const TTrackGetterLockedFields &ALockedFields, bool ASaveID3v1,
                                      bool ASaveLyrics3)
{
  QStringList errors;
  const auto &rows = AModel.Rows();
  const bool checkedOnly = AModel.WorkingMode() == wmCDRip;
  const bool trueID3v23 = Glo()->Reg()->PREFS_TrueID323(), taggingTime = Glo()->Reg()->PREFS_SaveTDTG();
  // In wmCDRip the list holds entries for the checked rows only, so rows and entries are counted
  // apart: with rows 0 and 2 checked, row 0 takes entry 0 and row 2 takes entry 1.
  int item = 0;
  for (int row = 0; row < int(rows.size()) && item < AList.Count(); ++row) {
    if (checkedOnly && !rows[size_t(row)].Checked)
      continue;
    const QString file = AList.GetFilename(item);
    const QString id3v2 = AList.GetID3v2CacheFilename(item), id3v1 = AList.GetID3v1CacheFilename(item),
                  lyrics3 = AList.GetLyrics3CacheFilename(item);
    try {
      TQWJAudioFile af(false, false, !TTavrinSession::GetInstance()->SaveInCompatibleMode());
      // An existing cache goes before the file, so values cached earlier are built upon. With
      // neither present, the tag starts empty and gets the grid's values alone.
      const bool fromCache = QFileInfo::exists(id3v2);
      if (fromCache)
        af.LoadFromFile(id3v2);
      else if (QFileInfo::exists(file))
        af.LoadFromFile(file);
      // A negative setting is raised to 0 first, since the unsigned conversion would turn it into
      // a huge padding.
      af.SetPaddingSize(quint32(qMax(0, Glo()->Reg()->PREFS_PadSize())));
      if (!fromCache)
        af.RemapTagContentsToID3v2();
      // The ID3v1 and Lyrics3 caches are made again from the ID3v2 values.
      af.InvalidateTags(true, true, false, false, false);
      DataEnterMapNodeToAudioFile(AModel, row, af, ALockedFields, true);
      // With PREFS_TrueID323 on, the tagging time is left untouched; otherwise it is set to now or
      // replaced by an empty record.
      if (!trueID3v23)
        af.SetTaggingTime(taggingTime ? TQWJAudioFileHelper::GetCurrentDateTime() : TQWJAudioFileDateRecord());
      try {
        af.SaveID3v2CacheAsFile(id3v2);
        // FLAC files get no ID3v1 cache, and a Lyrics3 cache is written for MPEG files only.
        if (ASaveID3v1 && !TQWJClassHelperBase::IsFLACFile(file))
          af.SaveID3v1CacheAsFile(id3v1, false, false);
        if (ASaveLyrics3 && TQWJClassHelperBase::IsMPEGFile(file))
          af.SaveLyrics3v2CacheAsFile(lyrics3);
      } catch (...) {
        // Half a set of caches would be taken for an edit.
        for (const QString &f : {id3v2, id3v1, lyrics3})
          QFile::remove(f);
        // Thrown on to the outer handler, which records the text; this also skips SetModified for
        // the incomplete entry.
        throw;
      }
      AList.SetModified(item, true);
    } catch (const std::exception &e) {
      errors << QString::fromUtf8(e.what());
    }
    // Counted up after a failure too, or the rows that follow would be written to the entry of the
    // failed one.
    ++item;
  }
  return errors;
}

// Opens and closes the file for every line, creating it when needed. If it cannot be opened the
// line is dropped, so logging never disturbs a save.
void TDataEnterSaveLog::Add(const QString &AText) const
{
  QFile f(FFilename);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
    return;
  const QString line = QStringLiteral("[%1]%2\n")
                           .arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat), AText);
  f.write(line.toUtf8());
}

TDataEnterUpdateThread::TDataEnterUpdateThread(const TDataEnterModel &AModel, const TToolFileList &AFileList,
                                               TDataEnterSaveServices AServices, QObject *AParent)
  : TWorkerThread(AParent), FFileList(AFileList.CacheFolder()), FServices(std::move(AServices))
{
  // Columns, rows and mode are copied, so the worker never reads the model that the view is
  // showing.
  FModel.SetColumns(AModel.Columns());
  FModel.SetRows(AModel.Rows());
  FModel.SetWorkingMode(AModel.WorkingMode());
  FFileList.CopyFrom(AFileList, false);
}

TDataEnterUpdateThread::~TDataEnterUpdateThread() = default;

// Writes all rows to the library inside the caller's open transaction and collects in AEdits what
// WriteFiles has to put into files. An exception passes through and undoes the rows written before
// it.
void TDataEnterUpdateThread::SaveRows(TAdoConnection &ACon, std::vector<TTagWriteItem> &AEdits)
{
  const int count = FFileList.Count();
  const auto &rows = FModel.Rows();
  const TTrackGetterLockedFields noLocks;
  TTagWriteService rowWriter(TTagWriteService::TSettings{}, FServices.Module);
  for (int row = 0; row < int(rows.size()); ++row) {
    const TEditNode &node = rows[size_t(row)];
    const QString folder = FModel.GetContent(u"cn_path", row);
    const QString file = FModel.GetContent(u"cn_filename", row);
    int item = -1;
    // The path and name in the row's cells are tried first, then the stored index. The slash is
    // added only when missing: both /music and /music/ with a.mp3 give /music/a.mp3.
    if (!folder.isEmpty() || !file.isEmpty())
      item = FFileList.FindIndexByNewFileName(folder.endsWith(QLatin1Char('/')) ? folder + file
                                                                                : folder + QLatin1Char('/') + file);
    if (item < 0)
      item = DataEnterItemOfRow(node, row, count);
    if (item < 0)
      continue;
    const TFileListItemEx &entry = FFileList.GetItem(item);
    Q_EMIT Progress(row + 1, count, entry.Filename, QString());
    // The same test as in DataEnterReadTags, so a row is saved over the same source it was loaded
    // from.
    const bool offline = !entry.Exists || TQWJClassHelperBase::IsCDAFile(entry.Filename) || FServices.OfflineMode;
    TQWJAudioFile af;
    if (offline) {
      // Fields without a grid column keep the values the library holds.
      const QString cache =
          FServices.Module->CreateID3v2CacheFromDatabaseAsAudioFileObject(af, entry.DatabaseID, QString(), true, &ACon);
      QFile::remove(cache);
    } else {
      af.LoadFromFile(entry.Filename);
      af.RemapTagContentsToID3v2();
    }
    // Without locks and without the empty check, a cell the user emptied clears its field.
    DataEnterMapNodeToAudioFile(FModel, row, af, noLocks, false);
    // The rows now, the file from the same edit once the rows are in.
    TTagWriteItem edit;
    edit.Filename = entry.Filename;
    edit.DatabaseID = entry.DatabaseID;
    edit.Master = TTagWriteService::MasterOf(af);
    // Must come before the edit is moved into AEdits, since nothing may be read from it
    // afterwards.
    rowWriter.WriteRows(edit, !offline, ACon);
    // An offline entry has no file to write, so its save ends with the library rows.
    if (!offline)
      AEdits.push_back(std::move(edit));
  }
}

// Runs after the commits, when the rows already hold the new values. A file that fails does not
// stop the others.
void TDataEnterUpdateThread::WriteFiles(std::vector<TTagWriteItem> &AEdits, TAdoConnection &ACon)
{
  TTagWriteService writer(FServices.WriteSettings, FServices.Module);
  for (const TTagWriteItem &edit : AEdits) {
    const TTagWriteResult result = writer.WriteFile(edit);
    if (result.Outcome != TTagWriteOutcome::Failed)
      continue;
    // The rows took the edit the file did not: they are read back from the file as it still is.
    const QString restore = writer.RestoreRows(edit.Filename, ACon);
    AddToLog(QStringLiteral("Tag write of %1 failed: %2").arg(edit.Filename, result.Error.ExceptionMessage), elWarning);
    if (!restore.isEmpty())
      AddToLog(QStringLiteral("The rows of %1 were not read back: %2").arg(edit.Filename, restore), elError);
    // Kept beside FError, which stands for a save that broke off, while these are single files in
    // a save that ran through.
    FFileErrors << result.Error;
  }
}

void TDataEnterUpdateThread::run()
{
  // Stays set from before the connection opens until the files are written, and is taken back
  // after the handler, so a failed save clears it too.
  TTavrinSession::GetInstance()->SetUpdatingDatabase(true);
  try {
    TAdoConnection con(FServices.ConnectionParams);
    con.Open();
    std::vector<TTagWriteItem> edits;
    con.BeginTrans();
    try {
      SaveRows(con, edits);
      con.CommitTrans();
      // Set as soon as the rows are in for good, so it stays true when a later step throws and
      // FError is filled.
      FCommitted = true;
    } catch (...) {
      // A failing commit may already have ended the transaction, and rolling back without one
      // could hide the first error.
      if (con.InTransaction())
        con.RollbackTrans();
      throw;
    }
    // The artist, genre and album tables follow in a transaction of their own: one write to the disc, not one
    // per new artist or album.
    con.BeginTrans();
    try {
      FServices.Module->UpdateCache(&con);
      FServices.Module->UpdateArtistAndGenreTable(&con, &con, false);
      FServices.Module->UpdateAffectedAlbumCache(&con);
      con.CommitTrans();
    } catch (...) {
      if (con.InTransaction())
        con.RollbackTrans();
      throw;
    }
    WriteFiles(edits, con);
  } catch (const std::exception &e) {
    FError = QString::fromUtf8(e.what());
    AddToLog(QStringLiteral("The data-entry grid's rows were not saved: ") + FError, elError);
  }
  TTavrinSession::GetInstance()->SetUpdatingDatabase(false);
}

// Starts saving the grid. Without a library module everything happens before the call returns,
// ADone included, and AError holds the joined errors. With one, the work goes to a thread: AThread
// belongs to the caller and has to live until the thread has ended.
void StartDataEnterSave(QWidget *AOwner, const TDataEnterModel &AModel, const TToolFileList &AList,
                        const TDataEnterSaveServices &AServices,
                        std::unique_ptr<TDataEnterUpdateThread> &AThread, QPointer<TSmallProgressForm> &AProgress,
                        QString &AError, std::function<void()> ADone)
{
  if (!AServices.Module) {
    AError = DataEnterWriteFiles(AModel, AList, {}, TTagWriteService::TSettings::FromSession()).join(u'\n');
    ADone();
    return;
  }
  TDataEnterSaveServices save = AServices;
  // Session settings are read here, before the thread exists, so the whole save runs with one
  // fixed set of them.
  save.OfflineMode = TTavrinSession::GetInstance()->OfflineMode();
  save.WriteSettings = TTagWriteService::TSettings::FromSession();
  AThread = std::make_unique<TDataEnterUpdateThread>(AModel, AList, save);
  AProgress = new TSmallProgressForm(AOwner);
  AProgress->setAttribute(Qt::WA_DeleteOnClose);
  AProgress->setWindowModality(Qt::WindowModal);
  // The maximum is at least 1, which keeps the range valid for an empty list.
  AProgress->SetParams(1, std::max(1, AList.Count()), QStringLiteral("Updating database"),
                       QStringLiteral("Updating database"));
  AProgress->CancelButton()->setVisible(false);
  // The form deletes itself on close, so the handler keeps a QPointer and tests it: progress
  // signals may still be queued by then.
  QObject::connect(AThread.get(), &TDataEnterUpdateThread::Progress, AOwner,
                   [progress = AProgress](int AIterator, int AMax, const QString &AFile, const QString &) {
                     if (progress)
                       progress->SetParams(AIterator, std::max(1, AMax), paths::NameOf(AFile),
                                           QStringLiteral("Updating database"));
                   },
                   Qt::QueuedConnection);
  // The thread saves a copy, so edits made in the owner now would be missing from the save.
  AOwner->setEnabled(false);
  AProgress->show();
  TTagWriterQueue::Instance().RunHeld(AThread.get(), AOwner, std::move(ADone));
}

// Empties the grid to one blank row per list entry and starts reading in the background. The batch
// handler refers to AModel and AList themselves, so both must outlive the thread and the batches
// still queued.
void StartDataEnterLoad(QObject *AOwner, TDataEnterModel &AModel, const TToolFileList &AList,
                        const TDataEnterLoadServices &AServices, const TAdoConnectParams &AConnectionParams,
                        std::unique_ptr<TDataEnterLoadThread> &AThread, std::function<void(int ARowsRead)> ARead,
                        std::function<void()> AFinished)
{
  AModel.SetRows(std::vector<TEditNode>(size_t(AList.Count())));
  TDataEnterLoadServices load = AServices;
  load.OfflineMode = TTavrinSession::GetInstance()->OfflineMode();
  AThread = std::make_unique<TDataEnterLoadThread>(
      AList, load, AConnectionParams, AOwner,
      [&AModel, &AList, ARead](int AFirst, const std::vector<TDataEnterLoadedTags> &ATags) {
        for (int i = 0; i < int(ATags.size()); ++i) {
          const int row = AFirst + i;
          // Rows can be removed while batches are on their way; records beyond the present end are
          // left out.
          if (row < AModel.rowCount() && row < AList.Count())
            DataEnterFillNode(AModel, row, AList.GetFilename(row), ATags[size_t(i)]);
        }
        // Reports the rows read so far and not the size of the batch: 70 files give 32, 64 and 70.
        if (ARead)
          ARead(AFirst + int(ATags.size()));
      });
  // Queued to the same owner as the batches, so it is handled after the last batch has filled its
  // rows.
  QObject::connect(AThread.get(), &QThread::finished, AOwner, std::move(AFinished), Qt::QueuedConnection);
  AThread->start();
}

// Closes a load and completes the rows with their database ids. Without a thread, as on a second
// call, it answers false and changes nothing.
bool FinishDataEnterLoad(std::unique_ptr<TDataEnterLoadThread> &AThread, TDataEnterModel &AModel,
                         const TToolFileList &AList)
{
  if (!AThread)
    return false;
  // The finished signal can be handled while the thread is still winding up; destroying a running
  // QThread would end the program.
  AThread->wait();
  const bool stopped = AThread->isInterruptionRequested();
  AThread.reset();
  if (stopped)
    return false;
  // Row i takes the id of entry i, so this belongs before anything reorders the rows.
  for (int i = 0; i < AList.Count() && i < AModel.rowCount(); ++i)
    AModel.Row(i).Data[kSlotDetailID] = AList.GetDatabaseID(i);
  return true;
}

} // namespace tavrin
