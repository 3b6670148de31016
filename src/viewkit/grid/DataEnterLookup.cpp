// The data-entry grid filled from an information plug-in's answer.
#include "viewkit/grid/DataEnterFrame.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/xml/PluginXMLParser.h"
#include "viewkit/grid/DataEnterSave.h"
#include "viewkit/grid/DataEnterTexts.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Makes the grid AFrame's model hold ACount rows: new rows at the end, surplus rows from the end (their library
// rows go to ADeleted as the user's removals do).
void DataEnterLookupAdjustRows(TDataEnterModel &AModel, int ACount, const QString &ACDDrive, std::vector<int> &ADeleted)
{
  // A negative count is taken as 0, which empties the grid.
  ACount = std::max(ACount, 0);
  while (AModel.rowCount() < ACount)
    AModel.AddTrack(ACDDrive);
  if (AModel.rowCount() > ACount) {
    std::vector<int> surplus;
    // The surplus rows go out in one call, so the indexes gathered here stay valid: with 12 rows
    // and ACount 10, rows 10 and 11 are removed together.
    for (int r = ACount; r < AModel.rowCount(); ++r)
      surplus.push_back(r);
    const std::vector<int> ids = AModel.RemoveTracks(surplus);
    ADeleted.insert(ADeleted.end(), ids.begin(), ids.end());
  }
}

} // namespace

