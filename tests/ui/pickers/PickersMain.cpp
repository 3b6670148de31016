// The pickers of the user interface over a small generated collection (a file database in a folder of its own):
//   ui_pickers_demo chooser|folder [--report FILE]
// "chooser" opens the album chooser ("&Details..." opens the album contents); "folder" the folder chooser at a
// music folder of its own. What happens goes to FILE, a line each: the windows shown with their places on the
// screen, the rows and contents as they arrive, the answer. The program ends with the answer.
#include "common/DemoReport.h"
#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "ui/forms/BrowseForFolderForm.h"
#include "ui/forms/SelectAlbumBaseForm.h"
#include "ui/forms/ViewAlbumContentsForm.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace tavrin;

namespace {

using tavrin::test::Report;
using tavrin::test::ReportPlace;

// Draws a 300 by 300 cover, the album name in white over a diagonal gradient, and returns it
// encoded as JPEG. FillCollection stores these bytes in AlbumPicture, so the forms must decode a
// real picture.
QByteArray Cover(const QColor &AFrom, const QColor &ATo, const QString &AText)
{
  QImage image(300, 300, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 300, 300);
  gradient.setColorAt(0, AFrom);
  gradient.setColorAt(1, ATo);
  painter.fillRect(image.rect(), gradient);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(40);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, AText);
  // Drawing ends before the image is encoded, so that the painter no longer holds it when save()
  // reads it.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes;
}

// A library with one volume and a handful of albums, a few with covers, one without tracks.
void FillCollection(TAdoConnection &ACon)
{
  // The tables must exist before the first INSERT. Library 1 and volume 1 come next because each
  // track row below names volume 1.
  schema::CreateSchema(ACon, schema::EngineOf(ACon), schema::kCurrentMinor);
  ACon.Execute(QStringLiteral("INSERT INTO tblLibraries (Library_ID, LibraryName) VALUES (1, 'Music')"));
  ACon.Execute(QStringLiteral("INSERT INTO tblVolumes (Volume_ID, Library_ID, VolumeName) VALUES (1, 1, 'Home')"));
  // An album's place in this table, counted from 1, is its Album_ID, so a new entry belongs at the
  // end: OpenChooser highlights albums by number. The names carry a quote, a percent sign, an
  // underscore and a backslash, which have a meaning of their own in SQL text or LIKE patterns.
  // QColor() stands for "no cover".
  const struct
  {
    const char *Album, *Artist;
    int Year, Tracks;
    QColor From, To;
  } albums[] = {
      {"Blue Train", "John Coltrane", 1957, 5, QColor(20, 40, 120), QColor(80, 140, 220)},
      {"Kind of Blue", "Miles Davis", 1959, 5, QColor(10, 60, 90), QColor(30, 160, 200)},
      {"Rock 'n' Roll", "John Lennon", 1975, 4, QColor(140, 30, 20), QColor(230, 120, 40)},
      {"100% Pure", "Various Artists", 2001, 6, QColor(), QColor()},
      {"Songs in A_B", "The Underscores", 2010, 3, QColor(30, 110, 50), QColor(150, 210, 90)},
      {"Back\\slash", "Escape Characters", 1999, 2, QColor(), QColor()},
      {"Moving Pictures", "Rush", 1981, 7, QColor(90, 20, 90), QColor(220, 90, 160)},
      {"No Tracks Yet", "Nobody", 2020, 0, QColor(), QColor()},
  };
  // The detail counter is not reset between albums, which keeps Detail_ID unique: album 1 takes 1
  // to 5, album 2 takes 6 to 10.
  int id = 0, detail = 0;
  for (const auto &a : albums) {
    ++id;
    // A default QColor is invalid, so such an album gets an empty QVariant and its picture is
    // stored as NULL.
    const QVariant cover = a.From.isValid() ? QVariant(Cover(a.From, a.To, QString::fromUtf8(a.Album))) : QVariant();
    // The values are bound, so the quotes in "Rock 'n' Roll" need no escaping. Adding the id to
    // the length keeps albums with equally many tracks apart: the first two have five each and get
    // 5 * 247 + 1 = 1236 and 1237. Only album 2 has a subtitle.
    ACon.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist, TotalItems, TotalLength, "
                                "ReleaseYear, AlbumSubtitle, TotalCDs, AlbumPicture) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)"),
                 {id, QString::fromUtf8(a.Album), QString::fromUtf8(a.Artist), a.Tracks, a.Tracks * 247 + id,
                  a.Year, id == 2 ? QVariant(QStringLiteral("Legacy Edition")) : QVariant(), cover});
    // An album with 0 tracks skips this loop and has no tblDetail row. The number is padded to two
    // digits in front only: track 1 is named "01 Track 1.mp3". The paths are just text in the
    // database; no such files are made here.
    for (int t = 1; t <= a.Tracks; ++t)
      ACon.Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, Album_ID, path, filename, "
                                  "current_track, artist, title) VALUES (?, 1, ?, ?, ?, ?, ?, ?)"),
                   {++detail, id, QStringLiteral("/home/user/Music/%1/").arg(QString::fromUtf8(a.Artist)),
                    QStringLiteral("%1 Track %2.mp3").arg(t, 2, 10, QLatin1Char('0')).arg(t), t,
                    QString::fromUtf8(a.Artist), QStringLiteral("Track %1").arg(t)});
  }
}

