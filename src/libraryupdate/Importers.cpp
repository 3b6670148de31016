/*
 * Runs external importer programs and turns their line-based output into tracks ready for the
 * library. The importer manager asks each executable for its name; the import thread then runs one
 * of them, and each 993 line becomes a checked track in the owner's list. Once the importer has
 * ended well, the same thread writes each track's values into a tag cache file. A separate
 * function then passes the finished list to the add job, so it must come after a successful run.
 * Pausing and stopping share a gate and an atomic flag that the worker looks at between messages
 * and items.
 */
#include "libraryupdate/Importers.h"

#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/global/Z9Global.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/xml/Xml.h"
#include "tags/QWJAudioFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <limits>
#include <optional>

namespace tavrin {

namespace {

// An importer says its name within this time, or is left out.
constexpr int kNameTimeoutMs = 5000;
// Counted in QString units after trimming; a longer name is cut, not refused.
constexpr int kMaxNameLength = 128;

// ---- The item's elements, one row each ----

struct TNumberRule
{
  // Both bounds are inclusive, and they are qint64 so that the same rule type can also serve
  // FileSize.
  qint64 Min;
  qint64 Max;
};

// For values that may be negative, such as the gains; the limits are those of the int field the
// value is stored in.
constexpr TNumberRule kAnyInt{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
constexpr TNumberRule kCount{0, std::numeric_limits<qint32>::max()};
constexpr TNumberRule kByte{0, 255};

// Ties an XML element name to the track member that receives its text, so that ParseXMLItem can
// fill the members in one loop.
struct TTextElement
{
  const char *Name;
  QString TKVXImportTrack::*Field;
};

// The same pairing for int members, with the range a value must lie in before it is narrowed to
// int.
struct TNumberElement
{
  const char *Name;
  int TKVXImportTrack::*Field;
  TNumberRule Rule;
};

// A new text element needs a row here to be read and one in kTextSetters to reach the tag. Path
// and Filename have no setter row: they locate the file and are checked by PopulateFromXML.
const TTextElement kTextElements[] = {
    {"Path", &TKVXImportTrack::Path},
    {"Filename", &TKVXImportTrack::Filename},
    {"Artist", &TKVXImportTrack::Artist},
    {"Title", &TKVXImportTrack::Title},
    {"Subtitle", &TKVXImportTrack::Subtitle},
    {"Album", &TKVXImportTrack::Album},
    {"Remix", &TKVXImportTrack::Remix},
    {"Genre", &TKVXImportTrack::Genre},
    {"Tempo", &TKVXImportTrack::Tempo},
    {"Mood", &TKVXImportTrack::Mood},
    {"Preference", &TKVXImportTrack::Preference},
    {"Situation", &TKVXImportTrack::Situation},
    {"ArtistSO", &TKVXImportTrack::ArtistSO},
    {"TitleSO", &TKVXImportTrack::TitleSO},
    {"AlbumSO", &TKVXImportTrack::AlbumSO},
    {"Comment", &TKVXImportTrack::Comment},
    {"Composer", &TKVXImportTrack::Composer},
    {"Copyright", &TKVXImportTrack::Copyright},
    {"EncodedBy", &TKVXImportTrack::EncodedBy},
    {"Media", &TKVXImportTrack::Media},
    {"Produced", &TKVXImportTrack::Produced},
    {"Publisher", &TKVXImportTrack::Publisher},
    {"Encoder", &TKVXImportTrack::Encoder},
    {"Lyricist", &TKVXImportTrack::Lyricist},
    {"AlbumSubtitle", &TKVXImportTrack::AlbumSubtitle},
    {"Language", &TKVXImportTrack::Language},
    {"OriginalArtist", &TKVXImportTrack::OriginalArtist},
    {"OriginalTitle", &TKVXImportTrack::OriginalTitle},
    {"OriginalLyricist", &TKVXImportTrack::OriginalLyricist},
    {"Band", &TKVXImportTrack::Band},
    {"Conductor", &TKVXImportTrack::Conductor},
    {"PartOfSeries", &TKVXImportTrack::PartOfSeries},
    {"AlbumArtist", &TKVXImportTrack::AlbumArtist},
    {"Grouping", &TKVXImportTrack::Grouping},
    {"CatalogID", &TKVXImportTrack::CatalogID},
    {"ISRC", &TKVXImportTrack::ISRC},
    {"FileOwner", &TKVXImportTrack::FileOwner},
    {"AlbumArtistSortOrder", &TKVXImportTrack::AlbumArtistSortOrder},
    {"Custom1", &TKVXImportTrack::Custom1},
    {"Custom2", &TKVXImportTrack::Custom2},
    {"Custom3", &TKVXImportTrack::Custom3},
    {"Custom4", &TKVXImportTrack::Custom4},
    {"Custom5", &TKVXImportTrack::Custom5},
    {"Lyrics", &TKVXImportTrack::Lyrics},
    {"PUID", &TKVXImportTrack::PUID},
};

// A value outside its row's range refuses the whole track, not just the field: a Rating of 300
// fails kByte (0 to 255). FileSize is not here because it does not fit the int members;
// ParseXMLItem reads it separately.
const TNumberElement kNumberElements[] = {
    {"Rating", &TKVXImportTrack::Rating, kByte},
    {"RecYear", &TKVXImportTrack::RecYear, kCount},
    {"SongLength", &TKVXImportTrack::SongLength, kCount},
    {"BPM", &TKVXImportTrack::BPM, kCount},
    {"CurrentTrack", &TKVXImportTrack::CurrentTrack, kCount},
    {"TotalTracks", &TKVXImportTrack::TotalTracks, kCount},
    {"CurrentCD", &TKVXImportTrack::CurrentCD, kCount},
    {"TotalCDs", &TKVXImportTrack::TotalCDs, kCount},
    {"IsVBR", &TKVXImportTrack::IsVBR, {0, 1}},
    {"Bitrate", &TKVXImportTrack::Bitrate, kCount},
    {"Frequency", &TKVXImportTrack::Frequency, kCount},
    {"RelYear", &TKVXImportTrack::RelYear, kCount},
    {"OriginalYear", &TKVXImportTrack::OriginalYear, kCount},
    {"ReleaseType", &TKVXImportTrack::ReleaseType, {rtUndefined, rtEP}},
    {"Quality", &TKVXImportTrack::Quality, {tqUndefined, tqExcellent}},
    {"PlayCounter", &TKVXImportTrack::PlayCounter, kCount},
    {"LastPlayed", &TKVXImportTrack::LastPlayed, kAnyInt},
    {"Popularity", &TKVXImportTrack::Popularity, kByte},
    {"TrackGain", &TKVXImportTrack::TrackGain, kAnyInt},
    {"AlbumGain", &TKVXImportTrack::AlbumGain, kAnyInt},
};

// The number of an element; nullopt for a text that is no number or lies outside the rule.
std::optional<qint64> ReadNumber(const QString &AText, const TNumberRule &ARule)
{
  // A text too large for qint64 also leaves ok false, so it is refused like a text with letters in
  // it. For kByte, " 12 " gives 12, while "256" and "-1" give nullopt.
  bool ok = false;
  const qint64 value = AText.trimmed().toLongLong(&ok);
  if (!ok || value < ARule.Min || value > ARule.Max)
    return std::nullopt;
  return value;
}

// Returns false so that a caller can report and leave in one statement; a null AError just drops
// the text.
bool SetError(QString *AError, const QString &AText)
{
  if (AError)
    *AError = AText;
  return false;
}

// ---- The item's values into the tag ----

struct TTextSetter
{
  // The member to read and the tag setter that takes it; a setter with another signature needs its
  // own line in SetTags.
  QString TKVXImportTrack::*Field;
  void (TQWJAudioFile::*Set)(const QString &);
};

// Some names differ between the two sides: Encoder goes to the software settings, Grouping to the
// content group description and FileOwner to the owner.
const TTextSetter kTextSetters[] = {
    {&TKVXImportTrack::Artist, &TQWJAudioFile::SetArtist},
    {&TKVXImportTrack::Title, &TQWJAudioFile::SetTitle},
    {&TKVXImportTrack::Subtitle, &TQWJAudioFile::SetSubTitle},
    {&TKVXImportTrack::Album, &TQWJAudioFile::SetAlbum},
    {&TKVXImportTrack::Remix, &TQWJAudioFile::SetRemix},
    {&TKVXImportTrack::Genre, &TQWJAudioFile::SetGenre},
    {&TKVXImportTrack::Tempo, &TQWJAudioFile::SetTempo},
    {&TKVXImportTrack::Mood, &TQWJAudioFile::SetMood},
    {&TKVXImportTrack::Preference, &TQWJAudioFile::SetPreference},
    {&TKVXImportTrack::Situation, &TQWJAudioFile::SetSituation},
    {&TKVXImportTrack::ArtistSO, &TQWJAudioFile::SetArtistSortOrder},
    {&TKVXImportTrack::TitleSO, &TQWJAudioFile::SetTitleSortOrder},
    {&TKVXImportTrack::AlbumSO, &TQWJAudioFile::SetAlbumSortOrder},
    {&TKVXImportTrack::Comment, &TQWJAudioFile::SetComment},
    {&TKVXImportTrack::Composer, &TQWJAudioFile::SetComposer},
    {&TKVXImportTrack::Copyright, &TQWJAudioFile::SetCopyright},
    {&TKVXImportTrack::EncodedBy, &TQWJAudioFile::SetEncodedBy},
    {&TKVXImportTrack::Media, &TQWJAudioFile::SetMedia},
    {&TKVXImportTrack::Produced, &TQWJAudioFile::SetProducedNotice},
    {&TKVXImportTrack::Publisher, &TQWJAudioFile::SetPublisher},
    {&TKVXImportTrack::Encoder, &TQWJAudioFile::SetSoftwareSettings},
    {&TKVXImportTrack::Lyricist, &TQWJAudioFile::SetLyricist},
    {&TKVXImportTrack::AlbumSubtitle, &TQWJAudioFile::SetAlbumSubtitle},
    {&TKVXImportTrack::Language, &TQWJAudioFile::SetLanguage},
    {&TKVXImportTrack::OriginalArtist, &TQWJAudioFile::SetOriginalArtist},
    {&TKVXImportTrack::OriginalTitle, &TQWJAudioFile::SetOriginalTitle},
    {&TKVXImportTrack::OriginalLyricist, &TQWJAudioFile::SetOriginalLyricist},
    {&TKVXImportTrack::Band, &TQWJAudioFile::SetBandOrchestra},
    {&TKVXImportTrack::Conductor, &TQWJAudioFile::SetConductor},
    {&TKVXImportTrack::PartOfSeries, &TQWJAudioFile::SetPartOfSeries},
    {&TKVXImportTrack::AlbumArtist, &TQWJAudioFile::SetAlbumArtist},
    {&TKVXImportTrack::Grouping, &TQWJAudioFile::SetContentGroupDescription},
    {&TKVXImportTrack::CatalogID, &TQWJAudioFile::SetCatalogNumber},
    {&TKVXImportTrack::ISRC, &TQWJAudioFile::SetISRC},
    {&TKVXImportTrack::FileOwner, &TQWJAudioFile::SetOwner},
    {&TKVXImportTrack::AlbumArtistSortOrder, &TQWJAudioFile::SetAlbumArtistSortOrder},
    {&TKVXImportTrack::Custom1, &TQWJAudioFile::SetCustomTagField1},
    {&TKVXImportTrack::Custom2, &TQWJAudioFile::SetCustomTagField2},
    {&TKVXImportTrack::Custom3, &TQWJAudioFile::SetCustomTagField3},
    {&TKVXImportTrack::Custom4, &TQWJAudioFile::SetCustomTagField4},
    {&TKVXImportTrack::Custom5, &TQWJAudioFile::SetCustomTagField5},
    {&TKVXImportTrack::Lyrics, &TQWJAudioFile::SetLyrics},
    {&TKVXImportTrack::PUID, &TQWJAudioFile::SetPUID},
};

// The importer reports bare years, so the other parts of the date keep the values its default
// construction gives them.
TQWJAudioFileDateRecord YearOnly(int AYear)
{
  TQWJAudioFileDateRecord date;
  date.Year = AYear;
  return date;
}

// A fresh tag gets only what the item has: an absent number (-1) is left out, not written as -1 (a BPM of
// "-1", a play counter counted up).
void SetTags(TQWJAudioFile &AFile, const TKVXImportTrack &AItem)
{
  // An empty text is skipped, not written, so it cannot clear a value already in AFile. Extract
  // therefore invalidates the tags before each call.
  for (const TTextSetter &row : kTextSetters)
    if (!(AItem.*row.Field).isEmpty())
      (AFile.*row.Set)(AItem.*row.Field);
  // A reported 0 counts as given and is written; only the -1 that ParseXMLItem stores for a
  // missing or blank element is left out.
  const auto given = [](int AValue) { return AValue != -1; };
  if (given(AItem.Rating))
    AFile.SetRating(AItem.Rating);
  if (given(AItem.RecYear))
    AFile.SetRecordingDate(YearOnly(AItem.RecYear));
  if (given(AItem.RelYear))
    AFile.SetReleaseDate(YearOnly(AItem.RelYear));
  if (given(AItem.OriginalYear))
    AFile.SetOriginalRecordingDate(YearOnly(AItem.OriginalYear));
  if (given(AItem.BPM))
    AFile.SetBPM(QString::number(AItem.BPM));
  if (given(AItem.CurrentTrack))
    AFile.SetCurrentTrack(AItem.CurrentTrack);
  if (given(AItem.TotalTracks))
    AFile.SetTotalTrack(AItem.TotalTracks);
  if (given(AItem.CurrentCD))
    AFile.SetCurrentCD(AItem.CurrentCD);
  if (given(AItem.TotalCDs))
    AFile.SetTotalCD(AItem.TotalCDs);
  // The casts to the enum types here and for the quality rely on the range checks in
  // kNumberElements.
  if (given(AItem.ReleaseType))
    AFile.SetReleaseType(TReleaseType(AItem.ReleaseType));
  if (given(AItem.Quality))
    AFile.SetQuality(TTrackQuality(AItem.Quality));
  if (given(AItem.PlayCounter))
    AFile.UpdatePCNT(AItem.PlayCounter);
  if (given(AItem.Popularity))
    AFile.SetObscure(AItem.Popularity);
}

// Whether a folder is absolute and has no "." or ".." step, and whether a name is one name.
bool SafeFolder(const QString &APath)
{
  // An empty path fails here too, so an item without a Path element is refused.
  if (!APath.startsWith(QLatin1Char('/')) || APath.contains(QChar(0)))
    return false;
  // Whole steps are compared, so "/music/..live" passes while "/music/../live" does not. Doubled
  // and trailing slashes give empty parts, which are skipped.
  for (const QString &step : APath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (step == QLatin1String(".") || step == QLatin1String(".."))
      return false;
  return true;
}

// Keeps the name from adding folder steps when FullFilename joins it to the folder. An empty name,
// as left by a missing Filename element, is refused.
bool SafeName(const QString &AName)
{
  return !AName.isEmpty() && AName != QLatin1String(".") && AName != QLatin1String("..") &&
         !AName.contains(QLatin1Char('/')) && !AName.contains(QChar(0));
}

} // namespace

// ---- TZQImportManager ----

QString TZQImportManager::DefaultFolder()
{
  return QCoreApplication::applicationDirPath() + QStringLiteral("/Importers");
}

// Blocks the caller while each executable answers in turn: three that stay silent cost about 15
// seconds. A second call builds the list anew.
void TZQImportManager::ReadImporters(const QString &AFolder)
{
  FImporters.clear();
  const QFileInfoList files =
      QDir(AFolder).entryInfoList(QDir::Files | QDir::Executable | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo &file : files) {
    QProcess process;
    // An importer that reads its input sees the end of it at once instead of waiting, and its
    // error output is dropped.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(file.absoluteFilePath(), {QStringLiteral("--name")});
    // Also false when the program could not be started, so such a file is logged and left out here
    // as well.
    if (!process.waitForFinished(kNameTimeoutMs)) {
      process.kill();
      // Waits for the killed process to be gone before the QProcess object goes out of scope.
      process.waitForFinished();
      AddToLog(QStringLiteral("Importer gave no name in time: ") + file.absoluteFilePath(), elWarning);
      continue;
    }
    // The 512 bytes kept are enough for 128 characters of up to four UTF-8 bytes each. Only the
    // first line counts, so further output does no harm.
    const QString name =
        QString::fromUtf8(process.readAllStandardOutput().left(4 * kMaxNameLength)).section(QLatin1Char('\n'), 0, 0)
            .trimmed()
            .left(kMaxNameLength);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || name.isEmpty()) {
      AddToLog(QStringLiteral("Importer left out, it gave no name: ") + file.absoluteFilePath(), elWarning);
      continue;
    }
    // The index is the position in the list, not in the folder: if the second of three files is
    // left out, the third gets index 1.
    FImporters.append({name, file.absoluteFilePath(), int(FImporters.size())});
  }
}

// ---- TKVXImportTrack ----

bool TKVXImportTrack::PopulateFromXML(const QString &AXML, QString *AError)
{
  // An importer has no need of a document type; one could only bring entities.
  if (AXML.contains(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive) ||
      AXML.contains(QLatin1String("<!ENTITY"), Qt::CaseInsensitive))
    return SetError(AError, QStringLiteral("a document type in the item"));
  // The document element is taken whatever its name is; only its children are looked up by name.
  xml::XmlDocument doc;
  if (!doc.LoadOutsideXml(AXML) || doc.IsEmpty())
    return SetError(AError, QStringLiteral("the item is not well-formed XML"));
  if (!ParseXMLItem(doc.DocumentElement(), AError))
    return false;
  // The checks come after parsing because they need the decoded texts: a "/" or ".." written as
  // character references is only visible now.
  if (!SafeFolder(Path))
    return SetError(AError, QStringLiteral("the folder is not absolute or has a \"..\": ") + Path);
  if (!SafeName(Filename))
    return SetError(AError, QStringLiteral("the file name is not one name: ") + Filename);
  return true;
}

// Sets each member that has an element, also where the element is missing, so nothing of an
// earlier item stays in a reused object. It stops at the first bad number; the path checks are
// left to PopulateFromXML.
bool TKVXImportTrack::ParseXMLItem(const xml::XmlNode &AItem, QString *AError)
{
  for (const TTextElement &row : kTextElements) {
    const xml::XmlNode node = AItem.FirstChildElement(QLatin1String(row.Name));
    // Texts are kept as read, blanks included, whereas numbers are trimmed.
    this->*row.Field = node.IsNull() ? QString() : node.Text();
  }
  for (const TNumberElement &row : kNumberElements) {
    const xml::XmlNode node = AItem.FirstChildElement(QLatin1String(row.Name));
    const QString text = node.IsNull() ? QString() : node.Text().trimmed();
    // An element that is present but blank counts as missing, not as a bad number.
    if (text.isEmpty()) {
      this->*row.Field = -1;
      continue;
    }
    const std::optional<qint64> value = ReadNumber(text, row.Rule);
    if (!value)
      return SetError(AError, QStringLiteral("%1 is not a number in range: %2").arg(QLatin1String(row.Name), text));
    // The narrowing loses nothing, since the row's range has already been applied.
    this->*row.Field = int(*value);
  }
  // Read apart from the table because its member is a qint64: a file of 3000000000 bytes is beyond
  // what an int holds.
  const xml::XmlNode size = AItem.FirstChildElement(QStringLiteral("FileSize"));
  FileSize = -1;
  if (!size.IsNull() && !size.Text().trimmed().isEmpty()) {
    const std::optional<qint64> value =
        ReadNumber(size.Text(), TNumberRule{0, std::numeric_limits<qint64>::max()});
    if (!value)
      return SetError(AError, QStringLiteral("FileSize is not a number in range: ") + size.Text());
    FileSize = *value;
  }
  return true;
}

QString TKVXImportTrack::FullFilename() const
{
  return paths::WithTrailingSlash(Path) + Filename;
}

// ---- Running an importer ----

bool ImportDataUsingImporter(const QString &AFilename, const std::function<void(int, const QString &)> &AOnUpdate,
                             const std::atomic<bool> *AStop, QString *AError, int ASilenceLimitMs)
{
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(AFilename, {QStringLiteral("--import")});
  // Checked before the loop, so a missing or non-executable file gets the system's own reason as
  // its error text.
  if (!process.waitForStarted())
    return SetError(AError, QStringLiteral("the importer cannot be started: ") + process.errorString());

  // Shared by the loop and handleLine: while it is empty the run is in order, and the first text
  // put in it ends the run and becomes the error.
  QString failure;
  int items = 0;
  // One line: false ends the run (failure says why).
  const auto handleLine = [&](QByteArray ALine) {
    // Lets importers end their lines with CR LF; blank lines are then skipped, not treated as
    // errors.
    if (ALine.endsWith('\r'))
      ALine.chop(1);
    if (ALine.isEmpty())
      return true;
    if (ALine.contains('\0')) {
      failure = QStringLiteral("a NUL byte in the importer's output");
      return false;
    }
    // "991 12" splits into code 991 and text "12"; "990" has no blank and gets an empty text. A
    // line that begins with a blank has an empty code and ends the run.
    const qsizetype blank = ALine.indexOf(' ');
    bool ok = false;
    const int code = ALine.left(blank < 0 ? ALine.size() : blank).toInt(&ok);
    if (!ok) {
      failure = QStringLiteral("a line without a message code");
      return false;
    }
    // The count goes up for 993 lines only, because the second operand is not evaluated for other
    // codes. It includes tracks the callback later refuses.
    if (code == 993 && ++items > TKVXImportThread::kMaxItems) {
      failure = QStringLiteral("more tracks than one import takes");
      return false;
    }
    // Runs in this thread and may block, as it does while the import is paused; no output is read
    // until it returns.
    AOnUpdate(code, blank < 0 ? QString() : QString::fromUtf8(ALine.mid(blank + 1)));
    return true;
  };

  // Holds the bytes read but not yet handled. Output arrives in arbitrary pieces, so a line may be
  // spread over several reads; decoding whole lines keeps UTF-8 characters from being split.
  QByteArray buffer;
  QElapsedTimer silence;
  silence.start();
  // Stays true on each exit that leaves the process to be killed, and turns false only when it has
  // ended by itself.
  bool running = true;
  while (failure.isEmpty()) {
    // Looked at once per pass, so lines already in the buffer are still handed on before a stop
    // takes effect.
    if (AStop && AStop->load()) {
      failure = QStringLiteral("the import was stopped");
      break;
    }
    // Short waits, so that a stop is seen soon.
    const bool ready = process.waitForReadyRead(100);
    const QByteArray chunk = process.readAllStandardOutput();
    if (!chunk.isEmpty()) {
      buffer += chunk;
      silence.restart();
    }
    // With "991 5\n992 9\n993" in the buffer, two lines are handled, start ends at 12 and "993"
    // waits for the rest of its line. The loop condition looks at failure, so nothing is handed on
    // after a bad line.
    qsizetype start = 0;
    for (qsizetype end; failure.isEmpty() && (end = buffer.indexOf('\n', start)) >= 0; start = end + 1)
      if (end - start > TKVXImportThread::kMaxLineLength)
        failure = QStringLiteral("a line longer than an importer may write");
      else
        handleLine(buffer.mid(start, end - start));
    // Removed once after the loop, not line by line, which would move the rest of the buffer each
    // time.
    buffer.remove(0, start);
    // A pause holds the lines back: it is no silence of the importer's.
    if (start > 0)
      silence.restart();
    // Bounds a line whose end has not come yet; without this, output with no line break would grow
    // the buffer without limit.
    if (failure.isEmpty() && buffer.size() > TKVXImportThread::kMaxLineLength)
      failure = QStringLiteral("a line longer than an importer may write");
    // The end of the process alone is not enough: while reads still bring data, the loop goes on,
    // so output written just before the exit is not lost.
    if (!ready && process.state() == QProcess::NotRunning) {
      running = false;
      break;
    }
    if (!ready && silence.elapsed() > ASilenceLimitMs)
      failure = QStringLiteral("the importer has been silent for too long");
  }
  // Reached after a stop, a bad line or too long a silence. The process must be gone before its
  // QProcess is destroyed.
  if (running) {
    process.kill();
    process.waitForFinished();
  } else if (failure.isEmpty()) {
    // The last line need not end with a line break. If nothing is left, split gives one empty
    // piece, which handleLine skips.
    buffer += process.readAllStandardOutput();
    if (buffer.size() > TKVXImportThread::kMaxLineLength)
      failure = QStringLiteral("a line longer than an importer may write");
    else
      for (const QByteArray &line : buffer.split('\n'))
        if (!handleLine(line))
          break;
  }
  // Comes before the exit status, since a killed process would otherwise be reported as a failed
  // importer and hide the real reason.
  if (!failure.isEmpty())
    return SetError(AError, failure);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return SetError(AError, QStringLiteral("the importer failed (exit status %1)").arg(process.exitCode()));
  return true;
}

// A state other than the two below gives an empty text.
QString ImportProgressText(int AState, int ACurrent, int ATotal)
{
  if (AState == isImporting)
    return QStringLiteral("Importing item %1/%2").arg(ACurrent).arg(ATotal);
  if (AState == isExtractingFiles)
    return QStringLiteral("Extracting information from item %1/%2").arg(ACurrent).arg(ATotal);
  return QString();
}

TAddFilesWaitThread *AddImportTracksToVolume(TManagementDataModule &AManagement, const TKVXImportTrackList &AItems,
                                             int AVolumeID,
                                             const std::function<void(const QString &, int)> &AUpdateVolumePaths)
{
  // Turns the -1 of a missing fact into 0. The parameter is auto so that a qint64 file size is not
  // narrowed to int.
  const auto known = [](auto AValue) { return AValue < 0 ? 0 : AValue; };
  QList<TAddImportItem> items;
  items.reserve(qsizetype(AItems.size()));
  for (const auto &track : AItems) {
    // The tag texts are not copied: they reach the add job through the file that CacheFilename
    // names, so Extract must have run first.
    TAddImportItem item;
    item.Folder = track->Path;
    item.Filename = track->Filename;
    item.Length = known(track->SongLength);
    item.FileSize = known(track->FileSize);
    // Both 0 and the -1 of a missing element become false.
    item.IsVBR = track->IsVBR > 0;
    item.Bitrate = known(track->Bitrate);
    item.SampleRate = known(track->Frequency);
    item.ItemType = track->ItemType;
    item.CacheFilename = track->CacheName;
    items << item;
  }
  return AManagement.DoAddImportTracksToVolume(items, AVolumeID, AUpdateVolumePaths);
}

// ---- TKVXImportThread ----

TKVXImportThread::TKVXImportThread(const QString &AImporter, TKVXImportTrackList *AItemList, QObject *AParent)
  : TWorkerThread(AParent), FImporter(AImporter), FItemList(AItemList)
{
}

// The run uses this object's members, so it has to end before they are destroyed. FStop is set
// before the gate opens, so a paused run wakes up, sees the stop and does not carry on.
TKVXImportThread::~TKVXImportThread()
{
  FStop = true;
  Unpause();
  wait();
}

// Only raises the flag. The importer process is not suspended, but once its output is no longer
// read it blocks as soon as the pipe is full.
void TKVXImportThread::Pause()
{
  std::lock_guard lock(FGateLock);
  FPaused = true;
}

void TKVXImportThread::Unpause()
{
  {
    // The flag changes under the lock, so the change cannot fall between the waiter's test and its
    // sleep and be missed. The lock is released before the notify so that the woken thread can
    // take it at once.
    std::lock_guard lock(FGateLock);
    FPaused = false;
  }
  FGate.notify_all();
}

void TKVXImportThread::CancelThread()
{
  // Both flags are set before Unpause, as in the destructor. FCancelled records that the owner
  // asked for the end; FStop is what the run itself looks at.
  FCancelled = true;
  FStop = true;
  Unpause();
}

QString TKVXImportThread::ErrorText() const
{
  // The text is written by the worker and read by the owner, hence the lock and the copy returned.
  QMutexLocker lock(&FErrorLock);
  return FErrorText;
}

void TKVXImportThread::Fail(const QString &AError)
{
  QMutexLocker lock(&FErrorLock);
  FErrorText = AError;
}

void TKVXImportThread::WaitWhilePaused()
{
  // Returns at once when not paused. A stop alone does not wake it: the condition tests only
  // FPaused, so whoever sets FStop must call Unpause as well.
  std::unique_lock lock(FGateLock);
  FGate.wait(lock, [this] { return !FPaused; });
}

QString TKVXImportThread::NewCacheName() const
{
  // A fresh UUID keeps the tracks of a run, and of runs that share a folder, from overwriting one
  // another's files.
  const QString name = QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".ID32");
  if (!FCacheFolder.isEmpty())
    return FCacheFolder + QLatin1Char('/') + name;
  return Glo()->GetUniqueID32Filename();
}

// Called in the worker thread for each line of the importer. Waiting here is what makes a pause
// hold the importer back.
void TKVXImportThread::OnUpdate(int ACode, const QString &AText)
{
  WaitWhilePaused();
  switch (ACode) {
  // Codes 991 and 992 only store their numbers; 990 sends them. "991 5", "992 20" and "990" give
  // one Progress signal with 5 and 20.
  case 990: Q_EMIT Progress(FImportState, FCurrent, FTotal); break;
  // A text that is no number gives 0, and the run goes on.
  case 991: FCurrent = AText.trimmed().toInt(); break;
  case 992: FTotal = AText.trimmed().toInt(); break;
  case 993: {
    auto item = std::make_unique<TKVXImportTrack>();
    QString why;
    // A refused track is counted and logged, and the import continues with the next line.
    if (!item->PopulateFromXML(AText, &why)) {
      ++FRefused;
      AddToLog(QStringLiteral("Import: track left out, ") + why, elWarning);
      return;
    }
    // Only the name is fixed here; Extract writes the file. Having the name in the item lets run
    // remove the file after a failure.
    item->CacheName = NewCacheName();
    item->ItemType = TQWJClassHelper::GetDatabaseFileTypeFromExtension(item->Filename);
    FItemList->push_back(std::move(item));
    break;
  }
  // Other numeric codes are ignored, so an importer may send messages this program does not know.
  default: break;
  }
}

void TKVXImportThread::Extract()
{
  // Replaces the total the importer announced, which may differ from the number of tracks
  // accepted.
  FTotal = int(FItemList->size());
  // One object serves all the tracks, which is why its tags are invalidated in each pass.
  TQWJAudioFile file;
  for (int i = 0; i < FTotal; ++i) {
    WaitWhilePaused();
    // Tested after the wait, because a cancel during a pause is what wakes the thread.
    if (FStop)
      return;
    FCurrent = i;
    Q_EMIT Progress(FImportState, FCurrent, FTotal);
    TKVXImportTrack &item = *FItemList->at(size_t(i));
    if (item.CacheName.isEmpty())
      throw Exception(QStringLiteral("no folder for the tag cache files"));
    // Without this, a track with no album would get the album of the track before it, since
    // SetTags skips empty values.
    file.InvalidateTags(true, true, true, true, true);
    SetTags(file, item);
    file.SaveID3v2CacheAsFile(item.CacheName);
    item.ItemType = TQWJClassHelper::GetDatabaseFileTypeFromExtension(item.Filename);
  }
}

// Runs the importer, then the extraction, and leaves either a filled list with FSucceeded set or
// an empty list with the cache files removed.
void TKVXImportThread::run()
{
  FImportState = isImporting;
  QString error;
  bool ok = false;
  // An exception that left a thread's run would end the whole program, so it is turned into an
  // error text here.
  try {
    ok = ImportDataUsingImporter(FImporter, [this](int ACode, const QString &AText) { OnUpdate(ACode, AText); },
                                 &FStop, &error, FSilenceLimitMs);
    if (ok && !FStop) {
      FImportState = isExtractingFiles;
      Extract();
    }
  } catch (const std::exception &e) {
    ok = false;
    error = QString::fromUtf8(e.what());
  }
  // FStop is read again, so a cancel that comes after the last item still discards the tracks.
  FSucceeded = ok && !FStop;
  if (FSucceeded)
    return;
  // A stop while the importer runs makes ok false and leaves "the import was stopped" as the error
  // text. A stop during the extraction leaves ok true, so the text stays empty and the log says
  // cancelled.
  if (!ok)
    Fail(error);
  AddToLog(QStringLiteral("Import ended without adding: ") + (ok ? QStringLiteral("cancelled") : error),
           ok ? elInfo : elError);
  // Nothing of a failed or cancelled run is handed on; its cache files go.
  for (const auto &item : *FItemList)
    if (!item->CacheName.isEmpty())
      QFile::remove(item->CacheName);
  FItemList->clear();
}

} // namespace tavrin
