// The tag editor window on files the formats' own tools made: the field controls' places and names, stepping
// with caches written or dropped (read back by mutagen), revisits and revert, fields the template does not hold
// left alone, a rating step not forced on a file, a failed cache write leaving neither a flag nor a partial cache,
// the "Apply to All" questions, and Finish bringing the rows in line on both engines.
#include "tageditor/editor/TagEditorWizardDialog.h"
#include "common/GlobalLibraryModules.h"

#include "ToneFixtures.h"
#include "common/TestSupport.h"
#include "core/events/TavrinBaseEventManager.h"
#include "core/global/Z9Global.h"
#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "libraryupdate/AlbumDetailUpdate.h"
#include "libraryupdate/ManagementDataModule.h"
#include "libraryupdate/ManagementTestDatabase.h"
#include "services/tagwrite/TagWriterQueue.h"
#include "tageditor/DTETemplate.h"
#include "tageditor/editor/AutoTrackNumberForm.h"
#include "tageditor/editor/TagEditorCommand.h"
#include "tageditor/editor/TagEditorEditPage.h"
#include "tageditor/controls/QWJTrack.h"
#include "tageditor/DTEContainerClasses.h"
#include "tageditor/fn2t/TagEditorFN2THost.h"
#include "tageditor/fn2t/FN2TPanelTesting.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/dialogs/LyricsEditorForm.h"
#include "tageditor/controls/QWJComment.h"
#include "ui/controls/QWJFieldPanel.h"
#include "ui/controls/QWJGraphicCheckbox.h"
#include "tageditor/controls/QWJImageCombo.h"
#include "tageditor/controls/QWJMemo.h"
#include "tageditor/controls/QWJPictureList.h"
#include "tageditor/controls/QWJSpeedButtonMaskEdit.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "shell/commands/ToolWindows.h"
#include "tags/QWJAudioFile.h"
#include "tags/ToolFileList.h"
#include "ui/controls/QWJBitBtn.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QCheckBox>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// An editor with only a file list, for the page alone.
class TPageOnlyEditor : public ITagEditor
{
public:
  explicit TPageOnlyEditor(const QString &ADir) : FList(ADir) {}
  TToolFileList &FileList() override { return FList; }
  bool UseCapitalizer() const override { return false; }
  bool SaveID31() const override { return false; }
  bool SaveLyrics3() const override { return false; }
  QString NextFile() const override { return QString(); }
  int CurrentFileIndex() const override { return 0; }
  int CurrentIndex() const override { return 0; }
  QString CurrentFilename() const override { return QString(); }
  bool IsEditPage() const override { return true; }
  bool AutoExtractArtists() const override { return false; }
  void LoadCurrentFile(bool, bool) override {}
  TInfoCacheItem &InfoCacheItem(int) override { return FInfo; }
  int StepCount() const override { return 1; }
  TToolFileList FList;
  TInfoCacheItem FInfo;
};

// The window's answers as the filename-to-tag panel's host sees them: its file, and the reloads asked.
class TFN2THostTestEditor : public TPageOnlyEditor
{
public:
  using TPageOnlyEditor::TPageOnlyEditor;
  QString CurrentFilename() const override { return QStringLiteral("/m/Miles Davis - So What.mp3"); }
  void LoadCurrentFile(bool ADoNotUseCache, bool AFromFilenameToTag) override
  {
    Loads << QStringLiteral("%1 %2").arg(ADoNotUseCache).arg(AFromFilenameToTag);
  }
  QStringList Loads;
};

// The tag editor window as the filename-to-tag panel's host, over a page of real field controls: a value goes
// into an empty field, into one that holds text only with the overwrite flag, never into a locked field or a
// field the page lacks; numbers that are no number leave their field (the BPM becomes none); written fields take
// the filename-to-tag colour.
TEST(TagEditorFN2THost, ValuesGoIntoFreeUnlockedFieldsOfThePage)
{
  TFN2THostTestEditor editor(MakeTempDir(QStringLiteral("fn2thost")));
  QWidget owner;
  TTagEditorEditWizardPageFrame page(&owner, &editor, {});
  page.AddTab(QStringLiteral("Main"));
  for (const auto &[type, key] : {std::pair{dctArtistCombo, "TMART"}, std::pair{dctCombo, "TITL"},
                                  std::pair{dctCombo, "TALB"}, std::pair{dctTrack, "TRCK"},
                                  std::pair{dctSpinEdit, "TRECY"}, std::pair{dctBPM, "TBPM"}})
    ASSERT_NE(page.CreateControl(type, QString::fromLatin1(key), QString::fromLatin1(key), 0), nullptr) << key;
  QStringList collapsed;
  TTagEditorFN2TWindow window;
  window.Collapse = [&](bool ACollapsed) { collapsed << QString::number(ACollapsed); };
  TTagEditorFN2THost host(editor, [&page] { return &page; }, window);
  const auto text = [&page](const char *AKey) { return page.GetFieldContent(QString::fromLatin1(AKey)); };
  const auto combo = [&page](const char *AKey) {
    return static_cast<TComboBoxContainer *>(page.GetContainerItem(QString::fromLatin1(AKey)))->Control;
  };

  host.SetArtistItem(QStringLiteral("Miles Davis"), QStringLiteral("TMART"), false);
  EXPECT_EQ(text("TMART"), QStringLiteral("Miles Davis"));
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(combo("TMART")->InnerControl()), Glo()->Reg()->DTE_ChangedFN2TColor());
  // A field with text: only with the overwrite flag.
  host.SetComboItem(QStringLiteral("So What"), QStringLiteral("TMART"), false);
  EXPECT_EQ(text("TMART"), QStringLiteral("Miles Davis"));
  host.SetComboItem(QStringLiteral("John Coltrane"), QStringLiteral("TMART"), true);
  EXPECT_EQ(text("TMART"), QStringLiteral("John Coltrane"));
  // Locked, empty, or not on the page: nothing.
  combo("TALB")->SetLocked(true);
  host.SetComboItem(QStringLiteral("Kind of Blue"), QStringLiteral("TALB"), true);
  EXPECT_EQ(text("TALB"), QString());
  host.SetComboItem(QString(), QStringLiteral("TITL"), true);
  host.SetComboItem(QStringLiteral("x"), QStringLiteral("TGENCOM"), true);
  EXPECT_EQ(text("TITL"), QString());

  auto *track = static_cast<TTrackContainer *>(page.GetContainerItem(QStringLiteral("TRCK")));
  host.SetTrackItem(QStringLiteral(" 03 "), QStringLiteral("TRCK"), true);
  host.SetTrackItem(QStringLiteral("12"), QStringLiteral("TRCK"), false);
  EXPECT_EQ(track->CurrentTrack(), 3);
  EXPECT_EQ(track->TotalTracks(), 12);
  track->Control->SetLocked1(true);
  host.SetTrackItem(QStringLiteral("7"), QStringLiteral("TRCK"), true);
  host.SetTrackItem(QStringLiteral("x"), QStringLiteral("TRCK"), false);
  EXPECT_EQ(track->CurrentTrack(), 3);
  EXPECT_EQ(track->TotalTracks(), 12);

  auto *year = static_cast<TSpinContainer *>(page.GetContainerItem(QStringLiteral("TRECY")));
  host.SetSpinButton(QStringLiteral("1959"), QStringLiteral("TRECY"));
  host.SetSpinButton(QStringLiteral("late"), QStringLiteral("TRECY"));
  EXPECT_EQ(year->Control->Value(), 1959);
  auto *bpm = static_cast<TSpinContainer *>(page.GetContainerItem(QStringLiteral("TBPM")));
  host.SetBPMItem(QStringLiteral("136"), QStringLiteral("TBPM"));
  EXPECT_EQ(bpm->Control->Value(), 136);
  host.SetBPMItem(QStringLiteral("fast"), QStringLiteral("TBPM"));
  EXPECT_LT(bpm->Control->Value(), 1);  // no BPM

  // The rest is the window's.
  host.LoadCurrentFile(false, true);
  host.CollapseFN2T(true);
  host.CloseFN2T();  // no handler given: nothing
  EXPECT_EQ(editor.Loads, QStringList{QStringLiteral("0 1")});
  EXPECT_EQ(collapsed, QStringList{QStringLiteral("1")});
  EXPECT_EQ(host.CurrentFilename(), editor.CurrentFilename());
}

