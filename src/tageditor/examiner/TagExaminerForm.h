#pragma once

// The "Tag Examiner" window: the tag blocks of one file, or of two side by side (the left tree's scrolling
// carries the right one along), and the export of a file's ID3v2, ID3v1, Lyrics3v2 and APEv2 blocks into files
// of their own (".id32", ".id31", ".l32", ".ape2") in a folder the user picks. It opens window-modal and returns
// at once.
//
//   TTagExaminerForm::ShowTagExaminer(first, second, owner);

#include "ui/forms/UIBaseForm.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QSplitter;

namespace tavrin {

class TTagExaminerFrame;

class TTagExaminerForm : public TUIBaseForm
{
public:
  explicit TTagExaminerForm(QWidget *AOwner = nullptr);

  // Opens the window on the files (a name that does not exist leaves its side empty) and returns.
  static TTagExaminerForm *ShowTagExaminer(const QString &AFile1, const QString &AFile2, QWidget *AOwner = nullptr);
  // The first file goes left when it exists, the second right; without a second the window shows one tree.
  void LoadData(const QString &AFile1, const QString &AFile2);
  void SetTwoFileLayout(bool ATwo);
  bool TwoFileLayout() const;

  // The blocks of file ANumber (1 or 2) written into AFolder; the names written (empty: nothing to export, the
  // user is told). Raises EFileReplaceError when a file cannot be written.
  QStringList ExportTags(int ANumber, const QString &AFolder);

  TTagExaminerFrame *Frame1() const { return FFrame1; }
  TTagExaminerFrame *Frame2() const { return FFrame2; }
  QAction *OpenFirstAction, *OpenSecondAction, *ExportFirstAction, *ExportSecondAction;
  // Where the window asks for a file to open or a folder to export to (none: a file dialog); an empty answer is
  // a cancelled dialog.
  std::function<void(bool AFolder, std::function<void(const QString &)>)> AskPath;
  // Where the window's messages go (none: a message box).
  std::function<void(const QString &)> Inform;

private:
  void Open(int ANumber);
  void Export(int ANumber);
  void Ask(bool AFolder, std::function<void(const QString &)> AThen);

  TTagExaminerFrame *FFrame1, *FFrame2;
  QSplitter *FSplitter;
  bool FChanging = false;
};

} // namespace tavrin
