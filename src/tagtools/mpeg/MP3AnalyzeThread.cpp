/*
 * Works through a list of files on its own thread: repairs a file where the job asks for it, then
 * analyses it and emits the result with its row. AnalyseMPEGFile uses none of the thread's
 * members, so it also works without the worker. It goes one of two ways, the FLAC tester or a
 * fresh MPEG checker, and both fill the same node and make a report page. A repair that throws is
 * noted in the result, and the file is analysed all the same.
 */
#include "tagtools/mpeg/MP3AnalyzeThread.h"

#include "tagtools/actions/TagDeleteManager.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "tags/QWJAudioFile.h"
#include "tags/TagUpdateServices.h"
#include "tags/mpeg/TagRegions.h"
#include "tagtools/mpeg/FLACTester.h"
#include "tagtools/mpeg/MPEGReportProducer.h"
#include "tagtools/mpeg/VBRFix.h"

#include <QFileInfo>
#include <QUuid>

namespace tavrin {

namespace {

// Bands of the error score: 0 or less is good, 1 medium, 2 to 7 poor, 8 and more bad.
// AnalyseMPEGFile counts on 1 being medium when it demotes a VBR file.
TQualityRating AnalyserQualityOf(int AScore)
{
  if (AScore <= 0)
    return qrGood;
  if (AScore == 1)
    return qrMedium;
  return AScore <= 7 ? qrPoor : qrBad;
}

// A new UUID in each name keeps the pages apart, so analysing a file again does not overwrite the
// page an earlier result points to.
QString AnalyserPageName(const QString &AFolder)
{
  return AFolder + QStringLiteral("/mp3a_") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
         QStringLiteral(".html");
}

} // namespace

// Goes by the extension alone, in upper or lower case; the content is not looked at.
bool IsMPEGAnalyserFLAC(const QString &AFilename)
{
  const QString ext = QFileInfo(AFilename).suffix().toLower();
  return ext == QLatin1String("flac") || ext == QLatin1String("fla");
}

TMPEGAnalyzeResult AnalyseMPEGFile(const QString &AFilename, const QString &APageFolder, bool ADemoteUndetectedVBR)
{
  TMPEGAnalyzeResult r;
  TMPEGNode &n = r.Node;
  n.Filename = AFilename;
  if (IsMPEGAnalyserFLAC(AFilename)) {
    r.IsFLAC = true;
    const TFLACTestResult test = TestFLACFile(AFilename);
    n.Quality = test.Ok ? qrGood : qrBad;
    n.HasFLACError = !test.Ok;
    if (!test.Ok) {
      // The placeholder gives a failed test a text to show even when the tester named no reason.
      n.FLACError = test.Error.isEmpty() ? QStringLiteral("<Undefined>") : test.Error;
      n.FLACState = test.State.isEmpty() ? QStringLiteral("<Undefined>") : test.State;
    }
    TQWJAudioFile af;
    af.LoadFromFile(AFilename);
    TContainedTags tags;
    af.GetTags(tags);
    n.FLACHasID3v2 = tags.ID3v2;
    r.ReportPage = TMPEGReportProducer::CreateFLACReport({n.HasFLACError, n.FLACError, n.FLACState},
                                                         AnalyserPageName(APageFolder));
    return r;
  }
  TMPEGCheckerObject checker;
  checker.CheckMPEG(AFilename, &r.Bitrates, false);
  int score = checker.ErrorScore();
  // A VBR file without a VBR header is no more than medium, even when nothing else was found.
  if (ADemoteUndetectedVBR && score == 0 && checker.IsVBRButNotDetected())
    score = 1;
  n.Quality = AnalyserQualityOf(score);
  n.Report = checker.ExtractReport();
  n.IllegalStartData = checker.BadLeadingData();
  // Needs at least four entries in the list of r.Bitrates, which was handed to CheckMPEG above;
  // three are not enough.
  n.CBRButVBR = (checker.IsVBRButNotDetected() || checker.IncorrectVBR()) && r.Bitrates.NumberList().size() > 3;
  n.SyncErrors = checker.SyncErrors();
  n.BadLastFrame = !checker.IsComplete();
  n.StartOffset = checker.MPEGStart();
  n.Bitrate = quint32(checker.CalculatedBitrate());
  n.NullFile = checker.NullFile();
  n.BadAPE = checker.BadAPE();
  n.FileSize = checker.AudioSize();
  n.BrokenXINGHeader = checker.BrokenXINGHeader();
  n.VBRFile = checker.IsVBR();
  n.IsVBRButNotDetected = checker.IsVBRButNotDetected();
  r.ReportPage = TMPEGReportProducer::CreateReport(n.Report, AnalyserPageName(APageFolder));
  return r;
}

TMP3AnalyzeThread::TMP3AnalyzeThread(std::vector<TMPEGAnalyzeJob> AJobs, QString APageFolder, QObject *AParent)
    : QThread(AParent), FJobs(std::move(AJobs)), FPageFolder(std::move(APageFolder))
{
  // Analysed goes to a receiver in another thread as a queued signal, and Qt can queue only
  // argument types it knows.
  qRegisterMetaType<std::shared_ptr<TMPEGAnalyzeResult>>();
}

TMP3AnalyzeThread::~TMP3AnalyzeThread()
{
  // The flag comes first, else the wait would last for the whole list. A QThread must not be
  // destroyed while it runs, so this blocks until the current file is done.
  FStop = true;
  wait();
}

void TMP3AnalyzeThread::run()
{
  const int count = int(FJobs.size());
  // The flag is looked at between files only, so a stop does not cut a repair off halfway.
  for (int i = 0; i < count && !FStop; ++i) {
    const TMPEGAnalyzeJob &job = FJobs[size_t(i)];
    Q_EMIT Progress(i, count, job.Filename);
    QString repairError;
    try {
      if (job.Repair != rpNone) {
        // These three repairs are called without a backup argument, so the copy is made here,
        // before they write. The two VBR header repairs get job.Backup themselves.
        if (job.Backup && (job.Repair == rpLeadingBytes || job.Repair == rpAPEv2Tag ||
                            job.Repair == rpPictures))
          TVBRFix::CreateBackupCopy(job.Filename);
        // Named, so that it lives until the repair is over; a temporary would be gone before the
        // switch.
        TWritableForSave writable(job.Filename, job.OverrideReadOnly);
        switch (job.Repair) {
        case rpVBRHeader:
          TVBRFix::FixVBRTag(job.Filename, job.Backup, false);
          break;
        case rpBrokenXing:
          TVBRFix::FixBrokenXingHeader(job.Filename, job.Backup, false);
          break;
        case rpLeadingBytes:
          TMPEGCheckerObject().RemoveLeadingCrapData(job.Filename, false);
          break;
        case rpAPEv2Tag: {
          // The general tag deletion steps in only when the checker's own removal answers false.
          if (!TMPEGCheckerObject().RemoveBrokenAPEv2Tag(job.Filename)) {
            TTagDeleteKinds kinds;
            kinds.Ape2 = true;
            TTagDeleteManager::DeleteTagsFromFile(job.Filename, kinds);
          }
          break;
        }
        case rpPictures: {
          QList<TTagSaveError> errors;
          if (!TTagDeleteManager::DeletePictures(job.Filename, errors))
            repairError = errors.isEmpty() ? QStringLiteral("The pictures could not be removed.")
                                           : errors.first().ExceptionMessage;
          break;
        }
        case rpNone:
          break;
        }
      }
    } catch (const std::exception &e) {
      repairError = QString::fromUtf8(e.what());
    }
    // A new object for each file, because the receiver may still hold the last one when the worker
    // goes on.
    auto result = std::make_shared<TMPEGAnalyzeResult>();
    // After a repair the demotion is off: a score of 0 then stays good even if the file still
    // counts as VBR without a header.
    try {
      *result = AnalyseMPEGFile(job.Filename, FPageFolder, job.Repair == rpNone);
    } catch (const std::exception &) {
      // The file went away or cannot be read: the row stays as it was.
      result->Node.Filename = job.Filename;
      result->Node.Quality = qrNotScanned;
    }
    // Set after the analysis, whose result replaces the whole struct and would wipe both fields.
    result->Row = job.Row;
    result->RepairError = repairError;
    Q_EMIT Analysed(result);
  }
}

} // namespace tavrin