TEST(TagEditorFieldFactory, PlacesAndNamesTheControlsOfATab)
{
  TPageOnlyEditor editor(MakeTempDir(QStringLiteral("dtefactory")));
  QWidget owner;
  TTagEditorEditWizardPageFrame page(&owner, &editor, {});
  page.SetTagWidth(600);
  auto build = [&page] {
    page.ClearTabs();
    page.AddTab(QStringLiteral("Main"));
    page.AddTab(QStringLiteral("More"));
    page.CreateControl(dctCombo, QStringLiteral("TALB"), QStringLiteral("Album"), 0);
    page.CreateControl(dctCombo, QStringLiteral("TITL"), QStringLiteral("Title"), 0);
    page.CreateControl(dctComment, QStringLiteral("TCOMM"), QStringLiteral("Comments"), 0);
    page.CreateControl(dctCombo, QStringLiteral("TREM"), QStringLiteral("Remix"), 0);
    page.CreateControl(dctCombo, QStringLiteral("TISRC"), QStringLiteral("ISRC"), 1);
    page.CreateControl(dctCombo, QStringLiteral("TMED"), QStringLiteral("Media"), 1);
    page.CreateControl(dctCombo, QStringLiteral("TLAN"), QStringLiteral("Language"), 1);
    page.CreateControl(dctMemo, QStringLiteral("TBIO"), QStringLiteral("Biography"), 1);
    page.CreateControl(dctMemo, QStringLiteral("TLYRI"), QStringLiteral("Lyrics"), 1);
    // A key met twice is passed over; a tab that is not there means the first.
    EXPECT_EQ(page.CreateControl(dctCombo, QStringLiteral("TALB"), QStringLiteral("Album"), 1), nullptr);
    page.CreateControl(dctCombo, QStringLiteral("TPUB"), QStringLiteral("Publisher"), 7);
  };
  build();
  build(); // a second build replaces the controls of the first by name
  struct TPlace
  {
    const char *Name;
    int Top;
  };
  for (const TPlace &p : {TPlace{"ctrl_cmb_zzTALB", 8}, TPlace{"ctrl_cmb_zzTITL", 34}, TPlace{"ctrl_comment_zzTCOMM", 60},
                          TPlace{"ctrl_cmb_zzTREM", 252}, TPlace{"ctrl_cmb_zzTPUB", 278}, TPlace{"ctrl_cmb_zzTISRC", 8}}) {
    const QList<QWidget *> found = page.findChildren<QWidget *>(QLatin1String(p.Name));
    ASSERT_EQ(found.size(), 1) << p.Name;
    EXPECT_EQ(found[0]->y(), p.Top) << p.Name;
    EXPECT_EQ(found[0]->x(), 8) << p.Name;
  }
  EXPECT_EQ(page.Containers().size(), 10u);
  EXPECT_EQ(page.Tab(0).YIterator, 304);
  auto *isrc = page.findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zzTISRC"));
  EXPECT_EQ(isrc->MaxLength(), 12);
  auto *media = page.findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zzTMED"));
  ASSERT_GT(media->Items().size(), 1);
  EXPECT_TRUE(media->Items().first().isEmpty());
  EXPECT_GT(page.findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zzTLAN"))->Items().size(), 100);
  // The biography has two buttons 73 wide, the lyrics four 88 wide.
  EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("ctrl_memoloadbtn_zzTBIO"))->width(), 73);
  EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("ctrl_memoaddtsbtn_zzTBIO")), nullptr);
  EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("ctrl_memodeltsbtn_zzTLYRI"))->width(), 88);
  EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("ctrl_commdeletebtn_zzTCOMM"))->x(), 148);
}

// F2 in a text field opens its text in "Edit Comment": OK puts the edited text back (the field then counts as
// changed), Cancel leaves it; a fixed list and F2 with a modifier open nothing.
TEST(TagEditorFieldFactory, F2InATextFieldEditsItsTextInTheCommentEditor)
{
  TPageOnlyEditor editor(MakeTempDir(QStringLiteral("dtecommentf2")));
  QWidget owner;
  TTagEditorEditWizardPageFrame page(&owner, &editor, {});
  page.AddTab(QStringLiteral("Main"));
  ASSERT_NE(page.CreateControl(dctCombo, QStringLiteral("TITL"), QStringLiteral("Title"), 0), nullptr);
  ASSERT_NE(page.CreateControl(dctCombo, QStringLiteral("TQUAL"), QStringLiteral("Quality"), 0), nullptr);
  auto *title = page.findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zzTITL"));
  auto *quality = page.findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zzTQUAL"));
  ASSERT_TRUE(title && quality);
  ASSERT_FALSE(quality->ComboBox()->isEditable());
  title->SetDefault(QStringLiteral("Blue in Green"), QStringLiteral("Blue in Green"), false);
  const auto openEditor = [&page] {
    TCOMMMultiLineForm *form = nullptr;
    for (auto *f : page.findChildren<TCOMMMultiLineForm *>())
      if (f->isVisible())
        form = f;
    return form;
  };

  struct TCase
  {
    const char *Name;
    QWidget *Target;
    Qt::KeyboardModifiers Modifiers;
    bool Opens;
    bool OK;
    const char *Result;
  };
  // The keyboard gives the keys to the combo box (its line edit hands it the focus); one sent to the line edit
  // reaches it too.
  for (const TCase &c : {TCase{"cancel", title->ComboBox(), Qt::NoModifier, true, false, "Blue in Green"},
                         TCase{"ok", title->ComboBox()->lineEdit(), Qt::NoModifier, true, true, "Blue in Green\nTake 3"},
                         TCase{"shift", title->ComboBox(), Qt::ShiftModifier, false, false, nullptr},
                         TCase{"list", quality->ComboBox(), Qt::NoModifier, false, false, nullptr}}) {
    SCOPED_TRACE(c.Name);
    const QString before = title->EditText();
    QTest::keyClick(c.Target, Qt::Key_F2, c.Modifiers);
    TCOMMMultiLineForm *form = openEditor();
    ASSERT_EQ(form != nullptr, c.Opens);
    if (!form)
      continue;
    EXPECT_EQ(form->ContentMemo()->toPlainText(), before);
    form->ContentMemo()->moveCursor(QTextCursor::End);
    QTest::keyClick(form->ContentMemo(), Qt::Key_Return);
    QTest::keyClicks(form->ContentMemo(), QStringLiteral("Take 3"));
    c.OK ? form->accept() : form->reject();
    EXPECT_EQ(title->EditText(), QString::fromUtf8(c.Result));
    ASSERT_TRUE(QTest::qWaitFor([&] { return openEditor() == nullptr; }));
  }
  EXPECT_TRUE(title->State());
}

// --- The window on real files --------------------------------------------------------------------------------

const QString &WindowSourceDir()
{
  static const QString dir = [] {
    const QString d = MakeTempDir(QStringLiteral("tagwindowsrc"));
    QByteArray err;
    if (RunProgram(SystemPython(), {tavrin::test::SourcePath(TAVRIN_TAG_UPDATE_FILES_SCRIPT), d}, nullptr, &err, 180000) != 0)
      ADD_FAILURE() << "fixture script failed: " << err.toStdString();
    return d;
  }();
  return dir;
}

// Title, comments, the first popularimeter's rating, track, picture types and lyrics of an ID3v2 tag (a cache file or an MP3), by mutagen.
QJsonObject ReadID3(const QString &AFile)
{
  const char *script = R"(
import json, sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
popm = t.getall('POPM')
print(json.dumps({'title': str(t['TIT2']) if 'TIT2' in t else None,
                  'comments': [c.text[0] for c in t.getall('COMM')],
                  'rating': popm[0].rating if popm else None,
                  'obscure': str(t['TXXX:#Tavrin Obscure']) if 'TXXX:#Tavrin Obscure' in t else None,
                  'track': str(t['TRCK']) if 'TRCK' in t else None,
                  'pictures': [p.type for p in t.getall('APIC')],
                  'lyrics': [u.text for u in t.getall('USLT')]}))
)";
  QByteArray out, err;
  if (RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(script), AFile}, &out, &err) != 0) {
    ADD_FAILURE() << err.toStdString();
    return {};
  }
  return QJsonDocument::fromJson(out).object();
}

class TagEditorWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (const char *tool : {"sox", "lame", "flac", "ffmpeg", "oggenc", "mpcenc"})
      if (!HaveProgram(QLatin1String(tool)))
        GTEST_SKIP() << tool << " missing";
    FDir = MakeTempDir(QStringLiteral("tagwindow"));
    for (const char *name : {"tone.mp3", "tone.flac", "tone.m4a"})
      QFile::copy(WindowSourceDir() + QLatin1Char('/') + QLatin1String(name), FDir + QLatin1Char('/') + QLatin1String(name));
    Glo()->Reg()->SetDTE_LastTemplate(QString());
    Glo()->Reg()->SetDTE_SaveID31(true);
    Glo()->Reg()->SetDTE_AutoIncTrack(false);
    Glo()->Reg()->SetDTE_AutoTotalTrack(false);
    Glo()->Reg()->SetDTE_AutoSetSort(false);
  }
  QString File(const char *AName) const { return FDir + QLatin1Char('/') + QLatin1String(AName); }

  std::unique_ptr<TTagEditorWizardDialog> Open(const QStringList &AFiles, TTagEditorWindowServices AServices = {})
  {
    auto w = std::make_unique<TTagEditorWizardDialog>(nullptr, std::move(AServices));
    w->Ask = [this](const QString &, const QString &AIdent) {
      FAsked << AIdent;
      return FAnswers.isEmpty() ? int(QMessageBox::Yes) : FAnswers.takeFirst();
    };
    w->Inform = [this](const QString &, const QString &AIdent) { FInformed << AIdent; };
    w->EditPage()->ShowMessage = [this](const QString &AText) { FMessages << AText; };
    int id = 1;
    for (const QString &f : AFiles)
      w->AddFileCallback(f, id++);
    EXPECT_TRUE(w->InitSteps());
    w->resize(1000, 700);
    w->StartWizard();
    return w;
  }
  static TQWJCombo *Combo(TTagEditorWizardDialog &AW, const char *AKey)
  {
    return AW.EditPage()->findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zz") + QLatin1String(AKey));
  }
  // A template of the fields given, all on one tab.
  QString Template(const QStringList &AKeys, const QList<int> &ATypes)
  {
    TDTETemplate t;
    t.Description = QStringLiteral("Small");
    t.Version = QString::fromLatin1(TDTETemplate::kCurrentVersion);
    t.Tabs.push_back({QStringLiteral("One"), QStringLiteral("1")});
    for (int i = 0; i < AKeys.size(); ++i)
      t.Fields.push_back({AKeys[i], AKeys[i], QString::number(ATypes[i]), QString::number(i), QStringLiteral("1"),
                          QStringLiteral("1")});
    const QString file = FDir + QStringLiteral("/small.xml");
    t.SaveToFile(file);
    return file;
  }

  QString FDir;
  QStringList FAsked, FInformed, FMessages;
  QList<int> FAnswers;
};

