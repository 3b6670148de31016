// The data-entry grid as the spreadsheet tag editor shows it, as a program of its own: N generated files of one
// album (default 500; MP3 with a few M4A and FLAC files), the built-in column template, a few cells changed by
// hand, by filename-to-tag and by a look-up so each change colour shows, the title of the first row focused. Run
// it on a display to look at it, or with "--report FILE" as the tag editor tests do: "ready" once shown, then
// "cell ROW KEY TEXT" for every cell the user changes and "focus ROW KEY" as the focused cell moves. With
// "--designer" the tag editor template designer instead, on its second tab: "tab N" as the selected tab changes,
// "closed RESULT" when it closes. With "--tagger" the spreadsheet tag editor window over the same files in album
// mode, the album panel's genre field focused: "genre VALUE" once every row holds the same genre, "asked" when
// Cancel asks, "closed RESULT" when the window closes. With "--save-run DATABASE FOLDER" no window: the grid's
// save worker over every row of that SQLite library (titles "New N", caches in FOLDER), "row N" as each row is
// begun and "done" at its end, for the test that kills the process during the save. With "--select-template"
// the grid as above with the first row's artist focused (its cell button shows) and, over it, the choice of
// verbose filename to tag for the first file: "choice" once it is open, "chosen TEMPLATE" when it closes. With
// "--select-cd" a look-up answer of two discs over the grid, which asks in "Select CD": "selectcd" once asked,
// "chosen CD TITLE" (the disc taken and the first row's title) once the rows are filled. With "--bpm" the rows
// as subtracks of one mix and Calculate BPM run over them, each measurement held until the progress window is
// cancelled: "measuring" once it is open, "bpm done" when the run has ended.
#include "tageditor/designer/TagEditorAdjustTemplateForm.h"
#include "viewkit/grid/DataEnterFrame.h"
#include "viewkit/grid/DataEnterSave.h"
#include "viewkit/grid/AlbumInfoFrame.h"
#include "tageditor/spreadsheet/FileListTaggerForm.h"
#include "tageditor/fn2t/FN2TSelectTemplateForm.h"
#include "services/fn2t/ZQFN2TClass.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/LanguageManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseEnvironment.h"
#include "foundation/Journal.h"
#include "libraryupdate/ManagementDataModule.h"
#include "platform/ado/AdoConnection.h"
#include "tags/ToolFileList.h"
#include "ui/look/ResourceDataModule.h"

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QSemaphore>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The generated files of one album, mostly MP3, a few M4A and FLAC.
void GalleryAddFiles(tavrin::TToolFileList &AFiles, const QString &AAlbum, int ACount)
{
  for (int i = 0; i < ACount; ++i) {
    const char *extension = i % 17 == 5 ? "m4a" : i % 11 == 3 ? "flac" : "mp3";
    AFiles.AddFile(QStringLiteral("/music/Miles Davis/%1/%2 - Take %3.%4")
                     .arg(AAlbum)
                     .arg(i + 1, 3, 10, QLatin1Char('0'))
                     .arg(i + 1)
                     .arg(QString::fromLatin1(extension)),
                   1000 + i, false);
  }
}

// Row i from file i, with the tags such an album has.
void GalleryFillRows(tavrin::TDataEnterModel &model, const tavrin::TToolFileList &files, const QString &album)
{
  static const char *const kTitles[] = {"So What", "Freddie Freeloader", "Blue in Green", "All Blues",
                                        "Flamenco Sketches", "On Green Dolphin Street", "Fran-Dance", "Stella by Starlight"};
  for (int i = 0; i < files.Count(); ++i) {
    const QString file = files.GetFilename(i);
    model.Row(i).Data[tavrin::kSlotFileIndex] = i;
    model.Row(i).Data[tavrin::kSlotDetailID] = files.GetDatabaseID(i);
    model.SetTextCell(u"cn_path", file.section(QLatin1Char('/'), 0, -2), false, false, i);
    model.SetTextCell(u"cn_filename", file.section(QLatin1Char('/'), -1), false, false, i);
    model.SetTextCell(u"cn_title", QString::fromLatin1(kTitles[i % 8]) + (i >= 8 ? QStringLiteral(" (take %1)").arg(i / 8 + 1) : QString()),
                      false, false, i);
    model.SetTextCell(u"cn_artist", i % 9 == 4 ? QStringLiteral("Miles Davis feat. John Coltrane") : QStringLiteral("Miles Davis"),
                      false, false, i);
    model.SetTextCell(u"cn_album", album, false, false, i);
    model.SetTextCell(u"cn_genre", QStringLiteral("Jazz"), false, false, i);
    model.SetIntCell(u"cn_currenttrack", i + 1, false, i);
    model.SetIntCell(u"cn_totaltracks", files.Count(), false, i);
    model.SetIntCell(u"cn_relyear", 1959, false, i);
    model.SetIntCell(u"cn_rating", (i * 51) % 256, false, i);
    model.SetIntCell(u"cn_length", 180 + (i * 37) % 400, false, i);
  }
}

} // namespace

