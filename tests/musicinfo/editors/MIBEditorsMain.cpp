// The music information's editors over a small generated collection (a file database in a folder of its own):
//   mib_editors_demo review|genres|publisher [--report FILE]
// opens "Edit Album Review" on album 1, "Manage Genres", or "Edit Publisher" on "Polar", each as the tool window
// the commands open. What happens goes to FILE, a line each: the window's place on the screen, the places of
// the controls a test drives, what was stored when the window closed. The program ends with the window.
#include "musicinfo/editors/LabelHTMLEditForm.h"
#include "musicinfo/editors/ManageGenresForm.h"
#include "musicinfo/editors/MIBEditors.h"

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

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>


using namespace tavrin;

namespace {

QFile gReport;

void Report(const QString &ALine)
{
  if (!gReport.isOpen())
    return;
  gReport.write(ALine.toUtf8() + '\n');
  gReport.flush();
}

// "place\t<name>\tx\ty\tw\th" on the screen.
void ReportPlace(const QString &AName, const QWidget *AWidget, const QRect &ALocal)
{
  const QPoint at = AWidget->mapToGlobal(ALocal.topLeft());
  Report(QStringLiteral("place\t%1\t%2\t%3\t%4\t%5").arg(AName).arg(at.x()).arg(at.y()).arg(ALocal.width()).arg(
      ALocal.height()));
}

void FillCollection(TAdoConnection &ACon)
{
  schema::CreateSchema(ACon, dtAccess, schema::kCurrentMinor);
  ACon.Execute(QStringLiteral("INSERT INTO tblCountries (Country_ID, CountryName) VALUES (1, ''), (2, 'Sweden'), "
                              "(3, 'United Kingdom')"));
  ACon.Execute(QStringLiteral("INSERT INTO tblArtists (Artist_ID, ArtistName, ArtistSortorder, Country_ID) VALUES "
                              "(1, 'Abba', 'Abba', 2), (2, 'Blondie', 'Blondie', 1)"));
  ACon.Execute(QStringLiteral("INSERT INTO tblAlbums (Album_ID, AlbumName, AlbumArtist) VALUES (1, 'Arrival', 'Abba'), "
                              "(2, 'Parallel Lines', 'Blondie')"));
  ACon.Execute(QStringLiteral("INSERT INTO tblDetail (Detail_ID, Album_ID, artist, genre, publisher) VALUES "
                              "(1, 1, 'Abba', 'Pop', 'Polar'), (2, 2, 'Blondie', 'New Wave', 'Chrysalis')"));
  TMIBDataOperations data(ACon);
  const int rock = data.CreateNewCategory(QStringLiteral("Rock"));
  const int pop = data.CreateNewCategory(QStringLiteral("Pop"));
  data.CreateGenreStyle(rock, QStringLiteral("Hard Rock"));
  data.CreateGenreStyle(rock, QStringLiteral("New Wave"));
  const int europop = data.CreateGenreStyle(pop, QStringLiteral("Europop"));
  for (const char *genre : {"Disco", "Glam Rock", "Heavy Metal", "Krautrock", "Punk", "Schlager", "Synthpop"})
    data.GetGenreID(QString::fromUtf8(genre));
  data.MoveGenreToStyle(data.GetGenreID(QStringLiteral("Pop")), europop);
  data.UpdateGenreStyleDefinition(rock, QStringLiteral("<p>Guitars, drums and a loud voice.</p>"));
  const int polar = data.GetLabelID(QStringLiteral("Polar"));
  data.UpdateLabelProfile(polar, QStringLiteral("<p>The Stockholm label of <b>Abba</b>, founded in 1963.</p>"),
                          QStringLiteral("https://polar.example/"), QStringLiteral("Sweden"));
}

// Reports the window and its controls once it is shown.
void ReportWindow(QWidget *AWindow)
{
  ReportPlace(QStringLiteral("window"), AWindow, QRect(QPoint(0, 0), AWindow->frameSize()));
  if (auto *ok = AWindow->findChild<QPushButton *>(QStringLiteral("OKButton")))
    ReportPlace(QStringLiteral("OK"), ok, ok->rect());
  if (auto *edit = AWindow->findChild<QWidget *>(QStringLiteral("EmbeddedWB")))
    ReportPlace(QStringLiteral("editor"), edit, edit->rect());
  if (auto *form = dynamic_cast<TManageGenresForm *>(AWindow)) {
    form->LeftTree()->expandAll();
    QApplication::processEvents();
    for (int row = 0; row < form->RightModel()->rowCount(); ++row) {
      const QModelIndex index = form->RightModel()->index(row, 0);
      ReportPlace(QStringLiteral("genre:") + index.data().toString(), form->RightTree()->viewport(),
                  form->RightTree()->visualRect(index));
    }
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
  if (auto *paste = AWindow->findChild<QAction *>(QStringLiteral("PasteFromClipboardAction"))) {
    Report(QStringLiteral("paste\t%1").arg(paste->isEnabled() ? 1 : 0));
    QObject::connect(paste, &QAction::changed, paste,
                     [paste] { Report(QStringLiteral("paste\t%1").arg(paste->isEnabled() ? 1 : 0)); });
  }
}

} // namespace

int main(int argc, char **argv)
{
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tavrin-mibeditors-XXXXXX"));
  if (!root.isValid())
    return 2;
  tavrin::test::UsePrivateFolders(root.path());
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (const qsizetype i = args.indexOf(QStringLiteral("--report")); i >= 0 && i + 1 < args.size()) {
    gReport.setFileName(args.at(i + 1));
    if (!gReport.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 2;
  }
  const QString which = args.size() > 1 ? args.at(1) : QStringLiteral("review");
  TRegTavrin::EnsureDataFiles();
  CreateGlo();
  TTavrinTranslationEngine texts;
  texts.LoadTranslation(tavrin::test::SourcePath("/resources/Languages/native.xml"), QString());
  TTavrinTranslationEngine::SetInstance(&texts);

  int result = 0;
  {
    TAdoConnectParams params;
    params.Engine = TAdoEngine::Sqlite;
    params.File = root.path() + QStringLiteral("/collection.db");
    TAdoConnection connection(params);
    FillCollection(connection);
    TDatabaseCommandHelper::SetMainConnection(&connection);
    DbSession().SetDatabaseType(uint8_t(dtAccess));
    DbSession().SetConnectionParams(params);
    RegisterMIBEditors();

    TToolWindowRequest request;
    QString window = QStringLiteral("AlbumReviewEditor");
    request.Argument = 1;
    if (which == QLatin1String("genres")) {
      window = QStringLiteral("GenreManagement");
    } else if (which == QLatin1String("publisher")) {
      window = QStringLiteral("PublisherEditor");
      request.Argument = QStringLiteral("Polar");
    }
    request.Finished = [&connection, which](bool AChanged, const TToolFileList &) {
      TMIBDataOperations data(connection);
      Report(QStringLiteral("closed\t%1").arg(AChanged ? 1 : 0));
      if (which == QLatin1String("review"))
        Report(QStringLiteral("review\t") + data.GetAlbumReview(1));
      else if (which == QLatin1String("genres"))
        for (const auto &[category, style] : data.AllGenreStyleRows())
          for (const TMIBNamedRow &genre : data.StyleGenreRows(style.ID))
            Report(QStringLiteral("genre\t%1\t%2").arg(genre.Name, style.Name));
      QTimer::singleShot(0, qApp, &QApplication::quit);
    };
    if (!OpenToolWindow(window, request, window))
      return 3;
    QWidget *shown = QApplication::activeModalWidget();
    QTimer::singleShot(500, shown, [shown] { ReportWindow(shown); });
    result = QApplication::exec();
    TDatabaseCommandHelper::SetMainConnection(nullptr);
  }
  TTavrinTranslationEngine::SetInstance(nullptr);
  FreeJournal();
  FreeGlo();
  return result;
}