// The picture lists stand for values by their entries' picture numbers: a file's release type and quality show
// as themselves, "none" as the blank entry, and a choice is read back as the value it shows.
TEST(TagEditorFieldFactory, PictureListsShowAndGiveTheValuesTheyName)
{
  TPageOnlyEditor editor(MakeTempDir(QStringLiteral("dtepiclists")));
  QWidget owner;
  TTagEditorEditWizardPageFrame page(&owner, &editor, {});
  page.SetTagWidth(600);
  page.AddTab(QStringLiteral("Main"));
  page.CreateControl(dctPictureCombo, QStringLiteral("TRTY"), QStringLiteral("Release Type"), 0);
  page.CreateControl(dctPictureCombo, QStringLiteral("TQUAL"), QStringLiteral("Quality"), 0);
  const TTavrinTranslationEngine &tm = TTavrinTranslationEngine::GetInstance();
  struct TList
  {
    const char *Name;
    QStringList Values;
  };
  for (const TList &l : {TList{"ctrl_piccmb_zzTRTY", TReleaseTypeFields(tm).FieldList()},
                         TList{"ctrl_piccmb_zzTQUAL", TQualityTypeFields(tm).FieldList()}}) {
    SCOPED_TRACE(l.Name);
    auto *list = page.findChild<TQWJImageCombo *>(QLatin1String(l.Name));
    ASSERT_TRUE(list);
    ASSERT_GT(l.Values.size(), 5);
    EXPECT_TRUE(l.Values.front().isEmpty());
    EXPECT_EQ(list->Items().size(), l.Values.size());
    for (int value = 0; value < l.Values.size(); ++value) {
      list->SetDefaultByImageIndex(value, value);
      EXPECT_EQ(list->ImageIndex(), value);
      EXPECT_EQ(list->ComboBox()->currentText(), l.Values[value]) << value;
    }
  }
}

TEST_F(TagEditorWindow, SteppingCachesChangedFilesAndDropsUnchangedOnes)
{
  auto w = Open({File("tone.mp3"), File("tone.flac"), File("tone.m4a")});
  ASSERT_TRUE(w->FieldsCreated());
  EXPECT_EQ(w->TabBar()->count(), 6);
  EXPECT_FALSE(w->PreviousButton()->isEnabled());
  TToolFileList &list = w->FileList();
  ASSERT_EQ(Combo(*w, "TITL")->EditText(), QStringLiteral("Original"));
  Combo(*w, "TITL")->SetEditText(QStringLiteral("Edited"));
  w->Next();
  EXPECT_TRUE(list.GetModified(0));
  EXPECT_EQ(ReadID3(list.GetID3v2CacheFilename(0)).value(QStringLiteral("title")).toString(), QStringLiteral("Edited"));
  EXPECT_TRUE(QFileInfo::exists(list.GetID3v1CacheFilename(0)));
  // The FLAC file is left unchanged: no cache, no flag, and never an ID3v1 cache.
  EXPECT_EQ(Combo(*w, "TITL")->EditText(), QStringLiteral("Original"));
  Combo(*w, "TITL")->SetEditText(QStringLiteral("Flac title"));
  w->Next();
  EXPECT_TRUE(QFileInfo::exists(list.GetID3v2CacheFilename(1)));
  EXPECT_FALSE(QFileInfo::exists(list.GetID3v1CacheFilename(1)));
  w->Back();
  Combo(*w, "TITL")->SetEditText(QStringLiteral("Original"));
  w->Back();
  EXPECT_FALSE(list.GetModified(1));
  EXPECT_FALSE(QFileInfo::exists(list.GetID3v2CacheFilename(1)));
  // The revisited file shows its cached edit, which counts as a change again.
  EXPECT_EQ(Combo(*w, "TITL")->EditText(), QStringLiteral("Edited"));
  EXPECT_TRUE(w->EditPage()->AnythingChanged());
  // Revert reads the file itself.
  w->Revert();
  EXPECT_EQ(Combo(*w, "TITL")->EditText(), QStringLiteral("Original"));
  EXPECT_FALSE(w->EditPage()->AnythingChanged());
  EXPECT_FALSE(list.GetModified(0));
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TagEditorWindow, OneFileFinishesAtOnceAndHidesApplyToAll)
{
  auto w = Open({File("tone.m4a")});
  EXPECT_FALSE(w->PreviousButton()->isEnabled());
  EXPECT_TRUE(w->NextButton()->text().contains(QStringLiteral("Finish")));
  EXPECT_FALSE(w->findChild<QWidget *>(QStringLiteral("AllButton"))->isVisibleTo(w.get()));
  // Finish without a change: nothing to apply, the window is done.
  w->Next();
  EXPECT_TRUE(w->HasProcessed());
  EXPECT_TRUE(w->Applied());
  EXPECT_FALSE(w->AnyChanges());
}

TEST_F(TagEditorWindow, TemplateSwitchKeepsEditsAndFieldsItDoesNotHoldStayInTheFile)
{
  // The MP3 carries a comment and a popularity that is no step of the popularity list.
  const char *obscure = R"(
import sys
from mutagen.id3 import ID3, TXXX
t = ID3(sys.argv[1]); t.add(TXXX(encoding=3, desc='#Tavrin Obscure', text='100')); t.save(v2_version=3)
)";
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(obscure), File("tone.mp3")}), 0);
  ASSERT_NE(int(TQWJClassHelper::UpsizeObscure(TQWJClassHelper::DownsizeObscure(100))), 100);
  auto w = Open({File("tone.mp3"), File("tone.flac")});
  Combo(*w, "TITL")->SetEditText(QStringLiteral("Kept across templates"));
  // A template of only title and popularity: the edit is cached and read back into the new page.
  w->UseTemplate(Template({QStringLiteral("TITL"), QStringLiteral("TOBS")}, {0, 16}));
  EXPECT_EQ(w->TabBar()->count(), 1);
  EXPECT_EQ(Combo(*w, "TITL")->EditText(), QStringLiteral("Kept across templates"));
  w->Next();
  const QJsonObject cache = ReadID3(w->FileList().GetID3v2CacheFilename(0));
  QFile::copy(w->FileList().GetID3v2CacheFilename(0), QStringLiteral("/tmp/te-cache.id32"));
  EXPECT_EQ(cache.value(QStringLiteral("title")).toString(), QStringLiteral("Kept across templates"));
  EXPECT_EQ(cache.value(QStringLiteral("comments")).toArray().size(), 1) << "comments dropped";
  EXPECT_EQ(cache.value(QStringLiteral("obscure")).toString(), QStringLiteral("100")) << "popularity forced to a step";
}

// A full date in an ID3v2.3 tag is a year ("TYER") and a day and month ("TDAT"), as mutagen stores it; an edit of
// another field caches the date whole, though the user left the day and month as they were.
TEST_F(TagEditorWindow, ID3v23DateOfYearAndDaySurvivesTheCache)
{
  const char *dated = R"(
import sys
from mutagen.id3 import ID3, TDRC
t = ID3(sys.argv[1]); t.add(TDRC(encoding=3, text='2001-05-12')); t.save(v2_version=3)
)";
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(dated), File("tone.mp3")}), 0);
  const char *readDate = R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(str(t['TDRC']) if 'TDRC' in t else '')
)";
  auto date = [readDate](const QString &AFile) {
    QByteArray out;
    EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(readDate), AFile}, &out), 0);
    return QString::fromUtf8(out).trimmed();
  };
  ASSERT_EQ(date(File("tone.mp3")), QStringLiteral("2001-05-12"));
  auto w = Open({File("tone.mp3"), File("tone.flac")});
  Combo(*w, "TITL")->SetEditText(QStringLiteral("Dated"));
  w->Next();
  EXPECT_EQ(date(w->FileList().GetID3v2CacheFilename(0)), QStringLiteral("2001-05-12"));
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(QLatin1Char('\n')).toStdString();
}

// Files with one date, as taggers write them: the page shows it as both years and the Ogg file's embedded cover
// among the pictures; what is left as shown is no release date of the file's own, a year typed is.
TEST_F(TagEditorWindow, OneDateShowsAsBothYearsAndOggCoversAreShown)
{
  const char *tagging = R"(
import base64, subprocess, sys
from mutagen.flac import FLAC, Picture
from mutagen.oggvorbis import OggVorbis
ogg, flac = sys.argv[1], sys.argv[2]
wav = ogg + '.wav'
subprocess.run(['sox', '-n', '-r', '44100', '-c', '2', '-b', '16', wav, 'synth', '1', 'sine', '440'], check=True)
subprocess.run(['oggenc', '-Q', '-o', ogg, wav], check=True)
o = OggVorbis(ogg)
o['TITLE'], o['DATE'] = 'Ogg', '2004'
p = Picture()
p.type, p.mime = 3, 'image/png'
p.data = bytes.fromhex('89504e470d0a1a0a0000000d49484452000000080000000808020000004b6d29dc0000001149444154789c6350'
                       '7068c08a1886960400ca033801b06f39230000000049454e44ae426082')
o['METADATA_BLOCK_PICTURE'] = [base64.b64encode(p.write()).decode('ascii')]
o.save()
f = FLAC(flac)
f['DATE'] = '1999'
f.save()
)";
  QByteArray err;
  ASSERT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(tagging), File("tone.ogg"), File("tone.flac")},
                       nullptr, &err),
            0)
      << err.toStdString();
  const char *readDates = R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(' '.join(str(t[k]) if k in t else '-' for k in ('TDRC', 'TDRL')))
)";
  auto cacheDates = [readDates](const QString &ACache) {
    QByteArray out;
    EXPECT_EQ(RunProgram(SystemPython(), {QStringLiteral("-c"), QLatin1String(readDates), ACache}, &out), 0);
    return QString::fromUtf8(out).trimmed();
  };
  auto w = Open({File("tone.ogg"), File("tone.flac")});
  auto year = [&w](const char *AKey) {
    const TAbstractContainer *c = w->EditPage()->GetContainerItem(QLatin1String(AKey));
    return c ? c->Content() : QStringLiteral("<no field>");
  };
  EXPECT_EQ(year("TRECY"), QStringLiteral("2004"));
  EXPECT_EQ(year("TRELY"), QStringLiteral("2004"));
  auto *pictures = w->EditPage()->findChild<TQWJPictureList *>(QStringLiteral("ctrl_picctrl_zzTPIC"));
  ASSERT_TRUE(pictures);
  EXPECT_EQ(pictures->Model()->rowCount(), 1);
  Combo(*w, "TITL")->SetEditText(QStringLiteral("Edited"));
  w->Next();
  EXPECT_EQ(cacheDates(w->FileList().GetID3v2CacheFilename(0)), QStringLiteral("2004 -"));
  EXPECT_EQ(year("TRECY"), QStringLiteral("1999"));
  EXPECT_EQ(year("TRELY"), QStringLiteral("1999"));
  EXPECT_EQ(pictures->Model()->rowCount(), 0);
  // Set apart by the user: the release year typed goes into the cache beside the file's own date.
  auto *release = dynamic_cast<TSpinContainer *>(w->EditPage()->GetContainerItem(QStringLiteral("TRELY")));
  ASSERT_TRUE(release);
  release->Control->SetValue(2008);
  w->Back();
  EXPECT_EQ(cacheDates(w->FileList().GetID3v2CacheFilename(1)), QStringLiteral("1999 2008"));
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
}