// Fills the grid in stages: read the answer, copy the rows for undo, fit the row count, choose the
// CD, then write cell by cell. Without AModel the text in AContent is parsed here and the parser
// lives until the method returns. True means that the answer had no album or that its first album
// has no tracks; a filled grid gives false, and so does an unreadable or an error answer.
bool TDataEnterFrame::PopulateFromXML(const QString &AContent, TToolFileList *AFileList, TPluginXMLParser *AModel,
                                      int AStoredCDIndex)
{
  std::unique_ptr<TPluginXMLParser> own;
  if (!AModel) {
    own = TPluginXMLParser::CreateWithContent(AContent);
    own->ProcessDocument();
    AModel = own.get();
  }
  // Nothing is changed by an answer that cannot be read, an error answer or one without an album: hosts show
  // the rows they had.
  if (!AModel->HasDocument() && AModel->AlbumCount() == 0) {
    MessageDlg(DataEnterText(7, "The answer of the look-up could not be read."), mtError, QMessageBox::Ok);
    return false;
  }
  if (AModel->ErrorResult()) {
    MessageDlg(DataEnterText(8, "The look-up answered with an error."), mtError, QMessageBox::Ok);
    return false;
  }
  const TAlbumItem *first = AModel->GetAlbum(0);
  if (!first)
    return true;

  EndEdit(0);
  // The copy has to be taken before the first row is added or removed, because RestoreUndoData
  // puts back the rows as they are at this point.
  FModel->CreateUndoData();
  // Overwrite lets a look-up replace text that is already in a cell. Forced mode goes further: the
  // model then also accepts empty texts and numbers of 0 or less.
  const bool overwrite = FModel->ForcedOverwriteMode() || Glo()->Reg()->PREFS_PluginsOverwriteMode();
  if (AFileList)
    AssignFileList(AFileList);
  const int fileCount = AFileList ? AFileList->Count() : 0;

  const bool singleAlbum = AModel->AlbumCount() == 1;
  // Several albums take one row per album, a single album one row per track. A shorter file list
  // caps the latter: 12 tracks for 10 files leave 10 rows.
  if (!FDoNoAdjustTrackNumbers) {
    if (!singleAlbum)
      DataEnterLookupAdjustRows(*FModel, AModel->AlbumCount(), FCDDrive, FDeletedIDList);
    else if (AFileList && fileCount < first->TrackCount())
      DataEnterLookupAdjustRows(*FModel, fileCount, FCDDrive, FDeletedIDList);
    else
      DataEnterLookupAdjustRows(*FModel, first->TrackCount(), FCDDrive, FDeletedIDList);
  }

  // The CD of a several-CD album; -1 takes its tracks in order.
  FWorkingCDIndex = -1;
  if (singleAlbum && first->TotalCDs > 0) {
    const TTrackItem *opening = first->GetTrackItem(0);
    if (opening && opening->CurrentCD > 0) {
      // A CD index handed in by the caller settles the choice without asking; -1 stands for none
      // given.
      if (AStoredCDIndex != -1)
        FWorkingCDIndex = AStoredCDIndex;
      else {
        const std::vector<int> selected = SelectedRows();
        // The CD number already in the first selected row, or in row 0 without a selection, is the
        // suggestion. An empty grid gives -1.
        const int row = selected.empty() ? (FModel->rowCount() > 0 ? 0 : -1) : selected.front();
        const int current = row >= 0 ? FModel->GetContentInt(u"cn_currentcd", row) : -1;
        if (FSelectCD)
          FWorkingCDIndex = FSelectCD(first->TotalCDs, current);
        else
          FWorkingCDIndex = current > 0 && current <= first->TotalCDs ? current : 1;
      }
    }
  }
  // The row count is fitted again because the CD is known only now. If CD 2 holds 12 of an album's
  // 24 tracks, the grid was fitted to 24 above and goes down to 12 here.
  if (FForceAdjustNodeCount)
    DataEnterLookupAdjustRows(*FModel, FWorkingCDIndex <= 0 ? first->TrackCount() : first->TotalTracks(FWorkingCDIndex),
                              FCDDrive, FDeletedIDList);
  else if (singleAlbum && !AFileList)
    DataEnterLookupAdjustRows(*FModel,
                              FWorkingCDIndex == -1 ? first->TrackCount() : first->TotalTracks(FWorkingCDIndex),
                              FCDDrive, FDeletedIDList);

  // Read after the rows were fitted, so the indexes match the present grid. Fewer than two
  // selected rows count as no selection and the whole grid is filled.
  std::vector<int> rows = SelectedRows();
  if (rows.size() < 2) {
    rows.clear();
    for (int r = 0; r < FModel->rowCount(); ++r)
      rows.push_back(r);
  }
  // Cells written from here on are stamped as downloaded, which decides their colour. The old mode
  // is put back after the loop, so the loop must not be left by a return.
  const TChangedByCommand mode = FModel->ChangedByMode();
  FModel->SetChangedByMode(cbcDownload);
  const auto text = [this, overwrite](QStringView AKey, const QString &AText, int ARow) {
    return FModel->SetTextCellFromLookup(AKey, AText, overwrite, ARow);
  };
  // Numbers have no overwrite argument: a positive value replaces what the cell holds even when
  // texts are kept.
  const auto number = [this](QStringView AKey, int AValue, int ARow) {
    return FModel->SetIntCellFromLookup(AKey, AValue, ARow);
  };
  const bool forced = FModel->ForcedOverwriteMode();
  const TWorkingMode working = FModel->WorkingMode();
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = rows[i];
    // The position in the selection picks the album or track, not the row number: with rows 4 and
    // 5 selected, row 4 gets the first entry and row 5 the second.
    const TAlbumItem *album = singleAlbum ? first : AModel->GetAlbum(int(i));
    if (!album)
      continue;
    // GetTrackItem counts from 0 but GetTrack from 1, hence the + 1: on CD 2 the third row asks
    // for GetTrack(2, 3).
    const TTrackItem *track = !singleAlbum           ? album->GetTrackItem(0)
                              : FWorkingCDIndex <= 0 ? album->GetTrackItem(int(i))
                                                     : album->GetTrack(FWorkingCDIndex, int(i) + 1);
    if (!track)
      continue;
    const QString ipl = album->FormattedIPL.isEmpty() ? album->IPLString() : album->FormattedIPL;
    if (working == wmCDA || working == wmCDRip) {
      number(u"cn_length", track->Length, row);
      QString drive = album->CDDrive;
      // Brings the drive to one form: "D" and "D:/" both become "D:".
      if (!drive.contains(u':'))
        drive += u':';
      while (drive.endsWith(u'/') || drive.endsWith(u'\\'))
        drive.chop(1);
      text(u"cn_path", drive, row);
      // Numbered from 1 with two digits: the first row gets track01.cda, the twelfth track12.cda.
      text(u"cn_filename", QString::asprintf("track%.2d.cda", int(i) + 1), row);
    }
    text(u"cn_tesmipl", ipl, row);
    text(u"cn_lyricstesm", track->Lyrics, row);
    text(u"cn_title", track->Title, row);
    // A looked-up artist replaces the row's own: the row's split into several artists goes with it unless the
    // artist toggle split the new one.
    const QString artistBefore = FModel->GetContent(u"cn_artist", row);
    const QVariant splitBefore = FModel->Row(row).Data[kSlotMultipleArtists];
    // The contents are compared as well because the setter also returns true when it kept the old
    // text. An unchanged artist must not lose its split.
    if (text(u"cn_artist", track->Artist, row) && FModel->GetContent(u"cn_artist", row) != artistBefore &&
        FModel->Row(row).Data[kSlotMultipleArtists] == splitBefore) {
      FModel->Row(row).Data[kSlotMultipleArtists] = QString();
      FModel->Row(row).Data[kSlotHasMultipleArtists] = false;
    }
    text(u"cn_genre", track->Genre, row);
    number(u"cn_currenttrack", track->TrackNumber, row);
    text(u"cn_language", track->Language, row);
    // A BPM that is not a whole number, such as "128.5", becomes 0, which the model ignores
    // outside forced mode.
    bool bpmOk = false;
    const int bpm = track->BPM.trimmed().toInt(&bpmOk);
    number(u"cn_bpm", bpmOk ? bpm : 0, row);
    text(u"cn_subtitle", track->Subtitle, row);
    text(u"cn_remix", track->Remix, row);
    text(u"cn_comment", track->Comment, row);
    text(u"cn_titlesortorder", track->TitleSort, row);
    number(u"cn_recyear", track->RecordingYear, row);
    text(u"cn_media", track->Media, row);
    // Comes after the CD modes wrote Length to the same cell, so a positive Duration wins over it.
    number(u"cn_length", track->Duration, row);
    // The album title is stored even if its column is hidden. The switch applies to the whole
    // model, so it is turned off again before the next cell.
    FModel->SetAddToNonVisibleColumns(true);
    text(u"cn_album", track->Album.isEmpty() ? album->Title : track->Album, row);
    FModel->SetAddToNonVisibleColumns(false);
    text(u"cn_publisher", album->Publisher, row);
    number(u"cn_releasetype", std::max(album->ReleaseType, 0), row);
    number(u"cn_totaltracks", album->TrackCount(), row);
    text(u"cn_composer", track->Composer.isEmpty() ? album->Composer : track->Composer, row);
    if ((album->TotalCDs != 1 && album->CurrentCD != 1) || forced) {
      number(u"cn_currentcd", album->CurrentCD, row);
      number(u"cn_totalcds", album->TotalCDs, row);
    }
    // Written after the album's CD number, so a positive number of the track itself takes its
    // place.
    if (forced)
      number(u"cn_currentcd", track->CurrentCD, row);
    else if (track->CurrentCD >= 0)
      number(u"cn_currentcd", track->CurrentCD, row);
    number(u"cn_relyear", album->ReleaseYear, row);
    text(u"cn_albumartist", album->AlbumArtist, row);
    text(u"cn_albumsortorder", album->TitleSort, row);
    text(u"cn_CatalogID", album->CatalogNumber, row);
  }
  FModel->SetChangedByMode(mode);

  if (!first->AlbumPictureFile.isEmpty() && QFileInfo::exists(first->AlbumPictureFile)) {
    // The path is stored before the signal goes out, so that a receiver can already read it.
    // ExportAsXML hands on the same path.
    FDownloadedAlbumPicture = first->AlbumPictureFile;
    Q_EMIT DownloadAlbum();
  }
  FModel->AutoSetSortOrder();
  return first->TrackCount() == 0;
}

