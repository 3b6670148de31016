/*
 * Judges one MPEG audio file by stepping through its frames, and gathers the findings as XML
 * report lines plus an error score. CheckMPEG drives the work: ReadTagBounds fixes the byte range
 * between the tags, Decode2 finds the first frame, ScanFrames walks the range, and
 * BuildDistribution turns the collected bitrates into a histogram. The steps pass their results on
 * through member fields, so their order matters: the scan needs FMPEGStart and FMPEGEnd settled,
 * the distribution needs the scan's FBitrateList. The two Remove methods stand apart from this
 * path: they read the file afresh, close it and cut one byte range through ApplyFileEdits.
 */
#include "tagtools/mpeg/MPEGCheckerObject.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/QWJXMLHelper.h"
#include "foundation/SmallRoutines.h"
#include "platform/fileio/FileEdit.h"
#include "platform/fileio/FileReplacer.h"
#include "tags/QWJAbstractFile.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagFileStream.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/id3v2/QWJAudioFileID3v2TagClass.h"
#include "tags/mpeg/QWJAudioFileMPEGFile.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"
#include "tagtools/mpeg/VBRFix.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Put together in one allocation and without QString::arg, which the report's hundred lines per file felt.
QString CheckerAttr(const char *AName, const QString &AValue, bool AInItem = false)
{
  const QLatin1String name(AName);
  const QLatin1String indent(AInItem ? "      <" : "  <");
  QString line;
  // The fixed text around the value takes 8 + 3 = 11 characters, so 12 spare ones let the line
  // grow without a second allocation.
  line.reserve(indent.size() + name.size() + AValue.size() + 12);
  line.append(indent).append(name).append(QLatin1String(" value=\"")).append(AValue).append(QLatin1String("\"/>"));
  return line;
}

QString CheckerAttr(const char *AName, qint64 AValue, bool AInItem = false)
{
  return CheckerAttr(AName, QString::number(AValue), AInItem);
}

QString CheckerYesNo(bool A)
{
  return A ? QStringLiteral("yes") : QStringLiteral("no");
}

// The full path as the report's play link quotes it inside a single-quoted script string.
QString CheckerScriptPath(const QString &APath)
{
  QString s = APath;
  // Apostrophes sit out the XML escaping as bars and become backslash and apostrophe in the last
  // step. The backslashes are added after the escaping so that it never sees them.
  s.replace(QLatin1Char('\''), QLatin1Char('|'));
  s = TQWJXMLHelper::PrepareXMLString(s, true);
  s.replace(QLatin1Char('('), QLatin1String("\\("));
  s.replace(QLatin1Char(')'), QLatin1String("\\)"));
  s.replace(QLatin1Char('|'), QLatin1String("\\'"));
  return s;
}

QString CheckerTagLine(const char *AName, bool AExists, qint64 ASize)
{
  // An absent tag reports size 0 whatever ASize says, so a caller may pass the fixed 128 of an
  // ID3v1 tag without testing for it first.
  if (!AExists)
    return QStringLiteral("  <%1 value=\"0\" size=\"0\"/>").arg(QLatin1String(AName));
  return QStringLiteral("  <%1 value=\"1\" size=\"%2\"/>").arg(QLatin1String(AName)).arg(ASize);
}

// The tags behind the audio as the tag library reads them: ID3v1 last, Lyrics3v2 before it, APEv2 before that.
// Answers the bytes the ID3v1 and Lyrics3v2 tags take at the end.
qint64 CheckerTrailingTags(QIODevice &AStream, const QString &AFilename, TQWJID3v1Tag &AID3v1,
                           TQWJLyrics3v2Tag &ALyrics3, TQWJAPEv2Tag &AAPE)
{
  // Counts the bytes at the end already claimed by a tag; its negative is the offset from the end
  // at which the next tag is looked for. With an ID3v1 tag and 500 bytes of Lyrics3v2, the APEv2
  // tag is sought at -628 and 628 is returned.
  qint64 behind = 0;
  AID3v1.LoadFromStream(AStream, AFilename, -128, TSeekOrigin::soEnd);
  if (AID3v1.Exists())
    behind = 128;
  ALyrics3.LoadFromStream(AStream, AFilename, -behind, TSeekOrigin::soEnd);
  if (ALyrics3.Exists())
    behind += ALyrics3.GetSize();
  // The APEv2 size is not added to the result: RemoveBrokenAPEv2Tag needs the point where that tag
  // ends, not where it begins.
  AAPE.LoadFromStream(AStream, AFilename, -behind, TSeekOrigin::soEnd);
  return behind;
}

} // namespace

