// The small tag dialogs as a program of their own: the file properties window for FILE, opened as the commands
// open it, over a fresh SQLite library that holds it in two playlists and a category ("FILE --pictures": on its
// pictures page, as the picture command opens it); with "--people" instead the involved people editor over a few
// credits, one of them incomplete; with "--pictures PICTURE..." "Edit Attached Pictures" over those pictures (the
// first a front cover, the others the types after it). Run it on a display to look at it; it ends when the window
// closes, printing "people TEXT" when the people editor was confirmed and "pictures N" when the picture editor
// closed with N pictures.
#include "tageditor/dialogs/EditAPICUIForm.h"
#include "common/GlobalLibraryModules.h"
#include "tageditor/dialogs/FilePropertiesForm.h"
#include "tageditor/dialogs/PeopleEditForm.h"

#include "common/TestSupport.h"
#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/LanguageManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseEnvironment.h"
#include "database/TavrinDataModule.h"
#include "foundation/Journal.h"
#include "platform/ado/AdoConnection.h"
#include "shell/commands/ToolWindows.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/tavrin-properties-XXXXXX"));
  if (!root.isValid())
    return 2;
  tavrin::test::UsePrivateFolders(root.path());
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() < 2)
    return 3;
  const QFileInfo file(args.at(1));
  tavrin::TRegTavrin::EnsureDataFiles();
  tavrin::CreateGlo();
  tavrin::Glo()->TM()->LoadTranslation(
      tavrin::TLanguageManager::NativeLanguageFile(QApplication::applicationFilePath()), QString());
  if (args.at(1) == QLatin1String("--people")) {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Tag editor"));
    owner.resize(800, 600);
    owner.show();
    tavrin::EditPeopleList(&owner, tavrin::TIPLEditMode::emIPL,
                           QStringLiteral("Producer\r\nAnna Berg\r\nMixing\r\nCarl Dunn\r\nMastering\r\n \r\n"
                                          "Arranger\r\nEva Fisk"),
                           [](const QString &AText) {
                             std::printf("people %s\n", qPrintable(QString(AText).replace(QStringLiteral("\r\n"), QStringLiteral("|"))));
                           });
    if (auto *form = owner.findChild<QDialog *>())
      QObject::connect(form, &QDialog::finished, &app, &QApplication::quit);
    const int shown = QApplication::exec();
    tavrin::FreeJournal();
    tavrin::FreeGlo();
    return shown;
  }
  if (args.at(1) == QLatin1String("--pictures")) {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Tag editor"));
    owner.resize(800, 600);
    owner.show();
    tavrin::TAPICManager pictures;
    const QStringList descriptions{QStringLiteral("Front"), QStringLiteral("Back"), QStringLiteral("Booklet"),
                                   QStringLiteral("Disc")};
    for (int i = 2; i < args.size(); ++i)
      pictures.Add(args.at(i), 3 + (i - 2), descriptions.value(i - 2));
    auto *form = tavrin::TEditAPICUIForm::EditAPIC(&owner, QStringLiteral("Anna Berg"), QStringLiteral("Lakes"), false, pictures,
                                                   [](bool, const tavrin::TAPICManager &AResult) {
                                                     std::printf("pictures %d\n", int(AResult.Items().size()));
                                                     std::fflush(stdout);
                                                   });
    QObject::connect(form, &QDialog::finished, &app, &QApplication::quit);
    const int shown = QApplication::exec();
    tavrin::FreeJournal();
    tavrin::FreeGlo();
    return shown;
  }
  tavrin::TAdoConnectParams params;
  params.File = root.path() + QStringLiteral("/collection.db");
  tavrin::CreateCollectionDatabaseFile(params.File);
  tavrin::DbSession().SetDatabaseType(uint8_t(tavrin::dtAccess));
  tavrin::DbSession().SetConnectionParams(params);
  {
    tavrin::TAdoConnection con(params);
    con.Open();
    con.Execute(QStringLiteral("INSERT INTO tblDetail (path, filename, title, mixmaster) VALUES (?, ?, 'Shown', 0)"),
                {file.absolutePath(), file.fileName()});
    const int detail = int(con.LastInsertId());
    con.Execute(QStringLiteral("INSERT INTO tblPlaylistFolders (folder_name, folder_parent_id) VALUES ('Road', 0)"));
    const int folder = int(con.LastInsertId());
    for (const char *name : {"Morning drive", "Evening"}) {
      con.Execute(QStringLiteral("INSERT INTO tblPlaylists (Name, folder_id) VALUES (?, ?)"), {QLatin1String(name), folder});
      con.Execute(QStringLiteral("INSERT INTO tblEntries (Playlist_ID, Detail_ID, Order_ID) VALUES (?, ?, 1)"),
                  {int(con.LastInsertId()), detail});
    }
    con.Execute(QStringLiteral("INSERT INTO tblCategories (Category_name, Category_Parent_ID, Category_icon) "
                               "VALUES ('Calm', 0, 3)"));
    con.Execute(QStringLiteral("INSERT INTO tblCategory_x_Detail (Category_ID, Detail_ID) VALUES (?, ?)"),
                {int(con.LastInsertId()), detail});
  }
  tavrin::RegisterFilePropertiesWindow(tavrin::test::GlobalLibraryModules().Management);
  tavrin::TToolWindowRequest request;
  request.Files = {file.absoluteFilePath()};
  if (args.value(2) == QLatin1String("--pictures"))
    request.Mode = QStringLiteral("Pictures");
  request.Finished = [](bool, const tavrin::TToolFileList &) { QApplication::quit(); };
  if (!tavrin::OpenToolWindow(QStringLiteral("FileProperties"), request, QStringLiteral("Properties...")))
    return 4;
  const int result = QApplication::exec();
  tavrin::FreeJournal();
  tavrin::FreeGlo();
  return result;
}
