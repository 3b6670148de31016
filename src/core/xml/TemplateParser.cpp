/*
 * Reads the identifying attributes of a template file's root element and works out the folder that
 * holds each kind of template. Every reading method loads the whole file afresh through LoadRoot,
 * and a file that cannot be loaded comes through as a null root. Folders combine a fixed table row
 * with a base path, taken from the locations shared by the whole process or, where these are
 * empty, from the global object. SetLocations therefore affects later KindFolder calls, not paths
 * already handed out.
 */
#include "core/xml/TemplateParser.h"

#include "base/Exception.h"
#include "foundation/QWJXMLHelper.h"
#include "core/global/Z9Global.h"
#include "platform/xml/Xml.h"

#include <QDir>
#include <QMutex>

namespace tavrin {

namespace {

using B = TTemplateBase;

// The position is the key: TemplateKind indexes by enum value and does not look at the first
// column, so a misplaced row would silently give a kind another's id and folder. Ids are not
// unique, as ttTrackListEditor and ttCDRipper share both id and folder.
const TTemplateKind kKinds[] = {
    {ttUndefined, "", B::None, ""},
    {ttFRW, "#Tavrin2_rename_template", B::TemplateRoot, "File Rename Wizard"},
    {ttRTW, "#Tavrin2_removetags_template", B::None, ""},
    {ttAFEColumns, "#z9_columns_afe", B::TemplateRoot, "Columns"},
    {ttDBEColumns, "#z9_columns_dbe", B::TemplateRoot, "Columns"},
    {ttDTE, "#z9dtetemplate", B::TemplateRoot, "Tag Editor"},
    {ttTranslation, "#Tavrin2_translation_file", B::ProgramFolder, "Languages"},
    {ttActions, "#Tavrin2_action_file", B::TemplateRoot, "Action Manager"},
    {ttDatabaseQueryBuilder, "#Tavrin2_dbq", B::TemplateRoot, "Smart Playlists"},
    {ttCustomEditor, "#tavrin_custom_items", B::TemplateRoot, "Custom Items Wizard"},
    {ttAudioCDEditor, "#tavrin_audio_cd_items", B::TemplateRoot, "Audio CD"},
    {ttTrackListEditor, "#tavrin_tesm", B::TemplateRoot, "Tracks Editor"},
    {ttAlbumBrowser, "#tavrin_albumbrowser", B::TemplateRoot, "Album Browser"},
    {ttAdvancedQueries, "#Tavrin2_advsearch", B::TemplateRoot, "Advanced Searches"},
    {ttSubtracks, "#tavrin_subtracks", B::TemplateRoot, "Subtracks"},
    {ttDeviceSync, "#tavrin_device_sync", B::TemplateRoot, "Device Sync"},
    {ttCDRipper, "#tavrin_tesm", B::TemplateRoot, "Tracks Editor"},
    {ttAlbumDetailColumns, "#z9_columns_ad", B::TemplateRoot, "Columns"},
    {ttIpodColumns, "#z9_columns_ipod", B::TemplateRoot, "Columns"},
    {ttTrackDownload, "#tavrin_trackdownload", B::TemplateRoot, "TrackDownload"},
    {ttFN2T, "#tavrin_fn2t", B::TemplateRoot, "FN2T"},
};

struct Locations
{
  // Guards both strings below; an empty one means not set.
  QMutex Lock;
  QString TemplateRoot;
  QString ProgramFolder;
};

Locations &TheLocations()
{
  static Locations l;
  return l;
}

// The root element of a template file, or a null node when it cannot be read. The file is decoded first
// (a BOM decides), so a declaration naming another encoding does not matter.
xml::XmlNode LoadRoot(const QString &fileName, xml::XmlDocument &doc)
{
  // A refused parse and a thrown Exception both end as a null node, so callers have one failure
  // case to handle.
  try {
    if (!doc.LoadOutsideXml(TQWJXMLHelper::ReadUTF8Doc(fileName)))
      return xml::XmlNode();
  } catch (const Exception &) {
    return xml::XmlNode();
  }
  return doc.DocumentElement();
}

} // namespace

const TTemplateKind &TemplateKind(TTemplateType type)
{
  // Compares only the count, 20 + 1 = 21 rows, not their order. ttFN2T must stay the last
  // enumerator, since it also bounds the lookup; a value outside 0 to 20 gets the ttUndefined row.
  static_assert(std::size(kKinds) == ttFN2T + 1, "one row per kind");
  const int i = int(type);
  return kKinds[i >= 0 && i <= ttFN2T ? i : 0];
}

bool TTemplateParser::VerifyTemplate(const QString &fileName, const QString &expectedId, QString &version,
                                     QString &description)
{
  xml::XmlDocument doc;
  const xml::XmlNode root = LoadRoot(fileName, doc);
  // The presence test makes a root without an id fail even when expectedId is empty. On failure
  // both output strings stay untouched.
  if (root.IsNull() || !root.HasAttribute(QStringLiteral("id")) || root.Attribute(QStringLiteral("id")) != expectedId)
    return false;
  if (root.HasAttribute(QStringLiteral("description")))
    description = root.Attribute(QStringLiteral("description"));
  else if (root.HasAttribute(QStringLiteral("name")))
    description = root.Attribute(QStringLiteral("name"));
  if (root.HasAttribute(QStringLiteral("version")))
    version = root.Attribute(QStringLiteral("version"));
  return true;
}

QString TTemplateParser::GetTemplateType(const QString &fileName)
{
  xml::XmlDocument doc;
  return LoadRoot(fileName, doc).Attribute(QStringLiteral("id"));
}

QString TTemplateParser::GetDescription(const QString &fileName)
{
  xml::XmlDocument doc;
  const xml::XmlNode root = LoadRoot(fileName, doc);
  if (root.HasAttribute(QStringLiteral("description")))
    return root.Attribute(QStringLiteral("description"));
  return root.Attribute(QStringLiteral("name"));
}

void TTemplateParser::SetLocations(const QString &templateRoot, const QString &programFolder)
{
  Locations &l = TheLocations();
  QMutexLocker guard(&l.Lock);
  l.TemplateRoot = templateRoot;
  l.ProgramFolder = programFolder;
}

QString TTemplateParser::KindFolder(TTemplateType type, const QString &callerFolder)
{
  if (type == ttDatabaseQueryBuilder && !callerFolder.isEmpty())
    return callerFolder;
  const TTemplateKind &k = TemplateKind(type);
  Locations &l = TheLocations();
  QMutexLocker guard(&l.Lock);
  QString base;
  // Locations set explicitly win; otherwise the global object's.
  switch (k.Base) {
  case TTemplateBase::None: return QString();
  case TTemplateBase::TemplateRoot: base = !l.TemplateRoot.isEmpty() ? l.TemplateRoot : Glo()->GetTemplateRoot(); break;
  case TTemplateBase::ProgramFolder:
    base = !l.ProgramFolder.isEmpty() ? l.ProgramFolder : TZ9Global::GetProgramFolder();
    break;
  }
  // QDir treats an empty path as the current directory, so without this test the result would
  // point below wherever the program runs.
  if (base.isEmpty())
    return QString();
  return QDir(base).filePath(QString::fromLatin1(k.Folder));
}

} // namespace tavrin
