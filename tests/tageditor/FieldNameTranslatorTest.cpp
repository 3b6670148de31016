// The tag editor's field keys: the 67 rows in order with their kinds, exact look-ups, the custom names as they
// are when a translator is made; the combo fields filled with the auto-correction; the read-outs of a library
// item without a file on both engines.
#include "tageditor/FieldNameTranslator.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/settings/TavrinSession.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "tageditor/DTEContainerClasses.h"
#include "tageditor/controls/QWJComboButton.h"

#include "common/TestSupport.h"

#include <QFileInfo>
#include <QProcess>

#include <cstdio>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

TEST(FieldNameTable, TheRowsTheirKindsAndExactLookUps)
{
  const TTEFieldNameTranslator t;
  // ASSERT ends the test on a wrong count, because index 66 below would read past the end of a
  // shorter list.
  ASSERT_EQ(int(t.Items().size()), TTEFieldNameTranslator::kRows);
  EXPECT_EQ(t.Items()[0].Key, QStringLiteral("TMART"));
  // Indexes count from zero: the five custom rows sit at 62 to 66, and 66 is the last of the 67
  // rows.
  EXPECT_EQ(t.Items()[61].Key, QStringLiteral("TMULTXXX"));
  EXPECT_EQ(t.Items()[62].Key, QStringLiteral("TCUST1"));
  EXPECT_EQ(t.Items()[66].Key, QStringLiteral("TCUST5"));
  EXPECT_EQ(t.FindItemByKey(QStringLiteral("TALB")), QStringLiteral("Album"));
  EXPECT_EQ(t.FindItemByKey(QStringLiteral("TGEN")), QStringLiteral("&Genre"));
  EXPECT_EQ(t.FindItemByKey(QStringLiteral("TFDT")), QStringLiteral("File Information (read only)"));
  // No such key, and keys compare exactly.
  EXPECT_EQ(t.FindItemByKey(QStringLiteral("TART")), QString());
  EXPECT_EQ(t.FindItemByKey(QStringLiteral("tmart")), QString());
  EXPECT_FALSE(t.GetSupportPropertiesByKey(QStringLiteral("TART")).Any());
  EXPECT_FALSE(t.GetSupportPropertiesByKey(QStringLiteral("tmart")).Any());
  // An empty text is also the answer for an unknown key, so a row with an empty text could not be
  // told from a missing one.
  for (const TTEFieldItem &item : t.Items())
    EXPECT_FALSE(item.Value.isEmpty()) << item.Key.toStdString();

  // ID3v1, ID3v2, Ogg, APE, Lyrics3v2, WMA, Database, M4A, WAV.
  struct Case
  {
    const char *Key;
    // The flags are filled by position in the order named above, so a change to the member order
    // of TTESupportTagRecord shifts the meaning of the whole table. In the TCOMM row the second
    // and seventh flags are set, which reads as ID3v2 and Database.
    TTESupportTagRecord Support;
  };
  const Case cases[] = {
      {"TMART", {true, true, true, true, true, true, true, true, true}},
      {"TGENCOM", {true, true, true, true, true, true, true, true, true}},
      {"TRECY", {true, true, true, true, false, true, true, true, true}},
      {"TLYRI", {false, true, true, true, true, true, true, true, true}},
      {"TBIO", {false, true, true, true, true, true, false, true, true}},
      {"WORS", {false, true, true, true, false, true, false, true, true}},
      {"TLAN", {false, true, true, true, false, false, true, true, true}},
      {"TPIC", {false, true, true, false, false, true, false, true, false}},
      {"TCOMM", {false, true, false, false, false, false, true, false, false}},
      {"TMULTXXX", {false, true, false, false, false, true, false, false, false}},
      {"TSUB", {false, true, true, true, false, true, true, true, true}},
      {"TCUST3", {false, true, true, true, false, true, true, true, true}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(t.GetSupportPropertiesByKey(QString::fromLatin1(c.Key)), c.Support) << c.Key;
}

TEST(FieldNameTable, ACustomNameIsTakenWhenTheTranslatorIsMade)
{
  // The session is one shared object, so the value found here is put back before the checks and
  // later tests do not see the two names.
  TTavrinSession *s = TTavrinSession::GetInstance();
  const QString before = s->CustField2();
  s->SetCustField2(QStringLiteral("Old name"));
  // Both look-ups run after the old value is back in the session. A translator that asked the
  // session at look-up time would give the same text twice and fail.
  const TTEFieldNameTranslator early;
  s->SetCustField2(QStringLiteral("Vinyl side"));
  const TTEFieldNameTranslator late;
  s->SetCustField2(before);
  EXPECT_EQ(early.FindItemByKey(QStringLiteral("TCUST2")), QStringLiteral("Old name"));
  EXPECT_EQ(late.FindItemByKey(QStringLiteral("TCUST2")), QStringLiteral("Vinyl side"));
}

TEST(FieldNameTable, ComboFieldsTakeTheCorrectedValueUnlessLocked)
{
  // The capitalizer is a global hook. Upper case makes a correction easy to see, since abc turns
  // into ABC; the second argument is ignored here.
  TZ9GlobalNames::SetCapitalizer([](const QString &AText, bool) { return AText.toUpper(); });
  struct Case
  {
    const char *Name;
    bool Artist, Locked, InUse, Flac;
    QString Value, Shown;
  };
  // Value goes in, Shown must stand in the control afterwards. With a FLAC file active, text with
  // a line break stays as it is in a plain combo field, while the artist field still turns both
  // letters into capitals.
  const Case cases[] = {
      {"corrected", false, false, true, false, QStringLiteral("abc"), QStringLiteral("ABC")},
      {"switch off", false, false, false, false, QStringLiteral("abc"), QStringLiteral("abc")},
      {"locked keeps its text", false, true, true, false, QStringLiteral("abc"), QStringLiteral("kept")},
      {"FLAC text with line breaks", false, false, true, true, QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb")},
      {"the artist field has no FLAC exception", true, false, true, true, QStringLiteral("a\r\nb"),
       QStringLiteral("A\r\nB")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // No argument of the call under test carries the file type, so the FLAC cases are set up
    // through the active file in the session.
    TTavrinSession::GetInstance()->SetTagEditorActiveFile(c.Flac ? QStringLiteral("/music/x.flac")
                                                                 : QStringLiteral("/music/x.mp3"));
    // The container gets a raw pointer to the control, so the control is declared first and
    // outlives it. The cast below holds because the same Artist flag chose the button type here.
    std::unique_ptr<TQWJCombo> control(c.Artist ? new TQWJComboButton : new TQWJCombo);
    std::unique_ptr<TComboBoxContainer> container(
        c.Artist ? new TArtistComboBoxContainer(static_cast<TQWJComboButton *>(control.get()))
                 : new TComboBoxContainer(control.get()));
    // The text goes in before the lock, so a locked control has something to keep and an unlocked
    // one shows that it was replaced.
    control->SetEditText(QStringLiteral("kept"));
    control->SetLocked(c.Locked);
    fieldloading::SetComboFieldValue(container.get(), c.Value, c.InUse, QStringLiteral("orig"));
    EXPECT_EQ(control->EditText(), c.Shown);
  }
  // Active file and capitalizer outlive the test and are cleared for the tests that follow. The
  // last check needs the hook gone: the text then comes back unchanged even with true passed.
  TTavrinSession::GetInstance()->SetTagEditorActiveFile(QString());
  TZ9GlobalNames::SetCapitalizer(nullptr);
  EXPECT_EQ(fieldloading::CapitalizeFieldValue(QStringLiteral("abc"), true), QStringLiteral("abc"));
}

TEST(FieldNameTable, TheLanguageNamesBesideTheIsoCodesData)
{
  const TLANObject languages;
  // The list starts with an entry of its own to show that getLong replaces the content; had it
  // appended, the comparison with Names would fail.
  QStringList names{QStringLiteral("left over")};
  languages.getLong(names);
  ASSERT_EQ(names, languages.Names());
  // Names and codes are parallel lists joined by index further down, so their sizes must agree.
  ASSERT_EQ(languages.Codes().size(), names.size());
  EXPECT_EQ(names.mid(0, 3), (QStringList{"Abkhazian", "Achinese", "Acoli"}));
  EXPECT_TRUE(names.contains(QStringLiteral("Multiple Languages")));
  EXPECT_TRUE(names.contains(QStringLiteral("Undetermined")));
  EXPECT_TRUE(names.contains(QStringLiteral("Afro-Asiatic (Other)")));
  EXPECT_TRUE(names.contains(QStringLiteral("Apache Languages")));
  for (qsizetype i = 1; i < names.size(); ++i)
    EXPECT_LE(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << names[i].toStdString();

  // Against the iso-codes data: every code is one of the standard's, its name the standard's first name but for
  // the older wording of the collective entries; the differences are listed.
  const QString data = QStringLiteral("/usr/share/iso-codes/json/iso_639-2.json");
  if (!QFileInfo::exists(data))
    GTEST_SKIP() << "iso-codes is not installed";
  QByteArray out, err;
  // The script reads name and code pairs from standard input, puts the counts on standard output
  // and the differing names on standard error. It prefers the bibliographic code where there is
  // one, so German is ger and not deu, and takes the first of several names separated by
  // semicolons. The range qaa-qtz is no single code and is left out.
  const QString script = QStringLiteral(
      "import json,sys\n"
      "d = json.load(open(sys.argv[1]))['639-2']\n"
      "std = {x.get('bibliographic', x['alpha_3']): x['name'].split(';')[0].strip() for x in d if x['alpha_3'] != 'qaa-qtz'}\n"
      "ours = [l.rstrip('\\n').split('\\t') for l in sys.stdin]\n"
      "codes = [c for n, c in ours]\n"
      "missing = sorted(set(std) - set(codes)); unknown = sorted(set(codes) - set(std))\n"
      "worded = ['%s: %s / %s' % (c, n, std[c]) for n, c in ours if c in std and n != std[c]]\n"
      "print('missing %d unknown %d reworded %d' % (len(missing), len(unknown), len(worded)))\n"
      "for w in worded: print(w, file=sys.stderr)\n");
  QByteArray input;
  for (qsizetype i = 0; i < names.size(); ++i)
    input += (names[i] + QLatin1Char('\t') + languages.Codes()[i] + QLatin1Char('\n')).toUtf8();
  QProcess python;
  python.start(SystemPython(), {QStringLiteral("-c"), script, data});
  ASSERT_TRUE(python.waitForStarted());
  python.write(input);
  // The script reads its input to the end, so without closing the channel it would wait on and run
  // into the timeout.
  python.closeWriteChannel();
  ASSERT_TRUE(python.waitForFinished(60000));
  out = python.readAllStandardOutput();
  err = python.readAllStandardError();
  EXPECT_EQ(python.exitCode(), 0) << err.constData();
  // Every entry of the standard is there; only collective names are worded otherwise.
  EXPECT_TRUE(out.startsWith("missing 0 unknown 0 reworded ")) << out.constData();
  // The output ends in a line break, so the split yields an empty last piece to skip. A line holds
  // our name and the standard's, and either may carry the word that marks a collective entry.
  for (const QByteArray &line : err.split('\n')) {
    if (!line.isEmpty()) {
      EXPECT_TRUE(line.contains("(Other)") || line.contains("Languages")) << line.constData();
    }
  }
  std::printf("Language names against iso-codes: %s%s", out.constData(), err.constData());
}

class FieldNameReadOuts : public TManagementEngineTest
{
};

TEST_P(FieldNameReadOuts, ALibraryItemWithoutAFile)
{
  struct Case
  {
    int ItemType;
    TQWJAudioFileFileTypes Type;
  };
  // The bit 0x80 on top of a type is ignored, so the WMA entry still gives aftWMA. A playlist, the
  // reserved type and the unlisted 99 give aftUnknown.
  const Case cases[] = {{ditMPEG, aftMPEG},         {ditFLAC, aftFLAC},      {ditOggVorbis, aftOGG},
                        {ditWAVEPack, aftWavePack}, {ditPlaylist, aftUnknown}, {ditReserved_1, aftUnknown},
                        {0x80 | ditWMAASF, aftWMA}, {99, aftUnknown}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ItemType);
    // The size is above 2147483647, so reading it as a signed 32-bit number would fail the check.
    // The rows share path and name and are told apart by id alone.
    FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster, ItemType, songlength, filesize, "
                                 "bitrate) VALUES ('/x/', 'y', 0, ?, 215, 4000000000, 320)"),
                  {c.ItemType});
    const int id = int(FCon->LastInsertId());
    EXPECT_EQ(fieldloading::GetDatabaseItemFileType(*FCon, id), c.Type);
    EXPECT_EQ(fieldloading::GetDatabaseSongLength(*FCon, id), 215);
    EXPECT_EQ(fieldloading::GetDatabaseFileSize(*FCon, id), 4000000000LL);
    EXPECT_EQ(fieldloading::GetDatabaseBitrate(*FCon, id), 320);
  }
  // No such row: an MPEG file of nothing.
  EXPECT_EQ(fieldloading::GetDatabaseItemFileType(*FCon, 999999), aftMPEG);
  EXPECT_EQ(fieldloading::GetDatabaseSongLength(*FCon, 999999), 0);
  // This row exists but is given no bitrate, and the read-out must still be 0.
  FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, mixmaster) VALUES ('/x/', 'z', 0)"));
  EXPECT_EQ(fieldloading::GetDatabaseBitrate(*FCon, int(FCon->LastInsertId())), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, FieldNameReadOuts, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb),
                         EngineName);