// Each file is a step titled by its place; a file whose name part is blank is named by its place too.
TEST_F(TagEditorWindow, EachFileIsAStepNamedByItsFileOrItsPlace)
{
  TTagEditorWizardDialog w(nullptr, {});
  w.AddFileCallback(FDir + QStringLiteral("/  "), 1);
  w.AddFileCallback(File("tone.mp3"), 2);
  ASSERT_TRUE(w.InitSteps());
  ASSERT_EQ(w.NumberOfSteps(), 2);
  EXPECT_TRUE(w.Step(0).FTitle.contains(QStringLiteral("1 of 2"))) << w.Step(0).FTitle.toStdString();
  EXPECT_TRUE(w.Step(0).FSubTitle.contains(QStringLiteral("Untitled Track 1"))) << w.Step(0).FSubTitle.toStdString();
  EXPECT_TRUE(w.Step(1).FTitle.contains(QStringLiteral("2 of 2"))) << w.Step(1).FTitle.toStdString();
  EXPECT_TRUE(w.Step(1).FSubTitle.contains(QStringLiteral("tone.mp3"))) << w.Step(1).FSubTitle.toStdString();
}

// The fields follow the tag kinds of each file shown: the day and month beside the year only for ID3v2, the
// year for every format, the user-defined text commands only for MPEG files.
TEST_F(TagEditorWindow, FieldsAreEnabledByTheTagKindsOfTheFileShown)
{
  auto w = Open({File("tone.mp3"), File("tone.flac"), File("tone.m4a")});
  const TSpinContainer *date = nullptr;
  for (const auto &c : w->EditPage()->Containers())
    if (auto *spin = dynamic_cast<const TSpinContainer *>(c.get()); spin && spin->MonthControl)
      date = spin;
  ASSERT_NE(date, nullptr) << "the template holds a date";
  struct Case
  {
    const char *File;
    bool DayAndMonth, TextCommands;
  } cases[] = {{"tone.mp3", true, true}, {"tone.flac", false, false}, {"tone.m4a", false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.File);
    ASSERT_EQ(QFileInfo(w->FileList().GetFilename(w->CurrentFileIndex())).fileName(), QLatin1String(c.File));
    EXPECT_TRUE(date->Control->cEnabled());
    EXPECT_EQ(date->MonthControl->cEnabled(), c.DayAndMonth);
    EXPECT_EQ(w->EditPage()->AddTXXXAction->isEnabled(), c.TextCommands);
    if (&c != &cases[2])
      w->Next();
  }
}

// An edited MP3 without Lyrics3 gets a Lyrics3 cache only while the window saves Lyrics3 tags; its ID3v2 cache
// holds the tagging time (as mutagen reads it) only while it is asked for and the tags are not kept to true
// ID3v2.3, which has no such frame.
TEST_F(TagEditorWindow, Lyrics3AndTheTaggingTimeGoIntoTheCachesOnlyAsTheOptionsSay)
{
  const auto restore = qScopeGuard([] {
    Glo()->Reg()->SetDTE_SaveL32(false);
    Glo()->Reg()->SetPREFS_TrueID323(false);
    Glo()->Reg()->SetPREFS_SaveTDTG(false);
  });
  struct Case
  {
    const char *Name;
    bool SaveLyrics3, TrueID323, SaveTaggingTime;
    bool Lyrics3Cache, TaggingTime;
  } cases[] = {
      {"defaults", false, false, false, false, false},
      {"Lyrics3 saved", true, false, false, true, false},
      {"tagging time", false, false, true, false, true},
      {"tagging time, true ID3v2.3", false, true, true, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    Glo()->Reg()->SetDTE_SaveL32(c.SaveLyrics3);
    Glo()->Reg()->SetPREFS_TrueID323(c.TrueID323);
    Glo()->Reg()->SetPREFS_SaveTDTG(c.SaveTaggingTime);
    auto w = Open({File("tone.mp3"), File("tone.flac")});
    Combo(*w, "TITL")->SetEditText(QStringLiteral("Edited"));
    w->Next();
    TToolFileList &list = w->FileList();
    ASSERT_TRUE(list.GetModified(0));
    EXPECT_EQ(QFileInfo::exists(list.GetLyrics3CacheFilename(0)), c.Lyrics3Cache);
    QByteArray out, err;
    ASSERT_EQ(RunProgram(SystemPython(),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys\nfrom mutagen.id3 import ID3\nprint('TDTG' in ID3(sys.argv[1]))"),
                          list.GetID3v2CacheFilename(0)},
                         &out, &err),
              0)
        << err.toStdString();
    EXPECT_EQ(out.trimmed(), c.TaggingTime ? QByteArray("True") : QByteArray("False"));
  }
}

TEST_F(TagEditorWindow, AFailedCacheWriteLeavesNoFlagAndNoPartialCache)
{
  auto w = Open({File("tone.mp3"), File("tone.flac")});
  TToolFileList &list = w->FileList();
  // The ID3v1 cache cannot be written: a folder stands in its place.
  ASSERT_TRUE(QDir().mkpath(list.GetID3v1CacheFilename(0)));
  Combo(*w, "TITL")->SetEditText(QStringLiteral("Lost?"));
  w->Next();
  EXPECT_EQ(FMessages.size(), 1);
  EXPECT_FALSE(list.GetModified(0));
  EXPECT_FALSE(QFileInfo::exists(list.GetID3v2CacheFilename(0)));
}

TEST_F(TagEditorWindow, ApplyToAllAsksItsQuestionsAndStopsAtTheFirstNo)
{
  struct TCase
  {
    bool AutoInc, AutoTotal, Locked;
    QList<int> Answers;
    int Asked;
    bool Runs;
  };
  const int yes = QMessageBox::Yes, no = QMessageBox::No;
  for (const TCase &c : {TCase{true, true, true, {yes, yes, no}, 3, false}, TCase{true, true, true, {no}, 1, false},
                         TCase{false, true, false, {no}, 1, false}, TCase{false, false, false, {}, 0, true},
                         TCase{true, false, true, {yes, yes}, 2, true}}) {
    Glo()->Reg()->SetDTE_AutoIncTrack(c.AutoInc);
    Glo()->Reg()->SetDTE_AutoTotalTrack(c.AutoTotal);
    FAsked.clear();
    FAnswers = c.Answers;
    auto w = Open({File("tone.mp3"), File("tone.flac"), File("tone.m4a")});
    if (c.Locked)
      Combo(*w, "TALB")->SetLocked(true);
    Combo(*w, "TALB")->SetEditText(QStringLiteral("Same album"));
    w->ApplyToAll();
    EXPECT_EQ(FAsked.size(), c.Asked);
    if (!c.Runs) {
      EXPECT_TRUE(w->EditPage()->isVisibleTo(w.get()));
      EXPECT_FALSE(w->HasProcessed());
      continue;
    }
    ASSERT_TRUE(QTest::qWaitFor([&w] { return w->HasProcessed(); }, 20000));
    // A locked field goes into every file; an edit only into its own.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(w->FileList().GetModified(i), c.Locked || i == 0) << i;
  }
}

// --- Finish on both engines ------------------------------------------------------------------------------------

class TagEditorWindowFinish : public TManagementEngineTest
{
protected:
  void SetUp() override
  {
    if (!HaveProgram(QStringLiteral("ffmpeg")) || !HaveProgram(QStringLiteral("flac")) ||
        !HaveProgram(QStringLiteral("mpcenc")))
      GTEST_SKIP() << "tools missing";
    TManagementEngineTest::SetUp();
    if (IsSkipped())
      return;
    FDir = MakeTempDir(QStringLiteral("tagwindowdb"));
    Glo()->Reg()->SetDTE_LastTemplate(QString());
    Glo()->Reg()->SetDTE_AutoSetSort(false);
    for (const char *name : {"tone.mp3", "tone.flac", "tone.m4a"}) {
      QFile::copy(WindowSourceDir() + QLatin1Char('/') + QLatin1String(name), FDir + QLatin1Char('/') + QLatin1String(name));
      FCon->Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster) VALUES (?, ?, 'Original', 0)"),
                    {FDir, QLatin1String(name)});
      FIDs << int(FCon->LastInsertId());
    }
  }
  QString FDir;
  QList<int> FIDs;
  TManagementDataModule FModule;
  TAlbumDetailUpdateDataModule FAlbums{FModule};
};

