/*
 * Cuts one MPEG audio file into a track per subtrack described in its subtrack XML, then tags each
 * track. The walk over the frames turns the subtrack lengths into byte positions, and the bytes
 * between those positions are copied unchanged, without decoding the audio. When the frames run
 * out before the last subtrack's end is reached, the rest goes to a working file and the same
 * analysis runs once more on it. The passes share their state through members (source file, length
 * and offset lists, extracted list), so the second pass swaps some of them and puts them back.
 * Errors are recorded rather than thrown, and the number of tracks made is checked at the end.
 */
#include "tagtools/splitter/MPEGSplitter.h"

#include "core/global/Z9Global.h"
#include "core/helpers/SubtrackManager.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/Paths.h"
#include "foundation/UserFolders.h"
#include "platform/fileio/FileReplacer.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tagtools/mpeg/VBRFix.h"
#include "tagtools/splitter/SplitterTexts.h"
#include "viewkit/selection/SelectionManager.h"
#include "core/settings/TavrinSession.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace tavrin {

namespace {

const QString SplitterRule = QString(60, QLatin1Char('-'));

// Play time is this count divided by the sample rate: an MPEG-1 Layer III frame at 44100 Hz lasts
// 1152 / 44100, about 0.0261 seconds.
quint32 SplitterSamplesPerFrame(const TMPEGFrameData &AFrame)
{
  if (AFrame.LayerID == layLayer1)
    return 384;
  // Layer II has 1152 samples in every MPEG version; Layer III has them in MPEG-1 only and falls
  // to 576 in the lower versions.
  if (AFrame.LayerID == layLayer2 || AFrame.VersionID == verMPEG_1)
    return 1152;
  return 576;
}

} // namespace

std::unique_ptr<TMPEGSplitter> TMPEGSplitter::CreateWithParams(const QString &ADestFolder)
{
  return std::make_unique<TMPEGSplitter>(ADestFolder);
}

TMPEGSplitter::TMPEGSplitter(const QString &ADestFolder) : FDestFolder(paths::WithTrailingSlash(ADestFolder)) {}

TMPEGSplitter::~TMPEGSplitter() = default;

// Only records the error, a later message replacing an earlier one. It does not stop the work, so
// callers return themselves after it.
void TMPEGSplitter::Fail(const QString &AMessage)
{
  FError = true;
  FErrorMessage = AMessage;
}

// AOperation is a text with places for the current and the highest number. Nothing happens without
// a listener.
void TMPEGSplitter::Progress(int ACurrent, int AMax, const QString &AOperation)
{
  if (FOnChange)
    FOnChange(TSplitterEventRecord{ACurrent, AMax, AOperation.arg(ACurrent).arg(AMax)});
}

