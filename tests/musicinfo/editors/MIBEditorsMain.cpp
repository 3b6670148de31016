// The music information's editors over a small generated collection (a file database in a folder of its own):
//   mib_editors_demo review|genres|publisher|discography|artists|videos [--report FILE]
//   mib_editors_demo download|picture|manager [--report FILE]
// opens "Edit Album Review" on album 1, "Manage Genres", "Edit Publisher" on "Polar", Abba's "Discography",
// "Manage Artists", Abba's information on its "Videos" page or on its first page with two artist-information
// plug-ins (download) or two picture plug-ins (picture) in the user's plug-in folder (the download window and the
// picture search reported once they have searched) or the album picture manager on three albums with one picture
// plug-in (manager, reported once its download has ended), each as the tool window
// the commands open. What happens goes to FILE, a line each: the window's place on the screen, the places of
// the controls a test drives, what was stored when the window closed. The program ends with the window.
#include "musicinfo/editors/LabelHTMLEditForm.h"
#include "musicinfo/editors/ManageGenresForm.h"
#include "musicinfo/editors/MIBEditors.h"
#include "musicinfo/MIBDataModule.h"
#include "viewkit/artists/ArtistInfoEditor.h"

#include "common/DemoReport.h"
#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "shell/commands/ToolWindows.h"
#include "online/pictures/AlbumPictureManagerForm.h"
#include "online/pictures/PluginDownloadImageForm.h"
#include "core/settings/TavrinSession.h"
#include "shell/commands/ActionDataModule.h"
#include "online/plugins/DownloadForm.h"
#include "services/online/plugins/PluginController.h"
#include "common/FakePlugins.h"
#include "foundation/UserFolders.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>


using namespace tavrin;

namespace {

using tavrin::test::Report;
using tavrin::test::ReportPlace;

// Fills an empty database with the rows the modes rely on. The IDs are written out because main()
// asks for them by number: albums 1 to 3, artists 1 and 2. The schema has to come first, and the
// SQL rows come before the calls on TMIBDataOperations that build on them, such as the relations
// of artist 1.
void FillCollection(TAdoConnection &ACon)
{
  // The tables follow the dtAccess layout although the file is SQLite. main() gives DbSession the
  // same type, and the two must agree.
  schema::CreateSchema(ACon, dtAccess, schema::kCurrentMinor);
  // Country 1 has an empty name and Blondie points to it, which gives the collection an artist
  // without a named country.
  ACon.Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, ''), (2, 'Sweden'), "
                              "(3, 'United Kingdom')"));
  ACon.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortorder, Country_ID) VALUES "
                              "(1, 'Abba', 'Abba', 2), (2, 'Blondie', 'Blondie', 1)"));
  ACon.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (1, 'Arrival', 'Abba'), "
                              "(2, 'Parallel Lines', 'Blondie')"));
  // One track for each of the first two albums. Polar enters the collection here as a publisher,
  // and its profile is added at the end.
  ACon.Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Album_ID, artist, genre, publisher) VALUES "
                              "(1, 1, 'Abba', 'Pop', 'Polar'), (2, 2, 'Blondie', 'New Wave', 'Chrysalis')"));
  TMIBDataOperations data(ACon);
  const int rock = data.CreateNewCategory(QStringLiteral("Rock"));
  const int pop = data.CreateNewCategory(QStringLiteral("Pop"));
  data.CreateGenreStyle(rock, QStringLiteral("Hard Rock"));
  data.CreateGenreStyle(rock, QStringLiteral("New Wave"));
  const int europop = data.CreateGenreStyle(pop, QStringLiteral("Europop"));
  // The returned IDs are dropped, as the calls are made for the genres themselves. Of the genres
  // named here, none is moved to a style, unlike Pop below.
  for (const char *genre : {"Disco", "Glam Rock", "Heavy Metal", "Krautrock", "Punk", "Schlager", "Synthpop"})
    data.GetGenreID(QString::fromUtf8(genre));
  // Pop is both a category and a genre. The genre is placed under the style Europop, which belongs
  // to the category Pop, so the tree reads Pop, Europop, Pop.
  data.MoveGenreToStyle(data.GetGenreID(QStringLiteral("Pop")), europop);
  data.UpdateGenreStyleDefinition(rock, QStringLiteral("<p>Guitars, drums and a loud voice.</p>"));
  // Abba's albums the library has no tracks of, and artists only the relations know.
  ACon.Execute(QStringLiteral(
      "INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, AlbumLabel, ReleaseYear, ReleaseType, TotalItems) "
      "VALUES (3, 'Ring Ring', 'Abba', 'Polar', 1973, 2, 0), (4, 'Waterloo', 'Abba', 'Polar', 1974, 2, 0), "
      "(5, 'Voulez-Vous', 'Abba', 'Polar', 1979, 2, 0), (6, 'Live at Wembley Arena', 'Abba', 'Polar', 2014, 2, 0)"));
  // Album 1 was inserted with a name and an artist alone; this brings it level with the other Abba
  // albums. Its TotalItems of 1 matches its one row in tblDetail, while albums 3 to 6 have 0.
  ACon.Execute(QStringLiteral("UPDATE tblAlbums SET ReleaseYear = 1976, ReleaseType = 2, AlbumLabel = 'Polar', "
                              "TotalItems = 1 WHERE Album_ID = 1"));
  for (const char *artist : {"Agnetha F\u00e4ltskog", "Anni-Frid Lyngstad", "Benny Andersson", "Bj\u00f6rn Ulvaeus"})
    data.AddRelationToArtist(1, QString::fromUtf8(artist), 6, 7);
  // The profile is stored by ID, so the label's ID is fetched by name first.
  const int polar = data.GetLabelID(QStringLiteral("Polar"));
  data.UpdateLabelProfile(polar, QStringLiteral("<p>The Stockholm label of <b>Abba</b>, founded in 1963.</p>"),
                          QStringLiteral("https://polar.example/"), QStringLiteral("Sweden"));
}