TEST_P(TagEditorWindowFinish, FinishUpdatesTheRowsOfTheEditedFilesOnly)
{
  TTagEditorWindowServices services;
  services.Update.ConnectionParams = FDb->Params();
  services.Update.Module = &FModule;
  services.Update.AlbumModule = &FAlbums;
  TTagEditorWizardDialog w(nullptr, services);
  w.Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w.Inform = [](const QString &, const QString &) {};
  const QStringList names{QStringLiteral("tone.mp3"), QStringLiteral("tone.flac"), QStringLiteral("tone.m4a")};
  for (int i = 0; i < 3; ++i)
    w.AddFileCallback(FDir + QLatin1Char('/') + names[i], FIDs[i]);
  ASSERT_TRUE(w.InitSteps());
  w.StartWizard();
  auto title = [&w] { return w.EditPage()->findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zzTITL")); };
  title()->SetEditText(QStringLiteral("First edited"));
  w.Next();
  w.Next();
  title()->SetEditText(QStringLiteral("Last edited"));
  ASSERT_FALSE(TTagWriterQueue::Instance().Held());
  w.Next();
  // The background writer is held while the save runs, and goes on after it.
  EXPECT_TRUE(TTagWriterQueue::Instance().Held());
  ASSERT_TRUE(QTest::qWaitFor([&w] { return w.HasProcessed(); }, 60000));
  EXPECT_TRUE(w.Applied()) << w.ApplyError().toStdString();
  EXPECT_FALSE(TTagWriterQueue::Instance().Held());
  EXPECT_FALSE(TTavrinSession::GetInstance()->UpdatingDatabase());
  auto rowTitle = [this](int AID) {
    return FCon->Scalar(QStringLiteral("SELECT title FROM tblDetail WHERE detail_id = ?"), {AID}).toString();
  };
  EXPECT_EQ(rowTitle(FIDs[0]), QStringLiteral("First edited"));
  EXPECT_EQ(rowTitle(FIDs[1]), QStringLiteral("Original"));
  EXPECT_EQ(rowTitle(FIDs[2]), QStringLiteral("Last edited"));
  EXPECT_TRUE(w.FileList().GetModified(0));
  EXPECT_FALSE(w.FileList().GetModified(1));
  EXPECT_TRUE(w.FileList().GetModified(2));
}

// A title edited on one file and saved: the edit goes from the page into the file and its row in memory. No cache
// file stands on the way: one that cannot be written (a folder in its place) stops nothing.
TEST_P(TagEditorWindowFinish, ATitleEditIsSavedIntoTheFileAndItsRowWithoutACacheFile)
{
  TTagEditorWindowServices services;
  services.Update.ConnectionParams = FDb->Params();
  services.Update.Module = &FModule;
  services.Update.AlbumModule = &FAlbums;
  TTagEditorWizardDialog w(nullptr, services);
  QStringList told;
  w.Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w.Inform = [&told](const QString &AText, const QString &) { told << AText; };
  w.EditPage()->ShowMessage = [&told](const QString &AText) { told << AText; };
  const QString file = FDir + QStringLiteral("/tone.flac");
  w.AddFileCallback(file, FIDs[1]);
  ASSERT_TRUE(w.InitSteps());
  w.StartWizard();
  ASSERT_TRUE(QDir().mkpath(w.FileList().GetID3v2CacheFilename(0)));
  const auto cleanUp = qScopeGuard([&w] { QDir(w.FileList().GetID3v2CacheFilename(0)).removeRecursively(); });
  auto *title = w.EditPage()->findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zzTITL"));
  ASSERT_TRUE(title);
  title->SetEditText(QStringLiteral("Saved at once"));
  w.Next();
  ASSERT_TRUE(QTest::qWaitFor([&w] { return w.HasProcessed(); }, 60000));
  EXPECT_TRUE(w.Applied()) << w.ApplyError().toStdString();
  EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(MutagenTitleOf(file), QStringLiteral("Saved at once"));
  EXPECT_EQ(FCon->Scalar(QStringLiteral("SELECT title FROM tblDetail WHERE detail_id = ?"), {FIDs[1]}).toString(),
            QStringLiteral("Saved at once"));
  EXPECT_TRUE(w.FileList().GetModified(0));
}

INSTANTIATE_TEST_SUITE_P(Engines, TagEditorWindowFinish, ::testing::Values(TTestEngine::Sqlite, TTestEngine::MariaDb), EngineName);

} // namespace

namespace {

// The window as a user sees it after a title was typed, on the display the test runs on; the picture goes to the
// file TAVRIN_SCREENSHOT_TO names (docs/screenshots/tag-editor.png).
TEST_F(TagEditorWindow, ShownWithATitleTyped)
{
  const QByteArray target = qgetenv("TAVRIN_SCREENSHOT_TO");
  if (target.isEmpty())
    GTEST_SKIP() << "no picture asked for";
  auto w = Open({File("tone.mp3"), File("tone.flac"), File("tone.m4a")});
  w->resize(900, 700);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  TQWJCombo *title = Combo(*w, "TITL");
  title->ComboBox()->setFocus();
  title->ComboBox()->lineEdit()->selectAll();
  QTest::keyClicks(title->ComboBox()->lineEdit(), QStringLiteral("Edited on the display"));
  EXPECT_EQ(title->EditText(), QStringLiteral("Edited on the display"));
  EXPECT_TRUE(w->EditPage()->AnythingChanged());
  ASSERT_TRUE(w->grab().save(QString::fromLocal8Bit(target)));
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
}

} // namespace

namespace {

// "Tags (Advanced)..." opens the window and returns while it is open (no nested loop); closing it lets the
// session's tool flag go and frees the window.
TEST_F(TagEditorWindow, CommandOpensWithoutWaitingAndLetsGoWhenClosed)
{
  QPointer<TTagEditorWizardDialog> opened;
  SetTagEditorOpened([&opened](TTagEditorWizardDialog &AW) {
    opened = &AW;
    AW.Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  });
  TToolFileList files;
  files.AddFile(File("tone.mp3"), -1, true);
  // The opening view hears once, when the window closed.
  QStringList finished;
  const bool started = InvokeTagEditor(files, nullptr, false, false, test::GlobalLibraryModules(), [&finished](bool AChanged, const TToolFileList &) {
    finished << (AChanged ? QStringLiteral("ran") : QStringLiteral("cancelled"));
  });
  SetTagEditorOpened(nullptr);
  ASSERT_TRUE(started);
  ASSERT_FALSE(opened.isNull());
  EXPECT_TRUE(opened->isVisible());
  EXPECT_TRUE(TTavrinSession::GetInstance()->ToolActive());
  EXPECT_TRUE(finished.isEmpty());
  opened->CancelButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&opened] { return opened.isNull(); }, 20000));
  EXPECT_FALSE(TTavrinSession::GetInstance()->ToolActive());
  EXPECT_EQ(finished, QStringList{QStringLiteral("cancelled")});
}

// What the views hear after a tag editor closes, with the session's OptimizedRefresh as it stood when they heard it.
struct TTaggingRefreshRecorder : ITavrinEventListener
{
  QStringList Heard;
  QString ListenerUniqueID() const override { return QStringLiteral("tagging-refresh-recorder"); }
  void OnTavrinEvent(TTavrinEvent AEvent, const QVariant &, QObject *) override
  {
    if (AEvent == dvgRefreshViews || AEvent == dvgRefreshSummary || AEvent == mibRefresh)
      Heard << QStringLiteral("%1 %2").arg(int(AEvent)).arg(TTavrinSession::GetInstance()->OptimizedRefresh() ? "optimised" : "full");
  }
};

// Finish refreshes the views while the refresh may re-read only what the run changed (the browsers' partial
// refresh), the summary and the information browser when the caller asks; Cancel refreshes nothing. The flag is
// off again once the window is gone.
TEST_F(TagEditorWindow, FinishRefreshesTheViewsWhileTheRefreshMayBeOptimised)
{
  struct TCase
  {
    bool Finish, Summary, MIB;
  };
  TTaggingRefreshRecorder recorder;
  BrowserEventManager().RegisterListener(&recorder);
  MIBEventManager().RegisterListener(&recorder);
  const auto unregister = qScopeGuard([&recorder] {
    BrowserEventManager().UnregisterListener(recorder.ListenerUniqueID());
    MIBEventManager().UnregisterListener(recorder.ListenerUniqueID());
  });
  const QString views = QStringLiteral("%1 optimised").arg(int(dvgRefreshViews));
  const QString summary = QStringLiteral("%1 optimised").arg(int(dvgRefreshSummary));
  const QString mib = QStringLiteral("%1 optimised").arg(int(mibRefresh));
  for (const TCase &c : {TCase{true, true, false}, TCase{true, false, true}, TCase{false, true, true}}) {
    SCOPED_TRACE(QStringLiteral("finish %1 summary %2 mib %3").arg(c.Finish).arg(c.Summary).arg(c.MIB).toStdString());
    recorder.Heard.clear();
    QPointer<TTagEditorWizardDialog> opened;
    SetTagEditorOpened([&opened](TTagEditorWizardDialog &AW) {
      opened = &AW;
      AW.Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
    });
    TToolFileList files;
    files.AddFile(File("tone.m4a"), -1, true);
    const bool started = InvokeTagEditor(files, nullptr, c.Summary, c.MIB, test::GlobalLibraryModules());
    SetTagEditorOpened(nullptr);
    ASSERT_TRUE(started);
    ASSERT_FALSE(opened.isNull());
    if (c.Finish)
      opened->Next();
    else
      opened->CancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&opened] { return opened.isNull(); }, 20000));
    QStringList expected;
    if (c.Finish) {
      expected << views;
      if (c.Summary)
        expected << summary;
      if (c.MIB)
        expected << mib;
    }
    EXPECT_EQ(recorder.Heard, expected);
    EXPECT_FALSE(TTavrinSession::GetInstance()->OptimizedRefresh());
  }
}

