/*
 * Shows the tag contents of one audio file, or of two side by side, and writes the tags of either
 * out as separate files. A path arrives through LoadData or the open commands, and a frame fills
 * itself from it. The frame's file name is then all that the export goes by, so the export reads
 * the file from disk again instead of using what is displayed. Folder and file prompts deliver
 * their answer through a callback, so the commands return before the user has chosen.
 */
#include "tageditor/examiner/TagExaminerForm.h"

#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Paths.h"
#include "platform/fileio/FileReplacer.h"
#include "tageditor/examiner/TagExaminerFrame.h"
#include "tags/QWJAudioFile.h"
#include "ui/forms/MessageBoxes.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrin {

TTagExaminerForm::TTagExaminerForm(QWidget *AOwner) : TUIBaseForm(AOwner, QStringLiteral("TagExaminerForm"))
{
  setWindowTitle(QStringLiteral("Tag Examiner"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  HeaderInfoLabel()->setText(QStringLiteral("This tool helps you to inspect the tag contents stored in your music files."));
  auto *layout = new QVBoxLayout(EmbedPanel());
  layout->setContentsMargins(0, 0, 0, 0);
  auto *bar = new QToolBar(EmbedPanel());
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setAccessibleName(QStringLiteral("Tag examiner commands"));
  layout->addWidget(bar);
  // Adding each action to the form as well keeps its shortcut working in the whole window, not
  // just through the tool bar or menu that shows it.
  auto action = [this](const char *AName, const char *ACaption) {
    auto *a = new QAction(QLatin1String(ACaption), this);
    a->setObjectName(QLatin1String(AName));
    addAction(a);
    return a;
  };
  OpenFirstAction = action("OpenFirstAction", "Open 1st File...");
  OpenSecondAction = action("OpenSecondAction", "Open 2nd File...");
  ExportFirstAction = action("ExportFirstAction", "Export File 1's Tags");
  ExportSecondAction = action("ExportSecondAction", "Export File 2's Tags");
  OpenFirstAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(OpenFirstAction, &QAction::triggered, this, [this] { Open(1); });
  connect(OpenSecondAction, &QAction::triggered, this, [this] { Open(2); });
  connect(ExportFirstAction, &QAction::triggered, this, [this] { Export(1); });
  connect(ExportSecondAction, &QAction::triggered, this, [this] { Export(2); });
  bar->addAction(OpenFirstAction);
  bar->addAction(OpenSecondAction);
  auto *exportMenu = new QMenu(this);
  exportMenu->setObjectName(QStringLiteral("ExportMenu"));
  exportMenu->addAction(ExportFirstAction);
  exportMenu->addAction(ExportSecondAction);
  auto *exportButton = new QToolButton(bar);
  exportButton->setObjectName(QStringLiteral("ExportTagsButton"));
  exportButton->setText(QStringLiteral("Export Tags"));
  exportButton->setMenu(exportMenu);
  // The button has no action of its own, so a click opens the menu at once.
  exportButton->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(exportButton);

  FSplitter = new QSplitter(Qt::Horizontal, EmbedPanel());
  FSplitter->setObjectName(QStringLiteral("Splitter"));
  FFrame1 = new TTagExaminerFrame(FSplitter);
  FFrame1->setObjectName(QStringLiteral("TagExaminerFrame1"));
  FFrame2 = new TTagExaminerFrame(FSplitter);
  FFrame2->setObjectName(QStringLiteral("TagExaminerFrame2"));
  FSplitter->addWidget(FFrame1);
  FSplitter->addWidget(FFrame2);
  layout->addWidget(FSplitter, 1);
  // The left tree carries the right one along; the right one does not drive the left.
  connect(FFrame1->Tree()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int AValue) {
    // Setting the right bar could lead back here through other connections; the flag ends such a
    // round after one pass. The right bar clamps the value to its own range: with the left at 500
    // and a right maximum of 300, the right stays at 300.
    if (FChanging)
      return;
    FChanging = true;
    FFrame2->Tree()->verticalScrollBar()->setValue(AValue);
    FChanging = false;
  });

  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  ButtonBar()->addStretch(1);
  ButtonBar()->addWidget(close);
  setMinimumSize(604, 538);
  resize(767, 533);
  AfterConstruction();
  // Needs both frames, the splitter and the second export action, so it comes after all of them
  // are built.
  SetTwoFileLayout(false);
}

// Returns while the window is still open. The form deletes itself on closing, so the pointer is
// valid only until then and the caller must not delete it.
TTagExaminerForm *TTagExaminerForm::ShowTagExaminer(const QString &AFile1, const QString &AFile2, QWidget *AOwner)
{
  auto *form = new TTagExaminerForm(AOwner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowModality(Qt::WindowModal);
  form->LoadData(AFile1, AFile2);
  form->open();
  return form;
}

void TTagExaminerForm::LoadData(const QString &AFile1, const QString &AFile2)
{
  // An empty path or a missing file leaves the frame as it was, without a message.
  if (!AFile1.isEmpty() && QFileInfo::exists(AFile1))
    FFrame1->PopulateFromFile(AFile1);
  const bool second = !AFile2.isEmpty() && QFileInfo::exists(AFile2);
  if (second)
    FFrame2->PopulateFromFile(AFile2);
  SetTwoFileLayout(second);
}

void TTagExaminerForm::SetTwoFileLayout(bool ATwo)
{
  FFrame2->setVisible(ATwo);
  // Hiding the action also takes its entry out of the export menu.
  ExportSecondAction->setVisible(ATwo);
  if (ATwo) {
    // A splitter 767 wide gives 383 to each side. The lower bound of 1 matters because a size of 0
    // would collapse a pane.
    const int half = qMax(1, FSplitter->width() / 2);
    FSplitter->setSizes({half, half});
  }
}

// Asks for the explicit hidden state because isVisible() would also be false while the form itself
// is not yet shown.
bool TTagExaminerForm::TwoFileLayout() const { return !FFrame2->isHidden(); }

// AThen may run long after this returns, and with the built-in dialog it does not run at all when
// the user cancels. AskPath, when set, replaces the dialog and may hand over an empty path, which
// the callers test for.
void TTagExaminerForm::Ask(bool AFolder, std::function<void(const QString &)> AThen)
{
  if (AskPath) {
    AskPath(AFolder, std::move(AThen));
    return;
  }
  auto *dialog = new QFileDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (AFolder) {
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
  } else {
    dialog->setFileMode(QFileDialog::ExistingFile);
    const QString masks = TTavrinSession::GetInstance()->AllAudioFilesFilter();
    // Qt separates masks by spaces: "*.mp3;*.ogg" becomes "*.mp3 *.ogg".
    dialog->setNameFilters({QStringLiteral("Audio Files (%1)").arg(QString(masks).replace(QLatin1Char(';'), QLatin1Char(' '))),
                            QStringLiteral("All Files (*)")});
  }
  connect(dialog, &QFileDialog::fileSelected, this, [AThen](const QString &APath) { AThen(APath); });
  dialog->open();
}

void TTagExaminerForm::Open(int ANumber)
{
  Ask(false, [this, ANumber](const QString &AFile) {
    if (AFile.isEmpty())
      return;
    (ANumber == 1 ? FFrame1 : FFrame2)->PopulateFromFile(AFile);
    // Switching to two files also resets the panes to equal halves, even if the user had moved the
    // splitter.
    if (ANumber == 2)
      SetTwoFileLayout(true);
  });
}

// Returns the paths present after writing, or an empty list when there is no file or no tag. With
// a base of /out/song, a file holding ID3v2 and APEv2 gives /out/song.id32 and /out/song.ape2.
QStringList TTagExaminerForm::ExportTags(int ANumber, const QString &AFolder)
{
  const QString file = (ANumber == 1 ? FFrame1 : FFrame2)->Filename();
  QStringList written;
  if (file.isEmpty() || !QFileInfo::exists(file))
    return written;
  TQWJAudioFile af;
  af.LoadFromFile(file);
  TContainedTags tags;
  // The flags are read before the remap below, so they describe the file as stored: one with ID3v1
  // alone exports just .id31, though its values pass through the ID3v2 master.
  af.GetTags(tags);
  if (!tags.ID3v2 && !tags.ID3v1 && !tags.Lyrics3v2 && !tags.APEv2)
    return written;
  // The caches are filled from the master: the values the file's tags give go into it first (a file with an
  // ID3v1 tag alone would export an empty one).
  af.RemapTagContentsToID3v2();
  const QString base = QDir(AFolder).filePath(paths::NameOf(file));
  // Each cache goes in whole through the program's file replacement, over a file of that name.
  const auto save = [&written](const QString &AName, const std::function<void(const QString &)> &AWrite) {
    AWrite(AName);
    if (QFileInfo::exists(AName))
      written << AName;
  };
  if (tags.ID3v2)
    save(base + QStringLiteral(".id32"), [&af](const QString &AName) { af.SaveID3v2CacheAsFile(AName); });
  if (tags.ID3v1)
    save(base + QStringLiteral(".id31"), [&af](const QString &AName) { af.SaveID3v1CacheAsFile(AName); });
  if (tags.Lyrics3v2)
    save(base + QStringLiteral(".l32"), [&af](const QString &AName) { af.SaveLyrics3v2CacheAsFile(AName); });
  if (tags.APEv2)
    save(base + QStringLiteral(".ape2"), [&af](const QString &AName) { af.SaveAPE2CacheAsFile(AName); });
  return written;
}

// Checks for tags first, so the user is not asked for a folder when there is nothing to export.
void TTagExaminerForm::Export(int ANumber)
{
  const auto tell = [this](const QString &AText) {
    if (Inform)
      Inform(AText);
    else
      MessageDlg(AText, mtInformation, QMessageBox::Ok);
  };
  const QString nothing = [] {
    // An empty translation falls back to the English text.
    const QString s = TTavrinTranslationEngine::GetInstance().MiscString(269);
    return s.isEmpty() ? QStringLiteral("The file holds no ID3v2, ID3v1, Lyrics3v2 or APEv2 tag to export.") : s;
  }();
  const QString file = (ANumber == 1 ? FFrame1 : FFrame2)->Filename();
  {
    TQWJAudioFile af;
    TContainedTags tags;
    try {
      // A load that fails or throws skips GetTags and leaves the flags as constructed, so such a
      // file is answered like one without tags.
      if (!file.isEmpty() && QFileInfo::exists(file) && af.LoadFromFile(file))
        af.GetTags(tags);
    } catch (const std::exception &) {
    }
    if (!tags.ID3v2 && !tags.ID3v1 && !tags.Lyrics3v2 && !tags.APEv2) {
      tell(nothing);
      return;
    }
  }
  // tell is captured by value because the callback can outlive this call.
  Ask(true, [this, ANumber, tell](const QString &AFolder) {
    if (AFolder.isEmpty())
      return;
    // Exceptions must end here, since Qt does not support throwing out of a slot. Files saved
    // before the failure stay in the folder.
    try {
      ExportTags(ANumber, AFolder);
    } catch (const std::exception &e) {
      tell(QString::fromUtf8(e.what()));
    }
  });
}

} // namespace tavrin
