// The "Filename To Tag" panel over a stand-in tag editor window: nothing happens while the panel is off or the
// page is not shown; in automatic mode a fitting name shows the green picture and the template and hands every
// value to the window in the panel's order, a name nothing fits the red one and nothing; in manual mode a typed
// template that does not fit makes the window read the file again, one that fits is kept by Save (once) and by
// the automatic saving of templates; verbose mode hands the values only once the user has answered. In the tag
// editor window itself, a template typed into the panel fills the page's fields.
#include "tageditor/fn2t/FN2TFrame.h"
#include "tageditor/fn2t/FN2TPanelTesting.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "tageditor/fn2t/FN2TCodeMenu.h"
#include "services/fn2t/ZQFN2TClass.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/editor/TagEditorWizardDialog.h"
#include "ui/controls/QWJBitBtn.h"
#include "ui/controls/QWJCaptionPanel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// The window: its file and page, and every value it is handed, as "setter key value flag".
class TFN2TFrameTestHost : public IFN2TPanelHost
{
public:
  bool IsEditPage() const override { return EditPage; }
  QString CurrentFilename() const override { return Filename; }
  void LoadCurrentFile(bool ADoNotUseCache, bool AFromFilenameToTag) override
  {
    Calls << QStringLiteral("LoadCurrentFile %1 %2").arg(ADoNotUseCache).arg(AFromFilenameToTag);
    if (Frame)
      Frame->FN2TProcess();  // as the window does after reading the file for the panel
  }
  void CollapseFN2T(bool ACollapsed) override { Calls << QStringLiteral("CollapseFN2T %1").arg(ACollapsed); }
  void CloseFN2T() override { Calls << QStringLiteral("CloseFN2T"); }
  void FilenameToTagSettings() override { Calls << QStringLiteral("FilenameToTagSettings"); }
  void SetArtistItem(const QString &AText, const QString &AItem, bool AOverwrite) override
  {
    Set(QStringLiteral("Artist"), AItem, AText, AOverwrite);
  }
  void SetComboItem(const QString &AText, const QString &AItem, bool AOverwrite) override
  {
    Set(QStringLiteral("Combo"), AItem, AText, AOverwrite);
  }
  void SetTrackItem(const QString &AText, const QString &AItem, bool AIsCurrent) override
  {
    Set(QStringLiteral("Track"), AItem, AText, AIsCurrent);
  }
  void SetSpinButton(const QString &AText, const QString &AItem) override
  {
    Set(QStringLiteral("Spin"), AItem, AText, false);
  }
  void SetBPMItem(const QString &AText, const QString &AItem) override { Set(QStringLiteral("BPM"), AItem, AText, false); }

  void Set(const QString &ASetter, const QString &AKey, const QString &AText, bool AFlag)
  {
    Values << QStringLiteral("%1 %2 %3 %4").arg(ASetter, AKey, AText).arg(AFlag);
  }
  // The values that were not empty.
  QStringList Found() const
  {
    QStringList found;
    for (const QString &v : Values)
      if (!v.section(u' ', 2, -2).isEmpty())
        found << v;
    return found;
  }

  bool EditPage = true;
  QString Filename = QStringLiteral("/music/Miles Davis - So What.mp3");
  TFN2TFrame *Frame = nullptr;
  QStringList Calls, Values;
};

class FN2TFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    TRegTavrin *reg = Glo()->Reg();
    FAutomatic = reg->FN2T_AutomaticFilenameReading();
    FAutoSave = reg->FN2T_AutoSaveTemplates();
    FOverwrite = reg->FN2T_OverwriteExistingData();
    FVerbose = reg->FN2T_VerboseMode();
    FVisible = reg->FN2T_Visible();
    FCollapsed = reg->FN2T_Collapsed();
    reg->SetFN2T_AutomaticFilenameReading(true);
    reg->SetFN2T_AutoSaveTemplates(false);
    reg->SetFN2T_OverwriteExistingData(true);
    reg->SetFN2T_VerboseMode(false);
    FEngine.Settings().UserDefinedTemplatesList = {QStringLiteral("%art - %tit"), QStringLiteral("%ctr %tit")};
    FEngine.SaveTemplateFile(true);
  }
  void TearDown() override
  {
    TRegTavrin *reg = Glo()->Reg();
    reg->SetFN2T_AutomaticFilenameReading(FAutomatic);
    reg->SetFN2T_AutoSaveTemplates(FAutoSave);
    reg->SetFN2T_OverwriteExistingData(FOverwrite);
    reg->SetFN2T_VerboseMode(FVerbose);
    reg->SetFN2T_Visible(FVisible);
    reg->SetFN2T_Collapsed(FCollapsed);
    TZQFN2TClass::SetTemplateChooser({});
  }
  std::unique_ptr<TFN2TFrame> Open(bool AVisible = true)
  {
    auto frame = std::make_unique<TFN2TFrame>(nullptr, FHost, &FEngine);
    FHost.Frame = frame.get();
    frame->SetIsVisible(AVisible);
    return frame;
  }
  QString SettingsFile() const { return FDir.filePath(QStringLiteral("FilenameToTagSettings.xml")); }

  QTemporaryDir FDir;
  TZQFN2TClass FEngine{FDir.filePath(QStringLiteral("FilenameToTagSettings.xml"))};
  TFN2TFrameTestHost FHost;
  bool FAutomatic = true, FAutoSave = false, FOverwrite = false, FVerbose = false, FVisible = false, FCollapsed = false;
};

} // namespace

