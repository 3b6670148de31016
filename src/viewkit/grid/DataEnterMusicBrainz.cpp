// The data-entry grid's fingerprints and MusicBrainz look-ups, and look-up answers that ask for their disc.
#include "viewkit/grid/DataEnterFrame.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "shell/library/PUIDCalculationRun.h"
#include "viewkit/grid/DataEnterSave.h"
#include "viewkit/grid/DataEnterSubtracks.h"
#include "viewkit/grid/DataEnterTexts.h"
#include "viewkit/grid/SelectCDForm.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/ProgressForms.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace tavrin {

namespace {

// The selected rows, or every row when fewer than AAtLeast are selected.
std::vector<int> DataEnterLookupRows(const TDataEnterModel &AModel, std::vector<int> ASelected, size_t AAtLeast)
{
  // A threshold of 2 treats a single selected row like no selection: with rows 0 to 4 and only row
  // 3 selected, 1 gives row 3 alone and 2 gives 0, 1, 2, 3, 4.
  if (ASelected.size() >= AAtLeast)
    return ASelected;
  std::vector<int> rows;
  for (int r = 0; r < AModel.rowCount(); ++r)
    rows.push_back(r);
  return rows;
}

} // namespace

// Fills the rows from an answer, asking for a disc first when the answer spans several. ADone gets
// the result at once in the unasked case and after the window otherwise; it is not called when the
// frame was destroyed meanwhile. AFileList is held as a plain pointer, so it must outlive the
// window.
void TDataEnterFrame::PopulateFromAnswer(std::shared_ptr<TPluginXMLParser> AModel, TToolFileList *AFileList,
                                         std::function<void(bool)> ADone)
{
  const TAlbumItem *first = AModel ? AModel->GetAlbum(0) : nullptr;
  const TTrackItem *opening = first ? first->GetTrackItem(0) : nullptr;
  // The test of AModel stands first because first and opening are null without an answer. An album
  // that names a disc total but has no disc number on its first track counts as having no discs.
  const bool discs = AModel && AModel->AlbumCount() == 1 && first->TotalCDs > 0 && opening && opening->CurrentCD > 0;
  // One disc is no choice: it is taken unasked.
  if (!discs || first->TotalCDs == 1) {
    // Disc 1 is passed for a one-disc album and -1 when the answer names no usable discs.
    const bool result = PopulateFromXML(QString(), AFileList, AModel ? AModel.get() : nullptr, discs ? 1 : -1);
    if (ADone)
      ADone(result);
    return;
  }
  const std::vector<int> selected = SelectedRows();
  // The disc offered comes from the first selected row, else from row 0; -1 stands for an empty
  // grid and keeps the cell from being read.
  const int row = selected.empty() ? (FModel->rowCount() > 0 ? 0 : -1) : selected.front();
  const int current = row >= 0 ? FModel->GetContentInt(u"cn_currentcd", row) : -1;
  const QPointer<TDataEnterFrame> self(this);
  // The callback holds AModel as a shared pointer, which keeps the answer alive while the window
  // is open.
  TSelectCDForm::SelectCD(this, first->TotalCDs, current, [self, AModel, AFileList, ADone](int ACD) {
    if (!self)
      return;
    // Cancel in the window takes no disc: the rows stay as they were.
    if (ACD <= 0) {
      if (ADone)
        ADone(false);
      return;
    }
    const bool result = self->PopulateFromXML(QString(), AFileList, AModel.get(), ACD);
    self->Grid()->viewport()->update();
    if (ADone)
      ADone(result);
  });
}

