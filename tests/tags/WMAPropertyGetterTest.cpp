/*
 * Builds ASF tags from attribute lists in memory and checks what the property getter reads from
 * them, so no audio file is needed. AsfTag fills a manager and loads a tag from it. Each table row
 * then states the track, total, rating and year expected, with -1, or 0 for the rating, where
 * nothing usable is found.
 */
#include "tags/asf/QWJAudioFileASFTag.h"
#include "tags/asf/WMAManagerManaged.h"

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

struct Attribute
{
  const char *Name;
  int Type;
  QString Text;
  qint32 Number;
};

// Relies on AddStringAttribute appending, since the new entry is fetched by the last index. Number
// and Boolean are both set whatever the type, so DataType alone decides which content counts.
std::unique_ptr<TQWJAudioFileASFTag> AsfTag(const QList<Attribute> &attributes)
{
  TWMAManagerManaged manager;
  for (const Attribute &a : attributes) {
    manager.AddStringAttribute(QString::fromLatin1(a.Name), a.Text);
    TWMAAttributeInternal *added = manager.GetAttribute(manager.AttributeCount() - 1);
    added->DataType = a.Type;
    added->IntegerContent = a.Number;
    added->BooleanContent = a.Number != 0;
  }
  auto tag = std::make_unique<TQWJAudioFileASFTag>();
  tag->LoadFromManager(manager);
  return tag;
}

} // namespace

TEST(WMAPropertyGetter, NumbersTextsAndTheirFallbacks)
{
  struct Case
  {
    const char *Label;
    QList<Attribute> Attributes;
    qint32 Track, Total, Rating;
    int Year;
  };
  // Shared rating 50 becomes 153 and 99 becomes 255, while 60 yields 0. A text rating of "0" does
  // not stop the search, so the shared 99 still gives 255.
  const Case cases[] = {
      {"track as a number", {{"WM/TrackNumber", wmaDWord, {}, 3}}, 3, -1, 0, -1},
      {"track as text", {{"WM/TrackNumber", wmaString, QStringLiteral("3/12"), 0}}, 3, 12, 0, -1},
      {"shared rating 50", {{"WM/SharedUserRating", wmaDWord, {}, 50}}, -1, -1, 153, -1},
      {"shared rating 60", {{"WM/SharedUserRating", wmaDWord, {}, 60}}, -1, -1, 0, -1},
      {"own rating 0 falls through",
       {{"Z9/Rating", wmaString, QStringLiteral("0"), 0}, {"WM/SharedUserRating", wmaDWord, {}, 99}}, -1, -1, 255, -1},
      {"year as the number 0", {{"WM/Year", wmaDWord, {}, 0}}, -1, -1, 0, -1},
      {"year as a number", {{"WM/Year", wmaDWord, {}, 1984}}, -1, -1, 0, 1984},
      {"year as text", {{"WM/Year", wmaString, QStringLiteral("2004"), 0}}, -1, -1, 0, 2004},
  };
  for (const Case &c : cases) {
    auto tag = AsfTag(c.Attributes);
    TQWJAudioFileAbstractPropertyGetter &g = *tag->PropertyGetter();
    EXPECT_EQ(g.GetCurrentTrack(), c.Track) << c.Label;
    EXPECT_EQ(g.GetTotalTrack(), c.Total) << c.Label;
    EXPECT_EQ(g.GetRating(), c.Rating) << c.Label;
    EXPECT_EQ(g.GetReleaseDate().Year, c.Year) << c.Label;
  }
  // The first album artist is empty, so the second name has to supply "Band".
  auto tag = AsfTag({{"WM/AlbumArtist", wmaString, QString(), 0},
                  {"Z9/AlbumArtist", wmaString, QStringLiteral("Band"), 0},
                  {"Is_Protected", wmaBool, {}, 1},
                  {"Title", wmaDWord, {}, 5}});
  EXPECT_EQ(tag->PropertyGetter()->GetAlbumArtist(), QStringLiteral("Band"));
  EXPECT_EQ(tag->PropertyGetter()->GetTitle(), QString()); // a number where a text is read
  EXPECT_TRUE(tag->IsProtected());
}