// Writes the title first and the place after it, both under the same AKind, so that a reader of
// the report can match the two.
void ReportWindow(const QString &AKind, QWidget *AWindow)
{
  Report(QStringLiteral("window\t%1\t%2").arg(AKind, AWindow->windowTitle()));
  ReportPlace(AKind, AWindow, AWindow->rect());
}

// Opens the chooser and connects the reports, then returns; the answer comes through the callback
// while main() runs the event loop.
void OpenChooser()
{
  // By their place in FillCollection's table these are "Kind of Blue" and "Moving Pictures".
  const TIntegerList highlight{2, 7};
  auto *chooser = TSelectAlbumBaseForm::GetAlbumID(nullptr, &highlight, false, false, QString(),
                                                   [](bool AOk, int AAlbumID) {
                                                     Report(QStringLiteral("answer\t%1\t%2").arg(int(AOk)).arg(AAlbumID));
                                                     // The quit waits for the next turn of the event
                                                     // loop, so the form's own code that gave the answer
                                                     // can return first.
                                                     QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                                                   });
  // The places are reported only when the rows have arrived. The chooser is also the context
  // object, so the connection ends with it and the captured pointer is not used afterwards.
  QObject::connect(chooser, &TSelectAlbumBaseForm::AlbumsShown, chooser, [chooser] {
    Report(QStringLiteral("albums\t%1").arg(chooser->Model()->rowCount()));
    ReportWindow(QStringLiteral("chooser"), chooser);
    ReportPlace(QStringLiteral("list"), chooser->VST()->viewport(), chooser->VST()->viewport()->rect());
  });
  QObject::connect(chooser->VST()->selectionModel(), &QItemSelectionModel::selectionChanged, chooser, [chooser] {
    // selectedRows(1) gives the cells of column 1 for the fully selected rows. Only the first is
    // reported, and an empty selection writes "selected" with nothing after the tab.
    const QModelIndexList rows = chooser->VST()->selectionModel()->selectedRows(1);
    Report(QStringLiteral("selected\t") + (rows.isEmpty() ? QString() : rows.first().data().toString()));
  });
  // The album contents that "&Details..." opens, once what it read is shown.
  auto *watch = new QTimer(chooser);
  // The chooser opens the contents window itself, so the timer looks for it among the top-level
  // windows. As a child of the chooser the timer stops with it.
  QObject::connect(watch, &QTimer::timeout, chooser, [] {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      auto *contents = qobject_cast<TViewAlbumContentsForm *>(w);
      // A window that is hidden or still loading is passed over now and looked at again on the
      // next tick.
      if (!contents || !contents->isVisible() || contents->IsLoading() || contents->property("reported").toBool())
        continue;
      // The mark sits on the window itself: each window is reported once, while another one opened
      // later is reported anew.
      contents->setProperty("reported", true);
      Report(QStringLiteral("contents\t%1\t%2\t%3x%4")
                 .arg(contents->ValueOf(QStringLiteral("Album")))
                 .arg(contents->VST()->topLevelItemCount())
                 .arg(contents->Picture().width())
                 .arg(contents->Picture().height()));
      ReportWindow(QStringLiteral("contents"), contents);
      // This line is written when the window is destroyed, not when it is merely hidden. The
      // lambda captures nothing, as the form is already being taken apart.
      QObject::connect(contents, &QObject::destroyed, [] { Report(QStringLiteral("closed\tcontents")); });
    }
  });
  watch->start(100);
}

