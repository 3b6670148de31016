/*
 * Renames an artist by giving the tracks credited to it alone a new artist value through a
 * TTagFieldCommand. RenameArtist opens a non-blocking input box whose accepted text goes to
 * RenameArtistTo. That function checks the name, collects the tracks from the database, asks for
 * confirmation and only then starts the command. Every early exit returns null and leaves tags and
 * rows as they were.
 */
#include "viewkit/tagging/RenameArtist.h"

#include "core/events/TavrinBaseEventManager.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/IntegerList.h"
#include "libraryupdate/ManagementDataModule.h"
#include "shell/commands/ActionDataModule.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "viewkit/tagging/TagFieldCommand.h"

#include <QDir>
#include <QInputDialog>

namespace tavrin {

namespace {

// An index without a translated text yields an empty string, and the built-in English text takes
// its place.
QString RenameArtistText(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return s.isEmpty() ? QLatin1String(AFallback) : s;
}

} // namespace

TTagFieldCommand *RenameArtistTo(const QString &AArtist, int AArtistID, const QString &ANewName,
                                 const TRenameArtistServices &AServices)
{
  // Trimming comes before both checks, so "  " counts as empty and "Abba " equals the old name
  // "Abba".
  const QString name = ANewName.trimmed();
  if (name.isEmpty()) {
    const QString text = RenameArtistText(458, "The artist's name must not be empty.");
    if (AServices.Error)
      AServices.Error(text);
    else
      MessageDlg(text, mtError, QMessageBox::Ok);
    return nullptr;
  }
  // The comparison is case-sensitive: "abba" to "ABBA" still goes through as a rename.
  if (name == AArtist)
    return nullptr;
  // The tracks of the artist alone: a track that names another artist beside it keeps its artist text.
  auto list = std::make_unique<TToolFileList>();
  {
    // The inner block ends the lease before the question is shown, so no connection is held while
    // the user decides.
    TConnectionLease con = TDatabaseCommandHelper::CreateConnection(AServices.Params, false);
    // Both placeholders take the same ID. When artist 7 is renamed, a track linked to 7 and 9 is
    // dropped by the NOT EXISTS part, while one linked only to 7 stays.
    con->ReadRows(QStringLiteral("SELECT d.detail_id, d.path, d.filename FROM tblDetail d INNER JOIN tblArtist_x_Detail x "
                                 "ON x.detail_id = d.detail_id WHERE x.artist_id = ? AND NOT EXISTS "
                                 "(SELECT 1 FROM tblArtist_x_Detail y WHERE y.detail_id = d.detail_id "
                                 "AND y.artist_id <> ?)"),
                  {AArtistID, AArtistID}, [&list](const TAdoRow &ARow) {
                    list->AddFile(QDir(ARow.Value(1).toString()).filePath(ARow.Value(2).toString()),
                                  ARow.Value(0).toInt(), false);
                    return true;
                  });
  }
  if (list->Count() == 0)
    return nullptr;
  // The two names go in with one arg call, so an artist name that itself contains "%3" is not
  // filled in a second time.
  const QString question = QStringLiteral("The artist of %1 track(s) is changed from \"%2\" to \"%3\" in their tags "
                                          "and in the library. Continue?")
                               .arg(list->Count())
                               .arg(AArtist, name);
  const bool yes = AServices.Confirm ? AServices.Confirm(question)
                                     : MessageDlg(question, mtConfirmation, QMessageBox::Yes | QMessageBox::No) ==
                                           QMessageBox::Yes;
  if (!yes)
    return nullptr;
  // Both names are affected: the new one enters the artist table, the old one's summary follows.
  if (AServices.Module) {
    // Both names are registered before Start, so they are in place when the worker begins.
    AServices.Module->AddAffectedArtist(name);
    AServices.Module->AddAffectedArtist(AArtist);
  }
  auto *command = new TTagFieldCommand(std::move(list), name, tctArtist, AServices.Params, AServices.Module,
                                       AServices.Owner);
  QObject::connect(command, &TTagFieldCommand::Finished, command, [name] {
    BrowserEventManager().CastNotification(dvgRefreshViews, QVariant(-1));
    BrowserEventManager().CastNotification(mibShowArtist, QVariant(name));
  });
  command->Start();
  return command;
}

void RenameArtist(const QString &AArtist, int AArtistID, const TRenameArtistServices &AServices)
{
  if (TActionDataModule *actions = TActionDataModule::Instance())
    if (!actions->CommandAllowed(false))
      return;
  auto *box = new QInputDialog(AServices.Owner);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setObjectName(QStringLiteral("RenameArtistInput"));
  box->setWindowTitle(RenameArtistText(457, "Rename Artist"));
  box->setLabelText(RenameArtistText(152, "New name:"));
  box->setTextValue(AArtist);
  box->setWindowModality(Qt::WindowModal);
  // The lambda holds copies because open() returns at once and the references passed to
  // RenameArtist may be gone when the name arrives. The signal comes only when the box is
  // accepted; cancelling changes nothing.
  QObject::connect(box, &QInputDialog::textValueSelected, box, [AArtist, AArtistID, AServices](const QString &AName) {
    RenameArtistTo(AArtist, AArtistID, AName, AServices);
  });
  box->open();
}

} // namespace tavrin
