// The rename template's editors: "Edit Template" shows a template's rows as a chain, adds, edits, moves and
// removes them and saves what changed (read back from the file, checked by xmllint), Cancel leaving the file as
// it was; a field shown and read back (the placeholder entry standing for
// the first real field, custom fields under the user's names, the default text only while chosen); a row's
// fields added through "Edit Field", moved, removed and previewed, OK only while the row has a field.
#include "tagtools/rename/ui/FRWEditTemplateForm.h"
#include "viewkit/rename/FRWItemEditForms.h"
#include "tagtools/actions/ui/TagAdjustForm.h"

#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "core/global/Z9Global.h"
#include "services/RenameTestSupport.h"
#include "core/settings/TavrinSession.h"
#include "ui/controls/QWJBitBtn.h"
#include "ui/forms/AbstractWizardDialog.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

TFRW_Field ItemField(const char *AName, const char *APrefix = "", const char *ASuffix = "")
{
  TFRW_Field f;
  f.Name = QString::fromLatin1(AName);
  f.Prefix = QString::fromLatin1(APrefix);
  f.Suffix = QString::fromLatin1(ASuffix);
  return f;
}

TEST(FRWEditField, ShowsAFieldAndReadsItBack)
{
  TestTranslation();
  TTavrinSession *session = TTavrinSession::GetInstance();
  const QString was = session->CustField3();
  session->SetCustField3(QStringLiteral("Shelf"));
  TFileRenameWizardEditFieldForm form(nullptr);
  session->SetCustField3(was);
  // The placeholder comes first and stands for the first real field of the sorted list.
  ASSERT_GT(form.FieldComboBox()->count(), 2);
  EXPECT_EQ(form.FieldComboBox()->currentIndex(), 0);
  EXPECT_EQ(form.GetField().Name, form.FieldComboBox()->itemData(1).toString());
  EXPECT_FALSE(form.DefaultTextEdit()->isEnabled());

  TFRW_Field full = ItemField("Current Track", "[", "] ");
  full.EmptyText = QStringLiteral("00");
  full.LimitLength = 12;
  full.PaddingLength = 2;
  form.SetField(full);
  EXPECT_TRUE(form.DefaultTextRadioButton()->isChecked());
  EXPECT_TRUE(form.GetField() == full);
  // Excluding an empty field drops the default text.
  form.ExcludeRadioButton()->setChecked(true);
  EXPECT_EQ(form.GetField().EmptyText, QString());
  EXPECT_EQ(form.DefaultTextEdit()->text(), QString());

  form.SetField(ItemField("Custom 3"));
  EXPECT_EQ(form.FieldComboBox()->currentText(), QStringLiteral("Custom 3 (Shelf)"));
  EXPECT_EQ(form.GetField().Name, QStringLiteral("Custom 3"));
}

TEST(FRWEditItem, ListsMovesRemovesAndAddsTheFieldsOfARow)
{
  TestTranslation();
  TFRW_NodeInfo node;
  node.Field[0] = ItemField("Artist", "", " - ");
  node.Field[1] = ItemField("Title");
  auto *form = TFilerenameWizardEditForm::EditItem(nullptr, node, {});
  EXPECT_EQ(form->PreviewLabel()->text(), QStringLiteral("{Artist} - {Title}"));
  EXPECT_TRUE(form->OKButton()->isEnabled());
  EXPECT_EQ(form->SelectedRow(), 0);
  EXPECT_FALSE(form->MoveUpAction()->isEnabled());
  form->MoveDownAction()->trigger();
  EXPECT_EQ(form->SelectedRow(), 1);
  EXPECT_EQ(form->NodeInfo().Field[0].Name, QStringLiteral("Title"));
  EXPECT_EQ(form->GetTemplate().FileFields.Count(), 2);
  EXPECT_EQ(form->GetTemplate().FolderRowCount(), 0);

  // Add through "Edit Field": the new field goes last.
  form->AddFieldAction()->trigger();
  TFileRenameWizardEditFieldForm *field = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    field = form->findChild<TFileRenameWizardEditFieldForm *>();
    return field && field->isVisible();
  }));
  field->SetField(ItemField("Album", " (", ")"));
  field->OKButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->NodeInfo().Count() == 3; }));
  EXPECT_EQ(form->NodeInfo().Field[2].Name, QStringLiteral("Album"));
  EXPECT_EQ(form->SelectedRow(), 2);
  EXPECT_EQ(form->PreviewLabel()->text(), QStringLiteral("{Title}{Artist} -  ({Album})"));

  for (int i = 0; i < 3; ++i)
    form->RemoveFieldAction()->trigger();
  EXPECT_EQ(form->NodeInfo().Count(), 0);
  EXPECT_FALSE(form->OKButton()->isEnabled());
  EXPECT_EQ(form->PreviewLabel()->text(), QStringLiteral("<No fields>"));
  form->reject();
}