TEST_F(FN2TFrameTest, NothingHappensWhileThePanelIsOffOrThePageIsNotShown)
{
  for (const bool visible : {false, true}) {
    SCOPED_TRACE(visible);
    FHost.EditPage = !visible;
    auto frame = Open(visible);
    frame->FN2TProcess();
    EXPECT_TRUE(FHost.Values.isEmpty());
    EXPECT_TRUE(frame->StrippedFilenameEdit()->text().isEmpty());
    EXPECT_FALSE(frame->GreenImage()->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->RedImage()->isVisibleTo(frame.get()));
  }
}

TEST_F(FN2TFrameTest, AutomaticModeHandsEveryValueInThePanelsOrderOrShowsRed)
{
  auto frame = Open();
  frame->FN2TProcess();
  EXPECT_TRUE(frame->Matched());
  EXPECT_TRUE(frame->GreenImage()->isVisibleTo(frame.get()));
  EXPECT_FALSE(frame->RedImage()->isVisibleTo(frame.get()));
  EXPECT_EQ(frame->TemplateCombo()->currentText(), QStringLiteral("%art - %tit"));
  EXPECT_EQ(frame->StrippedFilenameEdit()->text(), FEngine.GetStrippedFilename(QStringLiteral("Miles Davis - So What.mp3")));
  // The automatic mode's box and Codes are the engine's.
  EXPECT_FALSE(frame->TemplateCombo()->isEnabled());
  EXPECT_FALSE(frame->SaveTemplatesAction()->isEnabled());
  // All 42 values, the artist first and the album subtitle last; the overwrite flag as the action has it.
  ASSERT_EQ(FHost.Values.size(), 42);
  EXPECT_EQ(FHost.Values.first(), QStringLiteral("Artist TMART Miles Davis 1"));
  EXPECT_EQ(FHost.Values.last(), QStringLiteral("Combo TALBS  1"));
  EXPECT_EQ(FHost.Values.mid(1, 3), (QStringList{QStringLiteral("Combo TALB  1"), QStringLiteral("Combo TALBART  1"),
                                                 QStringLiteral("Combo TITL So What 1")}));
  EXPECT_EQ(FHost.Values.mid(34, 7),
            (QStringList{QStringLiteral("Track TRCK  1"), QStringLiteral("Track TRCK  0"), QStringLiteral("Track TCD  1"),
                         QStringLiteral("Track TCD  0"), QStringLiteral("Spin TRELY  0"), QStringLiteral("Spin TRECY  0"),
                         QStringLiteral("BPM TBPM  0")}));
  EXPECT_EQ(FHost.Found(), (QStringList{QStringLiteral("Artist TMART Miles Davis 1"), QStringLiteral("Combo TITL So What 1")}));
  FHost.Values.clear();
  frame->OverwriteDataAction()->setChecked(false);  // parses again
  EXPECT_EQ(FHost.Values.value(0), QStringLiteral("Artist TMART Miles Davis 0"));

  // Nothing fits: red, the box emptied, nothing handed.
  FHost.Values.clear();
  FHost.Filename = QString();  // no name: not even a title alone fits
  frame->FN2TProcess();
  EXPECT_FALSE(frame->Matched());
  EXPECT_TRUE(frame->RedImage()->isVisibleTo(frame.get()));
  EXPECT_FALSE(frame->GreenImage()->isVisibleTo(frame.get()));
  EXPECT_EQ(frame->TemplateCombo()->currentText(), QString());
  EXPECT_TRUE(FHost.Values.isEmpty());

  // Parse mode 2 shows no name.
  FEngine.Settings().FullPathParsing = 2;
  frame->FN2TProcess();
  EXPECT_EQ(frame->StrippedFilenameEdit()->text(), QString());
  FEngine.Settings().FullPathParsing = 0;
}

