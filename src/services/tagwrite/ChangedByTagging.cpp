/*
 * Records the field values of tracks before a tagging run and raises one flag per field whose
 * value differs afterwards. Records come from two sources: grid rows, compared again by position,
 * and audio files, looked up again by name. Both are turned into TChangeItem and end in Compare,
 * which sets flags and never lowers them, so the flags add up over a whole run. The records have
 * to be in place before the edit, and a caller that wants a fresh result resets the flags through
 * their setters, since Clear leaves them alone.
 */
#include "services/tagwrite/ChangedByTagging.h"

#include "foundation/Journal.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"

#include <QFileInfo>
#include <QHash>

namespace tavrin {

namespace {

// Filename stays empty here, so a record made from a row can be matched by its position but not
// found by name.
TChangeItem ChangeItemFromRow(const IChangedByTaggingRows &ARows, int ARow)
{
  TChangeItem item;
  item.Album = ARows.GetContent(QStringLiteral("cn_album"), ARow);
  item.AlbumArtist = ARows.GetContent(QStringLiteral("cn_albumartist"), ARow);
  item.Artist = ARows.GetContent(QStringLiteral("cn_artist"), ARow);
  item.Genre = ARows.GetContent(QStringLiteral("cn_genre"), ARow);
  item.Publisher = ARows.GetContent(QStringLiteral("cn_publisher"), ARow);
  item.Rating = ARows.GetContentInt(QStringLiteral("cn_rating"), ARow);
  item.RecYear = ARows.GetContentInt(QStringLiteral("cn_recyear"), ARow);
  item.RelYear = ARows.GetContentInt(QStringLiteral("cn_relyear"), ARow);
  item.RelType = ARows.GetContentInt(QStringLiteral("cn_releasetype"), ARow);
  item.Title = ARows.GetContent(QStringLiteral("cn_title"), ARow);
  item.Mood = ARows.GetContent(QStringLiteral("cn_mood"), ARow);
  item.Preference = ARows.GetContent(QStringLiteral("cn_preference"), ARow);
  item.Situation = ARows.GetContent(QStringLiteral("cn_situation"), ARow);
  item.Tempo = ARows.GetContent(QStringLiteral("cn_tempo"), ARow);
  return item;
}

} // namespace

TChangeItem TChangeItem::FromAudioFile(const TQWJAudioFile &AAF, const QString &AFilename)
{
  TChangeItem item;
  item.Album = AAF.Album();
  item.AlbumArtist = AAF.AlbumArtist();
  item.Artist = AAF.Artist();
  item.Genre = AAF.Genre();
  item.Publisher = AAF.Publisher();
  item.Rating = AAF.Rating();
  // Just the year of each date is kept, so moving a date from March 2001 to July 2001 raises no
  // flag, while 2001 to 2002 does.
  item.RecYear = AAF.OptimalRecordingDate().Year;
  item.RelYear = AAF.OptimalReleaseDate().Year;
  item.RelType = qint32(AAF.ReleaseType());
  item.Title = AAF.Title();
  item.Mood = AAF.Mood();
  item.Preference = AAF.Preference();
  item.Situation = AAF.Situation();
  item.Tempo = AAF.Tempo();
  item.Filename = AFilename;
  return item;
}

TChangedByTagging &TChangedByTagging::GetInstance()
{
  static TChangedByTagging instance;
  return instance;
}

// Differences are exact for text: "rock" to "Rock" counts as a change, but a null string equals an
// empty one. Filename takes no part. A rating going from 0 to 3 in one file keeps FRatingChanged
// raised even if the next file's rating is unchanged.
void TChangedByTagging::Compare(const TChangeItem &ABefore, const TChangeItem &AAfter)
{
// The name is pasted into the flag's name, so Album compares the two Album members and sets
// FAlbumChanged. A new field needs a line here as well as its value in both functions that build a
// TChangeItem; otherwise its flag stays down.
#define TAVRIN_COMPARE_FIELD(Name)                                                                               \
  if (ABefore.Name != AAfter.Name)                                                                               \
    F##Name##Changed = true;
  TAVRIN_COMPARE_FIELD(Album)
  TAVRIN_COMPARE_FIELD(AlbumArtist)
  TAVRIN_COMPARE_FIELD(Artist)
  TAVRIN_COMPARE_FIELD(Genre)
  TAVRIN_COMPARE_FIELD(Publisher)
  TAVRIN_COMPARE_FIELD(Rating)
  TAVRIN_COMPARE_FIELD(RecYear)
  TAVRIN_COMPARE_FIELD(RelYear)
  TAVRIN_COMPARE_FIELD(RelType)
  TAVRIN_COMPARE_FIELD(Title)
  TAVRIN_COMPARE_FIELD(Mood)
  TAVRIN_COMPARE_FIELD(Preference)
  TAVRIN_COMPARE_FIELD(Situation)
  TAVRIN_COMPARE_FIELD(Tempo)
#undef TAVRIN_COMPARE_FIELD
}

void TChangedByTagging::CreateInitialData(const IChangedByTaggingRows &ARows)
{
  // Old records must go first, because CompareData relies on record 0 being row 0.
  Clear();
  for (int row = 0; row < ARows.RowCount(); ++row) {
    FList.push_back(std::make_unique<TChangeItem>(ChangeItemFromRow(ARows, row)));
    FFilenames.insert(FList.back()->Filename.toCaseFolded());
  }
}

void TChangedByTagging::CompareData(const IChangedByTaggingRows &ARows)
{
  // The smaller count bounds both containers: with five records and three rows now, rows 0 to 2
  // are compared and the other records are ignored.
  const int count = qMin(ARows.RowCount(), int(FList.size()));
  for (int row = 0; row < count; ++row)
    Compare(*FList[size_t(row)], ChangeItemFromRow(ARows, row));
}

void TChangedByTagging::AddItemFromAudioFile(const TQWJAudioFile &AAF, const QString &AFilename)
{
  // Appended without looking for an earlier record of the same name; Recorded then still answers
  // with the first one.
  FList.push_back(std::make_unique<TChangeItem>(TChangeItem::FromAudioFile(AAF, AFilename)));
  FFilenames.insert(AFilename.toCaseFolded());
}

bool TChangedByTagging::FileExistsInList(const QString &AFilename) const
{
  return FFilenames.contains(AFilename.toCaseFolded());
}

void TChangedByTagging::Clear()
{
  FList.clear();
  FFilenames.clear();
}

void TChangedByTagging::CompareDataFromFileList(const TToolFileList &AFileList)
{
  TQWJAudioFile file;
  for (int i = 0; i < AFileList.Count(); ++i) {
    const QString name = AFileList.GetFilename(i);
    const QString cache = AFileList.GetID3v2CacheFilename(i);
    // The cheap checks come first, so no cache is parsed for a file that has nothing to be
    // compared with.
    if (!Recorded(name) || !QFileInfo::exists(cache))
      continue;
    try {
      file.LoadFromFile(cache);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("Changed fields not compared for %1: %2").arg(name, QString::fromUtf8(e.what())), elInfo,
               true);
      // One unreadable cache costs that file's comparison alone; the loop goes on with the next
      // item.
      continue;
    }
    CompareEdit(name, file);
  }
}

// The pointer belongs to FList and stays valid while records are added, since each is allocated
// separately, but not past Clear. Unlike FileExistsInList, the match here is case-sensitive.
const TChangeItem *TChangedByTagging::Recorded(const QString &AFilename) const
{
  // Without the test for an empty name, a file without a name would match the first record taken
  // from a grid row.
  if (AFilename.isEmpty() || AFilename == QLatin1String("\\"))
    return nullptr;
  // The first record of a name is the one taken before the edit.
  for (const auto &item : FList)
    if (item->Filename == AFilename)
      return item.get();
  return nullptr;
}

void TChangedByTagging::CompareEdit(const QString &AFilename, const TQWJAudioFile &AEdit)
{
  if (const TChangeItem *before = Recorded(AFilename))
    Compare(*before, TChangeItem::FromAudioFile(AEdit, AFilename));
}

bool TChangedByTagging::AnyAlbumBrowserFieldChanged() const
{
  return FAlbumArtistChanged || FTitleChanged || FArtistChanged || FAlbumChanged || FGenreChanged ||
         FRelYearChanged || FRelTypeChanged || FPublisherChanged || FRatingChanged;
}

} // namespace tavrin