// A template with artist and album folders and the title as the file name, saved in the rename-template folder.
QString EditorTemplateFile(const QString &AName)
{
  TFRW_TemplateHandling t;
  t.Template().TemplateName = AName;
  t.Template().DirFields[0].Field[0] = RenameField("Artist");
  t.Template().DirFields[1].Field[0] = RenameField("Album", "", 0, "", 20);
  t.Template().FileFields.Field[0] = RenameField("Current Track", "", 2, "", 0, " - ");
  t.Template().FileFields.Field[1] = RenameField("Title");
  t.Template().RenameMode = rmRenameAndMove;
  t.SaveTemplate(AName);
  return Glo()->GetFileRenameWizardTemplatePath() + AName + QStringLiteral(".xml");
}

// The Edit File/Folder Item window the frame has open, given one field and confirmed.
void ConfirmItemWith(QWidget &AWindow, const TFRW_Field &AField)
{
  TFilerenameWizardEditForm *item = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (auto *f : AWindow.findChildren<TFilerenameWizardEditForm *>())
      if (f->isVisible())
        item = f;
    return item != nullptr;
  }));
  TFRW_NodeInfo node;
  node.Field[0] = AField;
  item->LoadNodeInfo(node);
  item->OKButton()->click();
}

TEST(FRWEditTemplate, RowsAreAddedMovedRemovedAndSaved)
{
  TestTranslation();
  const QString file = EditorTemplateFile(QStringLiteral("Editor Rows"));
  const QByteArray before = ReadAll(file);
  TFRWEditTemplateForm *form = TFRWEditTemplateForm::EditFRWTemplate(nullptr, file, rmNoChange, {});
  ASSERT_TRUE(form);
  TFileRenameWizardCustomFolderFrame *frame = form->Frame();
  frame->SetConfirm([](const QString &) { return true; });
  ASSERT_EQ(frame->Rows().size(), 3u);
  EXPECT_EQ(frame->RowText(frame->Rows()[1]), QStringLiteral("{Album}(20)"));
  EXPECT_EQ(frame->RowText(frame->Rows()[2]), QStringLiteral("{Current Track} - {Title}"));
  EXPECT_TRUE(frame->MoveRadioButton()->isChecked());
  EXPECT_TRUE(frame->HasFolders());
  EXPECT_TRUE(form->HeaderInfoLabel()->text().endsWith(QStringLiteral("Editor Rows")));
  // The file row can be edited but not removed; a folder row above it cannot move down onto it.
  frame->SelectRow(2);
  EXPECT_FALSE(frame->RemoveFolderAction()->isEnabled());
  frame->SelectRow(1);
  EXPECT_FALSE(frame->MoveDownAction()->isEnabled());

  // Added below the last folder row; then the middle of the three folder rows removed.
  frame->AddFolderAction()->trigger();
  ConfirmItemWith(*form, RenameField("Genre"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Rows().size() == 4; }));
  EXPECT_EQ(frame->Rows()[2].Fields.Field[0].Name, QStringLiteral("Genre"));
  EXPECT_TRUE(frame->Rows()[3].IsFile);
  frame->SelectRow(1);
  frame->RemoveFolderAction()->trigger();
  ASSERT_EQ(frame->Rows().size(), 3u);
  EXPECT_EQ(frame->Rows()[0].Fields.Field[0].Name, QStringLiteral("Artist"));
  EXPECT_EQ(frame->Rows()[1].Fields.Field[0].Name, QStringLiteral("Genre"));
  // Moving up swaps the fields; the rows keep their kinds.
  frame->SelectRow(1);
  frame->MoveUpAction()->trigger();
  EXPECT_EQ(frame->Rows()[0].Fields.Field[0].Name, QStringLiteral("Genre"));
  EXPECT_EQ(frame->SelectedRow(), 0);

  bool saved = false;
  QString active;
  form->close();
  // Cancel (closing) leaves the file as it was.
  EXPECT_EQ(ReadAll(file), before);

  form = TFRWEditTemplateForm::EditFRWTemplate(nullptr, file, rmNoChange, [&](bool ASaved, const QString &ATemplate) {
    saved = ASaved;
    active = ATemplate;
  });
  frame = form->Frame();
  frame->SetConfirm([](const QString &) { return true; });
  frame->SelectRow(1);
  frame->RemoveFolderAction()->trigger();
  frame->CopyRadioButton()->setChecked(true);
  form->SaveButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }));
  EXPECT_EQ(active, file);
  if (HaveProgram(QStringLiteral("xmllint"))) {
    EXPECT_EQ(RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
  }
  TFRW_TemplateHandling back;
  back.LoadTemplate(file);
  EXPECT_EQ(back.Template().FolderRowCount(), 1);
  EXPECT_EQ(back.Template().DirFields[0].Field[0].Name, QStringLiteral("Artist"));
  EXPECT_EQ(back.Template().FileFields.Count(), 2);
  EXPECT_EQ(back.Template().RenameMode, rmRenameAndCopy);
  EXPECT_EQ(back.Template().TemplateName, QStringLiteral("Editor Rows"));
  QFile::remove(file);
}