// Reports the window and its controls once it is shown.
void ReportWindow(QWidget *AWindow)
{
  // frameSize() includes the title bar and borders that the window system adds, which size() would
  // leave out.
  ReportPlace(QStringLiteral("window"), AWindow, QRect(QPoint(0, 0), AWindow->frameSize()));
  // Controls are looked up by object name and skipped when absent, so this one function serves the
  // different editor windows.
  if (auto *ok = AWindow->findChild<QPushButton *>(QStringLiteral("OKButton")))
    ReportPlace(QStringLiteral("OK"), ok, ok->rect());
  if (auto *edit = AWindow->findChild<QWidget *>(QStringLiteral("EmbeddedWB")))
    ReportPlace(QStringLiteral("editor"), edit, edit->rect());
  if (auto *form = dynamic_cast<TManageGenresForm *>(AWindow)) {
    // Rows under a collapsed node have an empty visualRect(), so the tree is opened first, and the
    // pending events are handled so that its layout is up to date before places are read.
    form->LeftTree()->expandAll();
    QApplication::processEvents();
    for (int row = 0; row < form->RightModel()->rowCount(); ++row) {
      const QModelIndex index = form->RightModel()->index(row, 0);
      ReportPlace(QStringLiteral("genre:") + index.data().toString(), form->RightTree()->viewport(),
                  form->RightTree()->visualRect(index));
    }
    // A std::function, because the lambda calls itself by name for the children. A node is
    // reported before what lies under it, for instance "node:Rock" ahead of "node:Hard Rock".
    const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &AParent) {
      for (int row = 0; row < form->LeftModel()->rowCount(AParent); ++row) {
        const QModelIndex index = form->LeftModel()->index(row, 0, AParent);
        ReportPlace(QStringLiteral("node:") + index.data().toString(), form->LeftTree()->viewport(),
                    form->LeftTree()->visualRect(index));
        walk(index);
      }
    };
    walk(QModelIndex());
  }
  // These buttons are recognised by the action they carry. The video button is reported even when
  // hidden, whereas download and pictures must be visible, so they are missing from the report if
  // their page is not the open one.
  for (QToolButton *b : AWindow->findChildren<QToolButton *>())
    if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String("AddVideoAction"))
      ReportPlace(QStringLiteral("AddVideo"), b, b->rect());
    else if (b->isVisible() && b->defaultAction() &&
             b->defaultAction()->objectName() == QLatin1String("DownloadArtistInfoAction"))
      ReportPlace(QStringLiteral("download"), b, b->rect());
    else if (b->isVisible() && b->defaultAction() &&
             b->defaultAction()->objectName() == QLatin1String("DownloadArtistPictureAction"))
      ReportPlace(QStringLiteral("pictures"), b, b->rect());
  // The object name serves as the label in the report as well.
  for (const char *button : {"AddButton", "EditButton", "RemoveButton", "RenameButton", "DeleteButton"})
    if (auto *b = AWindow->findChild<QPushButton *>(QLatin1String(button)))
      ReportPlace(QLatin1String(button), b, b->rect());
  if (auto *list = AWindow->findChild<QTreeView *>(QStringLiteral("DiscographyListView")))
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      // The label and the rectangle are both taken from column 1, so a click at the reported place
      // lands in that cell and not elsewhere in the row.
      const QModelIndex index = list->model()->index(row, 1);
      ReportPlace(QStringLiteral("album:") + index.data().toString(), list->viewport(), list->visualRect(index));
    }
  if (auto *list = AWindow->findChild<QListView *>(QStringLiteral("ListView")))
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      const QModelIndex index = list->model()->index(row, 0);
      ReportPlace(QStringLiteral("entry:") + index.data().toString(), list->viewport(), list->visualRect(index));
    }
  // Reports the state now and again on later changes. QAction::changed also fires for other
  // properties, such as the text, so the same value may appear twice in a row.
  if (auto *paste = AWindow->findChild<QAction *>(QStringLiteral("PasteFromClipboardAction"))) {
    Report(QStringLiteral("paste\t%1").arg(paste->isEnabled() ? 1 : 0));
    QObject::connect(paste, &QAction::changed, paste,
                     [paste] { Report(QStringLiteral("paste\t%1").arg(paste->isEnabled() ? 1 : 0)); });
  }
}

