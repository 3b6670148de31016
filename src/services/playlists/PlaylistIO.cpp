#include "services/playlists/PlaylistIO.h"

#include "base/Exception.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/fileio/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <charconv>


namespace tavrin {

namespace {

// A stream address; every form the program plays holds "://", which is cheaper to look for first.
bool IsStreamLine(const QString &ALine)
{
  return ALine.contains(QLatin1String("://")) && TQWJClassHelperBase::IsStream(ALine);
}

QString PlaylistFolderOf(const QString &AFilename)
{
  QString folder = QFileInfo(AFilename).absolutePath();
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return folder;
}

// The file's bytes are built in one buffer: text goes in as UTF-8 straight from the string (no QByteArray per
// piece). A string with a lone surrogate is written as QString::toUtf8 writes it ("?" for the surrogate).
void AppendUtf8(QByteArray &AOut, QStringView AText)
{
  const qsizetype at = AOut.size();
  QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  AOut.resize(at + utf8.requiredSpace(AText.size()));
  char *end = utf8.appendToBuffer(AOut.data() + at, AText);
  AOut.truncate(end - AOut.constData());
  if (utf8.hasError()) {
    AOut.truncate(at);
    AOut += AText.toUtf8();
  }
}

// A line break in a title would start a line of its own; in UTF-8 its bytes stand for nothing else.
void AppendOneLine(QByteArray &AOut, QStringView AText)
{
  const qsizetype at = AOut.size();
  AppendUtf8(AOut, AText);
  for (char *c = AOut.data() + at, *end = AOut.data() + AOut.size(); c != end; ++c)
    if (*c == '\r' || *c == '\n')
      *c = ' ';
}

// A name goes out as the file system spells it: bytes that are not UTF-8 as they were read.
void AppendName(QByteArray &AOut, const QString &AName)
{
  if (HoldsForeignBytes(AName))
    AOut += NativeFileName(AName);
  else
    AppendUtf8(AOut, AName);
}

// A line of a list that is not all UTF-8 read as ISO-8859-1, as a list written in a Windows code page is meant.
QString Latin1Reading(const QString &ALine) { return QString::fromLatin1(NativeFileName(ALine)); }

// The text of a value (a title): one holding bytes that are not UTF-8 reads as ISO-8859-1.
QString TextOf(const QString &AValue) { return HoldsForeignBytes(AValue) ? Latin1Reading(AValue) : AValue; }

void AppendNumber(QByteArray &AOut, qint64 AValue)
{
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, AValue);
  AOut.append(digits, result.ptr - digits);
}

} // namespace

void TPlaylistIOClass::AddListItem(const QString &AFilename, const QString &AName, int ALength)
{
  TPlaylistIOEntry e;
  e.Filename = AFilename;
  e.Name = AName;
  e.Length = ALength;
  FInternalList.push_back(std::move(e));
}

void TPlaylistIOClass::GetFilelist(QStringList &slst) const
{
  for (const TPlaylistIOEntry &e : FInternalList)
    slst << e.Filename;
}