// Runs the whole split: checks, offsets, cutting, tags, count. The early returns come before
// anything is written.
void TMPEGSplitter::DoSplitFile(const QString &AFilename)
{
  FLog.clear();
  FError = false;
  FErrorMessage.clear();
  FSourceFile = AFilename;
  // A tag job would write the file while it is read here, or write tags of the old bytes afterwards.
  if (FCheckJobs && !ToolFilesFreeOfJobs({AFilename})) {
    FError = true;
    return;
  }
  FAF = std::make_unique<TQWJAudioFile>();
  if (!FAF->LoadFromFile(AFilename)) {
    Fail(SplitterText(stNoSubtracks));
    return;
  }
  // Kept in a member because the tags are written from the same XML after the cutting.
  FSubtrackXML = FAF->Subtracks();
  const TSubtrackManager subtracks = TSubtrackManager::CreateWithXML(FSubtrackXML);
  if (FSubtrackXML.trimmed().isEmpty() || subtracks.SubtrackCount() == 0) {
    Fail(SplitterText(stNoSubtracks));
    return;
  }
  TQWJAbstractFile *audio = FAF->ActiveFileClass();
  FIsVBR = audio && audio->IsVBR();
  FSourceOffsetList.clear();
  FSourceLengthList.clear();
  // Offsets are the ends of the subtracks, not their starts, in seconds: lengths 200, 180 and 240
  // give 200, 380 and 620. A negative length counts as zero and so repeats the offset before it.
  int end = 0;
  for (int i = 0; i < subtracks.SubtrackCount(); ++i) {
    const int length = std::max(0, subtracks.GetSubtrack(i).SongLength);
    end += length;
    FSourceOffsetList << end;
    FSourceLengthList << length;
  }
  if (end == 0) {
    Fail(SplitterText(stNoCUEPoints));
    return;
  }
  FNumberOfSubtracks = quint32(subtracks.SubtrackCount());
  for (int i = 0; i < SubtrackCount(); ++i)
    FLog << QStringLiteral("Track: %1, Offset: %2, Length: %3").arg(i).arg(FSourceOffsetList[i]).arg(FSourceLengthList[i]);

  FExtractedList.clear();
  FExcludedTracks = 0;
  FTrackAdder = 0;
  FRunningMissingSplit = false;
  // Leaves the finished files in FExtractedList, those of the second pass included.
  AnalyzeAndExtract();
  if (!FError)
    ApplyTags();
  const int expected = int(FNumberOfSubtracks);
  // Zero-length subtracks get no file but count as dealt with: of 5 subtracks with one of zero
  // length, 4 files make the count right. An error during the cutting leaves the count short, and
  // its message is then wrapped into the count message; an error while tagging does not change the
  // count and keeps its own text.
  const int got = int(FExtractedList.size()) + FExcludedTracks;
  if (got < expected) {
    const QString base = SplitterText(stWrongCount).arg(expected).arg(got);
    Fail(FErrorMessage.isEmpty() ? base : SplitterText(stWrongCountWithInfo).arg(expected).arg(got).arg(FErrorMessage));
  }
}

// One pass over FSourceFile: finds the audio range, locates the cuts, writes the pieces.
// SplitMissing calls it again for the left-over file, so it reads its input from members, and
// FRunningMissingSplit keeps that to one level.
void TMPEGSplitter::AnalyzeAndExtract()
{
  FMPEGSyncErrors = 0;
  FLastSyncPos = 0;
  FNumberOfSyncs = 0;
  QFile file(FSourceFile);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(QStringLiteral("%1: %2").arg(FSourceFile, file.errorString()));
    return;
  }
  TMPEGStream stream(file);
  TContainedTags tags;
  FAF->GetTags(tags);
  FFileSize = stream.Size();
  FMPEGStart = FAF->AudioStartPosition();
  // The end is held within the file, and an end of zero or less is taken as the end of the file.
  FMPEGEnd = std::min(FAF->AudioEndPosition(), FFileSize);
  if (FMPEGEnd <= 0)
    FMPEGEnd = FFileSize;
  FMPEGSize = FMPEGEnd - FMPEGStart;
  // In a VBR stream this position marks the header frame, whose time must not be counted.
  // Otherwise -1 is handed on, which matches no frame.
  const qint64 first = FMPEGInfoClass.Decode2(stream, FMPEGStart, tags.ID3v1);
  TQWJAbstractFile *audio = FAF->ActiveFileClass();
  LocateCuts(stream, audio ? audio->Duration() : 0, FMPEGInfoClass.VBR() ? first : -1);
  // A single lost sync refuses the whole pass before a piece is written, as the times counted
  // after it would not be reliable. Pieces from an earlier pass stay listed.
  if (FMPEGSyncErrors > 0) {
    Fail(SplitterText(stSyncErrors));
    return;
  }
  FLog << SplitterRule << QStringLiteral("Bitrate from file: %1 kbps").arg(FMPEGInfoClass.Bitrate())
       << (FIsVBR ? QStringLiteral("Variable Bitrate") : QStringLiteral("Constant Bitrate"))
       << QStringLiteral("Syncs: %1").arg(FNumberOfSyncs)
       << QStringLiteral("Length: %1").arg(audio ? audio->Duration() : 0)
       << QStringLiteral("MPEGSize: %1").arg(FMPEGSize) << QStringLiteral("MPEGStart: %1").arg(FMPEGStart)
       << QStringLiteral("MPEGEnd: %1").arg(FMPEGEnd) << SplitterRule;
  for (int k = 0; k < FOffsetList.size(); ++k)
    FLog << QStringLiteral("Track: %1, Offset: %2").arg(k).arg(FOffsetList[k]);
  ExtractPieces(stream);
  file.close();
  if (!FError && !FRunningMissingSplit && !FMissingLengthList.isEmpty())
    SplitMissing();
}

