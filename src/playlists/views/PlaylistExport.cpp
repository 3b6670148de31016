#include "playlists/views/PlaylistExport.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "database/TavrinDataModule.h"
#include "playlists/PLSDataModule.h"
#include "playlists/PlaylistIO.h"

namespace tavrin::PlaylistExport {

namespace {

QString EntryPattern()
{
  return Glo() && Glo()->Reg() ? Glo()->Reg()->PLSE_ExtendedFormat() : QString();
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

} // namespace tavrin::PlaylistExport