TEST_F(FN2TFrameTest, ManualModeTriesTheTypedTemplateAndKeepsItOnce)
{
  Glo()->Reg()->SetFN2T_AutomaticFilenameReading(false);
  auto frame = Open();
  frame->FN2TProcess();
  ASSERT_TRUE(frame->ManualFilenameReadingAction()->isChecked());
  EXPECT_TRUE(frame->TemplateCombo()->isEnabled());
  EXPECT_TRUE(frame->CodesButton()->isEnabled());
  // A template that does not fit: the window reads the file again, and the panel shows red.
  FHost.Values.clear();
  frame->TemplateCombo()->setEditText(QStringLiteral("%ctr - %tit"));
  EXPECT_EQ(FHost.Calls, QStringList{QStringLiteral("LoadCurrentFile 0 1")});
  EXPECT_TRUE(frame->RedImage()->isVisibleTo(frame.get()));
  EXPECT_FALSE(frame->SaveTemplatesAction()->isEnabled());
  EXPECT_TRUE(FHost.Values.isEmpty());
  // One that fits: its values, and Save.
  frame->TemplateCombo()->setEditText(QStringLiteral("%tit - %art"));
  EXPECT_EQ(FHost.Calls.size(), 1);
  EXPECT_TRUE(frame->GreenImage()->isVisibleTo(frame.get()));
  EXPECT_EQ(FHost.Values.value(0), QStringLiteral("Artist TMART So What 1"));
  ASSERT_TRUE(frame->SaveTemplatesAction()->isEnabled());
  frame->SaveTemplatesAction()->trigger();
  frame->SaveTemplatesAction()->trigger();
  const QStringList kept = {QStringLiteral("%art - %tit"), QStringLiteral("%ctr %tit"), QStringLiteral("%tit - %art")};
  EXPECT_EQ(TZQFN2TClass(SettingsFile()).Settings().UserDefinedTemplatesList, kept);
  EXPECT_EQ(frame->TemplateCombo()->count(), 3);

  // Saved automatically as the next file is read: into the box, the file when the settings are stored.
  for (const bool autoSave : {false, true}) {
    SCOPED_TRACE(autoSave);
    Glo()->Reg()->SetFN2T_AutoSaveTemplates(autoSave);
    frame->InitializeFN2T();
    frame->TemplateCombo()->setEditText(QStringLiteral("%art - So %tit"));
    ASSERT_TRUE(frame->Matched());
    frame->FN2TProcessEx();
    EXPECT_EQ(frame->TemplateCombo()->count(), autoSave ? 4 : 3);
  }
  frame->StoreSettings();
  EXPECT_EQ(TZQFN2TClass(SettingsFile()).Settings().UserDefinedTemplatesList.value(3), QStringLiteral("%art - So %tit"));
  EXPECT_FALSE(Glo()->Reg()->FN2T_AutomaticFilenameReading());
}

TEST_F(FN2TFrameTest, CodesGoInFrontFirstThenWhereTheCaretWas)
{
  Glo()->Reg()->SetFN2T_AutomaticFilenameReading(false);
  auto frame = Open();
  frame->InsertCode(QStringLiteral("%art"));
  EXPECT_EQ(frame->TemplateCombo()->currentText(), QStringLiteral("%art"));
  // Every change stores the caret: typed at 2, it stands at 3.
  QLineEdit *edit = frame->TemplateCombo()->lineEdit();
  frame->TemplateCombo()->setEditText(QStringLiteral("%a - %tit"));
  edit->setCursorPosition(2);
  QTest::keyClick(edit, Qt::Key_R, Qt::NoModifier);
  ASSERT_EQ(frame->TemplateCombo()->currentText(), QStringLiteral("%ar - %tit"));
  edit->setCursorPosition(0);  // a move alone stores nothing
  frame->InsertCode(QStringLiteral("%tit"));
  EXPECT_EQ(frame->TemplateCombo()->currentText(), QStringLiteral("%ar%tit - %tit"));
  EXPECT_EQ(edit->cursorPosition(), 7);
}

