/*
 * Fills the data-entry grid from an audio CD's table of contents and turns grid rows into library
 * tracks that have no audio file. Both disc functions read through DataEnterReadDisc before they
 * touch the model, so a failed read leaves the grid as it was. Adding tracks goes the other way:
 * each row is written to a small tag file, and the resulting list is handed to a library job that
 * outlives the call.
 */
#include "viewkit/grid/DataEnterAudioCD.h"

#include "foundation/Journal.h"
#include "libraryupdate/AddFilesManager.h"
#include "libraryupdate/ManagementDataModule.h"
#include "tags/QWJAudioFile.h"
#include "viewkit/grid/DataEnterSave.h"

#include <QDir>

namespace tavrin::dataenter {

void LoadNodesFromAudioCD(TDataEnterModel &AModel, const audiocd::TAudioCDToc &AToc, bool ACheckboxes)
{
  // Starts from blank rows, so nothing from the previous contents carries over.
  AModel.SetRows(std::vector<TEditNode>(size_t(AToc.Tracks.size())));
  AModel.SetCheckBoxes(ACheckboxes);
  AModel.SetAllChecked(ACheckboxes);
  AddToLog(QStringLiteral("CDRIP: Drive: ") + AToc.Device, elInfo);
  AddToLog(QStringLiteral("CDRIP: TotalTracks: %1").arg(AToc.TrackCount), elInfo);
  for (int r = 0; r < AToc.Tracks.size(); ++r) {
    const audiocd::TAudioCDTrack &track = AToc.Tracks[r];
    // Padded to two digits, so track 7 gives "track07.cda" and track 12 "track12.cda".
    const QString number = QStringLiteral("%1").arg(track.Number, 2, 10, QLatin1Char('0'));
    // The row index, not the track number: when the first audio track is number 2, its row has
    // index 0 here and 2 in cn_currenttrack.
    AModel.Row(r).Data[kSlotFileIndex] = r;
    AModel.SetIntCell(u"cn_length", track.Seconds(), false, r);
    AModel.SetTextCell(u"cn_path", AToc.Device, false, false, r);
    AModel.SetTextCell(u"cn_filename", QStringLiteral("track%1.cda").arg(number), false, false, r);
    AModel.SetTextCell(u"cn_title", QStringLiteral("track") + number, false, false, r);
    AModel.SetIntCell(u"cn_currenttrack", track.Number, false, r);
    AModel.SetIntCell(u"cn_totaltracks", AToc.TrackCount, false, r);
    AddToLog(QStringLiteral("CDRIP: Length of track: %1").arg(track.Seconds()), elInfo);
  }
}

namespace {

// An index of 0 or more takes precedence over ADevice. Indexes count from 0 but the message counts
// from 1: index 1 on a system with one drive reports number 2 as absent.
std::optional<audiocd::TAudioCDToc> DataEnterReadDisc(int ADrive, const QString &ADevice, QString &AWhy)
{
  QString device = ADevice;
  if (ADrive >= 0) {
    const QStringList drives = audiocd::Drives();
    if (ADrive >= drives.size()) {
      AWhy = drives.isEmpty() ? QStringLiteral("The system has no CD drive.")
                              : QStringLiteral("The system has no CD drive number %1.").arg(ADrive + 1);
      AddToLog(QStringLiteral("CDRIP: ") + AWhy, elInfo);
      return std::nullopt;
    }
    device = drives.at(ADrive);
  }
  std::optional<audiocd::TAudioCDToc> toc = audiocd::ReadToc(device, AWhy);
  if (!toc)
    AddToLog(QStringLiteral("CDRIP: ") + AWhy, elInfo);
  return toc;
}

} // namespace

bool PopulateFromAudioCDTOC(TDataEnterModel &AModel, int ADrive, QString &AWhy, const QString &ADevice,
                            bool ACheckboxes)
{
  const std::optional<audiocd::TAudioCDToc> toc = DataEnterReadDisc(ADrive, ADevice, AWhy);
  if (!toc)
    return false;
  LoadNodesFromAudioCD(AModel, *toc, ACheckboxes);
  return true;
}

bool SetLengthsFromCD(TDataEnterModel &AModel, const QString &ADevice, QString &AWhy)
{
  const std::optional<audiocd::TAudioCDToc> toc = DataEnterReadDisc(-1, ADevice, AWhy);
  if (!toc)
    return false;
  // Rows and tracks are paired by position, not by track number, and the shorter of the two ends
  // the loop. A CD second has 75 frames and the division drops the rest: 13537 frames give 180
  // seconds. A track under one second leaves the row's length as it is.
  for (int r = 0; r < AModel.rowCount() && r < toc->Tracks.size(); ++r)
    if (const int seconds = int(toc->Tracks[r].Frames / 75); seconds > 0)
      AModel.SetIntCell(u"cn_length", seconds, false, r);
  return true;
}

TAddFilesWaitThread *AddNewTracksToDatabase(const TDataEnterModel &AModel, TManagementDataModule &AModule,
                                            int AVolumeID, const QString &ACDID, const QString &ACacheFolder)
{
  // Tested before the folder is made, so an empty grid leaves nothing on disk.
  if (AModel.rowCount() == 0)
    return nullptr;
  QDir().mkpath(ACacheFolder);
  QStringList caches;
  std::vector<TAddCustomHelperItemClass> helpers;
  for (int row = 0; row < AModel.rowCount(); ++row) {
    // The job reads each cache as a file of its kind: an MPEG name holding the ID3v2 tag alone.
    const QString cache = QDir(ACacheFolder).filePath(QStringLiteral("newtrack%1.mp3").arg(row + 1));
    // A new object for each row keeps one row's tags out of the next row's file.
    TQWJAudioFile af;
    DataEnterMapNodeToAudioFile(AModel, row, af, TTrackGetterLockedFields{}, false);
    af.SaveID3v2CacheAsFile(cache);
    caches << cache;
    TAddCustomHelperItemClass helper;
    // Passed beside the cache file, with a negative length turned into 0. Entry i of helpers
    // belongs to entry i of caches, so both lists must grow together.
    helper.Item.Length = std::max(0, AModel.GetContentInt(u"cn_length", row));
    helpers.push_back(helper);
  }
  TAddFilesWaitThread *job = AModule.AddNewDatabaseItemFromCache(caches, helpers, AVolumeID, ACDID.isEmpty(), ACDID);
  // The caches are the job's input only: gone once it has ended.
  if (job)
    QObject::connect(job, &TAddFilesWaitThread::Done, job, [ACacheFolder] { QDir(ACacheFolder).removeRecursively(); });
  else
    QDir(ACacheFolder).removeRecursively();
  // The cleanup handler holds its own copy of the folder path because it runs after this function
  // has returned. When nullptr is returned here, the folder has already been removed.
  return job;
}

} // namespace tavrin::dataenter