bool TPlaylistIOClass::IsSupportedExtension(const QString &AFilename)
{
  static const QLatin1String kExtensions[] = {
      QLatin1String(".M4A"), QLatin1String(".M4P"), QLatin1String(".MP4"), QLatin1String(".MP3"),
      QLatin1String(".MPC"), QLatin1String(".MP+"), QLatin1String(".OGG"), QLatin1String(".FLAC"),
      QLatin1String(".FLA"), QLatin1String(".APE"), QLatin1String(".WMA")};
  const qsizetype dot = AFilename.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || AFilename.indexOf(QLatin1Char('/'), dot) >= 0)
    return false;
  const QStringView ext = QStringView(AFilename).mid(dot);
  for (const QLatin1String &e : kExtensions)
    if (ext.compare(e, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool TPlaylistIOClass::FileExists(const QString &AFilename) { return FileExists(NativeFileName(AFilename)); }

bool TPlaylistIOClass::FileExists(const QByteArray &ANativeName) { return paths::IsRegularFile(ANativeName); }

QString TPlaylistIOClass::ResolveLine(const QString &ALine, const QString &ABase)
{
  if (IsStreamLine(ALine))
    return ALine;
  if (ALine.startsWith(QLatin1Char('/')))
    return paths::Canonical(ALine);
  if (ABase.isEmpty())
    return QString();
  const QString joined = paths::Canonical(ABase + ALine);
  // A list written on Windows separates folders by backslashes; a Linux name may hold one, so that form is
  // tried only when the name as written is not there.
  if (ALine.contains(QLatin1Char('\\')) && !FileExists(joined)) {
    QString converted = ALine;
    converted.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return paths::Canonical(ABase + converted);
  }
  return joined;
}

QString TPlaylistIOClass::FindLine(const QString &ALine, const QString &ABase)
{
  const QString file = ResolveLine(ALine, ABase);
  if (file.isEmpty() || !HoldsForeignBytes(ALine) || FileExists(file))
    return file;
  return ResolveLine(Latin1Reading(ALine), ABase);
}

QString TPlaylistIOClass::LineFor(const QString &AFilename, const QString &APlaylistFolder, bool ARelative)
{
  if (!ARelative || IsStreamLine(AFilename) || !AFilename.startsWith(QLatin1Char('/')))
    return AFilename;
  const QStringList from = QDir::cleanPath(APlaylistFolder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const QStringList to = QDir::cleanPath(AFilename).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  qsizetype common = 0;
  // Path components compare byte for byte; the last component of the target is the file itself.
  while (common < from.size() && common < to.size() - 1 && from[common] == to[common])
    ++common;
  QString line;
  for (qsizetype i = common; i < from.size(); ++i)
    line += QLatin1String("../");
  line += to.mid(common).join(QLatin1Char('/'));
  // Readers trim a line and take one starting with "#" for a comment.
  if (!line.isEmpty() && (line.front().isSpace() || line.front() == QLatin1Char('#')))
    line.prepend(QLatin1String("./"));
  return line;
}

QByteArray TPlaylistIOClass::ReadFileBytes(const QString &AFilename)
{
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot open %1: %2").arg(AFilename, file.errorString()));
  QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw Exception(QStringLiteral("Cannot read %1: %2").arg(AFilename, file.errorString()));
  return data;
}

QStringList TPlaylistIOClass::ReadPlaylistLines(const QByteArray &AData, const QString &AFilename, bool *AHasBOM)
{
  QString text;
  bool bom = true;
  if (AData.startsWith("\xEF\xBB\xBF"))
    text = FileNameFromNative(AData.mid(3));
  else if (AData.startsWith("\xFF\xFE"))
    text = QStringDecoder(QStringConverter::Utf16LE).decode(AData.mid(2));
  else if (AData.startsWith("\xFE\xFF"))
    text = QStringDecoder(QStringConverter::Utf16BE).decode(AData.mid(2));
  else {
    bom = false;
    text = FileNameFromNative(AData);
  }
  if (AHasBOM)
    *AHasBOM = bom;
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) {
    AddToLog(QStringLiteral("Playlist %1 holds binary data; read up to byte %2").arg(AFilename).arg(nul), elError);
    text.truncate(nul);
  }
  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() > MaxPlaylistLines) {
    AddToLog(QStringLiteral("Playlist %1 has more than %2 lines; the rest is not read").arg(AFilename).arg(MaxPlaylistLines),
             elError);
    lines.resize(MaxPlaylistLines);
  }
  for (QString &line : lines)
    line = line.trimmed();
  return lines;
}

bool TPlaylistIOClass::Writable(const TPlaylistIOEntry &AEntry, const QString &APlaylist)
{
  if (!AEntry.Filename.contains(QLatin1Char('\n')) && !AEntry.Filename.contains(QLatin1Char('\r')))
    return true;
  AddToLog(QStringLiteral("A file name with a line break cannot be written to the playlist %1").arg(APlaylist),
           elWarning);
  return false;
}

// ---- M3U -----------------------------------------------------------------------------------------------------

QByteArray TM3UClass::SaveToBytes(const QString &APlaylistFolder) const
{
  // The locale's encoding is UTF-8 here; M3U8 carries the BOM. Lines go to the bytes one by one.
  QByteArray out;
  out.reserve(qsizetype(FInternalList.size()) * 120 + 64);
  if (FUnicode)
    out += "\xEF\xBB\xBF";
  if (FSaveExtended) {
    if (FPictureFileName.isEmpty())
      out += "#EXTM3U";
    else {
      out += "#EXTM3U (Z9_PIC_FILENAME=\"";
      AppendOneLine(out, FPictureFileName);
      out += "\")";
    }
    out += "\r\n";
  }
  for (const TPlaylistIOEntry &e : FInternalList) {
    if (!Writable(e, APlaylistFolder))
      continue;
    if (FSaveExtended) {
      out += "#EXTINF:";
      AppendNumber(out, e.Length);
      out += ',';
      AppendOneLine(out, e.Name);
      out += "\r\n";
    }
    AppendName(out, LineFor(e.Filename, APlaylistFolder, FRelativePaths));
    out += "\r\n";
  }
  return out;
}

void TM3UClass::SaveFile(const QString &AFilename)
{
  ReplaceFileContent(AFilename, SaveToBytes(PlaylistFolderOf(AFilename)));
}

void TM3UClass::LoadFile(const QString &AFilename)
{
  FPictureFileName.clear();
  ReadLines(ReadPlaylistLines(ReadFileBytes(AFilename), AFilename), PlaylistFolderOf(AFilename));
}

void TM3UClass::LoadFromMemory(const QString &AContents)
{
  QStringList lines = AContents.split(QLatin1Char('\n'));
  for (QString &line : lines)
    line = line.trimmed();
  ReadLines(lines, QString());
}

void TM3UClass::ReadLines(const QStringList &ALines, const QString &ABase)
{
  qsizetype first = 0;
  while (first < ALines.size() && ALines[first].isEmpty())
    ++first;
  if (first >= ALines.size())
    return;
  // The picture line the writer puts first also begins with "#EXTM3U".
  const bool extended = ALines[first].startsWith(QLatin1String("#EXTM3U"));
  for (qsizetype i = first; i < ALines.size(); ++i) {
    const QString &line = ALines[i];
    if (line.isEmpty())
      continue;
    if (line.startsWith(QLatin1Char('#'))) {
      if (extended && line.contains(QLatin1String("Z9_PIC_FILENAME"))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        QString picture = line.mid(eq + 1);
        picture.chop(1);
        picture.remove(QLatin1Char('"'));
        FPictureFileName = picture;
      }
      continue;
    }
    if (extended && IsStreamLine(line)) {
      TPlaylistIOEntry e;
      e.Filename = line;
      AddEntry(std::move(e));
      continue;
    }
    if (!extended && IsStreamLine(line))
      continue; // a plain list holds files only
    const QString file = FindLine(line, ABase);
    if (file.isEmpty() || !IsSupportedExtension(file) || !FileExists(file))
      continue;
    TPlaylistIOEntry e;
    e.Filename = file;
    AddEntry(std::move(e));
  }
}

// ---- PLS -----------------------------------------------------------------------------------------------------

QByteArray TPLSClass::SaveToBytes(const QString &APlaylistFolder) const
{
  QByteArray out;
  out.reserve(qsizetype(FInternalList.size()) * 140 + 64);
  out += "[playlist]\r\n";
  int n = 0;
  for (const TPlaylistIOEntry &e : FInternalList) {
    if (!Writable(e, APlaylistFolder))
      continue;
    ++n;
    out += "File";
    AppendNumber(out, n);
    out += '=';
    AppendName(out, LineFor(e.Filename, APlaylistFolder, FRelativePaths));
    out += "\r\n";
    if (FSaveExtended) {
      out += "Title";
      AppendNumber(out, n);
      out += '=';
      AppendOneLine(out, e.Name);
      out += "\r\nLength";
      AppendNumber(out, n);
      out += '=';
      AppendNumber(out, e.Length);
      out += "\r\n";
    }
  }
  out += "NumberOfEntries=" + QByteArray::number(n) + "\r\n";
  out += FSaveExtended ? "Version=2\r\n" : "Version=1\r\n";
  return out;
}

void TPLSClass::SaveFile(const QString &AFilename)
{
  ReplaceFileContent(AFilename, SaveToBytes(PlaylistFolderOf(AFilename)));
}

void TPLSClass::LoadFile(const QString &AFilename)
{
  ReadLines(ReadPlaylistLines(ReadFileBytes(AFilename), AFilename), PlaylistFolderOf(AFilename));
}

void TPLSClass::LoadFromMemory(const QString &AContents)
{
  QStringList lines = AContents.split(QLatin1Char('\n'));
  for (QString &line : lines)
    line = line.trimmed();
  ReadLines(lines, QString());
}

namespace {

// "<AKey><digits>=": true with the value after the "=" when the line is such a key.
bool PlsValue(const QString &ALine, QLatin1String AKey, QString &AValue)
{
  if (!ALine.startsWith(AKey))
    return false;
  qsizetype i = AKey.size();
  while (i < ALine.size() && ALine.at(i).isDigit())
    ++i;
  if (i == AKey.size() || i >= ALine.size() || ALine.at(i) != QLatin1Char('='))
    return false;
  AValue = ALine.mid(i + 1);
  return true;
}

} // namespace

void TPLSClass::ReadLines(const QStringList &ALines, const QString &ABase)
{
  bool lastTaken = false; // a Title line names the entry of the File line before it, when that was taken
  for (const QString &line : ALines) {
    if (line.isEmpty() || line.startsWith(QLatin1Char('[')))
      continue;
    QString file, title;
    if (PlsValue(line, QLatin1String("File"), file)) {
      lastTaken = false;
      TPlaylistIOEntry e;
      if (IsStreamLine(file)) {
        e.Filename = file;
        e.IsWebStream = true;
      } else {
        const QString path = IsSupportedExtension(file) ? FindLine(file, ABase) : QString();
        if (path.isEmpty() || !FileExists(path))
          continue;
        e.Filename = path;
      }
      AddEntry(std::move(e));
      lastTaken = true;
      continue;
    }
    if (PlsValue(line, QLatin1String("Title"), title) && lastTaken && !FInternalList.empty())
      FInternalList.back().Name = TextOf(title);
  }
}

namespace {

// Every kind of playlist file read, by its extension.
struct TPlaylistKind
{
  QLatin1String Extension; // upper case, without the dot
  bool Pls;
};
constexpr TPlaylistKind kPlaylistKinds[] = {
    {QLatin1String("M3U"), false}, {QLatin1String("M3U8"), false}, {QLatin1String("PLS"), true}};

} // namespace

std::unique_ptr<TPlaylistIOClass> PlaylistReaderFor(const QString &AFilename)
{
  const QString ext = QFileInfo(AFilename).suffix().toUpper();
  for (const TPlaylistKind &kind : kPlaylistKinds) {
    if (ext != kind.Extension)
      continue;
    if (kind.Pls)
      return std::make_unique<TPLSClass>();
    return std::make_unique<TM3UClass>();
  }
  return nullptr;
}

QString PlaylistFileMasks()
{
  QStringList masks;
  for (const TPlaylistKind &kind : kPlaylistKinds)
    masks << QStringLiteral("*.") + kind.Extension;
  return masks.join(QLatin1Char(';'));
}

} // namespace tavrin
