/*
 * Turns the tags of an audio file into values for the track table's columns. A table pairs each
 * column with a function that reads its raw value, a cut length and a rule for NULL;
 * DetailTagValue runs that function, applies the rule and then shortens text. Cut lengths are
 * fixed in the table or taken from the schema. Picture counts and native comments are read
 * separately, straight from the tag iterators.
 */
#include "libraryupdate/DetailColumns.h"

#include "database/DatabaseSchema.h"
#include "tags/QWJAudioFile.h"
#include "tags/asf/QWJAudioFileASFTag.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/id3v2/QWJID3v2CommentField.h"
#include "tags/mp4/M4ATag.h"
#include "tags/vorbis/VorbisCommentTagIterator.h"

#include <cctype>
#include <string>
#include <unordered_map>

namespace tavrin {

namespace {

using S = TDetailTagSource;
using N = TDetailNullRule;

// Only a text of length zero falls back; one made of blanks is kept.
QString Or(const QString &AValue, const QString &AFallback)
{
  return AValue.isEmpty() ? AFallback : AValue;
}

// The expression is evaluated inside the lambda, so it must name its source "s". The shorthands
// fit columns that are not subject to a NULL rule; the others are written out in full in the
// table.
#define TXT(column, expr, cut) {column, [](const S &s) -> QVariant { return expr; }, cut, N::Never}
#define NUM(column, expr) {column, [](const S &s) -> QVariant { return expr; }, 0, N::Never}

// The sort order columns fall back to the plain artist text, title or album, so they are filled
// even when the file has no sort tags. PUIDChecked trims just as the PUID column's rule does, so
// it is 1 exactly when PUID is not NULL.
const std::vector<TDetailTagColumn> kColumns = {
    TXT("title", s.File.Title(), 128),
    TXT("album", s.File.Album(), 128),
    TXT("subtitle", s.File.SubTitle(), 128),
    TXT("remix", s.File.Remix(), 128),
    NUM("recyear", s.File.OptimalRecordingDate().Year),
    {"bpm", [](const S &s) -> QVariant { return s.File.BPM(); }, 0, N::NotANumber},
    TXT("genre", s.File.Genre(), 255),
    NUM("Current_Track", s.File.CurrentTrack()),
    NUM("Total_Tracks", s.File.TotalTrack()),
    NUM("Current_CD", s.File.CurrentCD()),
    NUM("Total_CDs", s.File.TotalCD()),
    TXT("tempo", s.File.Tempo(), 64),
    TXT("mood", s.File.Mood(), 64),
    TXT("preference", s.File.Preference(), 64),
    TXT("situation", s.File.Situation(), 64),
    TXT("AlbumArtist", s.File.AlbumArtist(), 128),
    TXT("artistsortorder", Or(s.File.ArtistSortOrder(), s.ArtistText), 128),
    TXT("titlesortorder", Or(s.File.TitleSortOrder(), s.File.Title()), 128),
    TXT("albumsortorder", Or(s.File.AlbumSortOrder(), s.File.Album()), 128),
    TXT("comment",
        s.File.Comment().isEmpty() && s.File.HasMultipleComments() ? s.File.GetFirstNativeComment()
                                                                    : s.File.Comment(),
        255),
    TXT("composer", s.File.Composer(), 128),
    TXT("copyright", s.File.Copyright(), 64),
    TXT("encoded_by", s.File.EncodedBy(), 64),
    TXT("media", s.File.Media(), 64),
    TXT("produced", s.File.ProducedNotice(), 64),
    TXT("publisher", s.File.Publisher(), 64),
    TXT("band_orch", s.File.BandOrchestra(), 64),
    TXT("conductor", s.File.Conductor(), 64),
    NUM("relyear", s.File.OptimalReleaseDate().Year),
    TXT("software_settings", s.File.SoftwareSettings(), 64),
    TXT("lyricist", s.File.Lyricist(), 64),
    TXT("AlbumSubtitle", s.File.AlbumSubtitle(), 128),
    TXT("lang", s.File.Language(), 64),
    TXT("org_artist", s.File.OriginalArtist(), 64),
    TXT("org_title", s.File.OriginalTitle(), 64),
    TXT("org_lyricist", s.File.OriginalLyricist(), 64),
    NUM("orgyear", s.File.OriginalRecordingDate().Year),
    {"rating", [](const S &s) -> QVariant { return s.File.Rating(); }, 0, N::OutsideRating},
    NUM("Quality", int(s.File.Quality())),
    TXT("PartOfSeries", s.File.PartOfSeries(), 64),
    NUM("releasetype", int(s.File.ReleaseType())),
    TXT("grouping", s.File.ContentGroupDescription(), kCutToColumnWidth),
    TXT("catalog_id", s.File.CatalogNumber(), 64),
    TXT("isrc", s.File.ISRC(), 12),
    TXT("FileOwner", s.File.Owner(), 64),
    NUM("Obscure", s.File.Obscure()),
    TXT("AlbumArtistSortOrder", s.File.AlbumArtistSortOrder(), 128),
    TXT("custom1", s.File.CustomTagField1(), 255),
    TXT("custom2", s.File.CustomTagField2(), 255),
    TXT("custom3", s.File.CustomTagField3(), 255),
    TXT("custom4", s.File.CustomTagField4(), 255),
    TXT("custom5", s.File.CustomTagField5(), 255),
    {"PUID", [](const S &s) -> QVariant { return s.File.PUID(); }, 36, N::EmptyText},
    NUM("PUIDChecked", s.File.PUID().trimmed().isEmpty() ? 0 : 1),
    NUM("haslyrics", s.File.Lyrics().isEmpty() ? 0 : 1),
};

#undef TXT
#undef NUM

} // namespace

// Finds the schema width of a column, whatever the letter case of its name, and gives 0 for a
// column the schema does not have. A column marked kCutToColumnWidth must therefore exist there
// with a width, or its text would be cut to nothing.
int DetailColumnWidth(const char *AColumn)
{
  // Asked for each text column of each file an add job reads: the schema's widths are gathered once.
  const auto lower = [](const char *AName) {
    std::string name(AName);
    // The cast to unsigned matters: std::tolower is undefined for negative values, which a plain
    // char can hold.
    for (char &c : name)
      c = char(std::tolower(uchar(c)));
    return name;
  };
  // A local static is initialised once even if several threads arrive together, and the map is
  // only read afterwards, so the lookup needs no lock.
  static const std::unordered_map<std::string, int> widths = [&lower] {
    std::unordered_map<std::string, int> w;
    for (const schema::TColumnDef &c : schema::ColumnsAt(QStringLiteral("tblDetail"), schema::kCurrentMinor))
      w.emplace(lower(c.Name), c.Width);
    return w;
  }();
  const auto it = widths.find(lower(AColumn));
  return it == widths.end() ? 0 : it->second;
}

const std::vector<TDetailTagColumn> &DetailTagColumns()
{
  return kColumns;
}

// Counts a surrogate pair as one character, so a cut never leaves half of one. For "a", a pair and
// "b", four units in all, a count of 2 moves on by 1 and then by 2 and keeps three units. A lone
// surrogate counts as one, and a count of 0 gives an empty text.
QString CutToCharacters(const QString &AText, int ACount)
{
  qsizetype units = 0;
  for (int n = 0; n < ACount && units < AText.size(); ++n)
    units += AText.at(units).isHighSurrogate() && units + 1 < AText.size() && AText.at(units + 1).isLowSurrogate()
                 ? 2
                 : 1;
  return units < AText.size() ? AText.left(units) : AText;
}

QVariant DetailTagValue(const TDetailTagColumn &AColumn, const TDetailTagSource &ASource)
{
  QVariant value = AColumn.Source(ASource);
  switch (AColumn.Null) {
  case N::Never:
    break;
  // Parsed in 64 bits and then checked, so a large number becomes NULL instead of wrapping: "128"
  // gives 128, while "-1", "12a", "120.5" and "3000000000" give NULL.
  case N::NotANumber: {
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    return ok && number >= 0 && number <= std::numeric_limits<qint32>::max() ? QVariant(qint32(number))
                                                                             : QVariant();
  }
  // Keeps 1 to 255; a rating of 0 is stored as NULL.
  case N::OutsideRating: {
    const int rating = value.toInt();
    return rating >= 1 && rating <= 255 ? QVariant(rating) : QVariant();
  }
  // Trimmed before the cut, so surrounding blanks do not use up the column's length.
  case N::EmptyText:
    value = value.toString().trimmed();
    if (value.toString().isEmpty())
      return QVariant();
    break;
  }
  // The type check leaves numbers alone. kCutToColumnWidth has to differ from 0, which means no
  // cut at all.
  if (AColumn.Cut != 0 && value.typeId() == QMetaType::QString)
    value = CutToCharacters(value.toString(),
                            AColumn.Cut == kCutToColumnWidth ? DetailColumnWidth(AColumn.Column) : AColumn.Cut);
  return value;
}

// Asks the iterator that belongs to the active file type; types not listed count as having no
// pictures. A count outside 0 to 65535 becomes 0 and is not clamped, so 70000 gives 0.
qint32 PictureCount(const TQWJAudioFile &AFile)
{
  qsizetype count = 0;
  switch (AFile.ActiveFileType()) {
  case aftMPEG:
  case aftID3v2Cache: count = AFile.ID3v2Iterator()->APICCount(); break;
  case aftOGG:
  case aftFLAC: count = AFile.VorbisCommentIterator()->APICCount(); break;
  case aftWMA: count = AFile.ASFIterator()->APICCount(); break;
  case aftM4A: count = AFile.M4AIterator()->APICCount(); break;
  default: break;
  }
  return count < 0 || count > 65535 ? 0 : qint32(count);
}

// The native comment frames of the file: description and content, trimmed.
QList<QPair<QString, QString>> NativeComments(const TQWJAudioFile &AFile)
{
  QList<QPair<QString, QString>> comments;
  // Reads the ID3v2 iterator whatever the active file type is. The loop passes over a null frame
  // as well as frames that are not native.
  const TID3v2TagIterator *iterator = AFile.ID3v2Iterator();
  for (qsizetype i = 0; i < iterator->COMMCount(); ++i)
    if (const TQWJID3v2CommentField *frame = iterator->GetCOMMFrame(i); frame && frame->IsNative())
      comments.append({frame->Description().trimmed(), frame->Content().trimmed()});
  return comments;
}

} // namespace tavrin
