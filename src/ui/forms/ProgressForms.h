#pragma once

// The progress windows of long jobs. The counted window and the marquee window are one shared instance each,
// reached through class operations; the small window belongs to one job. All calls come from the main thread:
// workers reach them by queued calls, and nothing here runs a nested event loop.

#include "core/events/TavrinEventListener.h"
#include "core/global/Z9DataTypes.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrin {

class TMarqueeBar;
class TQWJGradientPanel;

// The kinds of job (core's TProgressType, in its order): picture, headline and explanation strings of
// "ProgressForm", and whether the marquee window shows the kind.
#define TAVRIN_PROGRESS_TYPES(X)                                                                               \
  X(ptInternetScan, "IDI_PRG_INTERNET", 3, 4, true)                                                            \
  X(ptDiscActivity, "IDI_PRG_DISCACTIVITY", 5, 6, true)                                                        \
  X(ptDeleteTags, "IDI_PRG_DELETE", 7, 8, true)                                                                \
  X(ptDeleteFiles, "IDI_PRG_DELETE", 9, 10, true)                                                              \
  X(ptDBOperationRead, "IDI_PRG_DATABASE", 11, 12, true)                                                       \
  X(ptDBOperationWrite, "IDI_PRG_DATABASE", 13, 14, true)                                                      \
  X(ptPLMOperationRead, "IDI_PRG_PLM_OPERATION", 15, 16, true)                                                 \
  X(ptPLMOperationAdd, "IDI_PRG_PLM_OPERATION", 17, 18, true)                                                  \
  X(ptSavingPlaylists, "IDI_PRG_DISCACTIVITY", 19, 20, true)                                                   \
  X(ptCaching, "IDI_PRG_CACHE", 23, 24, true)                                                                  \
  X(ptReport, "IDI_PRG_REPORT", 25, 26, true)                                                                  \
  X(ptDBOperationCopy, "IDI_PRG_DATABASE", 27, 28, true)                                                       \
  X(ptDBOperationMove, "IDI_PRG_DATABASE", 29, 30, true)                                                       \
  X(ptDBOperationSync, "IDI_PRG_DATABASE", 31, 32, true)                                                       \
  X(ptRateFiles, "IDI_PRG_RATING", 33, 34, true)                                                               \
  X(ptSwitchTags, "IDI_PRG_SWITCH", 35, 36, true)                                                              \
  X(ptSyncTags, "IDI_PRG_SYNC_TAGS", 37, 38, true)                                                             \
  X(ptGuessPictures, "IDI_PRG_GUESSPICS", 39, 40, true)                                                        \
  X(ptRenameFiles, "IDI_PRG_RENAME", 41, 42, true)                                                             \
  X(ptAnalyseFiles, "IDI_PRG_ANALYZE", 43, 44, true)                                                           \
  X(ptItunesImport, "IDI_PRG_ITUNES", 45, 46, true)                                                            \
  X(ptPLMImport, "IDI_PRG_PLM_OPERATION", 47, 48, true)                                                        \
  X(ptLookupTextCaching, "IDI_PRG_CACHE", 49, 50, true)                                                        \
  X(ptReadingDiscContents, "IDI_PRG_DISCACTIVITY", 55, 56, true)                                               \
  X(ptGetBPM, "IDI_PRG_BPM", 57, 58, true)                                                                     \
  X(ptCalculatingFileNames, "IDI_PRG_CACHE", 59, 60, false)                                                    \
  X(ptSynchronizingDevice, "IDI_PRG_DEVSYNC", 61, 62, false)                                                   \
  X(ptRepairMP3, "IDI_PRG_DISCACTIVITY", 63, 64, false)                                                        \
  X(ptOptimizingDB, "IDI_PRG_DATABASE", 65, 66, true)                                                          \
  X(ptDBImportWMP, "IDI_PRG_DATABASE", 67, 68, false)                                                          \
  X(ptDBImportMM, "IDI_PRG_DATABASE", 69, 70, false)                                                           \
  X(ptReadingFile, "IDI_PRG_DISCACTIVITY", 71, 72, true)                                                       \
  X(ptCopyToIpod, "IDI_PRG_IPOD", 73, 74, true)                                                                \
  X(ptSynchronizingIPod, "IDI_PRG_IPOD", 61, 62, false)                                                        \
  X(ptSynchronizingIPodToKVX, "IDI_PRG_IPOD", 75, 76, false)                                                   \
  X(ptCopyFromIPod, "IDI_PRG_IPOD", 77, 78, false)                                                             \
  X(ptApplyingPictures, "IDI_PRG_PICTURES", 79, 80, false)                                                     \
  X(ptDBUpgrade, "IDI_PRG_DATABASE", 81, 82, true)                                                             \
  X(ptMovingFiles, "IDI_PRG_DISCACTIVITY", 83, 84, false)                                                      \
  X(ptCopyingFile, "IDI_PRG_DISCACTIVITY", 85, 86, false)                                                      \
  X(ptDeletingFiles, "IDI_PRG_DISCACTIVITY", 87, 88, false)                                                    \
  X(ptLoadingTagEditor, "IDI_PRG_DISCACTIVITY", 89, 90, false)