QString TNumberItem::PercentOf(int AMax) const
{
  if (AMax == 0)
    return QStringLiteral("0");
  // The cast comes before the division, so 1 of 3 gives 33.33 and not the 0 of an integer
  // division.
  return QString::asprintf("%.2f", double(Count) / AMax * 100);
}

// The same share as PercentOf but unrounded; a total of 0 answers 0 instead of being divided by.
double TNumberItem::PercentOfAsDouble(int AMax) const
{
  return AMax == 0 ? 0 : double(Count) / AMax * 100;
}

QString MPEGVerdictText(int AScore)
{
  const TTavrinTranslationEngine &t = TTavrinTranslationEngine::GetInstance();
  if (AScore <= 0)
    return t.MPEGAString(2);
  if (AScore == 1)
    return t.MPEGAString(3);
  // Sync errors add one point each, so up to seven of them stay in this band, while a single
  // 100-point finding goes straight past it.
  if (AScore <= 7)
    return t.MPEGAString(4);
  return t.MPEGAString(5);
}

TMPEGCheckerObject::TMPEGCheckerObject()
{
  // Gives ExtractReport and GetLogData a well-formed, empty report even before a file has been
  // checked.
  StartReport();
}

TMPEGCheckerObject::~TMPEGCheckerObject() = default;

// The root element stays open in FReportLog. The two getters close it on their own copy, so they
// can be called repeatedly, and further lines can still be added to the log.
void TMPEGCheckerObject::StartReport()
{
  FReportLog.clear();
  FReportLog << TQWJXMLHelper::GetXMLProcessingInstruction() << QStringLiteral("<Analysis>");
}

QString TMPEGCheckerObject::ExtractReport() const
{
  return (QStringList(FReportLog) << QStringLiteral("</Analysis>")).join(QLatin1String("\r\n"));
}

void TMPEGCheckerObject::GetLogData(QStringList &ALines) const
{
  ALines = FReportLog;
  ALines << QStringLiteral("</Analysis>");
}

// Meaningful after ScanFrames, which sets both fields; -1 means that no valid frame was met. A
// last frame at 41283 with 417 bytes is complete when FMPEGEnd is 41700; a smaller end means the
// frame is cut, a larger one that something follows it.
bool TMPEGCheckerObject::IsComplete() const
{
  return FLastSyncPos >= 0 && FLastSyncPos + FLastFrameLength == FMPEGEnd;
}

// Compares the duration the stream claims with the one its size and bitrate suggest, allowing 20
// seconds either way. 4,800,000 bytes at 128 kbit/s make 300 seconds, so a claim of 330 is flagged
// and one of 285 is not. Needs FTags and a decoded FMPEGInfoClass.
void TMPEGCheckerObject::CheckVBRHeader()
{
  const qint64 bytes = FFileSize - FTags.ID3v2Size - (FTags.ID3v1 ? 128 : 0) - (FTags.Lyrics3v2 ? FTags.Lyrics3Size : 0);
  const int bitrate = FMPEGInfoClass.Bitrate() > 0 ? FMPEGInfoClass.Bitrate() : 80;
  const double expected = double(bytes) * 8 / bitrate / 1000;
  const double duration = FMPEGInfoClass.Duration();
  FIncorrectVBR = expected < duration - 20 || expected > duration + 20;
}

// Runs after the leading bytes have been judged, so Start already lies behind zero padding or a
// WAVE header.
void TMPEGCheckerObject::WriteOverview(const QString &AFilename)
{
  const QFileInfo info(AFilename);
  QStringList &r = FReportLog;
  r << QStringLiteral("<Overview>")
    << CheckerAttr("Path", TQWJXMLHelper::PrepareXMLString(info.absolutePath() + QLatin1Char('/')))
    << CheckerAttr("Filename", TQWJXMLHelper::PrepareXMLString(info.fileName()))
    << CheckerAttr("FullFilename", CheckerScriptPath(info.absoluteFilePath())) << CheckerAttr("Filesize", FFileSize)
    << CheckerTagLine("ID3v1", FTags.ID3v1, 128) << CheckerTagLine("ID3v2", FTags.ID3v2, FTags.ID3v2Size)
    << CheckerTagLine("L3v2", FTags.Lyrics3v2, FTags.Lyrics3Size)
    << CheckerTagLine("APE2", FTags.APEv2, FTags.APEv2Size) << QStringLiteral("</Overview>")
    << QStringLiteral("<MPEGOverview>") << CheckerAttr("Start", FMPEGStart) << CheckerAttr("End", FMPEGEnd)
    << CheckerAttr("Size", FMPEGSize)
    << CheckerAttr("Length", FormatSecondsToTime(int(std::lround(FMPEGInfoClass.Duration())), false))
    << CheckerAttr("Bitrate", FMPEGInfoClass.Bitrate()) << CheckerAttr("VBR", FMPEGInfoClass.VBR() ? 1 : 0)
    << CheckerAttr("Encoder", TQWJXMLHelper::PrepareXMLString(FMPEGInfoClass.Encoder()))
    << CheckerAttr("Channels", FMPEGInfoClass.Channels()) << CheckerAttr("Emphasis", FMPEGInfoClass.Emphasis())
    << CheckerAttr("TotalFrames", FMPEGInfoClass.TotalFrames()) << CheckerAttr("Version", FMPEGInfoClass.MPEGVersion())
    << CheckerAttr("Layer", FMPEGInfoClass.MPEGLayer()) << QStringLiteral("</MPEGOverview>");
}

