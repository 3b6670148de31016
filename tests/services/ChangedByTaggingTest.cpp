// The changed-by-tagging record: grid rows by position, audio files by name (in any order), the flags kept
// between comparisons, and which fields count for the album browser.
#include "services/tagwrite/ChangedByTagging.h"

#include "common/TestSupport.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// A small grid: one hash of column key to text per row.
class TChangedRowsTable : public IChangedByTaggingRows
{
public:
  QList<QHash<QString, QString>> Rows;
  int RowCount() const override { return int(Rows.size()); }
  QString GetContent(const QString &AKey, int ARow) const override { return Rows[ARow].value(AKey); }
  int GetContentInt(const QString &AKey, int ARow) const override { return Rows[ARow].value(AKey).toInt(); }
};

void ResetChangedFlags(TChangedByTagging &ARecord)
{
  for (auto setter : {&TChangedByTagging::SetPublisherChanged, &TChangedByTagging::SetRelYearChanged,
                      &TChangedByTagging::SetRecYearChanged, &TChangedByTagging::SetRatingChanged,
                      &TChangedByTagging::SetTitleChanged, &TChangedByTagging::SetArtistChanged,
                      &TChangedByTagging::SetAlbumChanged, &TChangedByTagging::SetRelTypeChanged,
                      &TChangedByTagging::SetGenreChanged, &TChangedByTagging::SetAlbumArtistChanged,
                      &TChangedByTagging::SetSituationChanged, &TChangedByTagging::SetTempoChanged,
                      &TChangedByTagging::SetPreferenceChanged, &TChangedByTagging::SetMoodChanged})
    (ARecord.*setter)(false);
}

// A tag cache file with these values, as the editor's save writes it.
void WriteChangedCache(const QString &APath, const QString &ATitle, const QString &AMood, qint32 ARating)
{
  TQWJAudioFile file;
  file.SetTitle(ATitle);
  file.SetMood(AMood);
  file.SetRating(ARating);
  file.SaveID3v2CacheAsFile(APath);
}

} // namespace

TEST(ChangedByTagging, GridRowsByPositionAndWhichFieldsCount)
{
  TChangedByTagging record;
  TChangedRowsTable grid;
  grid.Rows = {{{QStringLiteral("cn_title"), QStringLiteral("A")}, {QStringLiteral("cn_mood"), QStringLiteral("calm")}},
               {{QStringLiteral("cn_title"), QStringLiteral("B")}, {QStringLiteral("cn_rating"), QStringLiteral("51")}}};
  record.CreateInitialData(grid);
  EXPECT_EQ(record.Count(), 2);

  grid.Rows[0][QStringLiteral("cn_mood")] = QStringLiteral("Calm"); // case counts
  record.CompareData(grid);
  EXPECT_TRUE(record.MoodChanged());
  EXPECT_FALSE(record.AnyAlbumBrowserFieldChanged());

  grid.Rows[1][QStringLiteral("cn_rating")] = QStringLiteral("102");
  record.CompareData(grid);
  EXPECT_TRUE(record.RatingChanged());
  EXPECT_TRUE(record.AnyAlbumBrowserFieldChanged());

  // A comparison that finds nothing leaves the flags set; only the setters clear them.
  record.CreateInitialData(grid);
  record.CompareData(grid);
  EXPECT_TRUE(record.MoodChanged());
  EXPECT_TRUE(record.RatingChanged());
  ResetChangedFlags(record);
  EXPECT_FALSE(record.AnyAlbumBrowserFieldChanged());
}

TEST(ChangedByTagging, CachesAreMatchedToTheirFilesByName)
{
  const QString dir = MakeTempDir(QStringLiteral("changedbytagging"));
  TChangedByTagging record;
  // The files as the editor loaded them.
  WriteChangedCache(dir + QStringLiteral("/before-a.ID32"), QStringLiteral("Title A"), QString(), 0);
  WriteChangedCache(dir + QStringLiteral("/before-b.ID32"), QStringLiteral("Title B"), QStringLiteral("calm"), 0);
  for (const char *name : {"a", "b"}) {
    TQWJAudioFile loaded;
    loaded.LoadFromFile(dir + QStringLiteral("/before-%1.ID32").arg(QLatin1String(name)));
    record.AddItemFromAudioFile(loaded, dir + QStringLiteral("/%1.mp3").arg(QLatin1String(name)));
  }
  EXPECT_TRUE(record.FileExistsInList(dir + QStringLiteral("/A.MP3")));
  EXPECT_FALSE(record.FileExistsInList(dir + QStringLiteral("/c.mp3")));

  // The list comes back in another order, with a file never recorded and one whose cache is missing. Matched by
  // position, b's unchanged title would be read against a's and flagged; by name only b's mood changed.
  TToolFileList list(dir);
  list.AddFileEx(QString(), dir + QStringLiteral("/b.mp3"), QStringLiteral("cb"), 2, true, true, false);
  list.AddFileEx(QString(), dir + QStringLiteral("/a.mp3"), QStringLiteral("ca"), 1, true, true, false);
  list.AddFileEx(QString(), dir + QStringLiteral("/new.mp3"), QStringLiteral("cn"), 3, true, true, false);
  list.AddFileEx(QString(), QStringLiteral("\\"), QStringLiteral("cx"), 4, true, true, false);
  WriteChangedCache(list.GetID3v2CacheFilename(0), QStringLiteral("Title B"), QStringLiteral("happy"), 0);
  WriteChangedCache(list.GetID3v2CacheFilename(2), QStringLiteral("Other"), QString(), 255);
  record.CompareDataFromFileList(list);
  EXPECT_TRUE(record.MoodChanged());
  EXPECT_FALSE(record.TitleChanged());
  EXPECT_FALSE(record.RatingChanged());

  // a's cache now exists and carries a new title.
  WriteChangedCache(list.GetID3v2CacheFilename(1), QStringLiteral("Title A2"), QString(), 0);
  record.CompareDataFromFileList(list);
  EXPECT_TRUE(record.TitleChanged());
  EXPECT_TRUE(record.AnyAlbumBrowserFieldChanged());
}