// The artist editor's data over the collection: no pictures stored.
class TDemoArtistData : public IArtistInfoData
{
public:
  // Keeps a reference and owns nothing: the connection must outlive every object made from it.
  explicit TDemoArtistData(TAdoConnection &AConnection) : FConnection(AConnection) {}
  // The lease borrows the program's one connection, so the editor reads and writes the same
  // database that is queried when the window closes.
  TConnectionLease Connection() const override { return TConnectionLease::Borrow(&FConnection); }
  QByteArray ArtistPictureBytes(int) override { return {}; }
  void DeleteArtistPicture(int) override {}
  void ReplaceArtistPicture(const QString &AFile, int) override
  {
    // The picture is not stored; the colour of one pixel near its corner stands for it. A file
    // filled with the colour c02020 is reported as "picture" and "#c02020".
    Report(QStringLiteral("picture\t%1").arg(QImage(AFile).pixelColor(5, 5).name()));
  }

private:
  TAdoConnection &FConnection;
};

// The download window once its first search has ended: its place, its result rows and its OK.
void WatchForDownloadWindow()
{
  // Polling leaves the window's own code untouched and goes on while a modal window runs its event
  // loop. The timer belongs to the application, so it outlives this function.
  auto *timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    // With no modal window, or a different one on top, the cast gives null and the next tick tries
    // again.
    auto *form = dynamic_cast<TDownloadForm *>(QApplication::activeModalWidget());
    if (!form || form->SearchesEnded() == 0)
      return;
    // Stopped before reporting, so one opening of the window is reported once and not every 200
    // milliseconds.
    timer->stop();
    ReportPlace(QStringLiteral("dlwindow"), form, QRect(QPoint(0, 0), form->frameSize()));
    for (int row = 0; row < form->Results()->rowCount(); ++row) {
      const QModelIndex index = form->Results()->index(row, 0);
      ReportPlace(QStringLiteral("result:") + index.data().toString(), form->ResultTree()->viewport(),
                  form->ResultTree()->visualRect(index));
    }
    ReportPlace(QStringLiteral("dlOK"), form->findChild<QPushButton *>(QStringLiteral("OKButton")),
                form->findChild<QPushButton *>(QStringLiteral("OKButton"))->rect());
    // Polling starts again when this window is destroyed, so a second download window in the same
    // run is reported too. With the timer as context, the connection ends if the timer goes first.
    QObject::connect(form, &QObject::destroyed, timer, [timer] { timer->start(); });
  });
  timer->start(200);
}