bool TDataEnterFrame::CreateCacheFiles(const TTrackGetterLockedFields &ALockedFields, TToolFileList *AExternalFileList)
{
  // A list passed in takes precedence over the frame's own; with neither, nothing is written and
  // the result is false.
  TToolFileList *list = AExternalFileList ? AExternalFileList : FFileList;
  if (!list)
    return false;
  const QStringList errors =
      DataEnterCreateCacheFiles(*FModel, *list, ALockedFields, Action(u"SaveID3v1Action"_s)->isChecked(),
                                Action(u"SaveLyrics3Action"_s)->isChecked());
  // Each error gets its own message box, and a single one is enough to make the result false.
  for (const QString &error : errors)
    MessageDlg(error, mtError, QMessageBox::Ok);
  return errors.isEmpty();
}

// Adds one album to AModel and one track per row, under largely the same keys that PopulateFromXML
// fills. The album's fields come from row 0, so values that differ further down reach only the
// tracks. An empty grid still adds an album, without tracks.
void TDataEnterFrame::ExportAsXML(TPluginXMLParser &AModel) const
{
  TAlbumItem &album = AModel.AddAlbum();
  const TDataEnterModel &m = *FModel;
  if (m.rowCount() > 0) {
    album.Title = m.GetContent(u"cn_album", 0);
    album.Artist = m.GetContent(u"cn_artist", 0);
    album.ArtistSort = m.GetContent(u"cn_artistsortorder", 0);
    album.TitleSort = m.GetContent(u"cn_albumsortorder", 0);
    album.ReleaseYear = m.GetContentInt(u"cn_relyear", 0);
    album.ReleaseType = std::max(m.GetContentInt(u"cn_releasetype", 0), 0);
    album.Publisher = m.GetContent(u"cn_publisher", 0);
    album.CatalogNumber = m.GetContent(u"cn_CatalogID", 0);
    album.Composer = m.GetContent(u"cn_composer", 0);
    album.FormattedIPL = m.GetContent(u"cn_tesmipl", 0);
    album.AlbumArtist = m.GetContent(u"cn_albumartist", 0);
    album.AlbumPictureFile = FDownloadedAlbumPicture;
  }
  for (int r = 0; r < m.rowCount(); ++r) {
    TTrackItem &track = album.AddTrack();
    // GetContentInt gives -1 for a cell without a number, and that goes out as it is.
    // PopulateFromXML passes over such values unless forced mode is on.
    track.CurrentCD = m.GetContentInt(u"cn_currentcd", r);
    track.Comment = m.GetContent(u"cn_comment", r);
    track.TrackNumber = m.GetContentInt(u"cn_currenttrack", r);
    track.RecordingYear = m.GetContentInt(u"cn_recyear", r);
    track.Title = m.GetContent(u"cn_title", r);
    track.TitleSort = m.GetContent(u"cn_titlesortorder", r);
    track.Language = m.GetContent(u"cn_language", r);
    track.Genre = m.GetContent(u"cn_genre", r);
    track.BPM = QString::number(m.GetContentInt(u"cn_bpm", r));
    track.Lyrics = m.GetContent(u"cn_lyricstesm", r);
    track.Remix = m.GetContent(u"cn_remix", r);
    track.Subtitle = m.GetContent(u"cn_subtitle", r);
    track.Artist = m.GetContent(u"cn_artist", r);
    track.ArtistSort = m.GetContent(u"cn_artistsortorder", r);
    track.Media = m.GetContent(u"cn_media", r);
    track.Composer = m.GetContent(u"cn_composer", r);
    track.Duration = m.GetContentInt(u"cn_length", r);
  }
}

} // namespace tavrin