TEST(FRWEditTemplate, AFolderAddedWhileRenamingSwitchesToMovingAndClearLeavesTheTitle)
{
  TestTranslation();
  const QString file = EditorTemplateFile(QStringLiteral("Editor Modes"));
  TFRWEditTemplateForm *form = TFRWEditTemplateForm::EditFRWTemplate(nullptr, file, rmRename, {});
  ASSERT_TRUE(form);
  TFileRenameWizardCustomFolderFrame *frame = form->Frame();
  frame->SetConfirm([](const QString &) { return true; });
  EXPECT_TRUE(frame->RenameRadioButton()->isChecked());
  EXPECT_FALSE(frame->HasFolders());
  frame->AddFolderAction()->trigger();
  ConfirmItemWith(*form, RenameField("Year"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Rows().size() == 4; }));
  EXPECT_TRUE(frame->MoveRadioButton()->isChecked());
  frame->ClearAction()->trigger();
  ASSERT_EQ(frame->Rows().size(), 1u);
  EXPECT_TRUE(frame->Rows()[0].IsFile);
  EXPECT_EQ(frame->Rows()[0].Fields.Field[0].Name, QStringLiteral("Title"));
  form->close();
  QFile::remove(file);
}

// The template editor as the first page of a two-step wizard.
class TFRWPageEnd : public TAbstractWizardPageFrame
{
public:
  explicit TFRWPageEnd(QWidget *AOwner) : TAbstractWizardPageFrame(AOwner, QStringLiteral("FRWPageEnd")) {}
  int GetPreviousStep() override { return 0; }
  int GetNextStep() override { return kWizardEnd; }
};

class TFRWPageWizard : public TAbstractWizardDialog
{
public:
  TFRWPageWizard() : TAbstractWizardDialog(nullptr, QStringLiteral("FRWPageWizard"), QStringLiteral("Template page"))
  {
    Frame = new TFileRenameWizardCustomFolderFrame(this);
    RegisterFrame(Frame, QStringLiteral("Template"), QString());
    RegisterFrame(new TFRWPageEnd(this), QStringLiteral("Done"), QString());
  }
  void FinishWizard() override {}
  TFileRenameWizardCustomFolderFrame *Frame;
};

