// The MusicBrainz look-ups against hand-written answers of loopback stub servers: tracks in the files' order from
// the release most of their PUIDs are on, the album of a PUID by its name, and every way a look-up fails (a
// service that does not answer in time, a body that is no JSON, an error answer, no key, nobody listening) giving
// no answer and the reason. Also the "Select CD" window: answered unasked, Cancel, and a disc chosen by keys.
#include "viewkit/grid/SelectCDForm.h"
#include "viewkit/grid/lookup/MusicBrainzLookup.h"

#include "MusicBrainzStub.h"

#include "foundation/AudioFileTypes.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QStringList MBLookupTitles(const TAlbumItem &AAlbum)
{
  QStringList titles;
  for (int i = 0; i < AAlbum.TrackCount(); ++i)
    titles << AAlbum.GetTrackItem(i)->Title;
  return titles;
}

} // namespace

TEST(MusicBrainzLookup, TracksComeInTheFilesOrderFromTheReleaseMostOfTheirPUIDsAreOn)
{
  TMusicBrainzStubs stubs;
  // The third file has no PUID; recording 1 is on "Blue Train" too, but the other two are not.
  const TTrackInputInformation input{QStringLiteral("337|562|100"), QStringLiteral("/m/a.mp3|/m/b.mp3|/m/c.mp3"),
                                     MBStubPUID("03") + u'|' + MBStubPUID("01") + QStringLiteral("|0")};
  QString why;
  const auto answer = musicbrainz::LookupTracks(stubs.Addresses(), input, why);
  ASSERT_TRUE(answer) << why.toStdString();
  ASSERT_EQ(answer->AlbumCount(), 1);
  const TAlbumItem &album = *answer->GetAlbum(0);
  EXPECT_EQ(MBLookupTitles(album), (QStringList{QStringLiteral("Blue in Green"), QStringLiteral("So What"), QString()}));
  EXPECT_EQ(album.Title, QStringLiteral("Kind of Blue"));
  EXPECT_EQ(album.AlbumArtist, QStringLiteral("Miles Davis"));
  EXPECT_EQ(album.ArtistSort, QStringLiteral("Davis, Miles"));
  EXPECT_EQ(album.Publisher, QStringLiteral("Columbia"));
  EXPECT_EQ(album.CatalogNumber, QStringLiteral("CL 1355"));
  EXPECT_EQ(album.ReleaseYear, 1959);
  EXPECT_EQ(album.ReleaseType, int(rtAlbum));
  const TTrackItem &first = *album.GetTrackItem(0);
  EXPECT_EQ(first.TrackNumber, 3);
  EXPECT_EQ(first.CurrentCD, 1);
  EXPECT_EQ(first.Duration, 337);  // milliseconds in the answer, seconds in the rows
  EXPECT_EQ(first.Artist, QStringLiteral("Miles Davis"));
  EXPECT_EQ(first.Album, QStringLiteral("Kind of Blue"));
  // Two PUIDs asked, one release fetched.
  EXPECT_EQ(stubs.AcoustID.Requests(), 2);
  EXPECT_EQ(stubs.MusicBrainz.Requests(), 1);
  EXPECT_TRUE(stubs.AcoustID.LastRequest().contains("client=test-key"));
}

TEST(MusicBrainzLookup, TheAlbumOfAPUIDIsTheReleaseOfItsNameElseItsFirst)
{
  TMusicBrainzStubs stubs;
  const struct
  {
    const char *Album, *Expected;
  } cases[] = {{"kind of blue", "Kind of Blue"}, {"", "Blue Train"}, {"Unknown", "Blue Train"}};
  for (const auto &c : cases) {
    QString why;
    const auto answer =
        musicbrainz::LookupAlbumByPUID(stubs.Addresses(), MBStubPUID("01"), QString::fromLatin1(c.Album), why);
    ASSERT_TRUE(answer) << c.Album << why.toStdString();
    EXPECT_EQ(answer->GetAlbum(0)->Title, QString::fromLatin1(c.Expected)) << c.Album;
  }
}