TEST_F(FN2TFrameTest, VerboseModeHandsTheValuesOnceTheUserHasChosen)
{
  Glo()->Reg()->SetFN2T_VerboseMode(true);
  FHost.Filename = QStringLiteral("/music/01 Miles Davis - So What.mp3");
  FEngine.Settings().UserDefinedTemplatesList = {QStringLiteral("%ctr %art - %tit"), QStringLiteral("%ctr %tit")};
  FEngine.SaveTemplateFile(true);
  TZQFN2TClass::TAnswer answer;
  QStringList offered;
  TZQFN2TClass::SetTemplateChooser(
      [&](QObject *, const QString &, const QStringList &ATemplates, TZQFN2TClass &, TZQFN2TClass::TAnswer AAnswer) {
        offered = ATemplates;
        answer = std::move(AAnswer);
      });
  auto frame = Open();
  frame->FN2TProcess();
  ASSERT_TRUE(answer);
  EXPECT_GE(offered.size(), 2);
  EXPECT_TRUE(FHost.Values.isEmpty());
  answer(QStringLiteral("%ctr %tit"));
  EXPECT_TRUE(frame->Matched());
  EXPECT_EQ(frame->TemplateCombo()->currentText(), QStringLiteral("%ctr %tit"));
  EXPECT_TRUE(FHost.Found().contains(QStringLiteral("Combo TITL Miles Davis - So What 1")));
  EXPECT_TRUE(FHost.Found().contains(QStringLiteral("Track TRCK 01 1")));
}

TEST_F(FN2TFrameTest, TheCaptionPanelsButtonsAndSettingsGoToTheWindow)
{
  auto frame = Open();
  frame->CaptionPanel()->CollapseBtnClick();
  frame->CaptionPanel()->BtnClick();
  frame->SettingsAction()->trigger();
  EXPECT_EQ(FHost.Calls, (QStringList{QStringLiteral("CollapseFN2T 1"), QStringLiteral("CloseFN2T"),
                                      QStringLiteral("FilenameToTagSettings")}));
  frame->StoreSettings();
  EXPECT_FALSE(Glo()->Reg()->FN2T_Visible());
  EXPECT_TRUE(Glo()->Reg()->FN2T_Collapsed());
}

// The panel in the tag editor window over a file the tools made: manual mode, the overwrite option on, a template
// typed key by key; the title and track come from the name. The picture goes to the file
// TAVRIN_FN2T_PANEL_SCREENSHOT names (docs/screenshots/tag-editor-filename-to-tag.png).
TEST_F(FN2TFrameTest, ATemplateTypedInTheTagEditorsPanelFillsItsFields)
{
  if (!test::HaveProgram(QStringLiteral("ffmpeg")))
    GTEST_SKIP() << "no ffmpeg";
  const QString file = test::MakeTempDir(QStringLiteral("fn2tpanel")) + QStringLiteral("/07 Named Walk.mp3");
  QByteArray err;
  ASSERT_EQ(test::RunProgram(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                              QStringLiteral("-i"), QStringLiteral("sine=frequency=330:duration=1"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Untitled"), file},
                             nullptr, &err, 60000),
            0)
      << err.constData();
  const QByteArray picture = qgetenv("TAVRIN_FN2T_PANEL_SCREENSHOT");
  if (!picture.isEmpty())  // the fields' labels, for the picture alone
    Glo()->TM()->LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  TRegTavrin *reg = Glo()->Reg();
  reg->SetFN2T_Visible(true);
  reg->SetFN2T_AutomaticFilenameReading(false);
  reg->SetFN2T_OverwriteExistingData(false);
  reg->SetDTE_LastTemplate(QString());
  SetFN2TPanelFactory([this](QWidget *AOwner, IFN2TPanelHost &AHost) { return new TFN2TFrame(AOwner, AHost, &FEngine); });
  TTagEditorWizardDialog w(nullptr, {});
  SetFN2TPanelFactory({});
  w.Ask = [](const QString &, const QString &) { return int(QMessageBox::Yes); };
  w.Inform = [](const QString &, const QString &) {};
  w.AddFileCallback(file, 1);
  ASSERT_TRUE(w.InitSteps());
  w.resize(1000, 760);
  w.StartWizard();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto *panel = dynamic_cast<TFN2TFrame *>(w.FN2TFrame());
  ASSERT_TRUE(panel);
  auto *title = w.EditPage()->findChild<TQWJCombo *>(QStringLiteral("ctrl_cmb_zzTITL"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->EditText(), QStringLiteral("Untitled"));
  panel->OverwriteDataAction()->trigger();
  panel->TemplateCombo()->setFocus();
  QTest::keyClicks(panel->TemplateCombo()->lineEdit(), QStringLiteral("%ctr %tit"));
  EXPECT_TRUE(panel->Matched());
  EXPECT_TRUE(panel->GreenImage()->isVisible());
  EXPECT_EQ(title->EditText(), QStringLiteral("Named Walk"));
  EXPECT_EQ(w.EditPage()->CurrentTrack(), 7);
  if (!picture.isEmpty()) {
    EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(picture)));
  }
  w.CancelButton()->click();
}
