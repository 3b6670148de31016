// The rename parser: field values from a cached track and from tags mutagen wrote, substituted into templates,
// replaced characters, folder rows, and the check that keeps hostile values from leaving their folder.
#include "services/rename/ParseObject.h"

#include "common/TestSupport.h"
#include "services/RenameTestSupport.h"
#include "common/TestTranslation.h"
#include "core/helpers/KVXTrack.h"
#include "core/files/CharacterReplacements.h"
#include "tags/QWJAudioFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {


class RenameParserTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Has to come before the parser is made, which needs the translated field names.
    test::TestTranslation();
    Parse = std::make_unique<TParseObject>();
    // No such file exists in the new temporary folder, so the parser works with its built-in
    // replacements and not with a user's list.
    Parse->LoadCharacterReplacements(QDir(Dir.path()).filePath(QStringLiteral("none.xml")));
  }
  // The album ends in full stops on purpose, for the test of folder names. A track number of 0
  // stands for a track without one.
  TKVXTrack Track(const char *AArtist, const char *ATitle, int ATrack) const
  {
    TKVXTrack t;
    t.SetArtist(QString::fromUtf8(AArtist));
    t.SetTitle(QString::fromUtf8(ATitle));
    t.SetAlbum(QStringLiteral("Album..."));
    t.CurrentTrack = ATrack;
    return t;
  }
  QTemporaryDir Dir;
  std::unique_ptr<TParseObject> Parse;
  TFRW_Template T;
};

