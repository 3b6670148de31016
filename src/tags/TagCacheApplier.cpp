// Applying the tag caches of one audio file, and the dump of a failed save.
#include "tags/ThrededTagUpdateManager.h"

#include "foundation/Journal.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/crash/CrashHandler.h"
#include "platform/fileio/FileReplacer.h"
#include "tags/QWJAudioFile.h"
#include "tags/asf/WMAManagerManaged.h"
#include "tags/TagSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <optional>

namespace tavrin {

namespace {

// One pair per thread, so parallel saves do not overwrite each other's outcome. They describe the
// last ApplyTags on the calling thread and must be read there before the next one resets them.
thread_local bool tLastSaveOpenFailed = false;
thread_local bool tLastSaveCreateFailed = false;

// The writer row of a file, by its kind as the extension says.
// Nothing for a kind the program writes no tags into: a guess would write a foreign tag into the file.
std::optional<TCacheWriterKind> WriterKind(const QString &AFilename, bool AUseAPE2AndID3v2)
{
  switch (TQWJAudioFile::FileTypeOf(AFilename)) {
  case aftOGG: return TCacheWriterKind::Ogg;
  case aftM4A: return TCacheWriterKind::MP4;
  case aftWAVE: return TCacheWriterKind::Wave;
  case aftFLAC: return TCacheWriterKind::FLAC;
  case aftMonkey: return TCacheWriterKind::Monkey;
  case aftWMA: return TCacheWriterKind::WMA;
  case aftMPEGPlus: case aftWavePack: return TCacheWriterKind::APEv2Family;
  // The only kind for which the caller's choice of APEv2 counts.
  case aftMPEG: return AUseAPE2AndID3v2 ? TCacheWriterKind::APEv2Family : TCacheWriterKind::MPEG;
  default: return std::nullopt;
  }
}

// The APEv2 cache beside the master: the master's name with ".ape2" for its extension.
QString APEv2CacheOf(const QString &AID3v2CacheFile)
{
  // An empty master name gives an empty cache name, which the removal in ApplyTags passes over.
  if (AID3v2CacheFile.isEmpty())
    return {};
  // Only the last extension is dropped: "/tmp/a.b.id3" gives "/tmp/a.b.ape2".
  const QFileInfo info(AID3v2CacheFile);
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ape2");
}

// Unit, class, procedure of one frame.
struct TStackEntry
{
  QString Unit, Class, Procedure;
};

// "tavrin::TFoo::Bar(int)" splits into the class "tavrin::TFoo" and the procedure "Bar". A
// function without a scope leaves the class empty.
TStackEntry ToStackEntry(const TCrashHandler::TFrame &AFrame)
{
  TStackEntry entry{AFrame.Module, QString(), AFrame.Function};
  // The parameters go first because they may contain "::" themselves: in "A::B(C::D)" the last
  // "::" would otherwise be found inside the brackets.
  const qsizetype parameters = entry.Procedure.indexOf(QLatin1Char('('));
  if (parameters >= 0)
    entry.Procedure.truncate(parameters);
  const qsizetype scope = entry.Procedure.lastIndexOf(QStringLiteral("::"));
  if (scope >= 0) {
    entry.Class = entry.Procedure.left(scope);
    entry.Procedure = entry.Procedure.mid(scope + 2);
  }
  return entry;
}

} // namespace

bool TThrededTagUpdateManager::LastSaveOpenFailed() { return tLastSaveOpenFailed; }
bool TThrededTagUpdateManager::LastSaveCreateFailed() { return tLastSaveCreateFailed; }

// The text is built and returned in any case; ASave decides only whether it also goes into the log
// folder. Callers that collect errors in a list pass false and carry the text themselves.
QString TThrededTagUpdateManager::DumpCallstack(const QString &AFilename, const QString &AMessage,
                                                const QString &AClass, bool ASave)
{
  QStringList lines;
  lines << QStringLiteral("Exception whilst saving file: ") + AFilename << QStringLiteral("Exception: ") + AMessage
        << QStringLiteral("Exception-class: ") + AClass << QStringLiteral("<callstack-items>");
  for (const TCrashHandler::TFrame &frame : TCrashHandler::CurrentFrames()) {
    const TStackEntry entry = ToStackEntry(frame);
    lines << QStringLiteral("<item>")
          << QStringLiteral("<unitname>%1</unitname>").arg(TQWJXMLHelper::PrepareXMLString(entry.Unit))
          << QStringLiteral("<class>%1</class>").arg(TQWJXMLHelper::PrepareXMLString(entry.Class))
          << QStringLiteral("<procedure>%1</procedure>").arg(TQWJXMLHelper::PrepareXMLString(entry.Procedure))
          << QStringLiteral("<line>0</line>") << QStringLiteral("</item>");
  }
  lines << QStringLiteral("</callstack-items>");
  const QString text = lines.join(QLatin1Char('\n'));
  if (ASave) {
    // The locale's short form may hold slashes and colons, which cannot stand in a file name:
    // "17/05/2004 08:30" becomes "17_05_2004 08_30".
    QString stamp = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    static const QString illegal = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : stamp)
      if (illegal.contains(c) || c.unicode() < 32)
        c = QLatin1Char('_');
    try {
      QDir().mkpath(GetLogFolder());
      ReplaceFileContent(GetLogFolder() + QStringLiteral("/tagexception %1.txt").arg(stamp), text.toUtf8());
    } catch (const std::exception &) {
      // A dump that cannot be written must not hide the failure it reports.
    }
  }
  return text;
}

