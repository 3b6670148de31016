#pragma once

// Template and settings files name their kind in the root element: `id` (compared exactly), `description`
// (else `name`) shown to the user, and `version`. The files of one kind live in one folder.

#include <QString>

namespace tavrin {

enum TTemplateType {
  ttUndefined,
  ttFRW,
  ttRTW,
  ttAFEColumns,
  ttDBEColumns,
  ttDTE,
  ttTranslation,
  ttActions,
  ttDatabaseQueryBuilder,
  ttCustomEditor,
  ttAudioCDEditor,
  ttTrackListEditor,
  ttAlbumBrowser,
  ttAdvancedQueries,
  ttSubtracks,
  ttDeviceSync,
  ttCDRipper,
  ttAlbumDetailColumns,
  ttIpodColumns,
  ttTrackDownload,
  ttFN2T,
};

enum class TTemplateBase { None, TemplateRoot, ProgramFolder };

struct TTemplateKind
{
  TTemplateType Type;
  const char *Id;       // empty: none
  TTemplateBase Base;
  const char *Folder;   // below the base
};

// One row per kind, in the order of TTemplateType.
const TTemplateKind &TemplateKind(TTemplateType type);

class TTemplateParser
{
public:
  // True when the file loads and its root's id equals the expected id exactly; then description receives the
  // root's description (else its name) and version its version, each left as it was when missing.
  static bool VerifyTemplate(const QString &fileName, const QString &expectedId, QString &version,
                             QString &description);
  static QString GetTemplateType(const QString &fileName);
  static QString GetDescription(const QString &fileName);

  // Where the kinds' folders lie; without this the global object's template root and program folder.
  static void SetLocations(const QString &templateRoot, const QString &programFolder);
  // The folder of a kind; for ttDatabaseQueryBuilder a non-empty caller folder replaces it. Empty for kinds
  // without a folder.
  static QString KindFolder(TTemplateType type, const QString &callerFolder = QString());
};

} // namespace tavrin