TEST(TagEditorAutoTrackNumber, AsksAndRemembersOnlyTheTotalChoice)
{
  struct TCase
  {
    bool Stored;    // the setting when the dialog opens
    bool Checked;   // what the user leaves the box at
    bool Confirm;
  };
  for (const TCase &c : {TCase{false, true, true}, TCase{true, false, true}, TCase{false, true, false}}) {
    Glo()->Reg()->SetDTE_AutoTrackUseMinMax(c.Stored);
    bool shownChecked = !c.Stored;
    TAutoTrackNumberForm::SetShowing([&](TAutoTrackNumberForm &AForm) {
      shownChecked = AForm.UseMinMaxCheckBox()->isChecked();
      QTimer::singleShot(0, &AForm, [&AForm, c] {
        AForm.UseMinMaxCheckBox()->setChecked(c.Checked);
        c.Confirm ? AForm.accept() : AForm.reject();
      });
    });
    int start = 42;
    bool total = !c.Checked;
    const int result = TAutoTrackNumberForm::AutoTrackNumbering(start, total);
    TAutoTrackNumberForm::SetShowing(nullptr);
    EXPECT_EQ(shownChecked, c.Stored);
    EXPECT_EQ(result == QDialog::Accepted, c.Confirm);
    // Cancel leaves the caller's values and the setting; OK gives 1 untouched and stores the box.
    EXPECT_EQ(start, c.Confirm ? 1 : 42);
    EXPECT_EQ(total, c.Confirm ? c.Checked : !c.Checked);
    EXPECT_EQ(Glo()->Reg()->DTE_AutoTrackUseMinMax(), c.Confirm ? c.Checked : c.Stored);
  }
}

TEST_F(TagEditorWindow, AutoTrackNumberingWritesEveryFilesCache)
{
  auto w = Open({File("tone.mp3"), File("tone.flac"), File("tone.m4a")});
  w->AutoTrack(5, true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(w->FileList().GetModified(i));
    EXPECT_EQ(ReadID3(w->FileList().GetID3v2CacheFilename(i)).value(QStringLiteral("track")).toString(),
              QStringLiteral("%1/7").arg(5 + i));
  }
  EXPECT_EQ(w->EditPage()->CurrentTrack(), 5);
}

} // namespace

namespace {

// Every tab's fields stand at the window's width once the tab is chosen, not only the first tab's; the window
// opens inside the screen at a size that holds a tab of fields.
TEST_F(TagEditorWindow, EveryTabFillsTheWindowAndTheWindowFitsTheScreen)
{
  auto w = std::make_unique<TTagEditorWizardDialog>(nullptr, TTagEditorWindowServices{});
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y() << " " << w->width() << "x" << w->height() << " in " << area.width() << "x" << area.height();
  EXPECT_GE(w->height(), qMin(600, area.height() - 60));
  w->AddFileCallback(File("tone.mp3"), 1);
  ASSERT_TRUE(w->InitSteps());
  w->StartWizard();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  auto *tabs = w->findChild<QTabBar *>(QStringLiteral("TabSet"));
  ASSERT_TRUE(tabs);
  for (const char *name : {"ctrl_picctrl_zzTPIC", "ctrl_memo_zzTLYRI", "ctrl_webedityear_zzWOAR"}) {
    SCOPED_TRACE(name);
    QWidget *field = w->EditPage()->findChild<QWidget *>(QLatin1String(name));
    ASSERT_TRUE(field);
    for (int t = 0; t < tabs->count() && !field->isVisible(); ++t)
      tabs->setCurrentIndex(t);
    ASSERT_TRUE(field->isVisible());
    EXPECT_GT(field->width(), w->width() / 2);
  }
  // The captions above a list or a memo are never cut ("Attached Pictures"): the text starts 20 pixels in.
  for (const char *name : {"ctrl_picctrl_zzTPIC", "ctrl_memo_zzTLYRI"}) {
    auto *field = w->EditPage()->findChild<TQWJFieldPanel *>(QLatin1String(name));
    ASSERT_TRUE(field) << name;
    const TQWJGraphicCheckbox *label = field->LockCheck();
    const QString caption = QString(label->CheckCaption()).remove(QLatin1Char('&'));
    EXPECT_FALSE(caption.isEmpty()) << name;
    EXPECT_GE(label->width() - 20, QFontMetrics(label->font()).horizontalAdvance(caption)) << name << " " << caption.toStdString();
  }
  // The month and day stand apart by the date's separator, never by a blank.
  auto *month = w->EditPage()->findChild<TQWJSpeedButtonMaskEdit *>(QStringLiteral("ctrl_momonthedit_zzTRELY"));
  ASSERT_TRUE(month);
  EXPECT_EQ(month->EditMaskText().size(), 5);
  EXPECT_NE(month->EditMaskText().at(2), QLatin1Char(' ')) << month->EditMaskText().toStdString();
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
}

TEST(TagEditorLyrics, TimeStampsGoInAndOutOfALine)
{
  using P = TTagEditorEditWizardPageFrame;
  struct TAdd
  {
    const char *Line, *Expected;
  };
  for (const TAdd &c : {TAdd{"Some words", "[00:42]Some words"}, TAdd{"[00:10]Some words", "[00:10][00:42]Some words"},
                        TAdd{"[00:10][00:20]Words", "[00:10][00:20][00:42]Words"},
                        TAdd{"Only [ an open", "[00:42]Only [ an open"}})
    EXPECT_EQ(P::LineWithTimeStamp(QLatin1String(c.Line), QStringLiteral("[00:42]")), QLatin1String(c.Expected))
        << c.Line;
  struct TRemove
  {
    const char *Line;
    int Caret;
    const char *Expected;
  };
  for (const TRemove &c : {TRemove{"[00:10]Words", 1, "Words"}, TRemove{"[00:10]Words", 3, "Words"},
                           TRemove{"[00:10][00:20]Words", 9, "[00:10]Words"},
                           TRemove{"Words [00:10]", 7, "Words "}, TRemove{"Words [00:10]", 6, "Words [00:10]"},
                           TRemove{"[00:10][00:20]Words", 7, "[00:10][00:20]Words"}, TRemove{"Words without", 3, "Words without"},
                           TRemove{"[00:10] far away from the caret", 20, "[00:10] far away from the caret"},
                           TRemove{"]x[", 1, "]x["}})
    EXPECT_EQ(P::LineWithoutTimeStamp(QLatin1String(c.Line), c.Caret), QLatin1String(c.Expected))
        << c.Line << " at " << c.Caret;
}

// "Load..." puts a text file into the lyrics, "Save..." offers "artist - title" and writes the lyrics; "Add" and
// "Remove" work on the caret's line with the player's time stamp.
TEST_F(TagEditorWindow, LyricsComeFromAndGoToTextFilesWithTimeStamps)
{
  auto w = Open({File("tone.mp3")});
  TTagEditorEditWizardPageFrame *page = w->EditPage();
  auto *lyrics = static_cast<TMemoContainer *>(page->GetContainerItem(QStringLiteral("TLYRI")));
  ASSERT_TRUE(lyrics);
  const QString source = FDir + QStringLiteral("/words.txt");
  QFile f(source);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("First line\nSecond line");
  f.close();
  QString suggested, answer = source;
  page->AskFile = [&](bool, const QString &ASuggested, const QString &, std::function<void(const QString &)> AThen) {
    suggested = ASuggested;
    AThen(answer);
  };
  page->TimeStamp = [] { return QStringLiteral("[01:05]"); };
  page->actLoadLyrics->trigger();
  EXPECT_EQ(lyrics->Control->Content(), QStringLiteral("First line\nSecond line"));
  QPlainTextEdit *memo = lyrics->Control->Memo();
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(2);
  memo->setTextCursor(cursor);
  page->actAddTimeStamp->trigger();
  EXPECT_EQ(lyrics->Control->Content(), QStringLiteral("[01:05]First line\nSecond line"));
  cursor = memo->textCursor();
  cursor.setPosition(1);
  memo->setTextCursor(cursor);
  page->actDeleteTimeStamp->trigger();
  EXPECT_EQ(lyrics->Control->Content(), QStringLiteral("First line\nSecond line"));
  // The artist and title of the page name the file offered; "/" in them stays in the name.
  static_cast<TComboBoxContainer *>(page->GetContainerItem(QStringLiteral("TMART")))
      ->Control->SetEditText(QStringLiteral("AC/DC"));
  Combo(*w, "TITL")->SetEditText(QStringLiteral("Song"));
  answer = FDir + QStringLiteral("/saved");
  page->actSaveLyrics->trigger();
  EXPECT_EQ(suggested, QStringLiteral("AC_DC - Song.txt"));
  QFile saved(answer + QStringLiteral(".txt"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("First line\nSecond line"));
  // A folder that cannot be written is told, nothing else happens.
  answer = FDir + QStringLiteral("/no such folder/saved.txt");
  page->actSaveLyrics->trigger();
  EXPECT_EQ(FMessages.value(0), QStringLiteral("Error saving Lyrics (wrong filename?)"));
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
}

} // namespace

namespace {

// While sort orders are derived, an edit of the title (artist, album, album artist) carries on into its sort
// order, so that the file does not get the sort order of the title it had; a locked sort order keeps its text.
TEST_F(TagEditorWindow, SortOrdersFollowTheFieldsTheyComeFrom)
{
  Glo()->Reg()->SetDTE_AutoSetSort(true);
  auto w = Open({File("tone.mp3")});
  TQWJCombo *title = Combo(*w, "TITL");
  TQWJCombo *order = Combo(*w, "TTSO");
  TQWJCombo *artist = Combo(*w, "TARSO");
  ASSERT_TRUE(title && order && artist);
  title->SetEditText(QStringLiteral("The Walk"));
  EXPECT_EQ(order->EditText(), TQWJClassHelper::GetSortOrderString(QStringLiteral("The Walk"), false));
  EXPECT_NE(order->EditText(), QStringLiteral("The Walk"));
  order->SetLocked(true);
  title->SetEditText(QStringLiteral("Another"));
  EXPECT_EQ(order->EditText(), TQWJClassHelper::GetSortOrderString(QStringLiteral("The Walk"), false));
  // Without derived sort orders an edit leaves them as they are.
  Glo()->Reg()->SetDTE_AutoSetSort(false);
  auto plain = Open({File("tone.flac")});
  const QString before = Combo(*plain, "TTSO")->EditText();
  Combo(*plain, "TITL")->SetEditText(QStringLiteral("The Other"));
  EXPECT_EQ(Combo(*plain, "TTSO")->EditText(), before);
  for (auto *window : {w.get(), plain.get()}) {
    window->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
    window->CancelButton()->click();
  }
}

// Stepping clears every field and fills it again for the next file: each control ends in the colour of its state
// (a derived sort order is a change, a title read as it is is not, a read-only list stays greyed), and the cache of
// a file the page read once holds the file's own values and pictures.
TEST_F(TagEditorWindow, SteppingLeavesEachFieldInTheColourOfItsStateAndCachesWhatWasRead)
{
  // Front covers in the FLAC and MP4 files, put there by mutagen: the writers of those formats put the cache's
  // pictures in place of the file's, so the cache must hold them.
  QByteArray err;
  ASSERT_TRUE(AddFrontCovers(File("tone.flac"), File("tone.m4a"), err)) << err.toStdString();
  Glo()->Reg()->SetDTE_AutoSetSort(true);
  // Every sort order written, so the one derived from the title is an edit.
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const bool onlyDiffering = session.WriteOnlyDifferingSortOrder();
  session.SetWriteOnlyDifferingSortOrder(false);
  auto w = Open({File("tone.mp3"), File("tone.flac"), File("tone.m4a")});
  const auto painted = [&w](const char *AKey) {
    TQWJCombo *combo = Combo(*w, AKey);
    return combo ? TQWJFieldPanel::PaintedColour(combo->ComboBox()) : TColor(-1);
  };
  auto *people = w->EditPage()->findChild<QWidget *>(QStringLiteral("ctrl_ipledityear_zzTIPL"));
  ASSERT_TRUE(people);
  QLineEdit *peopleLine = people->findChild<QLineEdit *>(QStringLiteral("mEdit"));
  ASSERT_TRUE(peopleLine && peopleLine->isReadOnly());
  const TColor changed = TQWJFieldPanel::FieldColour(TFieldColour::Changed);
  const TColor normal = TQWJFieldPanel::FieldColour(TFieldColour::Normal);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(painted("TTSO"), changed);
    EXPECT_EQ(painted("TITL"), normal);
    EXPECT_EQ(TQWJFieldPanel::PaintedColour(peopleLine), TQWJFieldPanel::FieldColour(TFieldColour::Disabled));
    if (step < 2)
      w->Next();
  }
  // Leaving the last file caches it too.
  w->Back();
  const QJsonObject file = ReadID3(File("tone.mp3"));
  const QJsonObject mp3 = ReadID3(w->FileList().GetID3v2CacheFilename(0));
  for (const char *key : {"title", "comments", "track"})
    EXPECT_EQ(mp3.value(QLatin1String(key)), file.value(QLatin1String(key))) << key;
  for (int file = 1; file < 3; ++file) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(w->FileList().GetModified(file));
    EXPECT_EQ(ReadID3(w->FileList().GetID3v2CacheFilename(file)).value(QStringLiteral("pictures")).toArray(),
              QJsonArray({3}));
  }
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
  session.SetWriteOnlyDifferingSortOrder(onlyDiffering);
}