int main(int argc, char **argv)
{
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tavrin-grid-XXXXXX"));
  if (!root.isValid())
    return 2;
  tavrin::test::UsePrivateFolders(root.path());
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  QFile report;
  if (const qsizetype i = args.indexOf(QStringLiteral("--report")); i >= 0 && i + 1 < args.size()) {
    report.setFileName(args.at(i + 1));
    if (!report.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 3;
  }
  const auto say = [&](const QString &ALine) {
    if (report.isOpen()) {
      report.write(ALine.toUtf8() + '\n');
      report.flush();
    }
  };
  int rowCount = 500;
  if (const qsizetype i = args.indexOf(QStringLiteral("--rows")); i >= 0 && i + 1 < args.size())
    rowCount = std::max(1, args.at(i + 1).toInt());
  tavrin::TRegTavrin::EnsureDataFiles();
  tavrin::CreateGlo();
  tavrin::Glo()->TM()->LoadTranslation(
      tavrin::TLanguageManager::NativeLanguageFile(QApplication::applicationFilePath()), QString());
  tavrin::TResourceDataModule resources;
  tavrin::TResourceDataModule::SetInstance(&resources);

  if (args.contains(QStringLiteral("--designer"))) {
    auto *form = new tavrin::TTagEditorAdjustTemplateForm;
    form->SetActiveTab(1);
    form->move(0, 0);
    QObject::connect(form->TabsCombo(), &QComboBox::currentIndexChanged, form, [&](int AIndex) { say(QStringLiteral("tab %1").arg(AIndex)); });
    QObject::connect(form, &QDialog::finished, &app, [&](int AResult) {
      say(QStringLiteral("closed %1").arg(AResult));
      QApplication::quit();
    });
    form->show();
    form->UnusedList()->setFocus();
    QTimer::singleShot(200, form, [&] { say(QStringLiteral("ready")); });
    const int designed = QApplication::exec();
    delete form;
    tavrin::FreeJournal();
    tavrin::FreeGlo();
    return designed;
  }
  if (const qsizetype i = args.indexOf(QStringLiteral("--save-run")); i >= 0 && i + 2 < args.size()) {
    tavrin::TAdoConnectParams params;
    params.File = args.at(i + 1);
    tavrin::DbSession().SetDatabaseType(uint8_t(tavrin::dtAccess));
    tavrin::DbSession().SetConnectionParams(params);
    tavrin::TToolFileList list(args.at(i + 2) + QLatin1Char('/'));
    {
      tavrin::TAdoConnection con(params);
      con.Open();
      con.ReadRows(QStringLiteral("SELECT detail_id, path, filename FROM tblDetail ORDER BY detail_id"), {},
                   [&list](const tavrin::TAdoRow &ARow) {
                     list.AddFile(ARow.Value(1).toString() + QLatin1Char('/') + ARow.Value(2).toString(),
                                  ARow.Value(0).toInt(), false);
                     return true;
                   });
    }
    tavrin::TDataEnterModel model;
    tavrin::TListColumn title;
    title.Key = QStringLiteral("cn_title");
    title.Visible = true;
    model.SetColumns({title});
    std::vector<tavrin::TEditNode> rows(size_t(list.Count()));
    for (int r = 0; r < list.Count(); ++r) {
      rows[size_t(r)].Data[0] = QStringLiteral("New %1").arg(r);
      rows[size_t(r)].Data[tavrin::kSlotFileIndex] = r;
    }
    model.SetRows(std::move(rows));
    tavrin::TManagementDataModule module;
    tavrin::TDataEnterSaveServices services;
    services.ConnectionParams = params;
    services.Module = &module;
    tavrin::TDataEnterUpdateThread worker(model, list, services);
    QObject::connect(&worker, &tavrin::TDataEnterUpdateThread::Progress, &app,
                     [&](int AIterator) { say(QStringLiteral("row %1").arg(AIterator)); });
    QObject::connect(&worker, &QThread::finished, &app, [&] {
      say(QStringLiteral("done ") + worker.Error());
      QApplication::quit();
    });
    worker.start();
    const int saved = QApplication::exec();
    worker.wait();
    tavrin::FreeJournal();
    tavrin::FreeGlo();
    return saved;
  }
  if (args.contains(QStringLiteral("--tagger"))) {
    tavrin::TTavrinSession::GetInstance()->SetTESM_UseGenreInAlbumPane(true);
    tavrin::Glo()->Reg()->SetAlbumInfoPanelVisible(true);
    tavrin::TFileListTaggerServices services;
    services.CommonAlbumID = [](const QList<int> &) { return 1; };
    services.AlbumReview = [](int) {
      return QStringLiteral("Recorded in two sessions in 1959, the best-selling jazz record of all time.");
    };
    services.Confirm = [&](const QString &, const QString &) {
      say(QStringLiteral("asked"));
      return true;
    };
    auto *form = new tavrin::TFileListTaggerForm(nullptr, services);
    const QString taggerAlbum = QStringLiteral("Kind of Blue");
    tavrin::TToolFileList generated;
    GalleryAddFiles(generated, taggerAlbum, rowCount);
    for (int i = 0; i < generated.Count(); ++i)
      form->AddFileCallback(generated.GetFilename(i), generated.GetDatabaseID(i));
    form->Initialize();
    {
      // The rows are read on a worker.
      QEventLoop rowsRead;
      QObject::connect(form, &tavrin::TFileListTaggerForm::RowsLoaded, &rowsRead, &QEventLoop::quit);
      if (form->Loading())
        rowsRead.exec();
    }
    tavrin::TDataEnterModel &model = form->Grid()->Model();
    GalleryFillRows(model, form->FileList(), taggerAlbum);
    model.StoreOriginalData();
    QString genre;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, form, [&] {
      const QString first = model.GetContent(u"cn_genre", 0);
      for (int r = 1; r < model.rowCount(); ++r)
        if (model.GetContent(u"cn_genre", r) != first)
          return;
      if (first == genre)
        return;
      genre = first;
      // Told once the focus has moved on and the window shows the new values.
      QTimer::singleShot(0, form, [&, form] {
        form->repaint();
        say(QStringLiteral("genre ") + genre);
      });
    });
    QObject::connect(form, &QDialog::finished, &app, [&](int AResult) {
      say(QStringLiteral("closed %1").arg(AResult));
      QApplication::quit();
    });
    form->move(0, 0);
    form->resize(1180, 740);
    form->show();
    form->Grid()->FocusCell(0, model.ColumnIndexByKey(u"cn_title"));
    form->AlbumPanel()->GenreComboBox()->setFocus();
    QTimer::singleShot(200, form, [&] { say(QStringLiteral("ready")); });
    const int tagged = QApplication::exec();
    delete form;
    tavrin::FreeJournal();
    tavrin::FreeGlo();
    return tagged;
  }
  QWidget window;
  window.setWindowTitle(QStringLiteral("Tags"));
  auto *layout = new QVBoxLayout(&window);
  auto *frame = new tavrin::TDataEnterFrame(&window);
  frame->SetShouldSaveColumnsOnDestroy(false);
  layout->addWidget(frame);
  tavrin::TToolFileList files;
  const QString album = QStringLiteral("Kind of Blue (Legacy Edition)");
  GalleryAddFiles(files, album, rowCount);
  frame->SetWorkingMode(tavrin::wmAudioFiles);
  frame->AssignFileList(&files);
  frame->LoadSettings(tavrin::Glo()->Reg()->PREFS_TemplateRoot() + QStringLiteral("Tracks Editor/default.xml"),
                      tavrin::ttTrackListEditor);
  tavrin::TDataEnterModel &model = frame->Model();
  std::vector<tavrin::TEditNode> rows(size_t(files.Count()));
  model.SetRows(std::move(rows));
  GalleryFillRows(model, files, album);
  model.StoreOriginalData();
  // Changes of each kind, so the three colours show.
  model.SetTextCell(u"cn_genre", QStringLiteral("Modal Jazz"), false, false, 1);
  model.SetChangedByMode(tavrin::cbcFN2T);
  model.SetTextCell(u"cn_title", QStringLiteral("Freddie Freeloader (alt.)"), false, false, 2);
  model.SetChangedByMode(tavrin::cbcDownload);
  model.SetTextCell(u"cn_album", QStringLiteral("Kind of Blue"), false, false, 3);
  model.SetChangedByMode(tavrin::cbcManual);

  QObject::connect(&model, &QAbstractItemModel::dataChanged, &window, [&](const QModelIndex &AFrom, const QModelIndex &ATo) {
    if (AFrom == ATo)
      say(QStringLiteral("cell %1 %2 %3")
            .arg(AFrom.row())
            .arg(model.Columns()[size_t(AFrom.column())].Key, AFrom.data(Qt::DisplayRole).toString()));
  });
  QObject::connect(frame->Grid()->selectionModel(), &QItemSelectionModel::currentChanged, &window,
                   [&](const QModelIndex &ACurrent) {
                     if (ACurrent.isValid())
                       say(QStringLiteral("focus %1 %2").arg(ACurrent.row()).arg(model.Columns()[size_t(ACurrent.column())].Key));
                   });
  window.resize(1024, 700);
  window.move(0, 0);
  window.show();
  frame->FocusCell(0, model.ColumnIndexByKey(u"cn_title"));
  frame->Grid()->setFocus();
  QTimer::singleShot(200, &window, [&] { say(QStringLiteral("ready")); });
  // The user's filename-to-tag settings, with a template of their own.
  tavrin::TZQFN2TClass engine(root.filePath(QStringLiteral("FilenameToTagSettings.xml")));
  if (args.contains(QStringLiteral("--select-template"))) {
    engine.Settings().UserDefinedTemplatesList = {QStringLiteral("%ctr - %tit")};
    engine.SaveTemplateFile(true);
    tavrin::TZQFN2TClass::SetTemplateChooser(&tavrin::TFN2TSelectTemplateForm::SelectFN2TTemplate);
    frame->FocusCell(0, model.ColumnIndexByKey(u"cn_artist"));
    QTimer::singleShot(300, &window, [&] {
      engine.GetResultSet(&window, files.GetFilename(0), true, [&](const tavrin::TFN2TResultSet &) {
        say(QStringLiteral("chosen ") + engine.ActiveTemplate());
      });
      say(QStringLiteral("choice"));
    });
  }
  if (args.contains(QStringLiteral("--select-cd"))) {
    // A look-up answer of two discs while the rows name none: the grid asks which one to take.
    auto answer = std::make_shared<tavrin::TPluginXMLParser>();
    tavrin::TAlbumItem &two = answer->AddAlbum();
    two.Title = album;
    two.TotalCDs = 2;
    for (int disc = 1; disc <= 2; ++disc)
      for (int n = 1; n <= 3; ++n) {
        tavrin::TTrackItem &track = two.AddTrack();
        track.CurrentCD = disc;
        track.TrackNumber = n;
        track.Title = QStringLiteral("Disc %1 Track %2").arg(disc).arg(n);
      }
    model.ClearColumnInt(u"cn_currentcd");
    QTimer::singleShot(300, &window, [&, answer] {
      frame->PopulateFromAnswer(answer, nullptr, [&](bool) {
        say(QStringLiteral("chosen %1 %2").arg(frame->WorkingCDIndex()).arg(model.GetContent(u"cn_title", 0)));
      });
      say(QStringLiteral("selectcd"));
    });
  }
  QSemaphore bpmHeld;
  if (args.contains(QStringLiteral("--bpm"))) {
    QFile mix(root.filePath(QStringLiteral("mix.flac")));
    if (!mix.open(QIODevice::WriteOnly))
      return 1;
    mix.close();
    frame->SetWorkingMode(tavrin::wmSubtracks);
    frame->SetSubtrackSource(mix.fileName(), 3600);
    frame->SetBPMDetector([&](const QString &, double, double, int) {
      QMetaObject::invokeMethod(&window, [&] { say(QStringLiteral("measuring")); }, Qt::QueuedConnection);
      bpmHeld.acquire();
      return 120.0;
    });
    QTimer::singleShot(300, &window, [&] {
      frame->CalculateBPM([&] { say(QStringLiteral("bpm done")); });
      if (auto *progress = frame->findChild<QDialog *>(QStringLiteral("CalculateBPMProgressForm")))
        QObject::connect(progress, &QDialog::rejected, &window, [&] { bpmHeld.release(rowCount); });
    });
  }
  const int result = QApplication::exec();
  bpmHeld.release(rowCount);
  tavrin::FreeJournal();
  tavrin::FreeGlo();
  return result;
}