// Walks the frames from FMPEGStart, adding up their play time, and puts a cut at the frame
// boundary nearest to each subtrack's end. Fills FOffsetList with the cuts and, when the stream
// ends too early, FMissingLengthList with the lengths for the second pass.
void TMPEGSplitter::LocateCuts(TMPEGStream &AStream, quint32 ADuration, qint64 AHeaderFrame)
{
  FOffsetList.clear();
  FMissingLengthList.clear();
  FLog << SplitterRule;
  const int count = SubtrackCount();
  // Leading subtracks without a length mark no place in the file.
  int i = 0;
  while (i < count && FSourceLengthList[i] == 0) {
    FLog << QStringLiteral("Skipping zero-length track %1").arg(i);
    ++FExcludedTracks;
    ++i;
  }
  double target = i < count ? FSourceOffsetList[i] : 0;
  AStream.Seek(FMPEGStart);
  bool inError = false;
  quint32 frames = 0;
  quint64 kbitSum = 0;
  quint32 lastKbit = 0;
  qint64 previousPos = 0, currentPos = 0;
  double time = 0, previousTime = 0, average = 0, played = 0;
  Progress(i + 1, count, SplitterText(stLocating));
  quint8 header[4];
  while (i < count && AStream.Position() < FMPEGEnd) {
    if (AStream.Read(header, 4) < 4)
      break;
    if (FMPEGInfoClass.VerifySync(header)) {
      FLastSyncPos = AStream.Position() - 4;
      // The frame size includes the 4 header bytes already read, so this lands on the next header.
      AStream.Skip(qint64(FMPEGInfoClass.FrameSize()) - 4);
      inError = false;
      lastKbit = FMPEGInfoClass.VerifiedBitrate() / 1000;
      kbitSum += lastKbit;
      // The frame's own play time; the VBR header frame plays none.
      if (FLastSyncPos != AHeaderFrame) {
        const TMPEGFrameData d = TQWJAudioFileMPEGFile::DecodeHeader(header);
        const quint32 rate = TQWJAudioFileMPEGFile::FrameSampleRate(d);
        if (rate > 0)
          played += double(SplitterSamplesPerFrame(d)) / rate;
      }
    } else if (inError) {
      // one byte further than the last try
      AStream.Skip(-3);
    } else {
      // A trailing tag or padding after the last frame ends the walk.
      if (AStream.Position() > FMPEGStart + 4 &&
          (std::equal(header, header + 3, "TAG") || std::all_of(header, header + 4, [](quint8 c) { return c == ' '; })))
        break;
      // From the 4 bytes read this goes back to 2 bytes before the failed header: after a failure
      // at 1000 the tries start at 998, 999, 1000 and so on. inError stays set until a header
      // verifies, so one damaged stretch counts as one error.
      AStream.Skip(-6);
      inError = true;
      ++FMPEGSyncErrors;
    }
    ++frames;
    // Both positions are frame boundaries: currentPos is the start of the next frame, previousPos
    // the start of the one just read. time and previousTime belong to them in the same way.
    previousPos = currentPos;
    currentPos = AStream.Position();
    previousTime = time;
    // The time at the current position is the play time of the frames before it, counted frame by frame: a
    // time from the bytes and the mean bitrate drifts in VBR streams, whose frames carry no padding.
    if (FIsVBR)
      average = double(kbitSum) / frames;
    time = played;
    if (target > time)
      continue;
    FLog << QStringLiteral("Track: %1, Offset: %2, Pos: %3, Sync: %4, VBR: %5")
                .arg(i)
                .arg(currentPos)
                .arg(time, 0, 'g')
                .arg(frames)
                .arg(FIsVBR ? average : 0.0, 0, 'g');
    // The nearer boundary wins, the earlier one on a tie. With a target of 200 at 44100 Hz and
    // 1152 samples, 7657 frames give 200.0196 and 7656 give 199.9935; the distances are 0.0196 and
    // 0.0065, so the cut goes to previousPos.
    const double d1 = time - target, d2 = target - previousTime;
    if (d1 >= d2) {
      FLog << QStringLiteral("Using PreviousPos");
      FOffsetList << previousPos;
    } else {
      FLog << QStringLiteral("Using ActualPos");
      FOffsetList << currentPos;
    }
    int j = i + 1;
    if (j >= count) {
      AStream.Seek(FMPEGEnd);
    } else {
      while (j < count && FSourceLengthList[j] == 0) {
        FLog << QStringLiteral("Skipping zero-length track %1").arg(j);
        ++FExcludedTracks;
        ++j;
      }
      if (j < count)
        target = std::min<double>(FSourceOffsetList[j], ADuration > 0 ? double(ADuration) : FSourceOffsetList[j]);
      else
        AStream.Seek(FMPEGEnd);
      Progress(std::min(j + 1, count), count, SplitterText(stLocating));
    }
    i = j;
  }
  FNumberOfSyncs = frames;
  // In the second pass a last subtrack whose end was not reached simply takes the rest of the
  // audio. The first pass does not do this and leaves it to the second.
  if (FRunningMissingSplit && i + 1 == count) {
    FOffsetList << FMPEGEnd;
    ++i;
  }
  FLog << SplitterRule;
  if (i >= count) {
    FLog << QStringLiteral("Complete Extraction");
  } else {
    FLog << QStringLiteral("Incomplete Extraction. Missing Tracks: %1").arg(count - i);
    // The piece from the last cut on holds the subtrack that was cut last and the ones after it.
    for (int k = std::max(0, i - 1); k < count; ++k) {
      FMissingLengthList << FSourceLengthList[k];
      FLog << QStringLiteral("Missing Track: %1, Length: %2").arg(k).arg(FSourceLengthList[k]);
    }
  }
}