struct TProgressTypeInfo
{
  const char *Name;
  const char *Picture;
  int Headline;
  int Explanation;
  bool Void; // the marquee window shows this kind
};
const TProgressTypeInfo &ProgressTypeInfo(TProgressType AType);
int ProgressTypeCount();

using TNotifyEvent = std::function<void()>;

// The header the two shared windows have in common: picture, headline and explanation by kind.
class TProgressHeaderForm : public QDialog
{
public:
  TProgressType ProgressType = ptInternetScan;
  TNotifyEvent ProgressCancelEvent;
  QLabel *HeaderLabel() const { return FHeaderLabel; }
  QLabel *LongLabel() const { return FLongLabel; }
  QLabel *ProgressImage() const { return FProgressImage; }
  QLabel *FilenameLabel() const { return FFilenameLabel; }
  QLabel *FileCounterLabel() const { return FFileCounterLabel; }
  QPushButton *CancelButton() const { return FCancelButton; }

protected:
  explicit TProgressHeaderForm(const QString &AName);
  // Fills picture and texts of the kind, then centres the window (on the screen in mini mode, else on the
  // main window).
  void FillByType(TProgressType AType);
  QWidget *FBody;
  QLabel *FHeaderLabel, *FLongLabel, *FProgressImage, *FFilenameLabel, *FFileCounterLabel;
  QPushButton *FCancelButton;
  TQWJGradientPanel *FMainPanel;
};

class TNewProgressForm : public TProgressHeaderForm, public ITavrinEventListener
{
public:
  static void ShowProgressDialog(int AMax, TProgressType AType, bool AShowCancelButton,
                                 TNotifyEvent ACancelEvent = {});
  static void UpdateProgress(const QString &AFilename);
  static void UpdateProgressEx(const QString &AText, int APosition, int AMax, const QString &AExtraText);
  static void SetSingleLineText(const QString &AText);
  static void ShowProgressControls();
  static void Restore(int ANewMax);
  static void ReinitProgress();
  static void DeleteProgress();
  static TNewProgressForm *Instance();

  QProgressBar *ProgressBar() const { return FProgressBar; }
  QString ListenerUniqueID() const override { return FListenerID; }
  void OnTavrinEvent(TTavrinEvent, const QVariant &, QObject *) override {}

private:
  TNewProgressForm();
  QProgressBar *FProgressBar;
  QString FListenerID;
};

class TVoidProgressForm : public TProgressHeaderForm
{
public:
  static void ShowProgressDialog(TProgressType AType, TNotifyEvent ACancelEvent = {});
  static void UpdateProgress(const QString &AFilename);
  static void DeleteProgress();
  static TVoidProgressForm *Instance();
  TMarqueeBar *MarqueeBar() const { return FMarqueeBar; }

private:
  TVoidProgressForm();
  TMarqueeBar *FMarqueeBar;
};

class TSmallProgressForm : public QDialog
{
public:
  explicit TSmallProgressForm(QWidget *owner = nullptr);
  void SetParams(int ACurrent, int AMax, const QString &AText, const QString &ACaption);
  void UpdateUI();
  void SetMaxvalue();
  void SetStatusTextMode(const QString &AText);
  void ShowMarquee(bool ACancel);
  void ActivateFilename(bool AHideCancel);
  void AdjustFont();

  QLabel *StaticLabel() const { return FStaticLabel; }
  QLabel *FilenameLabel() const { return FFilenameLabel; }
  QProgressBar *ProgressBar() const { return FProgressBar; }
  TMarqueeBar *MarqueeBar() const { return FMarqueeBar; }
  QPushButton *CancelButton() const { return FCancelButton; }

protected:
  // Escape: with the Cancel button hidden the window offers no way out and stays until its job closes it.
  void keyPressEvent(QKeyEvent *) override;
  void showEvent(QShowEvent *) override;
  void closeEvent(QCloseEvent *) override;

private:
  QLabel *FStaticLabel, *FFilenameLabel;
  QProgressBar *FProgressBar;
  TMarqueeBar *FMarqueeBar;
  QPushButton *FCancelButton;
};

// The header of the job progress windows: a gradient panel whose row holds the headline (19 px, bold) over the
// word-wrapped explanation; a window puts its picture in front of the texts.
struct TJobProgressHeader
{
  TQWJGradientPanel *Panel;
  QHBoxLayout *Row;
  QLabel *Heading;
  QLabel *Info;
};
TJobProgressHeader MakeJobProgressHeader(QWidget *AParent, const QString &AHeading, const QString &AInfoName,
                                         const QString &AInfo);

// "Hide" (CloseButton) and "Cancel" (CancelButton), right-aligned in their row.
struct THideCancelButtons
{
  QHBoxLayout *Row;
  QPushButton *Close;
  QPushButton *Cancel;
};
THideCancelButtons MakeHideCancelButtons(QWidget *AParent);

} // namespace tavrin