// Fingerprints the files of rows without an ID and returns while the run goes on; ADone follows
// when it ends, or at once when there is nothing to calculate. A call during a run is dropped
// without calling ADone.
void TDataEnterFrame::MBIdentifySelectedTracks(std::function<void()> ADone)
{
  if (FCalculatingPUIDs)
    return;
  const std::vector<int> rows = DataEnterLookupRows(*FModel, SelectedRows(), 1);
  QStringList files;
  for (const int r : rows)
    if (FModel->Rows()[size_t(r)].Data[kSlotPUID].toString().trimmed().isEmpty()) {
      // Several rows can share one file, which is then calculated once; the result callback finds
      // all its rows again by file name.
      const QString file = RowFile(r);
      if (QFileInfo::exists(file) && !files.contains(file))
        files << file;
    }
  if (files.isEmpty()) {
    if (ADone)
      ADone();
    return;
  }
  FCalculatingPUIDs = true;
  const QPointer<TDataEnterFrame> self(this);
  TPUIDCalculationRun::StartEach(
      files, FLookupAddresses.AcoustIDKey, this,
      [self](const QString &AFile, const QString &APUID) {
        if (!self)
          return;
        // Every row of that file takes its id.
        TDataEnterModel &m = *self->FModel;
        // StampCell marks a cell with the model's current mode, so the mode is switched for these
        // writes and put back for later manual edits.
        const TChangedByCommand mode = m.ChangedByMode();
        m.SetChangedByMode(cbcDownload);
        for (int r = 0; r < m.rowCount(); ++r)
          if (self->RowFile(r) == AFile) {
            m.Row(r).Data[kSlotPUID] = APUID;
            m.StampCell(r, kSlotPUID);
          }
        m.SetChangedByMode(mode);
        self->Grid()->viewport()->update();
      },
      [self, ADone](const QString &, const QString &) {
        if (!self)
          return;
        // Cleared before ADone, so that a look-up begun from there is not refused by the check on
        // this flag.
        self->FCalculatingPUIDs = false;
        self->Grid()->viewport()->update();
        if (ADone)
          ADone();
      });
}