// Copies the ranges between the cuts into files of their own. The second pass adds to
// FExtractedList instead of clearing it.
void TMPEGSplitter::ExtractPieces(TMPEGStream &AStream)
{
  if (!FRunningMissingSplit)
    FExtractedList.clear();
  FLog << SplitterRule;
  const bool leftOver = !FRunningMissingSplit && !FMissingLengthList.isEmpty();
  // Without a cut the whole audio is one piece.
  const int n = std::max<int>(1, int(FOffsetList.size()));
  for (int k = 0; k < n; ++k) {
    // The pieces cover the audio from FMPEGStart to FMPEGEnd without a gap or overlap. The last
    // one runs to FMPEGEnd whatever its own cut says, so the final entry of FOffsetList bounds
    // nothing.
    const qint64 start = k == 0 ? FMPEGStart : FOffsetList[k - 1];
    const qint64 end = k == n - 1 ? FMPEGEnd : FOffsetList[k];
    QString name;
    bool listed = true;
    if (leftOver && k == n - 1) {
      // The rest that the second pass cuts again is a working file of ours, under a name no file of the user's has.
      name = FLeftOverFile = paths::Join(TempFolder(), QStringLiteral("split-%1.mp3").arg(TQWJClassHelperBase::GetNewGUID()));
      listed = false;
    } else {
      // The second pass numbers on from the first: after two listed files its first piece is
      // track03.mp3.
      const int number = k + 1 + (FRunningMissingSplit ? FTrackAdder : 0);
      name = TQWJClassHelperBase::GetUniqueFilename(FDestFolder, QStringLiteral("track%1.mp3").arg(number, 2, 10, QLatin1Char('0')),
                                                    QStringLiteral(".mp3"), QString());
    }
    Progress(k + 1, n, SplitterText(stExtracting));
    // A piece appears whole or not at all (a full disc, a kill), and never in place of a file that is there.
    try {
      TFileReplacer piece(name);
      AStream.Seek(start);
      qint64 left = end - start;
      while (left > 0) {
        // At most 1 MiB is held at a time, whatever the size of the piece. An empty read before
        // the range is complete is an error, and the return leaves the piece uncommitted.
        const QByteArray chunk = AStream.Read(std::min<qint64>(left, 1 << 20));
        if (chunk.isEmpty()) {
          Fail(QStringLiteral("Cannot read file \"%1\"").arg(FSourceFile));
          return;
        }
        piece.Write(chunk);
        left -= chunk.size();
      }
      if (!piece.CommitNew()) {
        Fail(QStringLiteral("Cannot create file \"%1\": another file of that name was made meanwhile").arg(name));
        return;
      }
    } catch (const Exception &e) {
      Fail(e.Message());
      return;
    }
    // Listed only once committed, so the list never names a partial file.
    if (listed)
      FExtractedList << name;
    // A VBR header describes the whole source stream, so it does not fit a piece cut from it. The
    // left-over file passes through here too, before the second pass reads it.
    if (FIsVBR) {
      Progress(k + 1, n, SplitterText(stCorrectingVBR));
      TVBRFix::FixVBRTag(name, false, false);
    }
    FLog << QStringLiteral("Extracted: %1. Start: %2, End: %3, Size: %4")
                .arg(name)
                .arg(start)
                .arg(end)
                .arg(double(end - start) / 1048576.0, 0, 'g');
  }
}

