// The quick edit panel on MP3 and FLAC files tagged by mutagen: what it shows, what counts as a change, a save
// read back by mutagen (a rating the user did not choose keeps its stored value), and the renames of a save:
// unsafe characters, a name taken meanwhile, a row that cannot follow.
#include "tageditor/quickedit/QuickEditFrame.h"

#include "common/SaveKeepsFixtures.h"
#include "common/TestSupport.h"
#include "tageditor/ToneFixtures.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/cache/ContentCache.h"
#include "tageditor/controls/QWJEditEx.h"
#include "tageditor/controls/QWJImageCombo.h"
#include "tageditor/controls/QWJTrack.h"
#include "tags/QWJAudioFile.h"
#include "ui/controls/QWJSpinEditXP.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// tone.mp3 (ID3v2.3) and tone.flac with title, artist, genre, year 1999, track 3/9 and, in the MP3, a
// popularimeter of 200.
const QString &QuickEditSourceDir()
{
  static const QString dir = [] {
    const QString d = MakeTempDir(QStringLiteral("quickeditsrc"));
    const char *tagging = R"(
from mutagen.flac import FLAC
from mutagen.id3 import ID3, POPM, TCON, TDRC, TIT2, TPE1, TRCK
t = ID3()
t.add(TIT2(encoding=3, text='Original'))
t.add(TPE1(encoding=3, text='Artist'))
t.add(TCON(encoding=3, text='Old'))
t.add(TDRC(encoding=3, text='1999'))
t.add(TRCK(encoding=3, text='3/9'))
t.add(POPM(email='someone@example.org', rating=200, count=0))
t.save(path('tone.mp3'), v2_version=3)
f = FLAC(path('tone.flac'))
f.update({'TITLE': 'Original', 'ARTIST': 'Artist', 'GENRE': 'Old', 'DATE': '1999', 'TRACKNUMBER': '3',
          'TRACKTOTAL': '9'})
f.save()
)";
    QByteArray err;
    if (!MakeTaggedTones(d, {QStringLiteral("tone.mp3"), QStringLiteral("tone.flac")}, tagging, err))
      ADD_FAILURE() << "fixture script failed: " << err.toStdString();
    return d;
  }();
  return dir;
}

// Title, genre, track, date and the popularimeter of a file, by mutagen.
QJsonObject ReadBack(const QString &AFile)
{
  const char *script = R"(
import json, sys, mutagen
f = mutagen.File(sys.argv[1])
if f.tags is not None and hasattr(f.tags, 'getall'):
    t = f.tags
    popm = t.getall('POPM')
    print(json.dumps({'title': str(t['TIT2']), 'genre': str(t['TCON']), 'track': str(t['TRCK']),
                      'date': str(t['TDRC']) if 'TDRC' in t else str(t.get('TYER', '')),
                      'rating': popm[0].rating if popm else None}))
else:
    print(json.dumps({'title': f['TITLE'][0], 'genre': f['GENRE'][0], 'track': f['TRACKNUMBER'][0],
                      'date': f.get('DATE', [''])[0], 'rating': None}))
)";
  QByteArray out, err;
  if (RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(script), AFile}, &out, &err) != 0) {
    ADD_FAILURE() << err.toStdString();
    return {};
  }
  return QJsonDocument::fromJson(out).object();
}