// The picture search once its plug-ins have ended: its place, its candidates (by plug-in and thumbnail colour)
// and its OK.
void WatchForPictureSearch()
{
  auto *timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    auto *form = dynamic_cast<TPluginDownloadImageForm *>(QApplication::activeModalWidget());
    // Three is the sum of what the two picture plug-ins are set up with in main(): two colours for
    // Cover Finder and one for Cover Archive. Waiting for the threads as well keeps the list from
    // being read while a search is still running.
    if (!form || form->Candidates() < 3 || form->RunningThreads() > 0)
      return;
    // This timer is not started again, so a second picture search in the same run goes unreported.
    timer->stop();
    ReportPlace(QStringLiteral("picwindow"), form, QRect(QPoint(0, 0), form->frameSize()));
    for (int row = 0; row < form->Candidates(); ++row) {
      const TCoverItem &item = *form->Candidate(row);
      const QModelIndex index = form->ThumbnailList()->model()->index(row, 0);
      // The colour is part of the label because one plug-in delivers several candidates; the
      // source alone would not tell the two from Cover Finder apart. The pixel at 64,64 is read
      // from the thumbnail.
      ReportPlace(QStringLiteral("candidate:%1:%2").arg(item.PluginSource, item.CanvasBitmap.pixelColor(64, 64).name()),
                  form->ThumbnailList()->viewport(), form->ThumbnailList()->visualRect(index));
    }
    ReportPlace(QStringLiteral("picOK"), form->OKButton(), form->OKButton()->rect());
  });
  timer->start(200);
}

// The album picture manager once its download has ended: its place, each album's cell, Save and Close.
void WatchForManager()
{
  auto *timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    auto *form = dynamic_cast<TCMForm *>(QApplication::activeModalWidget());
    // Count() is tested before Item(0) is used, since an empty list has no first item. Two matches
    // are what the one plug-in's two colours give for an album; the check also holds back a window
    // that is not downloading because it has found nothing yet.
    if (!form || form->Downloading() || form->Count() == 0 || form->Item(0)->TotalMatches() < 2)
      return;
    timer->stop();
    ReportPlace(QStringLiteral("cmwindow"), form, QRect(QPoint(0, 0), form->frameSize()));
    // One line for each album, with the album's name as the label.
    for (int row = 0; row < form->Count(); ++row)
      ReportPlace(QStringLiteral("cell:") + form->Item(row)->Album, form->List()->viewport(),
                  form->List()->visualRect(form->List()->model()->index(row, 0)));
    ReportPlace(QStringLiteral("save"), form->SaveButton(), form->SaveButton()->rect());
    auto *close = form->findChild<QPushButton *>(QStringLiteral("CloseButton"));
    ReportPlace(QStringLiteral("close"), close, close->rect());
  });
  timer->start(200);
}

} // namespace

