#pragma once

// The window that shows the add-files job: the status of the current chunk and the progress over all files.
// The command module drives it from the job's progress signals and binds its Cancel button. "Hide" and closing
// it leave the job running; once closed the window deletes itself.

#include "shell/library/LibraryJobProgressForm.h"

#include <functional>

namespace tavrin {

class TAddToDBProgressForm : public TLibraryJobProgressForm
{
public:
  explicit TAddToDBProgressForm(QWidget *owner = nullptr);

  // "Hide" (and a close by the user): the music explorer cache is emptied (the explorer reads it afresh with
  // the files added meanwhile) and the job goes on without the window, which deletes itself.
  void CloseButtonClick() override;
  // What Cancel runs (the command module's stop command).
  void SetOnCancel(std::function<void()> AOnCancel) { FOnCancel = std::move(AOnCancel); }
  // The command module's own close at the end of the job (also when uncloseable); the window deletes itself.
  void CloseFromJob();
  // The end of the job: the window shows what the job did (AText), its bars full and no Cancel, and closes
  // itself after a moment, so that even a job of a few files is seen to have run.
  void ShowEnd(const QString &AText);
  static constexpr int EndShownMs = 2500;

  QLabel *ProgressImage() const { return FProgressImage; }

  // Escape: as "Hide", unless the window is uncloseable.
  void reject() override;

protected:
  void closeEvent(QCloseEvent *e) override;

private:
  void Dismiss();

  QLabel *FProgressImage;
  std::function<void()> FOnCancel;
};

} // namespace tavrin
