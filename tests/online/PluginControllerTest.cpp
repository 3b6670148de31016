// The plug-in controller over fake plug-ins: names found again, selections, what each plug-in supports, and the
// look-ups that run in the calling thread.

#include "services/online/plugins/PluginController.h"

#include "common/FakePlugins.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace tavrin::test {
namespace {

using namespace tavrin::plugins;

// Runs the real controller over small Python plug-ins written into Folder and checks what it
// reports and whom it calls. A test writes its plug-ins first and then calls MakeController, which
// reads the folder; indexes follow the file names, so file "1" has index 0. Selection stands for
// the user's settings and is asked through a callback, so it may change while a controller is in
// use. The fakes append a mark to Temp/asked when called, and Asked returns these marks in call
// order, which shows who was asked and who was passed over.
class PluginControllerTest : public ::testing::Test
{
protected:
  QString Folder = MakePluginFolder();
  QString Temp = MakeTempDir(QStringLiteral("calls"));
  // Maps a download type to its setting text. A type without an entry gives an empty string
  // through value(), which the controller treats as no selection made.
  QMap<int, QString> Selection;

  std::unique_ptr<TPluginController> MakeController()
  {
    // The callback captures this and looks into Selection at the moment of the question, so the
    // controller must not outlive the fixture; the tests keep it as a local.
    auto c = std::make_unique<TPluginController>(QStringList{Folder}, Temp, THostLimits{},
                                                 [this](int AType) { return Selection.value(AType); });
    c->EnsurePlugins();
    return c;
  }
  // A plug-in whose calls leave a mark with its file name, then run ABody.
  void Plugin(const QString &AFile, const QString &AName, const QString &ASupports, const QString &ABody = {},
              int AType = 0)
  {
    // The three-argument arg fills %1 to %3 in one pass, so place markers inside the body are left
    // alone; chained calls would replace them too. The "%s" is for Python, which puts the member
    // number there: file "a" called for member 16 writes "a:16 ".
    WriteFakePlugin(Folder, AFile, AName, ASupports,
                    QStringLiteral("open('%1/asked', 'a').write('%2:%s ' % member)\n%3")
                        .arg(Temp, AFile, ABody.isEmpty() ? QStringLiteral("out('')") : ABody),
                    AType);
  }
  QString Asked()
  {
    const QString file = Temp + QStringLiteral("/asked");
    // No mark file means that no plug-in body has run. trimmed() drops the space after the last
    // mark.
    return QFileInfo::exists(file) ? QString::fromUtf8(ReadAll(file)).trimmed() : QString();
  }
};

TEST_F(PluginControllerTest, NamesSelectionsAndCapabilities)
{
  Plugin(QStringLiteral("1"), QStringLiteral("Album Lyrics"), QStringLiteral("lyrics album-review"));
  Plugin(QStringLiteral("2"), QStringLiteral("Lyrics"), QStringLiteral("lyrics"));
  Plugin(QStringLiteral("3"), QStringLiteral("MusicBrainz Plug-in"),
         QStringLiteral("track-info-files artist-info configuration artist-mbid album-pictures"));
  // Type 2 takes this one out of the visible count, 4 of 5, but it keeps its index 3 and is still
  // found by name.
  Plugin(QStringLiteral("4"), QStringLiteral("Helper"), QStringLiteral("track-info-files"), {}, 2);
  Plugin(QStringLiteral("5"), QStringLiteral("Nothing"), QString());
  const auto c = MakeController();
  ASSERT_EQ(c->CachedCount(), 5);
  EXPECT_EQ(c->VisiblePluginCount(), 4);

  struct TName
  {
    const char *Name;
    int Index;
  };
  // An exact name wins over one listed before it that contains it.
  const TName names[] = {{"Lyrics", 1}, {"LYRICS", 1}, {"lyr", 0}, {"album", 0}, {"musicbrainz", 2},
                         {"Plug-in", 2}, {"helper", 3}, {"Missing", -1}, {"", -1}};
  // Case is ignored. "lyr" equals no name, so the first name containing it wins, index 0. The
  // empty name gives -1, although every name contains an empty string.
  for (const TName &n : names)
    EXPECT_EQ(c->GetPluginIndexByName(QString::fromLatin1(n.Name)), n.Index) << n.Name;

  EXPECT_EQ(c->GetPluginSupportString(0), QStringLiteral("Lyrics,Album Review"));
  EXPECT_EQ(c->GetPluginSupportString(1), QStringLiteral("Lyrics"));
  // The order is the controller's, not the plug-in's: the fake lists track-info-files first, yet
  // Album Pictures leads.
  EXPECT_EQ(c->GetPluginSupportString(2),
            QStringLiteral("Album Pictures,Track Information (files),Configuration,Artist/Group Information,"
                           "Artist/Group Information by MBID"));
  EXPECT_EQ(c->GetPluginSupportString(4), QString());
  EXPECT_EQ(c->GetPluginCaption(1), QStringLiteral("Lyrics (1.0)"));
  EXPECT_TRUE(c->CanConfigure(2));
  EXPECT_FALSE(c->CanConfigure(1));

  using C = TPluginController;
  struct TSelection
  {
    int Type;
    QString Setting;
    QStringList Text;
    std::vector<int> Indexes;
  };
  // An empty setting, or one with nothing but a separator, gives the supporting plug-ins in index
  // order; a setting with names keeps the order of the names. "Gone;Lyrics;" keeps the unknown
  // name in the text but has no index for it, so the two lists can differ in length.
  const TSelection selections[] = {
      {C::dtLyrics, QString(), {"Album Lyrics", "Lyrics"}, {0, 1}},
      {C::dtLyrics, QStringLiteral("Lyrics;Album Lyrics;"), {"Lyrics", "Album Lyrics"}, {1, 0}},
      {C::dtLyrics, QStringLiteral("Gone;Lyrics;"), {"Gone", "Lyrics"}, {1}},
      // The helper is not offered for track information of files.
      {C::dtTrackInfo, QString(), {"MusicBrainz Plug-in"}, {2}},
      {C::dtArtistInfo, QStringLiteral(";"), {"MusicBrainz Plug-in"}, {2}},
      {C::dtAlbumReview, QString(), {"Album Lyrics"}, {0}},
      {C::dtTrackInfoAudioCD, QString(), {}, {}},
  };
  for (const TSelection &s : selections) {
    SCOPED_TRACE(s.Setting.toStdString() + " type " + std::to_string(s.Type));
    Selection[s.Type] = s.Setting;
    EXPECT_EQ(c->GetSelectedPluginsAsText(s.Type), s.Text);
    EXPECT_EQ(c->GetSelectedPluginsAsList(s.Type), s.Indexes);
  }
  EXPECT_TRUE(c->AnyPluginsSupportingLyrics());
  // Names, captions and selections come from what was read at the start; none of these questions
  // may run a plug-in's body.
  EXPECT_TRUE(Asked().isEmpty());
}

TEST_F(PluginControllerTest, AlbumReviewEndsAtTheFirstReviewAnswer)
{
  struct TCase
  {
    const char *Name;
    QString FirstBody;
    QString Result;
    QString Asked;
  };
  // The %1 may also take a piece of Python. The "Fine" text closes the quote early and fills in
  // args[2] and args[1], so "Fine Artist and Album" proves that the album is passed before the
  // artist.
  const QString review = QStringLiteral(
      "out('<album-review><framework-version>2</framework-version><status/><text>%1</text></album-review>')");
  // "NOT FOUND" is a valid review answer: it ends the search with an empty result. A failed
  // process or another root element is not, so "c" is asked next. "b" does not support reviews and
  // leaves no mark.
  const TCase cases[] = {
      {"the first finds nothing", review.arg(QStringLiteral("NOT FOUND")), QString(), QStringLiteral("a:16")},
      {"the first answers", review.arg(QStringLiteral("Fine %s and %s' % (args[2], args[1]) + '")),
       QStringLiteral("Fine Artist and Album"), QStringLiteral("a:16")},
      {"the first fails", QStringLiteral("sys.exit(1)"), QStringLiteral("Second"), QStringLiteral("a:16 c:16")},
      {"the first gives another answer", QStringLiteral("out('<lyrics/>')"), QStringLiteral("Second"),
       QStringLiteral("a:16 c:16")},
  };
  for (const TCase &t : cases) {
    SCOPED_TRACE(t.Name);
    QDir(Folder).removeRecursively();
    QDir().mkpath(Folder);
    // Marks are appended, so those of the previous case would otherwise show up in this one.
    QFile::remove(Temp + QStringLiteral("/asked"));
    Plugin(QStringLiteral("a"), QStringLiteral("First"), QStringLiteral("album-review"), t.FirstBody);
    Plugin(QStringLiteral("b"), QStringLiteral("No reviews"), QStringLiteral("lyrics"));
    Plugin(QStringLiteral("c"), QStringLiteral("Second"), QStringLiteral("album-review"), review.arg(QStringLiteral("Second")));
    const auto c = MakeController();
    EXPECT_EQ(c->DownloadAlbumReviewUsingAllPlugins(QStringLiteral("Artist"), QStringLiteral("Album")), t.Result);
    EXPECT_EQ(Asked(), t.Asked);
  }
}

TEST_F(PluginControllerTest, AudioCDAsksTheNextPluginAndOnlyOneForDetails)
{
  // Member 14 lists three discs and hands the drive back as their data; member 15 echoes the id
  // and data it gets, so the final text tells which result was followed.
  const QString results = QStringLiteral(
      "if member == 14:\n"
      "    out('<results><list>' + ''.join('<r><title>Disc %d</title><id>id-%d</id><data>%s</data></r>' % (i, i, "
      "args[1]) for i in range(3)) + '</list></results>')\n"
      "else:\n"
      "    out('<xmldata><artist name=\"%s %s\"/></xmldata>' % (args[1], args[2]))");
  Plugin(QStringLiteral("a"), QStringLiteral("Empty"), QStringLiteral("track-info-audio-cd"),
         QStringLiteral("out('<results><list/></results>')"));
  Plugin(QStringLiteral("b"), QStringLiteral("Finder"), QStringLiteral("track-info-audio-cd"), results);
  Plugin(QStringLiteral("c"), QStringLiteral("Also"), QStringLiteral("track-info-audio-cd"), results);
  const auto c = MakeController();
  // The empty list of "a" passes the question on to "b". Its first result, id-0, is then looked up
  // at "b" itself, and "c" is not asked.
  EXPECT_EQ(c->DownloadAudioCD(QStringLiteral("/dev/sr0")),
            QStringLiteral("<xmldata><artist name=\"id-0 /dev/sr0\"/></xmldata>"));
  EXPECT_EQ(Asked(), QStringLiteral("a:14 b:14 b:15"));
  // The running controller sees the new setting at once. With "Empty" alone selected there is
  // nobody to pass the question on to.
  Selection[TPluginController::dtTrackInfoAudioCD] = QStringLiteral("Empty;");
  EXPECT_EQ(c->DownloadAudioCD(QStringLiteral("/dev/sr0")), QString());
}

TEST_F(PluginControllerTest, LyricsAndDetailsFromOneResult)
{
  const QString outside = Temp + QStringLiteral("/outside.jpg");
  // Starts with the same two bytes as the plug-in's own picture, so the different treatment below
  // comes from the place of the file and not from its content.
  WriteAll(outside, "\xff\xd8outside");
  Plugin(QStringLiteral("a"), QStringLiteral("Words"), QStringLiteral("lyrics artist-info add-audio-cd"),
         QStringLiteral(R"(if member == 11 and args[1] == 'garbage':
    out('<<<')
elif member == 11:
    out('<lyrics><framework-version>2</framework-version><s/><t>line 1\nline 2</t></lyrics>')
elif member == 17:
    out('<album><framework-version>2</framework-version><s>no data found</s></album>')
else:
    open('mine.jpg', 'wb').write(b'\xff\xd8mine')
    picture = 'mine.jpg' if args[1] == 'inside' else '%1'
    out('<xmldata><artist name="A"><artistinfo><x name="artist-picture-file" content="%s"/></artistinfo>'
        '<albums><album name="B"><albuminfo><x name="album-picture-file" content="mine.jpg"/></albuminfo></album>'
        '</albums></artist></xmldata>' % picture))")
             .arg(outside));
  const auto c = MakeController();
  // The line break in the answer comes back as a carriage return and line feed.
  EXPECT_EQ(c->DownloadLyricsResult(0, QStringLiteral("id"), QString()), QStringLiteral("line 1\r\nline 2"));
  EXPECT_EQ(c->DownloadLyricsResult(0, QStringLiteral("garbage"), QString()), QString());
  // One plug-in is loaded, so index 5 is out of range and gives an empty string instead of a
  // failure.
  EXPECT_EQ(c->DownloadLyricsResult(5, QStringLiteral("id"), QString()), QString());
  EXPECT_EQ(c->DownloadAudioCDInfo(0, QString()), QString());

  const QString pictures = MakeTempDir(QStringLiteral("pictures"));
  const TPluginDetails inside = c->DownloadDetails(0, memArtistInfo, QStringLiteral("inside"), {}, pictures);
  const QString copy = inside.PictureFor(QStringLiteral("mine.jpg"));
  ASSERT_FALSE(copy.isEmpty());
  EXPECT_TRUE(copy.startsWith(pictures));
  EXPECT_EQ(ReadAll(copy), "\xff\xd8mine");
  // The path stays in the text, but no copy is made for a picture that lies outside the plug-in's
  // working folder.
  const TPluginDetails system = c->DownloadDetails(0, memArtistInfo, QStringLiteral("outside"), {}, pictures);
  EXPECT_TRUE(system.Text.contains(outside));
  EXPECT_TRUE(system.PictureFor(outside).isEmpty());
  EXPECT_FALSE(system.PictureFor(QStringLiteral("mine.jpg")).isEmpty());  // the album's own picture
  EXPECT_TRUE(QFileInfo::exists(outside));
  // Two calls leave two files: neither the second mention of mine.jpg within the first answer nor
  // the outside picture adds one.
  EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), 2);
}

} // namespace
} // namespace tavrin::test