TEST_F(RenameParserTest, FileRowsFromTemplateFields)
{
  struct Case
  {
    const char *Name;
    std::vector<TFRW_Field> Fields;
    int Track;
    const char *Artist;
    const char *Title;
    const char *Expected;
  };
  // RenameField takes the field's name, the text before it, the padding, the text used when the
  // value is empty, the length limit and the text after it. Padding gives a width of one digit
  // more than its number: 1 turns 5 into "05", 2 turns 12 into "012". The first case also shows
  // that a space at the start of the finished name is dropped. With the empty text "00" the
  // brackets around the field vanish too. Where a field occurs twice, the limit 4 of the last use
  // holds for both places, giving "Abcd-Abcd".
  const Case cases[] = {
      {"track, artist, title", {test::RenameField("Current Track", " ", 1), test::RenameField("Artist", " - "), test::RenameField("Title", " - ")}, 5,
       "Band", "Song", "05 - Band - Song"},
      {"padding two", {test::RenameField("Current Track", "", 2)}, 12, "a", "t", "012"},
      {"no track: empty text", {test::RenameField("Current Track", "", 0, "xx"), test::RenameField("Title", " ")}, 0, "a", "t", "xx t"},
      {"empty text 00 counts as none", {test::RenameField("Current Track", "[", 0, "00", 0, "]"), test::RenameField("Title")}, 0, "a", "t", "t"},
      {"limit", {test::RenameField("Title", "", 0, "", 3)}, 1, "a", "Longer", "Lon"},
      {"same field twice takes its last use", {test::RenameField("Title", "", 0, "", 2), test::RenameField("Title", "-", 0, "", 4)}, 1, "a",
       "Abcdef", "Abcd-Abcd"},
      {"unknown field gives nothing", {test::RenameField("No Such Field", "pre"), test::RenameField("Title")}, 1, "a", "t", "t"},
      {"a later key in a value is substituted", {test::RenameField("Artist")}, 1, "x field_title_main y", "T", "x T y"},
      {"the nine characters", {test::RenameField("Title")}, 1, "a", "a/b:c?d*e\"f<g>h|i\\j", "a_b_c_d_e_f_g_h_i_j"},
      {"line breaks, tabs and other control characters", {test::RenameField("Title")}, 1, "a",
       "one\r\ntwo\nthree\tfour\rfive\x01six\x7F", "one_two_three_four_five_six_"},
      {"no file fields", {}, 1, "a", "t", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts each case from a blank template, since fields left over from a longer case would
    // otherwise stay in the later slots.
    T = TFRW_Template();
    for (size_t i = 0; i < c.Fields.size(); ++i)
      T.FileFields.Field[i] = c.Fields[i];
    Parse->ReadTrackData(Track(c.Artist, c.Title, c.Track), QStringLiteral("/m/a.b.mp3"), 1);
    EXPECT_EQ(Parse->BuildFileRow(T), QString::fromUtf8(c.Expected));
  }
  // The file name value is everything before the last full stop.
  T = TFRW_Template();
  // No track is read again here: the parser still holds the path "/m/a.b.mp3" from the last pass
  // of the loop, and only the template changes.
  T.FileFields.Field[0] = test::RenameField("Filename");
  EXPECT_EQ(Parse->BuildFileRow(T), QStringLiteral("a.b"));
}

TEST_F(RenameParserTest, FolderRowsLoseTrailingStopsAndEmptyRows)
{
  // This field takes the album artist and falls back to the track's artist. "Band" is therefore
  // used at first, and the text for an empty value, "Various Artists", is not needed.
  T.DirFields[0].Field[0] = test::RenameField("Album Artist (Artist)", "", 0, "Various Artists");
  T.DirFields[1].Field[0] = test::RenameField("Genre"); // no value: no folder level
  T.DirFields[2].Field[0] = test::RenameField("Album");
  T.DirFields[3].Field[0] = test::RenameField("Current CD", "CD ", 0);
  TKVXTrack t = Track("Band", "Song", 1);
  t.CurrentCD = 2;
  Parse->ReadTrackData(t, QStringLiteral("/m/x.mp3"), 1);
  // Four levels are set but three come out: the empty genre makes no level, and "Album..." has
  // lost its stops.
  EXPECT_EQ(Parse->BuildDirRows(T), (QStringList{QStringLiteral("Band"), QStringLiteral("Album"), QStringLiteral("CD 2")}));
  // The joined form ends with a slash, so a file name can be appended directly.
  EXPECT_EQ(Parse->BuildDirRow(T), QStringLiteral("Band/Album/CD 2/"));
  // Once the track has an album artist, it wins over the artist. The track is read again so that
  // the parser takes up the change.
  t.SetAlbumArtist(QStringLiteral("The Label"));
  Parse->ReadTrackData(t, QStringLiteral("/m/x.mp3"), 1);
  EXPECT_EQ(Parse->BuildDirRows(T).first(), QStringLiteral("The Label"));
}

TEST_F(RenameParserTest, HostileValuesNeverMakeAPathComponent)
{
  struct Case
  {
    const char *Title;
    bool Allowed;
  };
  const QString longTitle(300, QLatin1Char('x'));
  // "../x" is allowed because its slash is replaced first, which leaves a harmless single name.
  // Names that are only stops, or empty, cannot be repaired this way and must be refused.
  const Case cases[] = {{"../x", true}, {"a/b", true}, {"..", false}, {".", false}, {"", false}, {"fine", true}};
  T.FileFields.Field[0] = test::RenameField("Title");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Title);
    Parse->ReadTrackData(Track("a", c.Title, 1), QStringLiteral("/m/x.mp3"), 1);
    const QString name = Parse->BuildFileRow(T);
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
    // CheckNameComponent returns the text of the problem, so an empty result means that the name
    // may be used.
    EXPECT_EQ(TParseObject::CheckNameComponent(name).isEmpty(), c.Allowed) << name.toStdString();
  }
  EXPECT_FALSE(TParseObject::CheckNameComponent(longTitle).isEmpty());
  // A NUL would end the name early in the system's file calls, so it is refused even inside an
  // otherwise good name.
  EXPECT_FALSE(TParseObject::CheckNameComponent(QStringLiteral("a") + QChar(0) + QStringLiteral("b")).isEmpty());
  EXPECT_TRUE(TParseObject::CheckNameComponent(QString(85, QChar(0x00E4))).isEmpty()); // 170 bytes
  // The limit counts UTF-8 bytes, not characters. 128 letters of two bytes each make 256, one more
  // than the 255 that Linux file systems commonly allow, though a count of characters would let
  // them pass.
  EXPECT_FALSE(TParseObject::CheckNameComponent(QString(128, QChar(0x00E4))).isEmpty()); // 256 bytes
  // A user's list that turns a letter into "/" is caught by the check, not passed to the disc.
  const QString list = QDir(Dir.path()).filePath(QStringLiteral("CharacterReplacement.xml"));
  // The list names "x" twice and maps "/" to itself. The last entry takes the place of the
  // built-in rule for "/", so a slash made by the first entry is not replaced afterwards.
  TCharacterReplacements::Save(list, {{QStringLiteral("x"), QStringLiteral("/")},
                                      {QStringLiteral("x"), QStringLiteral("y")},
                                      {QStringLiteral("/"), QStringLiteral("/")}});
  Parse->LoadCharacterReplacements(list);
  // Both entries for "x" are kept, in the order of the file, ahead of the built-in ones.
  EXPECT_EQ(Parse->OriginalCharacters.mid(0, 2), (QStringList{QStringLiteral("x"), QStringLiteral("x")}));
  EXPECT_EQ(Parse->OriginalCharacters.size(), 11); // the file's three and eight of the nine
  Parse->ReadTrackData(Track("a", "xx", 1), QStringLiteral("/m/x.mp3"), 1);
  // The title "xx" turns into two slashes by the first entry, and the second then finds no "x"
  // left. Only the check on the finished name stops it.
  EXPECT_FALSE(TParseObject::CheckNameComponent(Parse->BuildFileRow(T)).isEmpty());
}