class QuickEditPanel : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (const QString missing = MissingToneEncoder(); !missing.isEmpty())
      GTEST_SKIP() << missing.toStdString() << " missing";
    FDir = MakeTempDir(QStringLiteral("quickedit"));
    Glo()->Reg()->SetDTE_AutoSetSort(false);
    Glo()->Reg()->SetPREFS_UseCapitalizer(false);
    TQuickEditServices services;
    services.Module = [] { return nullptr; };
    services.RenameRow = [this](const QString &AOld, const QString &ANew) {
      FRowRenames << AOld + QStringLiteral(" -> ") + ANew;
      if (FRowFails)
        throw std::runtime_error("the row is locked");
    };
    services.Inform = [this](const QString &AText) { FMessages << AText; };
    FPanel = TTavrinAbstractBrowserSubViewFrame::CreateView<TQuickEditFrame>(false, services);
  }
  QString Copy(const char *ASource, const QString &AName)
  {
    const QString target = FDir + QLatin1Char('/') + AName;
    EXPECT_TRUE(QFile::copy(QuickEditSourceDir() + QLatin1Char('/') + QLatin1String(ASource), target));
    return target;
  }
  // Apply, and the end of the save.
  bool Save()
  {
    QSignalSpy saved(FPanel.get(), &TQuickEditFrame::Saved);
    FPanel->ApplyAction()->trigger();
    return saved.count() > 0 || saved.wait(60000);
  }

  QString FDir;
  std::unique_ptr<TQuickEditFrame> FPanel;
  QStringList FMessages, FRowRenames;
  bool FRowFails = false;
};

TEST_F(QuickEditPanel, ShowsTheFileAndCountsEveryEditedField)
{
  const QString file = Copy("tone.mp3", QStringLiteral("mp3 mix.mp3"));
  FPanel->LoadQuickEditFile(file, -1);
  EXPECT_EQ(FPanel->Field("Title")->currentText(), QStringLiteral("Original"));
  EXPECT_EQ(FPanel->Field("Artist")->currentText(), QStringLiteral("Artist"));
  EXPECT_EQ(FPanel->Field("Genre")->currentText(), QStringLiteral("Old"));
  EXPECT_EQ(FPanel->RecYear()->SpinEditText(), QStringLiteral("1999"));
  EXPECT_EQ(FPanel->TrackControl()->Current(), 3);
  EXPECT_EQ(FPanel->TrackControl()->Total(), 9);
  // Only the final extension goes; the same letters inside the name stay.
  EXPECT_EQ(FPanel->FilenameEdit()->text(), QStringLiteral("mp3 mix"));
  EXPECT_EQ(FPanel->PathLabel()->text(), FDir);
  EXPECT_TRUE(FPanel->ApplyAction()->isEnabled());
  EXPECT_FALSE(FPanel->IsModified());

  // Each of these alone is an edit the panel must not drop silently.
  const std::vector<std::pair<const char *, std::function<void()>>> edits = {
      {"title", [&] { FPanel->Field("Title")->SetNewText(QStringLiteral("New")); }},
      {"genre", [&] { FPanel->Field("Genre")->SetNewText(QStringLiteral("Jazz")); }},
      {"file name", [&] { FPanel->FilenameEdit()->SetNewText(QStringLiteral("renamed")); }},
      {"rating", [&] { FPanel->RatingCombo()->setCurrentIndex(3); }},
  };
  for (const auto &[what, edit] : edits) {
    FPanel->LoadQuickEditFile(file, -1);
    edit();
    EXPECT_TRUE(FPanel->IsModified()) << what;
  }

  // A file that is not there empties and disables the panel.
  FPanel->LoadQuickEditFile(FDir + QStringLiteral("/gone.mp3"), 4);
  EXPECT_TRUE(FPanel->Field("Title")->currentText().isEmpty());
  EXPECT_FALSE(FPanel->Field("Title")->isEnabled());
  EXPECT_FALSE(FPanel->ApplyAction()->isEnabled());
  EXPECT_FALSE(FPanel->IsModified());
}

