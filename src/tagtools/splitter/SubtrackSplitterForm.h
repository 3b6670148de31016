#pragma once

// The "Subtrack Splitter" window: source file and destination folder, the split on a worker with its progress,
// and the log "split.log" in the logs folder after every split.

#include "ui/forms/UIBaseForm.h"

#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace tavrin {

class TMPEGSplitter;
struct TSplitterEventRecord;

class TSubtrackSplitterForm : public TUIBaseForm
{
  Q_OBJECT

public:
  explicit TSubtrackSplitterForm(QWidget *AOwner);
  ~TSubtrackSplitterForm() override;

  // Opens the window over AOwner for a source file; it frees itself once closed.
  static TSubtrackSplitterForm *SplitSubtrack(const QString &AFilename, QWidget *AOwner);

  const QString &Filename() const { return FFilename; }
  // Only an MPEG file (".mp3", ".mp2") is taken; anything else clears the source.
  void SetFilename(const QString &AValue);
  QString DestFolder() const;
  void SetDestFolder(const QString &AValue);
  // Starts the split; false when it did not start (a message said why).
  bool Split();
  bool Running() const { return FThread != nullptr; }
  QString StatusText() const;
  QPushButton *SplitButton() const { return FSplitButton; }

  void done(int AResult) override;

Q_SIGNALS:
  // After every split, with or without an error.
  void SplitFinished(bool AError);

private:
  void ShowProgress(const TSplitterEventRecord &ARecord);
  void Finished();
  void BrowseSource();
  void BrowseDestination();

  QStringList FSplitList;
  QString FFilename;
  QLineEdit *FSourceEdit = nullptr;
  QLineEdit *FDestEdit = nullptr;
  QLabel *FStatus = nullptr;
  QProgressBar *FBar = nullptr;
  QPushButton *FSplitButton = nullptr;
  QPushButton *FCancelButton = nullptr;
  QThread *FThread = nullptr;
  std::shared_ptr<TMPEGSplitter> FSplitter;
};

// Registers the window as the "SubtrackSplitter" tool window the split command opens.
void InstallSubtrackSplitterCommand();

} // namespace tavrin