bool TThrededTagUpdateManager::ApplyCachedTags(const QString &AFilename, const QString &AID3v2CacheFile,
                                               const QString &AID3v1CacheFile, const QString &ALyrics3CacheFile,
                                               qint32 ADatabaseID, bool AUseAPE2AndID3v2, bool AIgnoreReadOnly,
                                               ITagDetailUpdater *ACommand, bool ACopyOriginalTags, bool AVerbose,
                                               QList<TTagSaveError> *AErrorList, bool AForceClearWAVIntergerTags)
{
  const TCacheWriteJob job = CachedJob(AFilename, AID3v2CacheFile, AID3v1CacheFile, ALyrics3CacheFile,
                                       AIgnoreReadOnly, ACopyOriginalTags, AForceClearWAVIntergerTags);
  return ApplyTags(job, ADatabaseID, AUseAPE2AndID3v2, ACommand, AVerbose, AErrorList);
}

TCacheWriteJob TThrededTagUpdateManager::CachedJob(const QString &AFilename, const QString &AID3v2CacheFile,
                                                   const QString &AID3v1CacheFile, const QString &ALyrics3CacheFile,
                                                   bool AIgnoreReadOnly, bool ACopyOriginalTags,
                                                   bool AForceClearWAVIntergerTags)
{
  // OfCaches takes the file, the master cache and the copy flag; the remaining fields are filled
  // in here.
  TCacheWriteJob job = TCacheWriteJob::OfCaches(AFilename, AID3v2CacheFile, ACopyOriginalTags);
  job.ID3v1CacheFile = AID3v1CacheFile;
  job.Lyrics3CacheFile = ALyrics3CacheFile;
  // The name is derived without looking whether such a file exists; ApplyTags tests that before
  // removing it.
  job.APEv2CacheFile = APEv2CacheOf(AID3v2CacheFile);
  job.IgnoreReadOnly = AIgnoreReadOnly;
  job.ForceClearWAVIntergerTags = AForceClearWAVIntergerTags;
  return job;
}