// The lists behind the fields come from the user's content cache file, read the first time the panel shows.
TEST_F(QuickEditPanel, ListsComeFromTheContentCacheFile)
{
  TContentCacheManager &cache = TContentCacheManager::GetInstance();
  cache.Clear();
  cache.SetIsPopulated(true);
  cache.ReplaceItem(QStringLiteral("cn_album"), {QStringLiteral("Stored Album"), QStringLiteral("Other Album")});
  cache.SaveToFile(Glo()->GetContentManagerFile());
  cache.Clear();
  FPanel->ShowView();
  const TQWJComboBoxEx *album = FPanel->Field("Album");
  ASSERT_EQ(album->count(), 2);
  EXPECT_GE(album->findText(QStringLiteral("Stored Album")), 0);
  EXPECT_TRUE(cache.IsPopulated());
  cache.Clear();
  QFile::remove(Glo()->GetContentManagerFile());
}

TEST_F(QuickEditPanel, SaveWritesTheFieldsAndKeepsAnUnchosenRating)
{
  for (const char *source : {"tone.mp3", "tone.flac"}) {
    const QString file = Copy(source, QLatin1String(source));
    FPanel->LoadQuickEditFile(file, -1);
    FPanel->Field("Title")->SetNewText(QStringLiteral("Quick title"));
    FPanel->Field("Genre")->SetNewText(QStringLiteral("Jazz"));
    FPanel->TrackControl()->SetNewCurrent(4);
    ASSERT_TRUE(Save()) << source;
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(QLatin1Char('\n')).toStdString();
    const QJsonObject tags = ReadBack(file);
    EXPECT_EQ(tags.value(QStringLiteral("title")).toString(), QStringLiteral("Quick title")) << source;
    EXPECT_EQ(tags.value(QStringLiteral("genre")).toString(), QStringLiteral("Jazz")) << source;
    EXPECT_TRUE(tags.value(QStringLiteral("track")).toString().startsWith(QLatin1Char('4'))) << source;
    EXPECT_TRUE(tags.value(QStringLiteral("date")).toString().startsWith(QStringLiteral("1999"))) << source;
    // The tag library reads the stored 200 as the step above it; the panel adds no step of its own.
    if (QLatin1String(source) == QLatin1String("tone.mp3")) {
      EXPECT_EQ(tags.value(QStringLiteral("rating")).toInt(), 229);
    }
    // Saved without touching the name: not renamed; the fields now compare against what was written.
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(FPanel->ActiveFile(), file);
    EXPECT_FALSE(FPanel->IsModified());
  }

  // A rating the user chose is written as its step.
  const QString file = FDir + QStringLiteral("/tone.mp3");
  FPanel->LoadQuickEditFile(file, -1);
  FPanel->RatingCombo()->setCurrentIndex(8);
  ASSERT_TRUE(Save());
  EXPECT_EQ(ReadBack(file).value(QStringLiteral("rating")).toInt(), 204);
}

// Quick Edit shows a few fields: a save of its title keeps the rest of each kind's fields and pictures as the file
// had them (mutagen reads both), covers of FLAC and MP4 files above all.
TEST_F(QuickEditPanel, ASaveKeepsEveryFieldAndPictureThePanelDoesNotChange)
{
  for (const char *tool : {"oggenc", "ffmpeg"})
    if (!HaveProgram(QLatin1String(tool)))
      GTEST_SKIP() << tool << " missing";
  const QString made = MakeTempDir(QStringLiteral("quickeditkeeps"));
  ASSERT_EQ(MakeSaveKeepsFiles(made).toStdString(), std::string());
  for (const char *kind : {"keep.flac", "keep.m4a", "keep.mp3", "keep.ogg"}) {
    SCOPED_TRACE(kind);
    const QString original = made + QLatin1Char('/') + QLatin1String(kind);
    const QString file = FDir + QLatin1Char('/') + QLatin1String(kind);
    ASSERT_TRUE(QFile::copy(original, file));
    FPanel->LoadQuickEditFile(file, -1);
    FPanel->Field("Title")->SetNewText(QStringLiteral("Quick title"));
    ASSERT_TRUE(Save());
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(QLatin1Char('\n')).toStdString();
    TQWJAudioFile written;
    ASSERT_TRUE(written.LoadFromFile(file));
    EXPECT_EQ(written.Title(), QStringLiteral("Quick title"));
    EXPECT_EQ(SaveKeepsLost(original, file), std::string());
  }
}

