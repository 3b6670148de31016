/*
 * Presents the MIME data of a drag or drop as a walk over clipboard format numbers. Reset works
 * out which formats the data can serve, Next steps through them, and Format and Handle describe
 * the current one. The lookups and text getters restart that same walk, so calling them inside a
 * caller's own loop loses its place. Contents are read from the MIME data only on request, so the
 * data object must stay alive until then. MakeOwnDrag and FillOwnDrag go the other way and write
 * the program's own types.
 */
#include "ui/controls/EnumFormats.h"

#include "ui/dragdrop/DragTypes.h"

#include <QMimeData>
#include <QStringDecoder>
#include <QUrl>

#include <iterator>

namespace tavrin {

namespace enumformats {

// How a format is found in the MIME data.
enum TSource { srcFiles, srcText, srcImage, srcURL, srcNone, srcOwn };

// Ties a format number to the place its content comes from and to the medium Handle compares with.
struct TFormatRow
{
  int Format;
  TSource Source;
  int Media; // the storage media the format offers
};

// The one table of the drop formats, in the order a walk offers them.
constexpr TFormatRow kFormats[] = {
    {CF_HDROP, srcFiles, TYMED_HGLOBAL},      {CF_URL, srcURL, TYMED_HGLOBAL},
    {CF_UNICODETEXT, srcText, TYMED_HGLOBAL}, {CF_TEXT, srcText, TYMED_HGLOBAL},
    {CF_OEMTEXT, srcText, TYMED_HGLOBAL},     {CF_DIB, srcImage, TYMED_HGLOBAL},
    {CF_BITMAP, srcImage, TYMED_GDI},         {CF_METAFILEPICT, srcNone, TYMED_MFPICT},
    {CF_ENHMETAFILE, srcNone, TYMED_ENHMF},   {CF_LOCALE, srcNone, TYMED_HGLOBAL},
};

// The program's own drag types, numbered from kOwnBase in this order.
constexpr int kOwnBase = 0xC200;
// The position is the drag type's value and its offset from kOwnBase: the third entry is 0xC202.
// Reordering must go together with TTavrinDragType.
const char *const kOwnTypes[] = {
    "application/x-tavrin-tracks", kAlbumIDsMimeType,        "application/x-tavrin-artists",
    "application/x-tavrin-playlist-entries", kExplorerNodeMimeType, "application/x-tavrin-pictures",
    kPlaylistNodeMimeType,
};
// Taken from the array, so the walk and the range checks follow when a type is added.
constexpr int kOwnCount = int(std::size(kOwnTypes));

const QString kUriList = QStringLiteral("text/uri-list");
const QString kMozUrl = QStringLiteral("text/x-moz-url");
const QString kNetscapeUrl = QStringLiteral("_NETSCAPE_URL");

// The entries of a URI list: one a line, lines starting with "#" are comments (RFC 2483).
QList<QUrl> UriListEntries(const QMimeData *data)
{
  QList<QUrl> urls;
  if (data == nullptr || !data->hasFormat(kUriList))
    return urls;
  const QList<QByteArray> lines = data->data(kUriList).split('\n');
  for (const QByteArray &raw : lines) {
    // Trimming also removes the "\r" that the split at "\n" leaves on CRLF lines.
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#'))
      continue;
    const QUrl url = QUrl::fromEncoded(line);
    if (url.isValid())
      urls.append(url);
  }
  return urls;
}

QStringList LocalFiles(const QMimeData *data)
{
  QStringList files;
  // A file URL without a path is dropped as well, so the result holds no empty names.
  for (const QUrl &url : UriListEntries(data))
    if (url.isLocalFile() && !url.toLocalFile().isEmpty())
      files.append(url.toLocalFile());
  return files;
}

// The first line of a URL format's text: "text/x-moz-url" is UTF-16 as browsers write it, "_NETSCAPE_URL" 8-bit.
QString FirstLine(const QString &text)
{
  // In "text/x-moz-url" the page title follows on the second line and is cut off here.
  const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
  return first;
}

QString MozUrlText(const QByteArray &bytes)
{
  // Latin letters in UTF-16 have a zero byte: 61 00 62 00 is decoded as UTF-16, 61 62 as UTF-8. An
  // odd length cannot be whole UTF-16 units.
  const bool utf16 = bytes.size() >= 2 && bytes.size() % 2 == 0 && (bytes.contains('\0') || bytes.startsWith("\xFF\xFE"));
  if (utf16) {
    auto decode = QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    QString s = decode(bytes);
    // trimmed() does not take a byte-order mark for white space, so one left here would become
    // part of the URL.
    if (s.startsWith(QChar(0xFEFF)))
      s.remove(0, 1);
    return s;
  }
  return QString::fromUtf8(bytes);
}

// Tries the browser formats first; an empty one falls through to the next. From the URI list only
// an entry that is no local file counts, so a drag of plain files has no URL and CF_URL is not
// offered.
QString UrlOf(const QMimeData *data)
{
  if (data == nullptr)
    return {};
  if (data->hasFormat(kMozUrl)) {
    const QString url = FirstLine(MozUrlText(data->data(kMozUrl)));
    if (!url.isEmpty())
      return url;
  }
  if (data->hasFormat(kNetscapeUrl)) {
    const QString url = FirstLine(QString::fromUtf8(data->data(kNetscapeUrl)));
    if (!url.isEmpty())
      return url;
  }
  for (const QUrl &url : UriListEntries(data))
    if (!url.isLocalFile())
      return url.toString(QUrl::FullyEncoded);
  return {};
}

QImage ImageOf(const QMimeData *data)
{
  if (data == nullptr)
    return {};
  // A ready image is preferred; otherwise the first "image/" format that decodes is taken, and one
  // that fails is passed over.
  if (data->hasImage()) {
    const QImage img = qvariant_cast<QImage>(data->imageData());
    if (!img.isNull())
      return img;
  }
  for (const QString &format : data->formats()) {
    if (!format.startsWith(QLatin1String("image/")))
      continue;
    QImage img;
    if (img.loadFromData(data->data(format)))
      return img;
  }
  return {};
}

// Looks at the announced formats without decoding them, so it can be true where ImageOf still
// returns a null image.
bool HasImage(const QMimeData *data)
{
  if (data == nullptr)
    return false;
  if (data->hasImage())
    return true;
  for (const QString &format : data->formats())
    if (format.startsWith(QLatin1String("image/")))
      return true;
  return false;
}

// The own types have no row and give nullptr, which Handle answers with its default medium.
const TFormatRow *RowOf(int format)
{
  for (const TFormatRow &row : kFormats)
    if (row.Format == format)
      return &row;
  return nullptr;
}

} // namespace enumformats

TEnumFormats::TEnumFormats(const QMimeData *ADataObject) { SetDataObject(ADataObject); }

void TEnumFormats::SetDataObject(const QMimeData *ADataObject)
{
  FDataObject = ADataObject;
  // The format list belongs to the previous object until it is worked out again.
  Reset();
}

QList<int> TEnumFormats::OfferedFormats() const
{
  using namespace enumformats;
  QList<int> formats;
  const QMimeData *d = FDataObject;
  if (d == nullptr)
    return formats;
  // Table rows come first, in table order, then the own types. Data with only "text/plain" gives
  // CF_UNICODETEXT, CF_TEXT and CF_OEMTEXT.
  for (const TFormatRow &row : kFormats) {
    bool offered = false;
    switch (row.Source) {
    case srcFiles: offered = !LocalFiles(d).isEmpty(); break;
    case srcURL: offered = !UrlOf(d).isEmpty(); break;
    case srcText: offered = d->hasText(); break;
    case srcImage: offered = HasImage(d); break;
    // These rows are never offered; the table only records their medium.
    case srcNone:
    case srcOwn: break;
    }
    if (offered)
      formats.append(row.Format);
  }
  for (int i = 0; i < kOwnCount; ++i)
    if (d->hasFormat(QLatin1String(kOwnTypes[i])))
      formats.append(kOwnBase + i);
  return formats;
}

bool TEnumFormats::Reset()
{
  FValid = false;
  FCount = 0;
  // Stands before the first format, so Next has to be called before Format gives anything.
  FIndex = -1;
  FFormats = OfferedFormats();
  // Tells whether there is a data object, not whether it offers a format.
  return FDataObject != nullptr;
}

bool TEnumFormats::Next()
{
  ++FCount;
  ++FIndex;
  // Past the end the index keeps growing and the walk stays invalid until the next Reset.
  FValid = FIndex >= 0 && FIndex < FFormats.size();
  return FValid;
}

// 0 means no current format; the check also keeps at() inside the list.
int TEnumFormats::Format() const { return FValid ? FFormats.at(FIndex) : 0; }

bool TEnumFormats::HasFormat(int AClipFormat)
{
  // On success the walk stays on the format found, so Handle can be asked about it straight away.
  Reset();
  while (Next())
    if (Format() == AClipFormat)
      return true;
  return false;
}

quintptr TEnumFormats::Handle(int ATymed) const
{
  if (!FValid)
    return 0;
  const int format = Format();
  int media = TYMED_HGLOBAL; // the own types travel as memory blocks
  if (const enumformats::TFormatRow *row = enumformats::RowOf(format))
    media = row->Media;
  // Every medium asked for must be offered: CF_BITMAP answers TYMED_GDI, but gives 0 for
  // TYMED_HGLOBAL. The result is the format's number, not a memory block.
  return (media & ATymed) == ATymed ? quintptr(format) : 0;
}

QString TEnumFormats::GetFormatName(int AFormat)
{
  using namespace enumformats;
  if (AFormat == CF_URL)
    return QStringLiteral("UniformResourceLocator");
  if (AFormat >= kOwnBase && AFormat < kOwnBase + kOwnCount)
    return QLatin1String(kOwnTypes[AFormat - kOwnBase]);
  return QStringLiteral("unknown format (%1)").arg(AFormat);
}

QString TEnumFormats::GetFormatAsText(int AFormat)
{
  using namespace enumformats;
  // A null data object offers no formats, so FDataObject can be used without a check below this
  // line.
  if (!HasFormat(AFormat))
    return {};
  switch (AFormat) {
  case CF_TEXT:
  case CF_OEMTEXT:
  // The three text formats return the same Unicode string; no code page is applied.
  case CF_UNICODETEXT: return FDataObject->text();
  case CF_HDROP: return LocalFiles(FDataObject).join(QLatin1Char('\n'));
  case CF_URL: return UrlOf(FDataObject);
  default: break;
  }
  // Reads the payload as UTF-8; OwnData returns the bytes unchanged.
  if (AFormat >= kOwnBase && AFormat < kOwnBase + kOwnCount)
    return QString::fromUtf8(FDataObject->data(QLatin1String(kOwnTypes[AFormat - kOwnBase])));
  return {};
}

QString TEnumFormats::Text() { return GetFormatAsText(CF_TEXT); }
QString TEnumFormats::OemText() { return GetFormatAsText(CF_OEMTEXT); }
QString TEnumFormats::Wide() { return GetFormatAsText(CF_UNICODETEXT); }

QStringList TEnumFormats::Filenames()
{
  if (!HasFilenames())
    return {};
  return enumformats::LocalFiles(FDataObject);
}

QImage TEnumFormats::DIB() { return HasDIB() ? enumformats::ImageOf(FDataObject) : QImage(); }
QImage TEnumFormats::Bitmap() { return HasBitmap() ? enumformats::ImageOf(FDataObject) : QImage(); }

bool TEnumFormats::HasURL()
{
  // Cleared first, so a failed search does not leave an earlier format behind.
  FURLFormat = 0;
  Reset();
  while (Next())
    if (GetFormatName(Format()) == QLatin1String("UniformResourceLocator")) {
      FURLFormat = Format();
      return true;
    }
  return false;
}

QString TEnumFormats::URL()
{
  // A format found earlier is reused without a new search; GetFormatAsText still checks that it is
  // offered and returns an empty string if not.
  if (FURLFormat == 0 && !HasURL())
    return {};
  return GetFormatAsText(FURLFormat);
}

// The value indexes the array unchecked, so it must be one of the types listed there.
QString TEnumFormats::OwnTypeName(TTavrinDragType AType) { return QLatin1String(enumformats::kOwnTypes[AType]); }

int TEnumFormats::OwnTypeFormat(TTavrinDragType AType) { return enumformats::kOwnBase + int(AType); }

QByteArray TEnumFormats::OwnData(TTavrinDragType AType)
{
  if (!HasOwnType(AType))
    return {};
  return FDataObject->data(OwnTypeName(AType));
}

QMimeData *TEnumFormats::MakeOwnDrag(TTavrinDragType AType, const QByteArray &APayload, const QStringList &AFiles)
{
  // Created without an owner: the caller must pass it on, for example to a QDrag, or delete it.
  auto *data = new QMimeData;
  FillOwnDrag(*data, AType, APayload, AFiles);
  return data;
}

void TEnumFormats::FillOwnDrag(QMimeData &AData, TTavrinDragType AType, const QByteArray &APayload,
                               const QStringList &AFiles)
{
  AData.setData(OwnTypeName(AType), APayload);
  if (!AFiles.isEmpty()) {
    QList<QUrl> urls;
    for (const QString &f : AFiles)
      urls.append(QUrl::fromLocalFile(f));
    // Adds a URI list beside the own type, so other programs can take the files and LocalFiles can
    // read them back. Without files no list is written.
    AData.setUrls(urls);
  }
}

} // namespace tavrin
