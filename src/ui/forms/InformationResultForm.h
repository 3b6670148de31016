#pragma once

// The result window of a device synchronisation or copy job: the counts, and the messages with a filter.

#include "ui/forms/UIBaseForm.h"

#include <QList>

class QComboBox;
class QLabel;
class QTreeWidget;

namespace tavrin {

enum TInformationResultType { irtUndefined, irtAdded, irtInformation, irtWarning, irtError, irtNone };

// One message of a job, as the device subsystem hands it over.
struct TInformationItem
{
  TInformationResultType Type = irtUndefined;
  QString Message;
};

struct TInformationSummary
{
  int SynchronizedFiles = 0, UpToDateFiles = 0, FailedFiles = 0, DeletedFiles = 0, TotalFiles = 0,
      FilesNotSupprted = 0;
};
struct TInformationSummaryCopy
{
  int FilesCopied = 0, FailedFiles = 0, FilesNotSupprted = 0, TotalFiles = 0;
};

class TInformationResultForm : public TUIBaseForm
{
public:
  explicit TInformationResultForm(QWidget *owner = nullptr);

  static void DisplayMTPResult(const QList<TInformationItem> &AList, const TInformationSummary &ASummary);
  static void DisplayCopyResult(const QList<TInformationItem> &AList, const TInformationSummaryCopy &ASummary);

  void FillMTP(const QList<TInformationItem> &AList, const TInformationSummary &ASummary);
  void FillCopy(const QList<TInformationItem> &AList, const TInformationSummaryCopy &ASummary);
  void SetFilter(TInformationResultType AFilter);
  TInformationResultType Filter() const { return FFilter; }
  // One line per row: nothing before an added file, "INFO: ", "WARNING: " or "ERROR: " before the others.
  QStringList SaveLines() const;
  bool SaveToFile(const QString &AFilename) const;
  QTreeWidget *VST() const { return FVST; }
  QComboBox *FilterComboBox() const { return FFilterCombo; }

private:
  void Refill();

  TInformationResultType FFilter = irtNone;
  QList<TInformationItem> FItems;
  QTreeWidget *FVST;
  QComboBox *FFilterCombo;
  QLabel *FHeaderLabel;
  QList<QLabel *> FSyncNumbers, FCopyNumbers;
  QWidget *FSyncPanel, *FCopyPanel;
  bool FCopyMode = false;
};

} // namespace tavrin
