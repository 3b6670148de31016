/*
 * Fills a playlist writer with the tracks an SQL statement yields and saves it under a file name.
 * MakeWriter picks and sets up the writer, a data module call fills it with entries named by the
 * pattern from the settings, and SaveFile comes last. The route with a dialog goes through
 * AskExportFile first, which starts from the stored export settings and stores the new choices,
 * and then joins the route without one. An empty file name stands for a cancelled export and ends
 * the work before a writer is made.
 */
#include "playlists/views/PlaylistExport.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/TavrinDataModule.h"
#include "services/playlists/PLSDataModule.h"
#include "services/playlists/PlaylistIO.h"
#include "playlists/views/ExportPlaylistDialog.h"

#include <QFileInfo>

#include <algorithm>

namespace tavrin::PlaylistExport {

namespace {

QString EntryPattern()
{
  return Glo()->Reg()->PLSE_ExtendedFormat();
}

} // namespace

std::unique_ptr<TPlaylistIOClass> MakeWriter(int AType, bool AExtended, bool ARelative)
{
  if (AType == 2) {
    auto pls = std::make_unique<TPLSClass>();
    pls->SetSaveExtended(AExtended);
    pls->SetRelativePaths(ARelative);
    return pls;
  }
  auto m3u = std::make_unique<TM3UClass>();
  m3u->SetSaveExtended(AExtended);
  m3u->SetRelativePaths(ARelative);
  m3u->SetUnicode(AType == 3);
  return m3u;
}

QString Extension(int AType)
{
  return AType == 2 ? QStringLiteral("pls") : AType == 3 ? QStringLiteral("m3u8") : QStringLiteral("m3u");
}

void ExportPlaylistUsingSQLNonVerbose(const TSQLCondition &ASQL, const QString &AFilename, bool AExtended,
                                      bool ARelative, int AType)
{
  if (AFilename.isEmpty())
    return;
  const std::unique_ptr<TPlaylistIOClass> writer = MakeWriter(AType, AExtended, ARelative);
  TTavrinDataModule::FillupPlaylistData(*writer, EntryPattern(), ASQL);
  writer->SaveFile(AFilename);
}

void ExportSmartPlaylistUsingSQLNonVerbose(TPLSDataModule &AModule, const TSQLCondition &ASQL,
                                           const TQueryContentLimiter &ALimiter, bool AExtended, bool ARelative,
                                           int AType, const QString &AFilename)
{
  if (AFilename.isEmpty())
    return;
  const std::unique_ptr<TPlaylistIOClass> writer = MakeWriter(AType, AExtended, ARelative);
  AModule.TransferPlaylistToExportBySQL(ASQL, ALimiter, *writer, EntryPattern());
  writer->SaveFile(AFilename);
}

QString AskExportFile(const QString &AFirstFile, int &AType, bool &AExtended, bool &ARelative, const QString &AName)
{
  TRegTavrin &reg = *Glo()->Reg();
  // A stored format below zero becomes 0, which MakeWriter and Extension both treat as plain M3U.
  AType = std::max(0, reg.PLSE_Format());
  AExtended = reg.PLSE_Extended();
  ARelative = reg.PLSE_Relative();
  QString file;
  TExportPlaylistExForm::GetExportFilename(AFirstFile, reg.PLSE_LastPath(), file, AExtended, ARelative, AType, AName);
  // Cancelling leaves the settings as they were, as they are written only once a file name is
  // known.
  if (file.isEmpty())
    return file;
  reg.SetPLSE_Relative(ARelative);
  reg.SetPLSE_Extended(AExtended);
  reg.SetPLSE_Format(AType);
  reg.SetPLSE_LastPath(QFileInfo(file).absolutePath());
  return file;
}

void ExportPlaylistUsingSQL(const TSQLCondition &ASQL)
{
  int type = 0;
  bool extended = false, relative = false;
  const QString file = AskExportFile(QString(), type, extended, relative);
  // No test for Cancel is needed here: the empty name makes this call return at once.
  ExportPlaylistUsingSQLNonVerbose(ASQL, file, extended, relative, type);
}

} // namespace tavrin::PlaylistExport