TEST(MusicBrainzLookup, AFailedLookUpGivesNoAnswerAndSaysWhy)
{
  TMusicBrainzStubs stubs;
  TMusicBrainzStubs held(true);
  const struct
  {
    const char *Case;
    musicbrainz::TServiceAddresses Addresses;
    const char *PUID;
    const char *Why;
  } cases[] = {
      {"no answer in time", held.Addresses(400), "02", "did not answer in time"},
      {"a body that is no JSON", stubs.Addresses(), "04", "could not be read"},
      {"an error answer", stubs.Addresses(), "ee", "invalid API key"},
      {"no key", {stubs.Addresses().AcoustID, stubs.Addresses().MusicBrainz, QString(), 10000}, "02", "no AcoustID"},
      {"nobody listening", {QUrl(QStringLiteral("http://127.0.0.1:1/")), stubs.Addresses().MusicBrainz,
                            QStringLiteral("k"), 10000}, "02", "could not be reached"},
      {"no release", stubs.Addresses(), "07", "knows no release"},
  };
  for (const auto &c : cases) {
    QString why;
    EXPECT_FALSE(musicbrainz::LookupAlbumByPUID(c.Addresses, MBStubPUID(c.PUID), QString(), why)) << c.Case;
    EXPECT_TRUE(why.contains(QLatin1String(c.Why))) << c.Case << ": " << why.toStdString();
    const TTrackInputInformation input{QStringLiteral("1"), QStringLiteral("/m/a.mp3"), MBStubPUID(c.PUID)};
    why.clear();
    EXPECT_FALSE(musicbrainz::LookupTracks(c.Addresses, input, why)) << c.Case;
    EXPECT_FALSE(why.isEmpty()) << c.Case;
  }
}

TEST(MusicBrainzLookup, OnlyHttpsAddressesOrTheLoopbackAreAsked)
{
  const struct
  {
    const char *Given, *Taken;
  } cases[] = {{"https://mb.example.org/ws/2/", "https://mb.example.org/ws/2/"},
               {"http://127.0.0.1:8080/ws/2/", "http://127.0.0.1:8080/ws/2/"},
               {"http://mb.example.org/ws/2/", "https://musicbrainz.org/ws/2/"},
               {"file:///etc/passwd", "https://musicbrainz.org/ws/2/"},
               {"", "https://musicbrainz.org/ws/2/"}};
  for (const auto &c : cases)
    EXPECT_EQ(musicbrainz::CheckedAddress(QString::fromLatin1(c.Given)).toString(), QString::fromLatin1(c.Taken))
        << c.Given;
}

TEST(SelectCDForm, TheDiscIsTakenUnaskedOrChosenInTheWindow)
{
  // A disc the selected row names is taken at once.
  int chosen = 0;
  TSelectCDForm::SelectCD(nullptr, 3, 2, [&](int ACD) { chosen = ACD; });
  EXPECT_EQ(chosen, 2);
  const auto openWindow = [&] {
    chosen = 0;
    TSelectCDForm::SelectCD(nullptr, 3, 0, [&](int ACD) { chosen = ACD; });
    TSelectCDForm *form = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *f = qobject_cast<TSelectCDForm *>(w); f && f->isVisible())
        form = f;
    return form;
  };
  TSelectCDForm *form = openWindow();
  ASSERT_TRUE(form);
  EXPECT_EQ(chosen, 0);  // nothing waits: the answer comes when the window closes
  ASSERT_EQ(form->CDComboBox()->count(), 3);
  EXPECT_EQ(form->CDComboBox()->itemText(2), QStringLiteral("CD 3"));
  EXPECT_EQ(form->CDComboBox()->currentIndex(), 0);
  // Cancel answers no disc at all, so that the look-up fills nothing (not the first disc).
  chosen = -1;
  form->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
  EXPECT_EQ(chosen, 0);
  // From the keyboard: the third disc, Return.
  form = openWindow();
  ASSERT_TRUE(form);
  QTest::keyClick(form->CDComboBox(), Qt::Key_Down);
  QTest::keyClick(form->CDComboBox(), Qt::Key_Down);
  QTest::keyClick(form, Qt::Key_Return);
  EXPECT_EQ(chosen, 3);
}