// A valid frame moves the walk on by its own length, anything else by a single byte, so finding
// the way back after damage is a byte-by-byte search. BuildDistribution, IsComplete and the frame
// getters live on what is left behind here.
void TMPEGCheckerObject::ScanFrames(TMPEGStream &S)
{
  FReportLog << QStringLiteral("<MPEGSyncErrors>");
  // The results of a former scan have to go first, as one object may check several files.
  FBitrateList.clear();
  FFramePositions.clear();
  FLastSyncPos = -1;
  FLastFrameLength = 0;
  FFirstFrame = TMPEGFrame();
  S.Seek(FMPEGStart);
  FMPEGSyncErrors = 0;
  // Three states steer the walk: seenFrame turns true with the first audio frame that is not a
  // Xing or VBRI one, first stays true until any valid frame is met, and inError marks a damaged
  // stretch that has already been dealt with.
  bool seenFrame = false;
  bool first = true;
  bool inError = false;
  int frames = 0;
  qint64 kbitSum = 0;
  // One record for the whole walk: a fresh one per frame (its texts and table of contents) cost more than the
  // decoding.
  TMPEGFrame frame;
  TMPEGFrame next;
  while (S.Position() < FMPEGEnd) {
    const qint64 p = S.Position();
    // The record is reused, and a flag left over from the frame before would keep this one out of
    // the histogram and out of FFramePositions.
    frame.FIsVBRI = false;
    DecodeFrame(frame, S);
    // Back in step after an error only where a second header follows the first one: a stray 0xFFF inside a
    // damaged frame is no frame.
    if (frame.FIsValid && inError && p + qint64(frame.FFrameLength) + 4 <= FMPEGEnd) {
      // The position after the first decode is put back once the second header is tested, because
      // the tag readers and the error branch go on from there. Too close to the end for another
      // 4-byte header, the frame is accepted without this proof.
      const qint64 resume = S.Position();
      S.Seek(p + qint64(frame.FFrameLength));
      DecodeFrame(next, S);
      frame.FIsValid = next.FIsValid;
      S.Seek(resume);
    }
    if (frame.FIsValid) {
      // The tag readers run on the first valid frame alone. LAME data sits behind the Xing fields,
      // so it is read after them, and the copy into FFirstFrame comes last to hold what all three
      // found.
      if (first) {
        ReadVBRITag(frame, S);
        ReadXingTag(frame, S);
        ReadLAMETag(frame, S);
        FBrokenXINGHeader = frame.FIsXing && frame.FErrorInXingHeader;
        FXingEnd = frame.FXingEndPos;
        FXingExpectedOffset = frame.FExpectedXingOffset;
        FFirstFrame = frame;
      }
      // The step below is at least the 4 bytes of a header, so a length of 0 still moves the walk
      // forward.
      const qint64 length = qint64(frame.FFrameLength);
      // A Xing or VBRI frame is a whole frame too: the walk steps over it and only leaves it out of the
      // histogram (its bitrate is whatever held the tag).
      S.Seek(p + std::max<qint64>(length, 4));
      if (!frame.FIsXing && !frame.FIsVBRI) {
        // A frame with bitrate 0 stays out of the histogram and the average, yet still counts as
        // seen and keeps its position.
        if (frame.FBitrate != 0) {
          FBitrateList.push_back(qint32(frame.FBitrate * 1000));
          kbitSum += frame.FBitrate;
        }
        seenFrame = true;
        if (FKeepFramePositions)
          FFramePositions.push_back(p);
      }
      // Set for Xing and VBRI frames too, so IsComplete measures from the last valid frame of any
      // kind.
      FLastSyncPos = p;
      FLastFrameLength = length;
      first = false;
      inError = false;
      ++frames;
    } else {
      const qint64 at = S.Position();
      // One damaged stretch gives one error, however many bytes it spans. Blank data, the last 4
      // bytes of the file and whatever comes before the first audio frame are not reported;
      // CheckMPEG judges leading bytes itself.
      if (!inError && !frame.FIsBlank && seenFrame && at < FFileSize - 4) {
        ++FMPEGSyncErrors;
        ++FMPEGErrorScore;
        // The time is estimated from the mean bitrate so far: byte 1,600,000 at 128 kbit/s lies at
        // 100 seconds, written as 01:40. Before any bitrate is known it is 0, and it never exceeds
        // the file's duration.
        const qint64 average = FBitrateList.empty() ? 0 : std::llround(double(kbitSum) / double(FBitrateList.size()));
        double t = average > 0 ? double(at) * 8 / double(average) / 1000 : 0;
        if (FFileDuration < t)
          t = FFileDuration;
        const int minutes = int(t / 60);
        const int seconds = int(t - minutes * 60);
        // Points two seconds ahead of the error, or to the start for anything under three: 100
        // becomes 98, 2 becomes 0.
        int inSeconds = int(t);
        inSeconds = inSeconds < 3 ? 0 : inSeconds - 2;
        // Rates the running count, not the single error: the first is low, the second to seventh
        // are medium, later ones high.
        const char *score = FMPEGSyncErrors == 1 ? "low" : (FMPEGSyncErrors <= 7 ? "medium" : "high");
        FReportLog << QStringLiteral("  <MPEGSyncError score=\"%1\">").arg(QLatin1String(score))
                   << QStringLiteral("    <Position>%1</Position>").arg(at)
                   << QStringLiteral("    <SyncNo>%1</SyncNo>").arg(frames)
                   << QStringLiteral("    <Time>%1</Time>").arg(QString::asprintf("%.2d:%.2d", minutes, seconds))
                   << QStringLiteral("    <TimeInSeconds>%1</TimeInSeconds>").arg(inSeconds)
                   << QStringLiteral("  </MPEGSyncError>");
      }
      // Goes on from the byte after the failed start, not from where the decode stopped, or a
      // header inside the bytes just read would be missed. If the decode ran to the file's end the
      // position stays there, which ends the loop.
      if (at < FFileSize)
        S.Seek(p + 1);
      inError = true;
    }
    // A stream that did not move would keep the loop running forever.
    if (S.Position() == p)
      break;
  }
  // Includes Xing and VBRI frames, so this can be higher than the number of frames in the
  // histogram.
  FSyncsRead = frames;
  FReportLog << QStringLiteral("</MPEGSyncErrors>");

  // Still the blank record set at the start of the scan if no valid frame was met.
  const TMPEGFrame &f = FFirstFrame;
  if (f.FIsLAME) {
    FReportLog << QStringLiteral("<lame-tag>")
               << QStringLiteral("<version value=\"%1\"/>").arg(TQWJXMLHelper::PrepareXMLString(f.FLAMEString))
               << QStringLiteral("<tag-revision value=\"%1\"/>").arg(f.FLameTagRevision)
               << QStringLiteral("<vbr-method value=\"%1\"/>").arg(TQWJXMLHelper::PrepareXMLString(f.FLameVBRMethod))
               << QStringLiteral("<lowpass value=\"%1\"/>").arg(f.FLameLowpass)
               << QStringLiteral("<nspsytune value=\"%1\"/>").arg(CheckerYesNo(f.FLame_nspsytune))
               << QStringLiteral("<nssafejoint value=\"%1\"/>").arg(CheckerYesNo(f.FLame_nssafejoint))
               << QStringLiteral("<nogap-continued value=\"%1\"/>").arg(CheckerYesNo(f.FLame_nogap_continued))
               << QStringLiteral("<nogap-continuation value=\"%1\"/>").arg(CheckerYesNo(f.FLame_nogap_continuation))
               << QStringLiteral("<ath value=\"%1\"/>").arg(f.FLameATH)
               << QStringLiteral("<minimum-bitrate value=\"%1\" is-abr=\"%2\"/>")
                      .arg(f.FLameMinimumBitrate)
                      .arg(f.FLameIsABR ? -1 : 0)
               << QStringLiteral("<encoder-delay value=\"%1\"/>").arg(f.FLameEncoderDelay)
               << QStringLiteral("<padded-samples value=\"%1\"/>").arg(f.FLamePaddedSamples)
               << QStringLiteral("<noise-shaping value=\"%1\"/>").arg(f.FLameNoiseShaping)
               << QStringLiteral("<stereo-mode value=\"%1\"/>").arg(TQWJXMLHelper::PrepareXMLString(f.FLameStereoMode))
               << QStringLiteral("<unwise value=\"%1\"/>").arg(CheckerYesNo(f.FLameUnwiseSettings))
               << QStringLiteral("<input-freq value=\"%1\"/>").arg(TQWJXMLHelper::PrepareXMLString(f.FLameInputFreq))
               << QStringLiteral("<gain value=\"%1\"/>").arg(TQWJXMLHelper::PrepareXMLString(f.FLameGain))
               << QStringLiteral("<surround value=\"%1\"/>").arg(TQWJXMLHelper::PrepareXMLString(f.FLameSurroundInfo))
               << QStringLiteral("</lame-tag>");
  }
  if (f.FIsXing) {
    FReportLog << QStringLiteral("<xing-tag>");
    // The fields of a Xing header are optional. One whose flag is not set is left out of the
    // report rather than written as 0.
    if (f.FXINGFlags.Frames)
      FReportLog << QStringLiteral("<frames value=\"%1\"/>").arg(f.FXingFrames);
    if (f.FXINGFlags.Bytes)
      FReportLog << QStringLiteral("<bytes value=\"%1\"/>").arg(f.FXingBytes);
    if (f.FXINGFlags.TOC)
      FReportLog << QStringLiteral("<toc/>");
    if (f.FXINGFlags.Quality)
      FReportLog << QStringLiteral("<quality value=\"%1\"/>").arg(f.FXingQuality);
    FReportLog << QStringLiteral("</xing-tag>");
  }
  if (f.FIsVBRI)
    FReportLog << QStringLiteral("<vbri-tag>") << QStringLiteral("<version value=\"%1\"/>").arg(f.FVBRIVersion)
               << QStringLiteral("<quality value=\"%1\"/>").arg(f.FVBRIQuality)
               << QStringLiteral("<bytes value=\"%1\"/>").arg(f.FVBRIBytes)
               << QStringLiteral("<frames value=\"%1\"/>").arg(f.FVBRIFrames)
               << QStringLiteral("<toc-entries value=\"%1\"/>").arg(f.FVBRITocEntries)
               << QStringLiteral("<scale value=\"%1\"/>").arg(f.FVBRIScale)
               << QStringLiteral("<size value=\"%1\"/>").arg(f.FVBRISizePerEntry)
               << QStringLiteral("<frames-per-entry value=\"%1\"/>").arg(f.FVBRIFramesPerEntry)
               << QStringLiteral("<toc-size value=\"%1\"/>").arg(f.FVBRITOCSize) << QStringLiteral("</vbri-tag>");
}