// Leaving the page: an unchanged template goes on at once; a changed one is saved (Yes), left as it was (No) or
// kept on the page (Cancel); a copy or move without an existing destination stays with the message. A template
// whose last row is no file row lets nobody on.
TEST(FRWTemplatePage, IsLeftOnlyWithTheTemplateSavedOrLeftAsTheUserSays)
{
  TestTranslation();
  const TTavrinTranslationEngine &texts = TTavrinTranslationEngine::GetInstance();
  TFRWEditTemplateForm editor(nullptr);
  EXPECT_TRUE(editor.Frame()->GetWizardNA());
  EXPECT_FALSE(editor.Frame()->isHidden());

  const QString file = EditorTemplateFile(QStringLiteral("Editor Page"));
  TFRWPageWizard wizard;
  TFileRenameWizardCustomFolderFrame *frame = wizard.Frame;
  EXPECT_FALSE(frame->GetWizardNA());
  frame->ParseTemplate(file, rmNoChange);
  wizard.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.ActiveFrame() == frame; }));
  EXPECT_TRUE(wizard.NextButton()->isEnabled());
  wizard.Next();
  EXPECT_EQ(wizard.FrameIndex(), 1);
  wizard.Back();
  ASSERT_EQ(wizard.FrameIndex(), 0);

  QStringList asked;
  int answer = mrCancel;
  SetMessageInterceptor([&](const TMessageRequest &ARequest) {
    asked << ARequest.Text;
    return TMessageAnswer{answer, false};
  });
  const auto restore = qScopeGuard([] { SetMessageInterceptor({}); });
  const QByteArray before = ReadAll(file);
  frame->CopyRadioButton()->setChecked(true);
  wizard.Next();
  EXPECT_EQ(wizard.FrameIndex(), 0);
  EXPECT_EQ(asked, QStringList{texts.FRWDialogString(29)});

  const QString destination = MakeTempDir(QStringLiteral("frwpage"));
  frame->DestinationEdit()->setText(destination);
  struct TLeaveCase
  {
    const char *Name;
    int Answer;
    int Step;
    bool Saved;
  };
  for (const TLeaveCase &c : {TLeaveCase{"cancel", mrCancel, 0, false}, TLeaveCase{"no", mrNo, 1, false},
                              TLeaveCase{"yes", mrYes, 1, true}}) {
    SCOPED_TRACE(c.Name);
    asked.clear();
    answer = c.Answer;
    wizard.Next();
    EXPECT_EQ(asked, QStringList{texts.FRWDialogString(24)});
    EXPECT_EQ(wizard.FrameIndex(), c.Step);
    EXPECT_EQ(ReadAll(file) != before, c.Saved);
    if (wizard.FrameIndex() == 1)
      wizard.Back();
  }
  TFRW_TemplateHandling back;
  back.LoadTemplate(file);
  EXPECT_EQ(back.Template().RenameMode, rmRenameAndCopy);
  EXPECT_EQ(QDir(back.Template().DestinationDir), QDir(destination));
  // Saved: the page is left without a question.
  asked.clear();
  wizard.Next();
  EXPECT_EQ(wizard.FrameIndex(), 1);
  EXPECT_TRUE(asked.isEmpty());
  wizard.Back();

  TFRW_TemplateHandling folders;
  folders.Template().TemplateName = QStringLiteral("Editor Folders Only");
  folders.Template().DirFields[0].Field[0] = RenameField("Artist");
  folders.SaveTemplate(folders.Template().TemplateName);
  const QString foldersFile = Glo()->GetFileRenameWizardTemplatePath() + folders.Template().TemplateName + QStringLiteral(".xml");
  frame->ParseTemplate(foldersFile, rmNoChange);
  EXPECT_FALSE(wizard.NextButton()->isEnabled());
  EXPECT_EQ(frame->GetNextStep(), kNoStep);
  wizard.close();
  QFile::remove(file);
  QFile::remove(foldersFile);
}

// Every list command of the three editing windows' toolbars shows its picture beside its caption; Clear has none.
TEST(ListCommandPictures, EveryToolbarCommandButClearShowsOne)
{
  TestTranslation();
  TTagAdjustForm actions(nullptr);
  TFilerenameWizardEditForm item(nullptr);
  TFRWEditTemplateForm editor(nullptr);
  for (QWidget *window : std::initializer_list<QWidget *>{&actions, &item, &editor}) {
    const QList<QToolBar *> bars = window->findChildren<QToolBar *>();
    ASSERT_EQ(bars.size(), 1) << window->objectName().toStdString();
    EXPECT_EQ(bars.first()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    int pictured = 0;
    for (QAction *a : bars.first()->actions()) {
      if (a->isSeparator())
        continue;
      SCOPED_TRACE(a->objectName().toStdString());
      EXPECT_EQ(a->icon().pixmap(16, 16).isNull(), a->objectName() == QLatin1String("ClearAction"));
      pictured += !a->icon().isNull();
    }
    EXPECT_GE(pictured, 5);
  }
}

} // namespace