TEST_F(RenameParserTest, ValuesFromTagsMutagenWrote)
{
  const QString file = QDir(Dir.path()).filePath(QStringLiteral("in.mp3"));
  ASSERT_TRUE(test::MakeSilentMp3(file));
  // The tags are written by mutagen in a separate Python process, so the reader is tested against
  // another program's output. No album artist is added, which the checks below rely on.
  ASSERT_EQ(test::RunProgram(test::SystemPython(),
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1, TPE2, TALB, TRCK, TPOS, TDRC\n"
                                             "t = ID3()\nt.add(TIT2(encoding=3, text='Tëst\\r\\nTitle'))\nt.add(TPE1(encoding=3, text='Artist'))\n"
                                             "t.add(TALB(encoding=3, text='The Album'))\nt.add(TRCK(encoding=3, text='7/12'))\n"
                                             "t.add(TPOS(encoding=3, text='1/2'))\nt.add(TDRC(encoding=3, text='1999'))\nt.save(sys.argv[1])"),
                              file}),
            0);
  TQWJAudioFile audio;
  ASSERT_TRUE(audio.LoadFromFile(file));
  // The last argument is the running number of the file and comes back as the iterator field.
  Parse->ReadAudioFileData(audio, file, 3);
  const TFRWParserObject &p = Parse->Parser();
  // The line break in the title is two characters, "\r\n", but becomes one underscore.
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_TITLE_MAIN")), QStringLiteral("Tëst_Title"));
  // Without an album artist in the tags, the combined field gives the artist, while the plain
  // album artist field stays empty.
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_OPTIMAL_ALBUM_ARTIST")), QStringLiteral("Artist"));
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_ALBUM_ARTIST")), QString());
  // "7/12" is split at the slash into the track and the total, and "1/2" likewise for the discs.
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_CURRENT_TRACK")), QStringLiteral("7"));
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_TOTAL_TRACKS")), QStringLiteral("12"));
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_TOTAL_CDS")), QStringLiteral("2"));
  // The file's only date stands for both years.
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_RECORDING_YEAR")), QStringLiteral("1999"));
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_RELEASE_YEAR")), QStringLiteral("1999"));
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_ITERATOR")), QStringLiteral("3"));
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_FILENAME")), QStringLiteral("in"));
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_PATH")), QString());
  EXPECT_EQ(p.GetContentByField(QStringLiteral("FIELD_SONG_LENGTH")).size(), 5);
  // Names come from the language file; custom fields have fixed keys.
  EXPECT_EQ(Parse->Translate(QStringLiteral("Album Artist (Artist)")), QStringLiteral("FIELD_OPTIMAL_ALBUM_ARTIST"));
  EXPECT_EQ(Parse->Translate(QStringLiteral("Custom 3")), QStringLiteral("FIELD_CUSTOM_3"));
  // A custom field's display name adds something in brackets after its key, so only the start is
  // compared; an ordinary field such as "Title" gives just its name.
  EXPECT_TRUE(p.GetTranslatedByKey(QStringLiteral("Custom 1")).startsWith(QLatin1String("Custom 1 (")));
  EXPECT_EQ(p.GetTranslatedByKey(QStringLiteral("Title")), QStringLiteral("Title"));
}

} // namespace
} // namespace tavrin