// Counts the frames per bitrate, derives the mean and the undetected-VBR finding, then writes the
// bars. Three frames of 128, 128 and 160 kbit/s give a mean of 139.
void TMPEGCheckerObject::BuildDistribution(TBitrateItem *AItem)
{
  FNumberList.clear();
  qint64 sum = 0;
  for (const qint32 bitrate : FBitrateList) {
    const int kbit = bitrate / 1000;
    auto it =
        std::find_if(FNumberList.begin(), FNumberList.end(), [kbit](const TNumberItem &n) { return n.Number == kbit; });
    if (it == FNumberList.end())
      FNumberList.push_back({kbit, 1});
    else
      ++it->Count;
    sum += kbit;
  }
  // The total behind the percentages is the number of bitrates collected, not FSyncsRead.
  const int frames = int(FBitrateList.size());
  FCalculatedBitrate = frames > 0 ? int(std::llround(double(sum) / frames)) : 0;
  // Brings the commonest bitrate to the front, where the test below expects it; the sort by
  // bitrate for the report has to wait until after that test.
  std::stable_sort(FNumberList.begin(), FNumberList.end(),
                   [](const TNumberItem &a, const TNumberItem &b) { return a.Count > b.Count; });
  // Up to 1 percent of stray frames still passes as constant bitrate when a second bitrate occurs:
  // of 1000 frames, 991 alike raise no finding, 990 do.
  FIsVBRButNotDetected =
      FNumberList.size() >= 2 && FNumberList.front().Count * 100 <= frames * 99 && !FMPEGInfoClass.VBR();
  std::stable_sort(FNumberList.begin(), FNumberList.end(),
                   [](const TNumberItem &a, const TNumberItem &b) { return a.Number < b.Number; });
  FReportLog << QStringLiteral("<BitrateDistribution CalculatedBitrate=\"%1\">").arg(FCalculatedBitrate)
             << QStringLiteral("  <Items>");
  for (const TNumberItem &n : FNumberList) {
    FReportLog << QStringLiteral("    <Item>") << CheckerAttr("Bitrate", n.Number, true)
               << CheckerAttr("Count", n.Count, true) << CheckerAttr("Percent", n.PercentOf(frames), true)
               << QStringLiteral("    </Item>");
    // The bars are appended, so the caller has to hand in an empty item to get this file's alone.
    // CheckMPEG also reads the length of this list for the score.
    if (AItem)
      AItem->NumberList().push_back(n);
  }
  FReportLog << QStringLiteral("  </Items>") << QStringLiteral("</BitrateDistribution>");
}

