#pragma once

// The "Print Report" dialog: a report group, one of its layouts, the tracks it lists (the track list's, the whole
// library's or a stored query's) and the preview, from which the user prints or saves the report as PDF or HTML.
//
//   TReportsMainForm form(owner, TReportsContext::Current(), false);
//   form.exec();

#include "core/helpers/SQLCondition.h"
#include "services/reports/print/BandRenderer.h"
#include "services/reports/print/ReportsDataModule.h"
#include "ui/forms/UIBaseForm.h"

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace tavrin::reports {

// What the dialog needs to know of the program when it opens.
struct TReportsContext
{
  bool MusicInformationActive = false; // the music-information browser is the view in front
  TSQLCondition StoredSelectArgs;      // the library list's condition (empty: it shows the whole library)
  int TrackListCount = 0;              // the tracks the library list shows
  bool PlaylistMode = false;           // the lists show a playlist
  // The connection of the dialog's own, made when it first reads.
  std::function<TConnectionLease()> Connection;
  // The program's state now.
  static TReportsContext Current();
};

class TReportsMainForm : public TUIBaseForm
{
public:
  TReportsMainForm(QWidget *AOwner, const TReportsContext &AContext, bool AFromFileList);
  ~TReportsMainForm() override;

  // Creates the dialog, shows it modally and frees it.
  static void PrintReport(bool AFromFileList);

  TTavrinReportType SelectedReportType() const;
  TTavrinReportDataSource SelectedDataSource() const;
  bool RemovedTrackList() const { return FRemovedTrackList; }
  void SetQuery(const QString &AFilename, const QString &ADescription);

  // The preview's steps without the window: the condition, the data sets and the layout; nullptr when the report
  // shows nothing (a message told the user why, or the condition is empty).
  struct TPreparedReport
  {
    TReportLayout Layout;
    std::unique_ptr<TBandRenderer> Renderer;
  };
  std::unique_ptr<TPreparedReport> PrepareReport();
  // Prepares the report and opens the print preview over it.
  void Preview();
  // The preview window made for a report; tests look at it (it closes with the dialog).
  QWidget *PreviewWindow() const;

  QRadioButton *rbAlbums, *rbCDCovers, *rbTracks, *rbArtists;
  QListWidget *TemplateList;
  QComboBox *DataSourceCombo;
  QLabel *QueryLabel;
  QLineEdit *QueryEdit;
  QPushButton *BrowseButton, *PreviewButton, *CloseButton;
  // Asks for a stored query (file, description); false when cancelled. Tests answer here.
  std::function<bool(QString &, QString &)> AskQuery;
  // Asks for the file an export writes (caption, filter); empty when cancelled. Tests answer here.
  std::function<QString(const QString &, const QString &)> AskExportFile;

private:
  TReportGroup CheckedGroup() const;
  void FillTemplateList();
  void UpdateQueryControls();
  void Browse();
  TReportsDataModule &Data();
  void AddExportActions(QWidget *APreview, TPreparedReport &AReport);

  TReportsContext FContext;
  std::unique_ptr<TReportsDataModule> FDM;
  bool FRemovedTrackList = false;
  QString FQueryFilename, FQueryDescription;
  std::unique_ptr<TPreparedReport> FShown;
  std::unique_ptr<QPrinter> FPrinter;
  QPointer<QWidget> FPreview;
};

// The tool window "Reports" (the request's Argument true: from the file list).
void RegisterReports();

} // namespace tavrin::reports