// The download windows' answers, as the plug-ins would give them: a picture file, an artist's picture and
// biography, lyrics; the questions they were asked.
class TWindowTestDownloads : public TFileListTaggerDownloads
{
public:
  QString DownloadPicture(QWidget *, TPictureKind AKind, const QString &AArtist, const QString &AAlbum) override
  {
    Asked << QStringLiteral("picture %1 %2|%3").arg(int(AKind)).arg(AArtist, AAlbum);
    return AKind == pkAlbum ? Cover : Artist;
  }
  QString DownloadLyrics(QWidget *, const QString &AArtist, const QString &ATitle) override
  {
    Asked << QStringLiteral("lyrics %1|%2").arg(AArtist, ATitle);
    return QStringLiteral("La la la");
  }
  bool DownloadArtistInfo(QWidget *, const QString &AArtist, QString &APicture, QString &ABiography) override
  {
    Asked << QStringLiteral("artist %1").arg(AArtist);
    APicture = QStringLiteral("/gone/picture.png");
    ABiography = QStringLiteral("   ");
    return true;
  }
  QString Cover, Artist;
  QStringList Asked;
};

// "Download": each answer goes into the page as an edit (the album picture as front cover, the artist's as lead
// artist, lyrics into their field) and from there into the file's cache; a missing picture file and a blank
// biography change nothing; without the plug-ins the track look-ups say they are not available.
TEST_F(TagEditorWindow, DownloadsGoIntoThePageAndTheCache)
{
  auto downloads = std::make_shared<TWindowTestDownloads>();
  for (auto [file, colour] : {std::pair{&downloads->Cover, Qt::red}, std::pair{&downloads->Artist, Qt::blue}}) {
    *file = FDir + (colour == Qt::red ? QStringLiteral("/cover.png") : QStringLiteral("/artist.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(*file));
  }
  TTagEditorWindowServices services;
  services.Downloads = downloads;
  auto w = Open({File("tone.mp3"), File("tone.flac")}, std::move(services));
  auto *pictures = w->EditPage()->findChild<TQWJPictureList *>(QStringLiteral("ctrl_picctrl_zzTPIC"));
  ASSERT_TRUE(pictures);
  const int before = pictures->Model()->rowCount();
  const TAbstractContainer *artistField = w->EditPage()->GetContainerItem(QStringLiteral("TMART"));
  ASSERT_TRUE(artistField);
  const QString artist = artistField->Content();
  ASSERT_FALSE(artist.isEmpty());
  w->DownloadArtistInformationAction->trigger();
  EXPECT_EQ(pictures->Model()->rowCount(), before);
  EXPECT_FALSE(pictures->State());
  w->DownloadAlbumPictureAction->trigger();
  w->DownloadArtistPictureAction->trigger();
  w->DownloadLyricsAction->trigger();
  EXPECT_EQ(downloads->Asked.value(0), QStringLiteral("artist ") + artist);
  EXPECT_EQ(downloads->Asked.size(), 4);
  EXPECT_EQ(pictures->Model()->rowCount(), before + 2);
  EXPECT_TRUE(pictures->State());
  // The same picture again is not added twice.
  w->DownloadAlbumPictureAction->trigger();
  EXPECT_EQ(pictures->Model()->rowCount(), before + 2);
  w->Next();
  ASSERT_TRUE(w->FileList().GetModified(0));
  const QJsonObject cache = ReadID3(w->FileList().GetID3v2CacheFilename(0));
  EXPECT_EQ(cache.value(QStringLiteral("pictures")).toArray(), QJsonArray({3, 7}));
  EXPECT_EQ(cache.value(QStringLiteral("lyrics")).toArray(), QJsonArray({QStringLiteral("La la la")}));
  // The track look-ups need the plug-ins' window.
  ASSERT_FALSE(HasToolWindow(QStringLiteral("DownloadForm")));
  SetMessageInterceptor([this](const TMessageRequest &ARequest) {
    FMessages << ARequest.Text;
    return TMessageAnswer{int(mrOk), false};
  });
  FMessages.clear();
  w->DownloadTrackInfomationAction->trigger();
  SetMessageInterceptor({});
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages[0].contains(QStringLiteral("Track Information (Files)"))) << FMessages[0].toStdString();

  // With the window: it is handed the editor's files to write their caches, with the page's locked fields; the
  // page then shows what it wrote into the cache of the file shown.
  QStringList windows;
  RegisterToolWindow(QStringLiteral("DownloadForm"), [&](const TToolWindowRequest &ARequest) {
    const QVariantMap argument = ARequest.Argument.toMap();
    auto *caches = argument.value(QStringLiteral("Caches")).value<TToolFileList *>();
    const auto locked = argument.value(QStringLiteral("Locked")).value<TTrackGetterLockedFields>();
    windows << QStringLiteral("%1 %2 title %3 album %4 publisher %5")
                   .arg(ARequest.Mode)
                   .arg(caches == &w->FileList())
                   .arg(locked.Title)
                   .arg(locked.Album)
                   .arg(locked.Publisher);
    if (!caches)
      return false;
    TQWJAudioFile cache;
    const bool cached = QFileInfo::exists(caches->GetID3v2CacheFilename(1));
    cache.LoadFromFile(cached ? caches->GetID3v2CacheFilename(1) : caches->GetFilename(1));
    if (!cached)
      cache.RemapTagContentsToID3v2();
    cache.SetTitle(QStringLiteral("Downloaded Title"));
    cache.SaveID3v2CacheAsFile(caches->GetID3v2CacheFilename(1));
    caches->SetModified(1, true);
    return true;
  });
  const auto noWindow = qScopeGuard([] { RegisterToolWindow(QStringLiteral("DownloadForm"), {}); });
  w->EditPage()->SetAllLocked(true);
  const TTrackGetterLockedFields locked = w->EditPage()->GetLockedFields();
  ASSERT_TRUE(locked.Title && locked.Album);
  w->DownloadTrackInfomationAudioCDAction->trigger();
  w->EditPage()->SetAllLocked(false);
  w->DownloadTrackInfomationAction->trigger();
  EXPECT_EQ(windows, (QStringList{QStringLiteral("AudioCD 1 title 1 album 1 publisher %1").arg(locked.Publisher),
                                  QStringLiteral("Files 1 title 0 album 0 publisher 0")}));
  EXPECT_EQ(w->EditPage()->GetContainerItem(QStringLiteral("TITL"))->Content(), QStringLiteral("Downloaded Title"));
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
}

// A file without pictures shown after one with a cover is no edit: the picture list counts what the file brought
// as its original, so leaving the file caches nothing.
TEST_F(TagEditorWindow, AFileWithoutPicturesAfterOneWithACoverIsNoEdit)
{
  QByteArray err;
  ASSERT_TRUE(AddFrontCovers(File("tone.flac"), File("tone.m4a"), err)) << err.toStdString();
  auto w = Open({File("tone.flac"), File("tone.mp3")});
  auto *pictures = w->EditPage()->findChild<TQWJPictureList *>(QStringLiteral("ctrl_picctrl_zzTPIC"));
  ASSERT_TRUE(pictures);
  EXPECT_FALSE(pictures->State());
  w->Next();
  EXPECT_FALSE(pictures->State());
  w->Back();
  EXPECT_FALSE(w->FileList().GetModified(0));
  EXPECT_FALSE(w->FileList().GetModified(1));
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
}

// While only sort orders that differ from their fields are written, one derived equal to its field is shown but
// is no edit: stepping through such files leaves them unchanged (Finish writes nothing into them), and an edit
// of the field carries on into its sort order as before.
TEST_F(TagEditorWindow, ADerivedSortOrderTheTagLeavesOutIsNoEdit)
{
  TTavrinSession &session = *TTavrinSession::GetInstance();
  const bool onlyDiffering = session.WriteOnlyDifferingSortOrder();
  session.SetWriteOnlyDifferingSortOrder(true);
  Glo()->Reg()->SetDTE_AutoSetSort(true);
  auto w = Open({File("tone.mp3"), File("tone.flac")});
  const TColor normal = TQWJFieldPanel::FieldColour(TFieldColour::Normal);
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    const QString title = Combo(*w, "TITL")->EditText();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_EQ(Combo(*w, "TTSO")->EditText(), title);
    EXPECT_EQ(TQWJFieldPanel::PaintedColour(Combo(*w, "TTSO")->ComboBox()), normal);
    if (step == 0)
      w->Next();
  }
  w->Back();
  for (int file = 0; file < 2; ++file)
    EXPECT_FALSE(w->FileList().GetModified(file)) << file;
  Combo(*w, "TITL")->SetEditText(QStringLiteral("The Edit"));
  EXPECT_EQ(Combo(*w, "TTSO")->EditText(), QStringLiteral("Edit, The"));
  EXPECT_EQ(TQWJFieldPanel::PaintedColour(Combo(*w, "TTSO")->ComboBox()),
            TQWJFieldPanel::FieldColour(TFieldColour::Changed));
  w->Next();
  EXPECT_TRUE(w->FileList().GetModified(0));
  EXPECT_FALSE(w->FileList().GetModified(1));
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
  session.SetWriteOnlyDifferingSortOrder(onlyDiffering);
}

} // namespace