// Puts the left-over file in the place of the source, runs one more pass and restores the source's
// members. Errors of that pass remain in FError.
void TMPEGSplitter::SplitMissing()
{
  const QString post = FLeftOverFile;
  // The working file goes however the second pass ends.
  const auto removePost = qScopeGuard([&] {
    QFile::remove(post);
    FLeftOverFile.clear();
  });
  FLog << SplitterRule << QStringLiteral("Split missing files from: ") + post;
  FOffsetList.clear();
  const QList<int> savedLengths = FSourceLengthList, savedOffsets = FSourceOffsetList;
  // Copied before the pass, because LocateCuts clears FMissingLengthList. The offsets are counted
  // from zero again, since the left-over file begins with the first of these subtracks.
  FSourceLengthList = FMissingLengthList;
  FSourceOffsetList.clear();
  int end = 0;
  for (int k = 0; k < FSourceLengthList.size(); ++k) {
    end += FSourceLengthList[k];
    FSourceOffsetList << end;
    FLog << QStringLiteral("Track: %1, Offset: %2").arg(k).arg(FSourceLengthList[k]);
  }
  const QString source = FSourceFile;
  // The pass takes the audio range and duration from FAF, which must therefore describe the
  // left-over file meanwhile.
  auto original = std::move(FAF);
  FAF = std::make_unique<TQWJAudioFile>();
  FAF->LoadFromFile(post);
  FSourceFile = post;
  FTrackAdder = int(FExtractedList.size());
  FRunningMissingSplit = true;
  AnalyzeAndExtract();
  // ApplyTags loads the album fields from FSourceFile, so it must name the real source again; the
  // left-over file is deleted on return.
  FSourceFile = source;
  FAF = std::move(original);
  FSourceLengthList = savedLengths;
  FSourceOffsetList = savedOffsets;
}