void TDataEnterFrame::GetDataFromMusicBrainz()
{
  if (FMBLookup || FCalculatingPUIDs)
    return;
  bool missing = false;
  for (const int r : DataEnterLookupRows(*FModel, SelectedRows(), 1))
    missing = missing || FModel->Rows()[size_t(r)].Data[kSlotPUID].toString().trimmed().isEmpty();
  if (missing) {
    const int answer = MessageDlg(DataEnterText(9, "One or more files are missing MusicBrainz IDs.\n"
                                                    "Would you like to calculate these IDs now?"),
                                  mtConfirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Cancel and a closed box give up the look-up, while No goes on with the IDs that are there.
    if (answer == mrCancel || answer == mrNone)
      return;
    // The calculation only starts here, so the look-up has to wait in its callback; falling
    // through would send the list before the new IDs are in.
    if (answer == mrYes) {
      const QPointer<TDataEnterFrame> self(this);
      MBIdentifySelectedTracks([self] {
        if (self)
          self->StartMusicBrainzLookup();
      });
      return;
    }
  }
  StartMusicBrainzLookup();
}

void TDataEnterFrame::StartMusicBrainzLookup()
{
  if (FMBLookup)
    return;
  EndEdit(0);
  // The threshold must stay equal to the one in GetFileListPipeSeparated and
  // GetLengthListPipeSeparated. Only then do the three lists name the same rows in the same order.
  const std::vector<int> rows = DataEnterLookupRows(*FModel, SelectedRows(), 2);
  if (rows.empty())
    return;
  const TTrackInputInformation input{GetLengthListPipeSeparated(), GetFileListPipeSeparated(),
                                     dataenter::GetPUIDListPipeSeparated(*FModel, rows)};
  FMBLookup = std::make_unique<TMBDownloadWaitThread>(input, FLookupAddresses);
  FMBProgress = new TSmallProgressForm(this);
  FMBProgress->setObjectName(QStringLiteral("MusicBrainzProgressForm"));
  FMBProgress->setAttribute(Qt::WA_DeleteOnClose);
  FMBProgress->SetParams(0, 0, DataEnterText(10, "Downloading information from MusicBrainz"), QString());
  FMBProgress->ShowMarquee(false);
  // The rows are captured by value: the answer goes to the rows that were asked about, even if the
  // selection changes during the download.
  connect(FMBLookup.get(), &QThread::finished, this, [this, rows] { MusicBrainzLookupFinished(rows); });
  FMBLookup->start();
  FMBProgress->open();
}

void TDataEnterFrame::MusicBrainzLookupFinished(const std::vector<int> &ARows)
{
  // The finished signal is sent from the ending thread, which may still be winding up; a QThread
  // must not be destroyed before it has stopped.
  FMBLookup->wait();
  // Answer and error text are taken out before the reset frees them. The reset also lets
  // StartMusicBrainzLookup run again.
  std::unique_ptr<TPluginXMLParser> answer = FMBLookup->TakeAnswer();
  const QString why = FMBLookup->Error();
  FMBLookup.reset();
  if (FMBProgress)
    FMBProgress->close();
  if (!answer) {
    MessageDlg(DataEnterText(11, "The MusicBrainz look-up brought nothing: %1").arg(why), mtError, QMessageBox::Ok);
    return;
  }
  // Only an answer of one album is taken.
  if (answer->AlbumCount() != 1)
    return;
  const TAlbumItem &album = *answer->GetAlbum(0);
  const bool overwrite = FModel->ForcedOverwriteMode() || Glo()->Reg()->PREFS_PluginsOverwriteMode();
  // Taken after the checks and before the first write, so a look-up that failed leaves the earlier
  // snapshot in place.
  FModel->CreateUndoData();
  const TChangedByCommand mode = FModel->ChangedByMode();
  FModel->SetChangedByMode(cbcDownload);
  // Track k belongs to the k-th row asked about: for rows 2, 5, 7 and an answer of two tracks,
  // rows 2 and 5 are filled and 7 stays.
  for (size_t k = 0; k < ARows.size() && int(k) < album.TrackCount(); ++k) {
    const int row = ARows[k];
    // Rows may have been removed while the download ran.
    if (row >= FModel->rowCount())
      continue;
    const TTrackItem &track = *album.GetTrackItem(int(k));
    FModel->SetTextCellFromLookup(u"cn_artist", track.Artist, overwrite, row);
    FModel->SetTextCellFromLookup(u"cn_artistsortorder", track.ArtistSort, overwrite, row);
    FModel->SetTextCellFromLookup(u"cn_album", track.Album, overwrite, row);
    FModel->SetTextCellFromLookup(u"cn_title", track.Title, overwrite, row);
  }
  FModel->SetChangedByMode(mode);
  Grid()->viewport()->update();
}

QString TDataEnterFrame::GetFileListPipeSeparated() const
{
  QStringList files;
  for (const int r : DataEnterLookupRows(*FModel, SelectedRows(), 2))
    files << RowFile(r);
  return files.join(u'|');
}

QString TDataEnterFrame::GetLengthListPipeSeparated() const
{
  QStringList lengths;
  // A row without a length gives -1, which is sent as 0 so that it keeps its place: 180, none, 200
  // becomes 180|0|200.
  for (const int r : DataEnterLookupRows(*FModel, SelectedRows(), 2))
    lengths << QString::number(std::max(FModel->GetContentInt(u"cn_length", r), 0));
  return lengths.join(u'|');
}

void TDataEnterFrame::GetAlbumPUIDList(std::vector<TAlbumPUIDItem> &AList, QString &AAlbum) const
{
  AList.clear();
  AAlbum.clear();
  for (int r = 0; r < FModel->rowCount(); ++r) {
    AList.push_back({RowFile(r), FModel->Rows()[size_t(r)].Data[kSlotPUID].toString()});
    AAlbum = FModel->GetContent(u"cn_album", r);
  }
}

// Matches by file name and not by position, so the rows may have been reordered since
// GetAlbumPUIDList. An item with an empty ID leaves the row's ID alone.
void TDataEnterFrame::UpdatePUIDS(const std::vector<TAlbumPUIDItem> &AList)
{
  const TChangedByCommand mode = FModel->ChangedByMode();
  FModel->SetChangedByMode(cbcDownload);
  for (int r = 0; r < FModel->rowCount(); ++r) {
    const QString file = RowFile(r);
    for (const TAlbumPUIDItem &item : AList)
      if (item.Filename == file && !item.PUID.isEmpty()) {
        FModel->Row(r).Data[kSlotPUID] = item.PUID;
        FModel->StampCell(r, kSlotPUID);
      }
  }
  FModel->SetChangedByMode(mode);
  Grid()->viewport()->update();
}

} // namespace tavrin