// Returns 2 when the folder or the report cannot be opened, 3 when the tool window does not open,
// and otherwise the event loop's result. Folders, settings and texts are set up first, then the
// collection, then the registrations, and the window is opened last because it needs them all.
int main(int argc, char **argv)
{
  // Deleted with its contents when main() returns. By then the inner block has closed the
  // connection to the database file in it.
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tavrin-mibeditors-XXXXXX"));
  if (!root.isValid())
    return 2;
  // Comes before the application and the settings are created, so that their files go below the
  // temporary folder.
  tavrin::test::UsePrivateFolders(root.path());
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (!tavrin::test::OpenDemoReport(args))
    return 2;
  // The mode has to be the first argument. Without arguments it is review.
  const QString which = args.size() > 1 ? args.at(1) : QStringLiteral("review");
  TRegTavrin::EnsureDataFiles();
  CreateGlo();
  TTavrinTranslationEngine texts;
  texts.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  // The engine is a local object and the instance is a bare pointer to it, so it is set back to
  // null before main() returns.
  TTavrinTranslationEngine::SetInstance(&texts);

  int result = 0;
  {
    TAdoConnectParams params;
    params.Engine = TAdoEngine::Sqlite;
    params.File = root.path() + QStringLiteral("/collection.db");
    TAdoConnection connection(params);
    FillCollection(connection);
    // Set after the collection is filled, and cleared at the end of the block while the connection
    // still exists.
    TDatabaseCommandHelper::SetMainConnection(&connection);
    DbSession().SetDatabaseType(uint8_t(dtAccess));
    DbSession().SetConnectionParams(params);
    // The window is later opened by its name, so the editors must be registered before
    // OpenToolWindow is called.
    RegisterMIBEditors();
    // The factory makes a new data object on each call and refers to the local connection, so it
    // must not be called after this block.
    RegisterArtistInfoEditor([&connection] { return std::make_unique<TDemoArtistData>(connection); });
    // Declared after the connection, and the actions after the plug-ins: they are destroyed in
    // reverse order, so the connection goes last. The lambdas below capture this pointer by
    // reference and read it when they are called.
    std::unique_ptr<TPluginController> plugins;
    std::unique_ptr<TActionDataModule> actions;
    if (which == QLatin1String("manager") || which == QLatin1String("artistpictures")) {
      const QString folder = TPluginController::DefaultFolders(QString()).at(1);
      QDir().mkpath(folder);
      // Leaves the folder to its owner alone, whatever rights the process's default mask gave it.
      QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      // The plug-in is written before the controller is created, so it is there whenever the
      // folder is searched.
      tavrin::test::WriteFakePicturePlugin(folder, QStringLiteral("a-covers"), QStringLiteral("Cover Finder"),
                                           {QStringLiteral("c02020"), QStringLiteral("20a040")},
                                           QStringLiteral("http://127.0.0.1:9"));
      plugins = std::make_unique<TPluginController>(TPluginController::DefaultFolders(QString()), TempFolder());
      RegisterAlbumPictureManager([&plugins] { return plugins.get(); },
                                  [&connection] { return std::make_unique<TDemoArtistData>(connection); });
      actions = std::make_unique<TActionDataModule>(nullptr);
      // Another bare pointer to a local object, reset after the event loop ends and before the
      // block destroys the actions.
      TActionDataModule::SetInstance(actions.get());
      TTavrinSession &session = *TTavrinSession::GetInstance();
      session.SetPictures_ManualMode(mpoTakeACopyOfTheOriginalPicture);
      // The albums here have no folders with music files, so pictures go to the custom folder,
      // which lies below the temporary one and is created here.
      session.SetPictures_DownloadToAlbumFolder(false);
      session.SetPictures_CustomAlbumPictureFolder(root.path() + QStringLiteral("/pictures"));
      QDir().mkpath(root.path() + QStringLiteral("/pictures"));
      // Artist pictures are placed into a folder of their own, named after the artist.
      session.SetPictures_ArtistMode(pamoExtractToFolder);
      session.SetPictures_ArtistCustomFolder(root.path() + QStringLiteral("/artists"));
      // Started ahead of the window; until the manager is open and has its matches, the ticks do
      // nothing.
      WatchForManager();
    }
    if (which == QLatin1String("download") || which == QLatin1String("picture")) {
      const QString folder = TPluginController::DefaultFolders(QString()).at(1);
      QDir().mkpath(folder);
      QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      if (which == QLatin1String("download")) {
        tavrin::test::WriteFakeArtistPlugins(folder);
      } else {
        tavrin::test::WriteFakePicturePlugin(folder, QStringLiteral("a-covers"), QStringLiteral("Cover Finder"),
                                             {QStringLiteral("c02020"), QStringLiteral("20a040")},
                                             QStringLiteral("http://127.0.0.1:9"));
        tavrin::test::WriteFakePicturePlugin(folder, QStringLiteral("b-covers"), QStringLiteral("Cover Archive"),
                                             {QStringLiteral("2040c0")}, QStringLiteral("http://127.0.0.1:9"));
      }
      plugins = std::make_unique<TPluginController>(TPluginController::DefaultFolders(QString()), TempFolder());
      RegisterDownloadWindows([&plugins] { return plugins.get(); });
      RegisterPictureSearchWindow([&plugins] { return plugins.get(); });
      // Both watchers run in both modes. The one whose window is never opened keeps polling
      // without effect until the program ends.
      WatchForDownloadWindow();
      WatchForPictureSearch();
    }

    TToolWindowRequest request;
    // Album 1's review is the default. A mode that matches none of the branches below opens this
    // editor as well.
    QString window = QStringLiteral("AlbumReviewEditor");
    request.Argument = 1;
    if (which == QLatin1String("genres")) {
      window = QStringLiteral("GenreManagement");
    } else if (which == QLatin1String("discography")) {
      window = QStringLiteral("DiscographyEditor");
      // The artist is passed by name here, whereas the picture manager below gets a list of IDs.
      request.Argument = QStringLiteral("Abba");
    } else if (which == QLatin1String("videos")) {
      window = QStringLiteral("ArtistInfoEditor");
      request.Argument = QStringLiteral("Abba");
      request.Page = 9;
    } else if (which == QLatin1String("download") || which == QLatin1String("picture")) {
      window = QStringLiteral("ArtistInfoEditor");
      request.Argument = QStringLiteral("Abba");
      request.Page = 0;
    } else if (which == QLatin1String("manager")) {
      window = QStringLiteral("AlbumPictureDownload");
      request.Mode = QStringLiteral("Albums");
      // The IDs of the first three albums; the same three are read back when the window closes.
      request.Argument = QVariantList{1, 2, 3};
    } else if (which == QLatin1String("artistpictures")) {
      window = QStringLiteral("AlbumPictureDownload");
      request.Mode = QStringLiteral("Artists");
      request.Argument = QVariantList{1, 2};
    } else if (which == QLatin1String("artists")) {
      window = QStringLiteral("ArtistManagement");
      request.Mode = QStringLiteral("Artists");
    } else if (which == QLatin1String("publisher")) {
      window = QStringLiteral("PublisherEditor");
      request.Argument = QStringLiteral("Polar");
    }
    // Runs when the tool window is done and queries the database again, so the report shows what
    // was stored and not what the window displayed. The connection is captured by reference, which
    // holds because the event loop runs inside this block.
    request.Finished = [&connection, which](bool AChanged, const TToolFileList &) {
      TMIBDataOperations data(connection);
      Report(QStringLiteral("closed\t%1").arg(AChanged ? 1 : 0));
      // An unbraced chain in which the mode selects one query. The fields of a line are parted by
      // tabs, for instance "album", "Arrival", "1976" and "Polar" for the discography.
      if (which == QLatin1String("review"))
        Report(QStringLiteral("review\t") + data.GetAlbumReview(1));
      else if (which == QLatin1String("genres"))
        for (const auto &[category, style] : data.AllGenreStyleRows())
          for (const TMIBNamedRow &genre : data.StyleGenreRows(style.ID))
            Report(QStringLiteral("genre\t%1\t%2").arg(genre.Name, style.Name));
      else if (which == QLatin1String("discography"))
        for (const TDiscographyItem &item : data.GetDiscography(QStringLiteral("Abba")))
          Report(QStringLiteral("album\t%1\t%2\t%3").arg(item.Name).arg(item.Year).arg(item.RecordLabel));
      else if (which == QLatin1String("videos"))
        for (const TVideoItem &video : data.GetVideos(1))
          Report(QStringLiteral("video\t%1\t%2").arg(video.Title, video.URL));
      else if (which == QLatin1String("manager"))
        for (const int id : {1, 2, 3}) {
          // An album without a picture yields no bytes, from which QImage makes a null image; that
          // is reported as "none". Otherwise the pixel at 64,64 tells which of the plug-in's
          // colours was stored.
          const QImage picture = QImage::fromData(connection.Scalar(
              QStringLiteral("SELECT AlbumPicture FROM tblAlbums WHERE Album_ID = ?"), {id}).toByteArray());
          Report(QStringLiteral("album\t%1\t%2").arg(id).arg(
              picture.isNull() ? QStringLiteral("none") : picture.pixelColor(64, 64).name()));
        }
      else if (which == QLatin1String("download") || which == QLatin1String("picture")) {
        const TArtistInfoType info = TMIBDataModule(connection).GetArtistInfo(1);
        Report(QStringLiteral("info\t%1\t%2\t%3\t%4").arg(info.Country).arg(info.FormedYear).arg(info.DisbandedYear)
                   .arg(info.IsArtist ? 1 : 0));
        // One line for each related artist of these two types, with the type in front of the name.
        // Relations of other types are not listed.
        for (const int type : {6, 99})
          for (const QString &name : data.GetRelatedArtists(1, type))
            Report(QStringLiteral("related\t%1\t%2").arg(type).arg(name));
      } else if (which == QLatin1String("artists"))
        for (const TMIBManagedEntry &entry : data.ManagedEntries(TDataManagementTypes::dmtArtist))
          Report(QStringLiteral("artist\t") + entry.Name);
      // Deferred to the event loop, so that the code closing the window can finish first. It also
      // works if the window is done before exec() starts, when a direct quit() would have no
      // effect.
      QTimer::singleShot(0, qApp, &QApplication::quit);
    };
    if (!OpenToolWindow(window, request, window))
      return 3;
    // The delay lets the window be shown and laid out before its places are read. The window is
    // the timer's context, so the report is dropped if the window is destroyed within the half
    // second.
    if (QWidget *shown = QApplication::activeModalWidget())
      QTimer::singleShot(500, shown, [shown] { ReportWindow(shown); });
    result = QApplication::exec();
    // Both pointers are cleared while their objects still exist, since the end of the block
    // destroys them.
    TActionDataModule::SetInstance(nullptr);
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  }
  // Comes after the block, so the texts stay available while the plug-ins, actions and connection
  // are destroyed.
  TTavrinTranslationEngine::SetInstance(nullptr);
  FreeJournal();
  FreeGlo();
  return result;
}