namespace {

// "Advanced > Tools > Examine Tags..." opens the tag examiner on the file the page shows.
TEST_F(TagEditorWindow, TheExaminerOpensOnTheCurrentFile)
{
  QStringList asked;
  RegisterToolWindow(QStringLiteral("TagExaminer"), [&asked](const TToolWindowRequest &ARequest) {
    asked = ARequest.Files;
    return false;
  });
  auto w = Open({File("tone.mp3"), File("tone.flac")});
  auto *tools = w->findChild<QMenu *>(QStringLiteral("ToolsMenu"));
  ASSERT_TRUE(tools);
  ASSERT_TRUE(tools->actions().contains(w->TagExaminerAction));
  w->TagExaminerAction->trigger();
  EXPECT_EQ(asked.value(0), File("tone.mp3"));
  RegisterToolWindow(QStringLiteral("TagExaminer"), {});
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
}

// "Advanced > Tools > Edit Subtracks..." opens the subtrack editor on the file the page shows, offered only for
// files whose tags can hold subtracks (a WAV file's cannot); "Lyrics3 v2 Editor" opens the Lyrics3 editor on the
// file and its library id, offered for MP3 files only.
TEST_F(TagEditorWindow, TheSubtrackEditorOpensOnTheCurrentFileWhoseTagsHoldSubtracks)
{
  ASSERT_EQ(RunProgram(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                                File("tone.wav"), QStringLiteral("trim"), QStringLiteral("0"),
                                                QStringLiteral("0.5")}),
            0);
  QList<QStringList> asked, lyrics3;
  QVariantList lyrics3IDs;
  RegisterModelessToolWindow(QStringLiteral("SubtrackEditor"), [&asked](const TToolWindowRequest &ARequest) {
    asked << ARequest.Files;
    return false;
  });
  RegisterModelessToolWindow(QStringLiteral("Lyrics3Editor"), [&](const TToolWindowRequest &ARequest) {
    lyrics3 << ARequest.Files;
    lyrics3IDs << ARequest.Argument.toList();
    return false;
  });
  auto w = Open({File("tone.mp3"), File("tone.wav"), File("tone.m4a")});
  auto *tools = w->findChild<QMenu *>(QStringLiteral("ToolsMenu"));
  ASSERT_TRUE(tools);
  ASSERT_TRUE(tools->actions().contains(w->actSubtrackEditor));
  ASSERT_TRUE(tools->actions().contains(w->Lyrics3EditorAction));
  EXPECT_EQ(w->Lyrics3EditorAction->text(), QStringLiteral("Lyrics3 v2 Editor"));
  const bool offered[] = {true, false, true};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w->actSubtrackEditor->isEnabled(), offered[i]);
    EXPECT_EQ(w->Lyrics3EditorAction->isEnabled(), i == 0);
    w->actSubtrackEditor->trigger();
    w->Lyrics3EditorAction->trigger();
    if (i < 2)
      w->Next();
  }
  EXPECT_EQ(asked, (QList<QStringList>{{File("tone.mp3")}, {File("tone.m4a")}}));
  EXPECT_EQ(lyrics3, (QList<QStringList>{{File("tone.mp3")}}));
  EXPECT_EQ(lyrics3IDs, (QVariantList{w->FileList().GetDatabaseID(0)}));
  RegisterModelessToolWindow(QStringLiteral("SubtrackEditor"), {});
  RegisterModelessToolWindow(QStringLiteral("Lyrics3Editor"), {});
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
}

// A filename-to-tag panel that reads a file's name as its title, and notes how it was asked.
class TWindowTestFN2TPanel : public TFN2TPanel
{
public:
  TWindowTestFN2TPanel(QWidget *AOwner, IFN2TPanelHost &AHost) : TFN2TPanel(AOwner), FHost(AHost) {}
  void SetIsVisible(bool AValue) override { FOn = AValue; }
  void InitializeFN2T() override { FN2TProcess(); }
  void FN2TProcess() override
  {
    if (!FOn || !FHost.IsEditPage())
      return;
    Calls << QFileInfo(FHost.CurrentFilename()).fileName();
    FHost.SetComboItem(QFileInfo(FHost.CurrentFilename()).suffix(), QStringLiteral("TITL"), true);
  }
  void FN2TProcessEx() override
  {
    Calls << QStringLiteral("ex");
    FN2TProcess();
  }
  void StoreSettings() override { Calls << QStringLiteral("store"); }
  bool Collapsed() const override { return false; }
  IFN2TPanelHost &FHost;
  bool FOn = false;
  QStringList Calls;
};

// The panel under the page reads each file's name into the page as the file is shown, while "Filename To Tag"
// is on; the automatic numbering keeps the track numbers.
TEST_F(TagEditorWindow, TheFilenameToTagPanelReadsEachFileAsItIsShown)
{
  Glo()->Reg()->SetFN2T_Visible(true);
  TWindowTestFN2TPanel *panel = nullptr;
  SetFN2TPanelFactory([&panel](QWidget *AOwner, IFN2TPanelHost &AHost) {
    return panel = new TWindowTestFN2TPanel(AOwner, AHost);
  });
  auto w = Open({File("tone.mp3"), File("tone.flac")});
  SetFN2TPanelFactory({});
  ASSERT_TRUE(panel);
  EXPECT_EQ(w->FN2TFrame(), panel);
  EXPECT_TRUE(panel->isVisibleTo(w.get()));
  EXPECT_TRUE(w->ToggleFN2TAction->isChecked());
  // Below the page, above the buttons.
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_GT(panel->mapTo(w.get(), QPoint()).y(), w->EditPage()->mapTo(w.get(), QPoint()).y());
  EXPECT_EQ(panel->Calls.mid(0, 2), (QStringList{QStringLiteral("ex"), QStringLiteral("tone.mp3")}));
  EXPECT_EQ(Combo(*w, "TITL")->EditText(), QStringLiteral("mp3"));
  w->Next();
  EXPECT_EQ(Combo(*w, "TITL")->EditText(), QStringLiteral("flac"));
  // Off: the panel goes, and the next file keeps its own title.
  w->ToggleFN2TAction->setChecked(false);
  EXPECT_FALSE(panel->isVisibleTo(w.get()));
  w->Back();
  EXPECT_EQ(Combo(*w, "TITL")->EditText(), QStringLiteral("mp3"));  // its cache
  w->Revert();
  EXPECT_EQ(Combo(*w, "TITL")->EditText(), QStringLiteral("Original"));
  Glo()->Reg()->SetFN2T_Visible(false);
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
  EXPECT_TRUE(panel->Calls.contains(QStringLiteral("store")));
}

} // namespace

namespace {

// The text fields follow a wider window up to their panel's edge, their drop-down button in sight.
TEST_F(TagEditorWindow, TextFieldsFollowTheWindowsWidth)
{
  auto w = Open({File("tone.mp3")});
  w->resize(900, 660);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  TQWJCombo *title = Combo(*w, "TITL");
  ASSERT_TRUE(title);
  QTest::qWait(50);
  const int before = title->ComboBox()->geometry().right();
  w->resize(1200, 660);
  ASSERT_TRUE(QTest::qWaitFor([&] { return title->ComboBox()->geometry().right() > before + 200; }, 5000))
      << before << " -> " << title->ComboBox()->geometry().right();
  EXPECT_LE(title->ComboBox()->geometry().right(), title->width() - 1);
  w->Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w->CancelButton()->click();
}

} // namespace