// Gives each extracted file the fields of its own subtrack and the album-wide fields of the
// source. The order of FExtractedList is what ties files to subtracks.
void TMPEGSplitter::ApplyTags()
{
  FAF = std::make_unique<TQWJAudioFile>();
  FAF->LoadFromFile(FSourceFile);
  const TSubtrackManager subtracks = TSubtrackManager::CreateWithXML(FSubtrackXML);
  // The k-th file was cut for the k-th subtrack that has a length.
  QList<int> cutFor;
  // Lengths of 200, 0 and 240 give the list 0, 2, so the second file gets the tags of subtrack 2.
  for (int i = 0; i < subtracks.SubtrackCount(); ++i)
    if (subtracks.GetSubtrack(i).SongLength > 0)
      cutFor << i;
  TTavrinSession *session = TTavrinSession::GetInstance();
  const bool ape = session && session->UseAPE2AndID3v1();
  const bool readOnly = session && session->IgnoreReadOnly();
  const TQWJAudioFile &src = *FAF;
  const int total = int(FExtractedList.size());
  for (int k = 0; k < total; ++k) {
    Progress(k + 1, total, SplitterText(stApplyingTags));
    const QString cache = Glo()->GetUniqueID32Filename();
    TQWJAudioFile piece;
    piece.LoadFromFile(FExtractedList[k]);
    piece.InvalidateTags(true, true, true, true, true);
    // A file beyond the subtracks with a length gets the album-wide fields and its number only.
    if (k < cutFor.size()) {
      const TSubtrack &s = subtracks.GetSubtrack(cutFor[k]);
      piece.SetArtist(s.Artist);
      piece.SetRemix(s.Remix);
      piece.SetTitle(s.Title);
      piece.SetSubTitle(s.Subtitle);
      piece.SetCurrentCD(s.CurrentCD);
      piece.SetTotalCD(s.TotalCDS);
      TQWJAudioFileDateRecord year;
      year.Year = s.ReleaseYear > 0 ? s.ReleaseYear : -1;
      piece.SetReleaseDate(year);
      piece.SetBPM(s.BPM);
      piece.SetGenre(s.Genre);
      piece.SetMood(s.Mood);
      piece.SetPreference(s.Preference);
      piece.SetSituation(s.Situation);
      piece.SetTempo(s.Tempo);
      piece.SetLyricist(s.Lyricist);
      piece.SetComposer(s.Composer);
      piece.SetBandOrchestra(s.BandOrchestra);
      piece.SetConductor(s.Conductor);
      piece.SetRating(s.Rating);
      piece.SetObscure(s.Obscure);
    }
    piece.SetAlbum(src.Album());
    piece.SetAlbumArtist(src.AlbumArtist());
    piece.SetReleaseType(src.ReleaseType());
    piece.SetISRC(src.ISRC());
    piece.SetRecordingDate(src.RecordingDate());
    piece.SetOriginalRecordingDate(src.OriginalRecordingDate());
    piece.SetComment(src.Comment());
    piece.SetQuality(src.Quality());
    piece.SetAlbumSortOrder(src.AlbumSortOrder());
    piece.SetEncodedBy(src.EncodedBy());
    piece.SetCopyright(src.Copyright());
    piece.SetPublisher(src.Publisher());
    piece.SetStudio(src.Studio());
    piece.SetMedia(src.Media());
    piece.SetSoftwareSettings(src.SoftwareSettings());
    piece.SetOriginalTitle(src.OriginalTitle());
    piece.SetOriginalArtist(src.OriginalArtist());
    piece.SetOriginalLyricist(src.OriginalLyricist());
    piece.SetPartOfSeries(src.PartOfSeries());
    piece.SetLanguage(src.Language());
    piece.SetAlbumSubtitle(src.AlbumSubtitle());
    piece.SetCatalogNumber(src.CatalogNumber());
    piece.SetContentGroupDescription(src.ContentGroupDescription());
    // Numbered by place among the files made, so skipped subtracks leave no gap in the track
    // numbers.
    piece.SetCurrentTrack(k + 1);
    piece.SetTotalTrack(total);
    piece.SaveID3v2CacheAsFile(cache);
    QList<TTagSaveError> errors;
    if (!TThrededTagUpdateManager::ApplyCachedTags(FExtractedList[k], cache, QString(), QString(), -1, ape, readOnly,
                                                   nullptr, true, true, &errors)) {
      // The first failure ends the tagging: the files stay where they are, and the later ones keep
      // no tags from here.
      QFile::remove(cache);
      Fail(errors.isEmpty() ? QStringLiteral("The tags of \"%1\" could not be written.").arg(FExtractedList[k])
                            : errors.first().ExceptionMessage);
      return;
    }
  }
}

} // namespace tavrin