// Builds a small music folder under AHome and opens the chooser at its Jazz folder, with the same
// callback and delayed quit as OpenChooser.
void OpenFolderChooser(const QString &AHome)
{
  const QString music = AHome + QStringLiteral("/Music");
  // mkpath also makes the parents, so Music/Jazz exists before the chooser is asked to start
  // there.
  for (const char *folder : {"Jazz/John Coltrane", "Jazz/Miles Davis", "Rock/Rush", "Rock/John Lennon", "Live"})
    QDir(music).mkpath(QString::fromUtf8(folder));
  auto *chooser = TBrowseForFolderForm::SelectFolder(nullptr, music + QStringLiteral("/Jazz"), true,
                                                     [](bool AOk, const QString &AFolder) {
                                                       Report(QStringLiteral("answer\t%1\t%2").arg(int(AOk)).arg(AFolder));
                                                       QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                                                     });
  // The places are read once the event loop runs, after SelectFolder has returned.  The item
  // rectangles are in the coordinates of the list's viewport, which is why the viewport is passed
  // with them.
  QTimer::singleShot(0, chooser, [chooser] {
    ReportWindow(QStringLiteral("folder"), chooser);
    QListWidget *places = chooser->Places();
    for (int i = 0; i < places->count(); ++i)
      ReportPlace(QStringLiteral("place:") + places->item(i)->text(), places->viewport(),
                  places->visualItemRect(places->item(i)));
    ReportPlace(QStringLiteral("OKButton"), chooser->OKButton(), chooser->OKButton()->rect());
  });
  // Connected after SelectFolder returns, so row changes made while the form was being built are
  // not reported here.
  QObject::connect(chooser->Places(), &QListWidget::currentRowChanged, chooser,
                   [chooser] { Report(QStringLiteral("result\t") + chooser->Result()); });
}

} // namespace

int main(int argc, char **argv)
{
  // A private settings tree and user folders, as every test process has: the demo never touches the user's own.
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tavrin-pickers-XXXXXX"));
  if (!root.isValid())
    return 2;
  tavrin::test::UsePrivateFolders(root.path());
  const QString home = root.path() + QStringLiteral("/home");
  QDir().mkpath(home + QStringLiteral("/Music"));
  QDir().mkpath(home + QStringLiteral("/Documents"));
  QDir().mkpath(root.path() + QStringLiteral("/xdg"));
  // QStandardPaths on Linux takes the Music and Documents folders from this file. The one arg()
  // call fills both %1, so the two paths lie under the same temporary home.
  QFile dirs(root.path() + QStringLiteral("/xdg/user-dirs.dirs"));
  if (dirs.open(QIODevice::WriteOnly))
    dirs.write(QStringLiteral("XDG_MUSIC_DIR=\"%1/Music\"\nXDG_DOCUMENTS_DIR=\"%1/Documents\"\n").arg(home).toUtf8());
  dirs.close();
  // Set after UsePrivateFolders, so this value holds over any that call has set, and before
  // QApplication and the forms ask for folders.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + QStringLiteral("/xdg")));

  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  // The report must be open before the first Report() below.
  if (!tavrin::test::OpenDemoReport(args))
    return 2;
  // Anything but "folder" opens the album chooser, even "--report" when it is the first argument.
  const QString which = args.size() > 1 ? args.at(1) : QStringLiteral("chooser");
  Report(QStringLiteral("home\t") + home);
  TRegTavrin::EnsureDataFiles();
  CreateGlo();
  TTavrinTranslationEngine texts;
  texts.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  // The engine keeps being used through this pointer, so texts must outlive the forms; it is taken
  // back before main() returns.
  TTavrinTranslationEngine::SetInstance(&texts);

  int result = 0;
  {
    TAdoConnectParams params;
    params.Engine = TAdoEngine::Sqlite;
    params.File = root.path() + QStringLiteral("/collection.db");
    TAdoConnection connection(params);
    // Filled before a form opens, so the first read finds all the albums.
    FillCollection(connection);
    TDatabaseCommandHelper::SetMainConnection(&connection);
    DbSession().SetDatabaseType(uint8_t(dtAccess));
    // The session gets the same parameters as the connection, so both name one collection file.
    DbSession().SetConnectionParams(params);

    if (which == QLatin1String("folder"))
      OpenFolderChooser(home);
    else
      OpenChooser();
    result = QApplication::exec();
    // Cleared while the connection still exists: it is destroyed at the end of this block, before
    // the globals are freed.
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  }
  TTavrinTranslationEngine::SetInstance(nullptr);
  FreeJournal();
  FreeGlo();
  return result;
}