bool TMPEGCheckerObject::RemoveBrokenAPEv2Tag(const QString &AFilename)
{
  QFile tagStream(AFilename);
  if (!tagStream.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open %1: %2").arg(AFilename, tagStream.errorString()));
  // Taken from the open handle, so it describes the very file whose offsets are measured here.
  const std::optional<TFileIdentity> identity = FileIdentityOf(tagStream.handle());
  TQWJID3v1Tag id3v1;
  TQWJLyrics3v2Tag lyrics3;
  TQWJAPEv2Tag ape;
  const qint64 behind = CheckerTrailingTags(tagStream, AFilename, id3v1, lyrics3, ape);
  // Where the APEv2 tag ends and the tags behind it begin. In a file of 5,000,000 bytes with only
  // an ID3v1 tag behind, that is 4,999,872; a tag found at 4,999,000 then loses 872 bytes and the
  // ID3v1 tag stays.
  const qint64 end = tagStream.size() - behind;
  // Closed before the rewrite, since on Windows an open handle can keep a file from being
  // replaced.
  tagStream.close();
  // Without a bad header there is nothing to cut, and an offset outside the range would make a
  // negative start or an empty or negative length.
  if (!ape.BadHeader() || ape.OffsetInStream() < 0 || ape.OffsetInStream() >= end)
    return false;
  TFileEditOptions options;
  options.ForceRewrite = true;
  options.Expected = identity;
  ApplyFileEdits(AFilename, {TFileEdit{ape.OffsetInStream(), end - ape.OffsetInStream(), QByteArray()}}, options);
  return true;
}

void TMPEGCheckerObject::ReadTagBounds(const QString &AFilename)
{
  // Cleared first, because a file that cannot be opened leaves this method early with these
  // defaults.
  FTags = TCheckerTagBounds();
  FIsVBR = false;
  FFileDuration = 0;
  FBadAPE = false;
  if (TQWJAudioFile::FileTypeOf(AFilename) != aftMPEG) {
    // Anything but an MPEG file by its name: the tag library decides which tags such a file can carry.
    TQWJAudioFile af;
    af.LoadFromFile(AFilename);
    TContainedTags tags;
    af.GetTags(tags);
    TQWJAbstractFile *audio = af.ActiveFileClass();
    FIsVBR = audio && audio->IsVBR();
    FFileDuration = audio ? audio->Duration() : 0;
    FBadAPE = af.APEv2Tag().BadHeader();
    // Filled by position, so the order has to follow the fields of TCheckerTagBounds.
    FTags = {tags.ID3v1,         tags.ID3v2,
             tags.Lyrics3v2,     tags.APEv2,
             af.ID3v2Tag().GetSize(), af.Lyrics3Tag().GetSize(),
             af.APEv2Tag().SizeOnDisc(), af.AudioStartPosition(),
             af.AudioEndPosition()};
    return;
  }
  // An MPEG file as the tag library lays it out (an ID3v2 tag in front; APEv2, Lyrics3v2 and ID3v1 behind),
  // without decoding the front tag's frames: the check reports the tags' sizes, never their values.
  TTagFileStream tagStream;
  const TTagFileStream::TOpenResult opened = tagStream.Open(AFilename);
  if (opened == TTagFileStream::orMissing)
    throw EQWJAudioFile(QStringLiteral("File not found (%1)").arg(AFilename));
  // The bounds stay at zero here. CheckMPEG opens the file itself right afterwards and raises if
  // that fails as well.
  if (opened != TTagFileStream::orOpened)
    return;
  qint64 id3v2 = 0;
  tagStream.seek(0);
  // A tag that claims more bytes than the file has is taken as absent; otherwise the audio would
  // start beyond the end.
  if (TQWJAudioFileID3v2TagClass::ID3v2TagExists(tagStream, id3v2) && id3v2 <= tagStream.size()) {
    FTags.ID3v2 = true;
    FTags.ID3v2Size = id3v2;
    FTags.AudioStart = id3v2;
  }
  TQWJID3v1Tag id3v1;
  TQWJLyrics3v2Tag lyrics3;
  TQWJAPEv2Tag ape;
  CheckerTrailingTags(tagStream, AFilename, id3v1, lyrics3, ape);
  FTags.ID3v1 = id3v1.Exists();
  FTags.Lyrics3v2 = lyrics3.Exists();
  FTags.APEv2 = ape.Exists();
  FTags.Lyrics3Size = lyrics3.GetSize();
  FTags.APEv2Size = ape.SizeOnDisc();
  FBadAPE = ape.BadHeader();

  TQWJAudioFileMPEGFile mpeg;
  mpeg.LoadFromStream(tagStream, AFilename, FTags.ID3v2Size);
  FIsVBR = mpeg.Exists() && mpeg.IsVBR();
  // This duration caps the times ScanFrames gives for sync errors, so without recognised audio
  // they are reported at 0.
  FFileDuration = mpeg.Exists() ? mpeg.Duration() : 0;
  const qint64 end = FTags.ID3v1 ? id3v1.OffsetInStream() : (mpeg.Exists() ? mpeg.FileSize() : 0);
  // The audio ends where the first of the trailing tags begins: with APEv2 at 4,000,000 and
  // Lyrics3v2 at 4,001,000 it is 4,000,000. Without either, the ID3v1 tag's start or the file size
  // is used.
  if (FTags.APEv2 && FTags.Lyrics3v2)
    FTags.AudioEnd = std::min(ape.OffsetInStream(), lyrics3.OffsetInStream());
  else if (FTags.APEv2)
    FTags.AudioEnd = ape.OffsetInStream();
  else if (FTags.Lyrics3v2)
    FTags.AudioEnd = lyrics3.OffsetInStream();
  else
    FTags.AudioEnd = end;
}

QString TMPEGCheckerObject::CheckMPEG(const QString &AFilename, TBitrateItem *ABitrateItem, bool ABadPics)
{
  // The findings of a former file are cleared here; tag data and scan counters are reset by
  // ReadTagBounds and ScanFrames.
  FNullFile = false;
  FReportingOn = ABitrateItem != nullptr;
  FMPEGErrorScore = 0;
  FBadLeadingData = false;
  FBadLeadingBytes = 0;
  FHasLeadingWAVEHeader = false;
  FBrokenXINGHeader = false;
  FIsVBRButNotDetected = false;
  FXingEnd = 0;
  FXingExpectedOffset = 0;
  StartReport();

  ReadTagBounds(AFilename);
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open %1: %2").arg(AFilename, file.errorString()));
  TMPEGStream stream(file);
  FFileSize = stream.Size();
  FMPEGStart = FTags.AudioStart;
  FMPEGEnd = std::min(FTags.AudioEnd, FFileSize);
  // An end of 0 means that neither a tag nor audio gave a bound, so the whole file is scanned.
  if (FMPEGEnd <= 0)
    FMPEGEnd = FFileSize;
  FMPEGSize = FMPEGEnd - FMPEGStart;

  const qint64 s = FMPEGInfoClass.Decode2(stream, FMPEGStart, FTags.ID3v1);
  FFirstSync = s;
  // A gap of exactly 72 bytes may be a WAVE header wrapped around the audio. Moving the start past
  // it makes it equal to s, so the test for leading data below is skipped.
  if (s - FMPEGStart == 72) {
    stream.Seek(FMPEGStart);
    const QByteArray head = stream.Read(32);
    if (head.mid(0, 4) == "RIFF" && head.mid(8, 4) == "WAVE" && head.mid(12, 3) == "fmt") {
      FMPEGStart += 72;
      FHasLeadingWAVEHeader = true;
    }
  }
  if (s != FMPEGStart) {
    stream.Seek(FMPEGStart);
    const QByteArray lead = s > FMPEGStart ? stream.Read(s - FMPEGStart) : QByteArray();
    // Zero bytes count as harmless padding and the start simply moves to the first frame. The test
    // also holds for an empty lead, which covers a first frame before the expected start.
    if (std::all_of(lead.begin(), lead.end(), [](char c) { return c == 0; })) {
      FMPEGStart = s;
    } else {
      // FMPEGStart stays in front of the foreign bytes here, so the scan walks over them. With a
      // start of 2048 and a first frame at 2148, 100 bytes are reported and 100 points added.
      FBadLeadingData = true;
      FBadLeadingBytes = s - FMPEGStart;
      FMPEGErrorScore += FBadLeadingBytes < 16384 ? 100 : 1;
    }
  }
  FDetectedVersion = FMPEGInfoClass.MPEGVersion();
  FIncorrectVBR = false;
  if (FMPEGInfoClass.VBR())
    CheckVBRHeader();
  if (FReportingOn)
    WriteOverview(AFilename);

  ScanFrames(stream);
  // Written after the scan because FSyncsRead and IsComplete are not valid before it.
  FReportLog << QStringLiteral("<MPEGHeader>") << CheckerAttr("FirstSync", s)
             << CheckerAttr("NumberOfSyncs", FSyncsRead) << CheckerAttr("CompleteFile", IsComplete() ? 1 : 0)
             << CheckerAttr("BadLeadingData", FBadLeadingBytes) << QStringLiteral("</MPEGHeader>");
  // Without a histogram item the score holds just the points for leading data and sync errors; the
  // findings below are not weighed.
  if (!FReportingOn)
    return QString();

  BuildDistribution(ABitrateItem);
  // Also true for a file whose one valid frame is a Xing or VBRI frame, as those never reach the
  // histogram.
  FNullFile = FNumberList.empty();
  // The report names undetected VBR from two bitrates on, but it costs points only from four.
  if (FIsVBRButNotDetected && ABitrateItem->NumberList().size() > 3)
    FMPEGErrorScore += 100;
  if (ABadPics)
    FMPEGErrorScore += 100;
  if (FIncorrectVBR)
    FMPEGErrorScore += 100;
  if (FNullFile)
    FMPEGErrorScore += 100;
  if (FBrokenXINGHeader)
    FMPEGErrorScore += 100;
  FReportLog << QStringLiteral("<Summary>") << CheckerAttr("MPEGErrors", FMPEGSyncErrors)
             << CheckerAttr("BadVBR", FIsVBRButNotDetected ? 1 : 0)
             << CheckerAttr("BadVBRHeader", FIncorrectVBR ? 1 : 0) << CheckerAttr("LeadingBytes", FBadLeadingBytes)
             << CheckerAttr("BadAPIC", ABadPics ? 1 : 0) << CheckerAttr("NullFile", FNullFile ? 1 : 0)
             << CheckerAttr("BrokenXING", FBrokenXINGHeader ? 1 : 0) << QStringLiteral("</Summary>");
  return MPEGVerdictText(FMPEGErrorScore);
}

bool TMPEGCheckerObject::RemoveLeadingCrapData(const QString &AFilename, bool ACheckJobs)
{
  if (ACheckJobs && !MPEGRepairAllowed(AFilename))
    return false;
  // The report and score of an earlier check are lost here, even if nothing has to be cut.
  FMPEGErrorScore = 0;
  StartReport();
  TQWJAudioFile af;
  af.LoadFromFile(AFilename);
  TContainedTags tags;
  af.GetTags(tags);
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileOpenError(QStringLiteral("Cannot open %1: %2").arg(AFilename, file.errorString()));
  const std::optional<TFileIdentity> identity = FileIdentityOf(file.handle());
  TMPEGStream stream(file);
  // The cut begins behind the ID3v2 tag, or at byte 0 without one, so the tag itself is kept.
  const qint64 start = tags.ID3v2 ? af.AudioStartPosition() : 0;
  TMPEGInfoClass info;
  const qint64 first = info.Decode2(stream, af.AudioStartPosition(), tags.ID3v1);
  file.close();
  // Has to come before any use of first: without a frame there is no boundary to cut up to.
  if (!info.Frame().Found)
    throw EFileReplaceError(QStringLiteral("No MPEG frame found in %1").arg(AFilename));
  // The first frame already sits where it belongs; this counts as success and the file is not
  // written.
  if (first <= start)
    return true;
  TFileEditOptions options;
  options.ForceRewrite = true;
  options.Expected = identity;
  // With a tag ending at 2048 and the first frame at 2148, 100 bytes go. Zero padding and a WAVE
  // header are cut as well, though CheckMPEG counts neither as bad data.
  ApplyFileEdits(AFilename, {TFileEdit{start, first - start, QByteArray()}}, options);
  return true;
}

} // namespace tavrin
