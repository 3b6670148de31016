// The members that put tracks into the play queue: from the active track list, a track tree, detail ids, one
// file, files whose tags are read, stream addresses, web radio and albums.

#include "services/playlists/PLSDataModule.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/Paths.h"
#include "core/settings/TavrinSession.h"
#include "database/TavrinDataModule.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"

#include <QFileInfo>
#include <QSet>

namespace tavrin {

namespace {

// Accepts whole numbers only, with blanks around them: " 128 " gives 128, while "128.5" and an
// empty text give -1, the mark for an unknown tempo.
int BPMNumber(const QString &ABPM)
{
  bool ok = false;
  const int v = ABPM.trimmed().toInt(&ok);
  return ok ? v : -1;
}

// One entry's values, whatever they were read from.
struct TQueueValues
{
  // Stays -1 for entries that are not in the library, such as stream addresses.
  int32_t ID = -1;
  QString Filename, Artist, Title, Album, Genre, Mood, Situation;
  uint32_t Length = 0;
  uint8_t Rating = 0;
  int32_t BPM = -1, RelYear = 0, RecYear = 0, Popularity = 0;
};

// Title and album are put together by the same helpers as in FromTags and
// AppendToNowNowPlayingSingleFile, so a track reads the same in the queue whichever of these ways
// it came.
TQueueValues FromTrack(const TKVXTrack &ATrack)
{
  TQueueValues v;
  v.ID = ATrack.ID;
  v.Filename = TTavrinDataModule::JoinFilename(ATrack.Path(), ATrack.FileName());
  v.Artist = ATrack.Artist();
  v.Title = TQWJClassHelper::GetTitleString(ATrack.Title(), ATrack.Subtitle(), ATrack.Remix());
  v.Album = TQWJClassHelper::GetAlbumString(ATrack.Album(), ATrack.SetSubtitle());
  v.Genre = ATrack.Genre();
  v.Mood = ATrack.Mood();
  v.Situation = ATrack.Situation();
  // A negative length must become 0 before the cast: -1 would turn into 4294967295.
  v.Length = uint32_t(qMax(0, ATrack.iLength));
  v.Rating = ATrack.Rating;
  v.BPM = BPMNumber(ATrack.BPM());
  v.RelYear = ATrack.RelYear;
  v.RecYear = ATrack.RecYear;
  v.Popularity = ATrack.Obscure;
  return v;
}

// The library's values of a detail id; false when there is no such track.
bool FromDatabase(TAdoConnection &ACon, int AID, TQueueValues &AValues)
{
  TPlayEntryDetails d;
  bool found = false;
  // The file name is assigned before the check, so after a false answer AValues may be partly
  // changed and should not be used.
  AValues.Filename = TTavrinDataModule::GetPlayEntryDetailsByDetailID(ACon, AID, d, &found);
  if (!found)
    return false;
  AValues.ID = AID;
  AValues.Artist = d.Artist;
  AValues.Title = d.Title;
  AValues.Album = d.Album;
  AValues.Genre = d.Genre;
  AValues.Mood = d.Mood;
  AValues.Situation = d.Situation;
  AValues.Length = d.Length;
  // Limited before the cast, which would otherwise wrap: 300 would become 44.
  AValues.Rating = uint8_t(qMin<uint32_t>(d.Rating, 255));
  AValues.BPM = d.BPM;
  AValues.RelYear = d.ReleaseYear;
  AValues.RecYear = d.RecordingYear;
  AValues.Popularity = d.Popularity;
  return true;
}

} // namespace

// With entry 4 active the answer is 5, or 6 during a crossfade if ACrossfadeAware is set. When the
// active entry is the last one, the crossfade answer lies one past the end of the queue, so
// callers limit the position they report to the entry count.
int TPLSDataModule::PositionAfterActive(bool ACrossfadeAware) const
{
  const int active = FNowPlayingList->ActiveIndex();
  if (active < 0)
    return FNowPlayingList->EntryCount();
  // While two tracks sound at once the one after the active entry is already loaded.
  return active + ((ACrossfadeAware && Session().IsCrossfading()) ? 2 : 1);
}

namespace {

// A negative position appends, any other inserts there. The position is passed on without a limit,
// and the argument order must match AddEntry and InsertEntry, whose neighbouring parameters often
// share a type.
void PutEntry(TNowPlayingList &AList, const TQueueValues &v, int APosition)
{
  if (APosition < 0)
    AList.AddEntry(v.ID, v.Filename, v.Length, v.Artist, v.Title, v.Rating, v.BPM, v.Album, v.Genre, v.RelYear,
                   v.RecYear, v.Popularity, v.Mood, v.Situation);
  else
    AList.InsertEntry(APosition, v.ID, v.Filename, v.Length, v.Artist, v.Title, v.Rating, v.BPM, v.Album, v.Genre,
                      v.RelYear, v.RecYear, v.Popularity, v.Mood, v.Situation);
}

} // namespace

// Appends (AAtIndex < 0) or inserts from AAtIndex the tracks of track lines and child lines, each file once.
// Answers the first position taken, -1 for none; AFocusedPosition gets the focused node's entry.
int TPLSDataModule::InsertFromTracks(const std::vector<TTrackSelectionNode> &ANodes, int AAtIndex, bool ACheckFormat,
                                     bool AMessages, int *AFocusedPosition)
{
  // Holds the files of this call only: a track already in the queue from earlier can be added
  // again.
  QSet<QString> taken;
  int first = -1;
  int position = AAtIndex;
  for (const TTrackSelectionNode &node : ANodes) {
    if (node.Kind != 0 && node.Kind != 2)
      continue;
    const TQueueValues v = FromTrack(node.Track);
    if (taken.contains(v.Filename))
      continue;
    if (ACheckFormat) {
      // Items without a file of their own (mix masters, empty names) are passed over without a word.
      const bool silent = node.Track.MixMasterID == 1 || !node.Track.HasText(TKVXTrackText::FileName);
      if (silent || !Supported(v.Filename, AMessages && !silent))
        continue;
    }
    taken.insert(v.Filename);
    // Computed before PutEntry, which changes the count. With 10 entries and a position of 12 the
    // first track is reported at 10; the position then becomes 13 and the second is reported at
    // 11.
    const int at = position < 0 ? FNowPlayingList->EntryCount() : qMin(position, FNowPlayingList->EntryCount());
    PutEntry(*FNowPlayingList, v, position < 0 ? -1 : position);
    // Moves on only after a real insert, so skipped nodes leave no gap and the tracks keep their
    // order. When appending it must stay negative.
    if (position >= 0)
      ++position;
    if (first == -1)
      first = at;
    if (node.Focused && AFocusedPosition)
      *AFocusedPosition = at;
  }
  return first;
}

// Answers the focused track's position if it was added and the caller asked for the selection or
// for that item; otherwise the first position taken. The notification goes out only if something
// was added.
int TPLSDataModule::AppendToNowNowPlayingEx(bool ASelectedOnly, bool AReturnSelectedItem)
{
  if (!FSelection)
    return -1;
  int focused = -1;
  const int first = InsertFromTracks(FSelection->Nodes(ASelectedOnly), -1, true, true, &focused);
  const int result = ((ASelectedOnly || AReturnSelectedItem) && focused != -1) ? focused : first;
  if (result != -1)
    BrowserEventManager().CastNotification(plNowPlayingChanged);
  return result;
}

int TPLSDataModule::InsertItemsAfterItemEx(int AAtIndex, bool AReturnActiveNode)
{
  if (!FSelection)
    return -1;
  // -1 means "after the active entry"; any other index means directly after that entry, so 4
  // inserts from 5.
  const int position = AAtIndex == -1 ? PositionAfterActive(true) : AAtIndex + 1;
  int focused = -1;
  const int first = InsertFromTracks(FSelection->Nodes(true), position, true, true, &focused);
  BrowserEventManager().CastNotification(plNowPlayingChanged);
  return AReturnActiveNode && focused != -1 ? focused : first;
}

// Here AIndex is the insert position itself, not the entry before it, and a negative one appends.
// Formats are not checked and no notification is sent, so announcing the change is left to the
// caller.
void TPLSDataModule::AddOrInsertFilesToNowPlayingListFromTracklistEx(int AIndex, bool AAddAllTracks,
                                                                     ITrackSelection *ATree)
{
  ITrackSelection *tree = ATree ? ATree : FSelection;
  if (!tree)
    return;
  std::vector<TTrackSelectionNode> nodes = tree->Nodes(!AAddAllTracks);
  // A list that does not come from the database has no reliable detail ids, so each is looked up
  // by file name; files the library does not know get -1.
  if (!tree->ShowsDatabase())
    for (TTrackSelectionNode &node : nodes)
      node.Track.ID = DetailIDForFile(TTavrinDataModule::JoinFilename(node.Track.Path(), node.Track.FileName()));
  InsertFromTracks(nodes, AIndex, false, false, nullptr);
}

// Ids are taken in order, and an id given twice is queued twice. The answer is the first place of
// ASelectedDetailID if that track was inserted, else the first position taken, or -1 for none.
int TPLSDataModule::InsertItemsAfterItemByIDLIst(const QList<int> &AList, int AAtIndex, int ASelectedDetailID)
{
  int position = AAtIndex == -1 ? PositionAfterActive(false) : AAtIndex + 1;
  int first = -1, selected = -1;
  for (const int id : AList) {
    TQueueValues v;
    // The order of the tests matters: the file name is filled in by FromDatabase, and the format
    // is checked only for a file that exists.
    if (!FromDatabase(Con(), id, v) || !paths::IsRegularFile(v.Filename) || !Supported(v.Filename, true))
      continue;
    const int at = qMin(position, FNowPlayingList->EntryCount());
    // The position advances only for tracks that pass the tests, so the inserted ones lie side by
    // side.
    PutEntry(*FNowPlayingList, v, position++);
    if (first == -1)
      first = at;
    if (id == ASelectedDetailID && selected == -1)
      selected = at;
  }
  BrowserEventManager().CastNotification(plNowPlayingChanged);
  return selected != -1 ? selected : first;
}

int TPLSDataModule::InsertItemsAfterItemCOM(int AID, int AAtIndex)
{
  TQueueValues v;
  if (!FromDatabase(Con(), AID, v) || !paths::IsRegularFile(v.Filename))
    return -1;
  const int position = AAtIndex == -1 ? PositionAfterActive(false) : AAtIndex + 1;
  // Taken before the insert, while the count is still the old one, and limited to the end of the
  // queue.
  const int at = qMin(position, FNowPlayingList->EntryCount());
  if (Supported(v.Filename, true))
    PutEntry(*FNowPlayingList, v, position);
  BrowserEventManager().CastNotification(plNowPlayingChanged);
  return at;
}

// AAvailable tells whether the track is in the library and its file exists; if not, the queue
// stays as it is. With ARefresh false no notification is sent, which lets a caller add several
// tracks and announce them once.
int TPLSDataModule::AppendToNowNowPlayingCOM(int AID, bool &AAvailable, bool ANext, bool ARefresh)
{
  TQueueValues v;
  AAvailable = FromDatabase(Con(), AID, v) && paths::IsRegularFile(v.Filename);
  const int position = ANext ? PositionAfterActive(false) : -1;
  if (!AAvailable)
    return ANext ? position : -1;
  PutEntry(*FNowPlayingList, v, position);
  if (ARefresh)
    BrowserEventManager().CastNotification(plNowPlayingChanged);
  // The count already includes the new entry. With five entries and the last active, position 5 is
  // used, the count becomes 6 and the answer is 5.
  return ANext ? qMin(position, FNowPlayingList->EntryCount() - 1) : FNowPlayingList->EntryCount() - 1;
}

int TPLSDataModule::AppendToNowNowPlayingSingleFile(const QString &AFilename, const QString &AArtist,
                                                    const QString &ATitle, const QString &ASubTitle,
                                                    const QString &ARemix, uint32_t ALength, uint8_t ARating,
                                                    const QString &ABPM, const QString &AAlbum,
                                                    const QString &AAlbumSubtitle, const QString &AGenre, int ARelYear,
                                                    int ARecYear, int APopularity, const QString &AMood,
                                                    const QString &ASituation, bool ARefresh, bool ANext)
{
  // Determined before the format check, because with ANext it is also the answer for a refused
  // file.
  const int position = ANext ? PositionAfterActive(false) : -1;
  if (!Supported(AFilename, true))
    return ANext ? position : -1;
  TQueueValues v;
  // The other values come from the caller; only the detail id is looked up, and it is -1 for a
  // file outside the library.
  v.ID = DetailIDForFile(AFilename);
  v.Filename = AFilename;
  v.Artist = AArtist;
  v.Title = TQWJClassHelper::GetTitleString(ATitle, ASubTitle, ARemix);
  v.Album = TQWJClassHelper::GetAlbumString(AAlbum, AAlbumSubtitle);
  v.Genre = AGenre;
  v.Mood = AMood;
  v.Situation = ASituation;
  v.Length = ALength;
  v.Rating = ARating;
  v.BPM = BPMNumber(ABPM);
  v.RelYear = ARelYear;
  v.RecYear = ARecYear;
  v.Popularity = APopularity;
  PutEntry(*FNowPlayingList, v, position);
  // Read before the notification, so that a listener which changes the queue cannot alter the
  // answer.
  const int result = ANext ? qMin(position, FNowPlayingList->EntryCount() - 1) : FNowPlayingList->EntryCount() - 1;
  if (ARefresh)
    BrowserEventManager().CastNotification(plNowPlayingChanged);
  return result;
}

namespace {

// The queue's values from the file's own tags.
TQueueValues FromTags(const QString &AFilename)
{
  TQueueValues v;
  v.Filename = AFilename;
  TQWJAudioFile file;
  // A file whose tags cannot be read still gives an entry, with its name and the default values.
  if (!file.LoadFromFile(AFilename))
    return v;
  v.Artist = file.Artist();
  v.Title = TQWJClassHelper::GetTitleString(file.Title(), file.SubTitle(), file.Remix());
  v.Album = TQWJClassHelper::GetAlbumString(file.Album(), file.AlbumSubtitle());
  v.Genre = file.Genre();
  v.Mood = file.Mood();
  v.Situation = file.Situation();
  // There may be no active reader; the length then stays 0.
  if (TQWJAbstractFile *reader = file.ActiveFileClass())
    v.Length = reader->Duration();
  v.Rating = uint8_t(qBound(0, file.Rating(), 255));
  v.BPM = BPMNumber(file.BPM());
  v.RelYear = file.OptimalReleaseDate().Year;
  v.RecYear = file.OptimalRecordingDate().Year;
  v.Popularity = file.Obscure();
  return v;
}

} // namespace

// A negative AIndex appends. Files that are not regular or not supported are skipped without a
// result to tell the caller, and no notification is sent.
void TPLSDataModule::AddOrInsertFileToNowPlayingList(const QString &AFilename, int AIndex)
{
  // Its tags are read here, on the caller's thread: a FIFO would block that read.
  if (!paths::IsRegularFile(AFilename) || !Supported(AFilename, true))
    return;
  TQueueValues v = FromTags(AFilename);
  // FromTags leaves the id at -1, so the link to the library is added here.
  v.ID = DetailIDForFile(AFilename);
  PutEntry(*FNowPlayingList, v, AIndex);
}

// Appends one by one in list order, each file with its own tag reading and look-up; the caller
// announces the change.
void TPLSDataModule::AppendFilesNowPlayingList(const QStringList &AFileList)
{
  for (const QString &file : AFileList)
    AddOrInsertFileToNowPlayingList(file, -1);
}

int TPLSDataModule::AddURL(const QString &AURL, const QString &ATitle, int AAtIndex)
{
  TQueueValues v;
  v.Filename = AURL;
  // Without a title the address is shown in its place. The id stays -1, and neither file nor
  // format is checked, since the address need not be a local file.
  v.Title = ATitle.isEmpty() ? AURL : ATitle;
  PutEntry(*FNowPlayingList, v, AAtIndex);
  BrowserEventManager().CastNotification(plNowPlayingChanged);
  return FNowPlayingList->EntryCount() - 1;
}

int TPLSDataModule::AddWebRadioToNowPlaying(int AWebRadioID)
{
  const std::unique_ptr<TPlaylistItem> station = GetWebradio(AWebRadioID);
  if (!station)
    return -1;
  // Name is the address and Comment the title, as GetWebradio fills them; -1 appends the station.
  return AddURL(station->Name, station->Comment, -1);
}

int TPLSDataModule::EnqueueAlbumToActivePlaylist(int AAlbumID, int AIndex)
{
  return EnqueueAlbumsToActivePlaylist({AAlbumID}, AIndex);
}

int TPLSDataModule::EnqueueAlbumsToActivePlaylist(const QList<int> &AAlbumIDs, int AIndex)
{
  // Each album after the one before it, read a few hundred albums at a time in the given order; the queue is told
  // once, after the last.
  constexpr qsizetype kAlbumsPerRead = 400;
  // A negative index appends throughout; otherwise the position moves on with each inserted track
  // and carries over from one read to the next.
  int position = AIndex, first = -1;
  for (qsizetype start = 0; start < AAlbumIDs.size(); start += kAlbumsPerRead) {
    const QList<int> albums = AAlbumIDs.mid(start, kAlbumsPerRead);
    QStringList marks, order;
    QVariantList values, orderValues;
    for (qsizetype i = 0; i < albums.size(); ++i) {
      // Each album id is bound twice, once for the IN list and once for the sort order, so a full
      // read binds 800 values for the albums.
      marks << QStringLiteral("?");
      values << albums[i];
      order << QStringLiteral("WHEN ? THEN %1").arg(i);
      orderValues << albums[i];
    }
    TSQLCondition sql = TrackSelect(
        TSQLCondition(QStringLiteral("tblDetail.album_id IN (%1)").arg(marks.join(QLatin1Char(','))), values));
    // IN alone would not keep the given order. Albums 12 and 7 give "WHEN 12 THEN 0 WHEN 7 THEN
    // 1", so all of 12 comes before 7, each sorted by disc and track. An album named twice within
    // one read is queued once, at its first place.
    sql.SQL += QStringLiteral(" ORDER BY CASE tblDetail.album_id %1 END, tblDetail.current_cd, tblDetail.current_track")
                   .arg(order.join(QLatin1Char(' ')));
    // Appended last because values are bound by position and the ORDER BY stands at the end of the
    // statement.
    sql.Values += orderValues;
    for (const TPLSTrackRow &r : ReadTrackRows(sql)) {
      // Library tracks whose file is gone are skipped and do not use up a position.
      if (!paths::IsRegularFile(r.Filename()))
        continue;
      const int at = position < 0 ? FNowPlayingList->EntryCount() : qMin(position, FNowPlayingList->EntryCount());
      AddRow(r, position);
      if (position >= 0)
        ++position;
      if (first == -1)
        first = at;
    }
  }
  // Sent even when no track was added; the answer is then -1.
  BrowserEventManager().CastNotification(plNowPlayingChanged);
  return first;
}

} // namespace tavrin