TEST_F(QuickEditPanel, RenamesOnSaveWithoutLosingAFileOrItsRow)
{
  struct TCase
  {
    const char *Typed;
    const char *Expected;  // the file's name afterwards
    bool TakenMeanwhile;
    bool RowFails;
    const char *Message;  // part of the message shown, none when no message
  };
  const TCase cases[] = {
      {"a/b:c*d", "a_b_c_d.mp3", false, false, nullptr},
      {"taken", "start.mp3", true, false, "already exists"},
      {"locked", "start.mp3", false, true, "could not be renamed"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Typed);
    QDir(FDir).removeRecursively();
    QDir().mkpath(FDir);
    FMessages.clear();
    FRowRenames.clear();
    FRowFails = c.RowFails;
    const QString file = Copy("tone.mp3", QStringLiteral("start.mp3"));
    FPanel->LoadQuickEditFile(file, 7);
    FPanel->Field("Title")->SetNewText(QStringLiteral("Renamed title"));
    FPanel->FilenameEdit()->SetNewText(QLatin1String(c.Typed));
    const QString other = FDir + QLatin1Char('/') + QLatin1String(c.Typed) + QStringLiteral(".mp3");
    if (c.TakenMeanwhile) {
      QFile taken(other);
      ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
      taken.write("someone else's");
    }
    ASSERT_TRUE(Save());
    const QString now = FDir + QLatin1Char('/') + QLatin1String(c.Expected);
    EXPECT_EQ(FPanel->ActiveFile(), now);
    EXPECT_EQ(ReadBack(now).value(QStringLiteral("title")).toString(), QStringLiteral("Renamed title"));
    if (c.TakenMeanwhile) {
      QFile taken(other);
      ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
      EXPECT_EQ(taken.readAll(), QByteArray("someone else's"));
      EXPECT_TRUE(FRowRenames.isEmpty());
    } else {
      ASSERT_EQ(FRowRenames.size(), 1);
      EXPECT_EQ(FRowRenames.front(), file + QStringLiteral(" -> ") + FDir + QStringLiteral("/") +
                                         (c.RowFails ? QStringLiteral("locked.mp3") : QLatin1String(c.Expected)));
    }
    EXPECT_EQ(QDir(FDir).entryList(QDir::Files).size(), c.TakenMeanwhile ? 2 : 1);
    if (c.Message) {
      ASSERT_EQ(FMessages.size(), 1);
      EXPECT_TRUE(FMessages.front().contains(QLatin1String(c.Message))) << FMessages.front().toStdString();
    } else {
      EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(QLatin1Char('\n')).toStdString();
    }
  }
}

} // namespace

namespace {

// The panel as a user sees it after a title was typed into it; the picture goes to the file
// TAVRIN_SCREENSHOT_TO names (docs/screenshots/quick-edit.png).
TEST_F(QuickEditPanel, ShownWithATitleTyped)
{
  const QByteArray target = qgetenv("TAVRIN_SCREENSHOT_TO");
  if (target.isEmpty())
    GTEST_SKIP() << "no picture asked for";
  const QString file = Copy("tone.mp3", QStringLiteral("01 Generated Tone.mp3"));
  FPanel->resize(300, 640);
  FPanel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(FPanel.get()));
  FPanel->LoadQuickEditFile(file, -1);
  TQWJComboBoxEx *title = FPanel->Field("Title");
  title->setFocus();
  title->lineEdit()->selectAll();
  QTest::keyClicks(title->lineEdit(), QStringLiteral("Typed in the panel"));
  EXPECT_TRUE(FPanel->IsModified());
  ASSERT_TRUE(FPanel->grab().save(QString::fromLocal8Bit(target)));
}

} // namespace