// Checks whether the file can be saved, writes, releases the check, and then either removes the
// caches and updates the database or reports the failure. False leaves the caches where they are.
// A failure inside the writer comes back as false and an error entry or log line, not as an
// exception, provided it derives from Exception.
bool TThrededTagUpdateManager::ApplyTags(const TCacheWriteJob &AJob, qint32 ADatabaseID, bool AUseAPE2AndID3v2,
                                         ITagDetailUpdater *ACommand, bool AVerbose, QList<TTagSaveError> *AErrorList,
                                         const TSavePossible *AChecked)
{
  const QString &AFilename = AJob.Filename;
  const bool AIgnoreReadOnly = AJob.IgnoreReadOnly;
  // Reset before the first return, so that no flag of an earlier file survives into this result.
  tLastSaveOpenFailed = false;
  tLastSaveCreateFailed = false;
  // Counts as success with nothing done: no write, no cache removed, no database update.
  if (TQWJClassHelperBase::IsCDAFile(AFilename))
    return true;

  const std::optional<TCacheWriterKind> kind = WriterKind(AFilename, AUseAPE2AndID3v2);
  bool result = true;
  bool readOnly = false;
  bool handled = false;
  QString message, className;
  // A check handed in by the caller is used as it is and not repeated.
  const TSavePossible check =
      AChecked ? *AChecked : TagUpdateServices::SaveCheck()->CheckSavePossible(AFilename, AVerbose, AIgnoreReadOnly);
  readOnly = check.IsReadOnly;
  tLastSaveOpenFailed = check.OpenFailed;
  if (!check.Possible) {
    result = false;
  } else if ((kind == TCacheWriterKind::Ogg && TagSettings::OggLibInUse()) ||
             (kind == TCacheWriterKind::MP4 && TQWJClassHelperBase::IsFileInUse(AFilename))) {
    // A busy library or file is not an exception: no dump is made, and the caches stay so that
    // they can be applied again.
    result = false;
  } else {
    try {
      // Raised ahead of the write because *kind may not be read from an empty optional.
      if (!kind)
        throw ETagWriterMissing(
            QStringLiteral("Cannot write tags into \"%1\": the program writes no tags into files of this kind").arg(AFilename));
      if (kind == TCacheWriterKind::MPEG)
        AddToLog(QStringLiteral("ApplyID3AndLyricsTagsToMPEGFile: ") + AFilename, elInfo);
      TagCacheWriters::Write(*kind, AJob);
      if (kind == TCacheWriterKind::MPEG)
        AddToLog(QStringLiteral("Tags Applied"), elInfo, true);
    } catch (const Exception &e) {
      result = false;
      message = e.Message();
      className = e.ClassName();
      if (kind == TCacheWriterKind::MPEG)
        AddToLog(QStringLiteral("ApplyID3AndLyricsTagsToMPEGFileException: ") + message + QLatin1Char(' ') + className,
                 elInfo);
      // From here both flags describe the write itself, replacing what the check reported about
      // opening.
      tLastSaveOpenFailed = dynamic_cast<const EFileOpenError *>(&e) != nullptr;
      tLastSaveCreateFailed = dynamic_cast<const EFileCreateError *>(&e) != nullptr;
      // A file that could not be created is reported through the flag alone: no dump, no list
      // entry and no final log line, so the caller has to ask LastSaveCreateFailed.
      if (!tLastSaveCreateFailed) {
        handled = true;
        // With an error list the dump travels in the entry's CallStack; without one it is saved to
        // a file.
        const QString dump = DumpCallstack(AFilename, message, className, AErrorList == nullptr);
        if (AErrorList) {
          TTagSaveError error;
          error.ExceptionMessage = message;
          error.ExceptionClass = className;
          error.ExceptionFile = AFilename;
          error.CallStack = dump;
          // Our ASF writer stands in for the WMA library: its failures are the WMA errors.
          error.IsWMAError = dynamic_cast<const EWMAManager *>(&e) != nullptr;
          // Recognised by its text, so this wording must stay the same as that of the exception
          // raised for it.
          error.IsUnableToDelete = message.compare(QLatin1String("Error writing FLAC file (Delete old)"),
                                                   Qt::CaseInsensitive) == 0;
          error.IsFLACError = !message.contains(QLatin1String("does not contain a valid FLAC")) &&
                              className != QLatin1String("EFOpenError");
          *AErrorList << error;
        }
      }
    }
  }
  // A check the caller ran is the caller's to release, after the write and before it decides whether a failed
  // file is held.
  if (!AChecked && check.Release)
    check.Release();

  if (result) {
    AddToLog(QStringLiteral("Result OK"), elInfo, true);
    // Every cache of the set goes, the APEv2 one included: a kept cache would be applied again later.
    for (const QString &cache : {AJob.ID3v2CacheFile, AJob.ID3v1CacheFile, AJob.Lyrics3CacheFile, AJob.APEv2CacheFile})
      if (!cache.isEmpty() && QFile::exists(cache))
        QFile::remove(cache);
    AddToLog(QStringLiteral("Update DB"), elInfo, true);
    // An ID of -1 means there is no database record to update; without a command the step is
    // skipped as well.
    if (ADatabaseID != -1 && ACommand) {
      try {
        // The file is loaded again so that the tags reported are those now in it, along with its
        // new size and age.
        TQWJAudioFile written;
        written.LoadFromFile(AFilename);
        AddToLog(QStringLiteral("Before update time and size"), elInfo, true);
        ACommand->UpdateDetail(ADatabaseID, QFileInfo(AFilename).size(), TQWJAbstractFile::FileAge(AFilename),
                               written.PresentTags());
        AddToLog(QStringLiteral("After update time and size"), elInfo, true);
      } catch (const std::exception &e) {
        // The tags are already written and the caches gone, so a failed update does not turn the
        // result into false.
        DumpCallstack(AFilename, QString::fromUtf8(e.what()), QStringLiteral("EDatabaseError"), AErrorList == nullptr);
      }
    }
  } else if (readOnly && AErrorList) {
    // A refusal by the check raises nothing, so this entry is put together by hand for callers
    // that collect errors.
    TTagSaveError error;
    error.ExceptionMessage = QStringLiteral("File is read-only");
    // The class a writer raises for a file it cannot open for writing.
    error.ExceptionClass = QStringLiteral("EFileOpenError");
    error.ExceptionFile = AFilename;
    *AErrorList << error;
  }
  // With a list the entry already carries the failure; the log line is for callers that passed
  // none.
  if (handled && !AErrorList)
    AddToLog(QStringLiteral("Could not apply tags to file: %1. Message: %2, Class: %3").arg(AFilename, message, className),
             elError);
  return result;
}

} // namespace tavrin
