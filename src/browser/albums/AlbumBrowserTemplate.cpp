/*
 * Loads and saves album browser templates as small XML files and keeps the list of template files
 * found in a folder. LoadTemplate reads a record by the position of its elements, and a gap in the
 * structure raises a local exception that puts the defaults in place. SaveTemplate writes the
 * elements in the order the reader counts them, so the two have to change together. The manager is
 * one shared instance that scans its folder on first use and again on ReadTemplates.
 */
#include "browser/albums/AlbumBrowserTemplate.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "core/xml/TemplateParser.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "foundation/xmlParserMS.h"
#include "platform/fileio/FileReplacer.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace tavrin {

namespace {

// Thrown while a record is read and caught in LoadTemplate. ReadRecord fills a local record, so a
// file that breaks off halfway leaves nothing of itself in FTemplate.
struct EAlbumTemplateElement : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

// ReadRecord asks for positions 1 to 4 under the root, in the order SaveTemplate writes grouping,
// sort fields, visual fields and active field. Element names are not looked at.
const TxmlNode &ChildAt(const TxmlNode &AParent, int APosition)
{
  const TxmlNode *child = AParent.GetChild(APosition);
  if (!child)
    throw EAlbumTemplateElement("element missing");
  return *child;
}

// An attribute that is present but empty counts as missing too.
QString Required(const TxmlNode &ANode, const char *AName)
{
  const QString value = ANode.GetAttribute(QLatin1String(AName));
  if (value.isEmpty())
    throw EAlbumTemplateElement("attribute missing");
  return value;
}

// Any non-zero integer is true: "1" and "-1" give true, while "0", "true" and an empty text give
// false.
bool Flag(const QString &AValue)
{
  bool ok = false;
  const int n = AValue.toInt(&ok);
  return ok && n != 0;
}

// The range is tested before the cast. A number beyond the last known field becomes avfUndefined
// and the rest of the template is still used, instead of the whole file being refused.
TAlbumBrowserVisualField VisualField(const QString &AValue)
{
  bool ok = false;
  const int n = AValue.toInt(&ok);
  return ok && n >= 0 && n <= kAlbumBrowserVisualFieldLast ? TAlbumBrowserVisualField(n) : avfUndefined;
}

TAlbumBrowserTemplateRecord ReadRecord(const TxmlNode &ARoot)
{
  TAlbumBrowserTemplateRecord r;
  const TxmlNode &grouping = ChildAt(ARoot, 1);
  r.GroupingField = grouping.GetAttribute(QStringLiteral("value"));
  // A grouping without a direction counts as ascending. The three sort fields are stricter: a
  // missing direction there throws and the whole record falls back to the defaults.
  const QString groupingDirection = grouping.GetAttribute(QStringLiteral("ascending"));
  r.AscendingGrouping = groupingDirection.isEmpty() || Flag(groupingDirection);
  const TxmlNode &sorts = ChildAt(ARoot, 2);
  QString *fields[] = {&r.SortField1, &r.SortField2, &r.SortField3};
  bool *directions[] = {&r.Ascending1, &r.Ascending2, &r.Ascending3};
  for (int i = 0; i < 3; ++i) {
    const TxmlNode &sort = ChildAt(sorts, i + 1);
    *fields[i] = sort.GetAttribute(QStringLiteral("value"));
    *directions[i] = Flag(Required(sort, "ascending"));
  }
  const TxmlNode &visual = ChildAt(ARoot, 3);
  TAlbumBrowserVisualField *visuals[] = {&r.Field1, &r.Field2, &r.Field3, &r.Field4,
                                         &r.Field5, &r.Field6, &r.Field7, &r.Field8};
  for (int i = 0; i < 8; ++i)
    *visuals[i] = VisualField(ChildAt(visual, i + 1).GetAttribute(QStringLiteral("value")));
  r.ActiveField = ChildAt(ARoot, 4).GetAttribute(QStringLiteral("value"));
  return r;
}

} // namespace

void AlbumFieldToSortOrder(QString &AField)
{
  if (AField.compare(QLatin1String("tblalbums.albumname"), Qt::CaseInsensitive) == 0)
    AField = QStringLiteral("tblAlbums.AlbumSortorder");
  else if (AField.compare(QLatin1String("tblalbums.albumartist"), Qt::CaseInsensitive) == 0)
    AField = QStringLiteral("tblAlbums.ArtistSortOrder");
}

void TAlbumBrowserTemplate::LoadTemplate(const QString &AFilename, bool ASkipConvert)
{
  AddToLog(QStringLiteral("LoadABTemplate"), elBegin, true);
  AddToLog(QStringLiteral("Filename: ") + AFilename, elInfo, true);
  // Kept even when the file does not exist, so ActiveFilename() still names what was asked for.
  FActiveFilename = AFilename;
  if (!QFileInfo::exists(AFilename)) {
    AddToLog(QStringLiteral("DefaultInit"), elInfo, true);
    FTemplate = TAlbumBrowserTemplateRecord::Defaults();
    FDescription.clear();
    AddToLog(QStringLiteral("LoadABTemplate"), elEnd, true);
    return;
  }
  TxmlParserMS parser;
  const std::unique_ptr<TxmlNode> root = parser.ParseURL(AFilename);
  FDescription.clear();
  if (!root || root->GetAttribute(QStringLiteral("id")) != QLatin1String(kAlbumBrowserTemplateId)) {
    // Unparsable or of another kind: the defaults, never an empty record.
    FTemplate = TAlbumBrowserTemplateRecord::Defaults();
  } else {
    // Read before the record, so the description survives when the elements below prove damaged
    // and the defaults are used.
    FDescription = root->GetAttribute(QStringLiteral("description"));
    try {
      FTemplate = ReadRecord(*root);
    } catch (const EAlbumTemplateElement &) {
      FTemplate = TAlbumBrowserTemplateRecord::Defaults();
    }
  }
  // Runs after the fallback, so defaults put in for a damaged file are converted as well.
  // ActiveField is left alone; the view chooses its display or sort value itself.
  if (!ASkipConvert && TTavrinSession::GetInstance()->UseSortOrder())
    for (QString *field : {&FTemplate.SortField1, &FTemplate.SortField2, &FTemplate.SortField3, &FTemplate.GroupingField})
      AlbumFieldToSortOrder(*field);
  AddToLog(QStringLiteral("LoadABTemplate"), elEnd, true);
}

bool TAlbumBrowserTemplate::SaveTemplate(const QString &AFilename, const QString &ADescription,
                                         const TAlbumBrowserTemplateRecord &AData)
{
  // Every free text goes through this escape, and the two-argument arg() fills both places in one
  // pass, so a "%2" typed into a description is not taken for a placeholder.
  const auto x = [](const QString &AText) { return TQWJXMLHelper::PrepareXMLString(AText); };
  const auto flag = [](bool AValue) { return AValue ? QStringLiteral("1") : QStringLiteral("0"); };
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  lines << QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"1\">")
               .arg(QLatin1String(kAlbumBrowserTemplateId), x(ADescription));
  lines << QStringLiteral("<grouping value=\"%1\" ascending=\"%2\"/>").arg(x(AData.GroupingField), flag(AData.AscendingGrouping));
  lines << QStringLiteral("<sort-fields>");
  // The pairs hold references into AData, not copies of the field names.
  const std::pair<const QString &, bool> sorts[] = {
      {AData.SortField1, AData.Ascending1}, {AData.SortField2, AData.Ascending2}, {AData.SortField3, AData.Ascending3}};
  for (const auto &[field, ascending] : sorts)
    lines << QStringLiteral("<sort-field value=\"%1\" ascending=\"%2\"/>").arg(x(field), flag(ascending));
  lines << QStringLiteral("</sort-fields>");
  lines << QStringLiteral("<visual-fields>");
  // These children carry the same element name as their parent; the reader finds them by position.
  for (TAlbumBrowserVisualField field : {AData.Field1, AData.Field2, AData.Field3, AData.Field4, AData.Field5,
                                         AData.Field6, AData.Field7, AData.Field8})
    lines << QStringLiteral("<visual-fields value=\"%1\"/>").arg(int(field));
  lines << QStringLiteral("</visual-fields>");
  lines << QStringLiteral("<active-field value=\"%1\"/>").arg(x(AData.ActiveField));
  lines << QStringLiteral("</template>");
  // Failures while the file is replaced arrive as exceptions and leave here as a logged error and
  // false.
  try {
    TFileReplaceOptions options;
    options.CreateFolder = true;
    TFileReplacer file(AFilename, options);
    file.Write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    file.Commit();
    return true;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("SaveABTemplate: ") + QString::fromUtf8(e.what()), elError);
    return false;
  }
}

TAlbumBrowserTemplateManager &TAlbumBrowserTemplateManager::GetInstance()
{
  static TAlbumBrowserTemplateManager instance;
  if (!instance.FRead)
    instance.ReadTemplates();
  return instance;
}

void TAlbumBrowserTemplateManager::ReadTemplates(const QString &AFolder)
{
  // Set before the scan, so a folder without templates is not searched again on each
  // GetInstance().
  FRead = true;
  // Indexes handed out earlier refer to the old list; a menu that holds them has to be rebuilt
  // after a rescan.
  FItems.clear();
  const QString folder = AFolder.isEmpty() ? Glo()->GetAlbumBrowserTemplatesPath() : AFolder;
  const QDir dir(folder);
  for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::System)) {
    QString version, description;
    if (!TTemplateParser::VerifyTemplate(info.filePath(), QLatin1String(kAlbumBrowserTemplateId), version, description))
      continue;
    description = TQWJXMLHelper::UnPrepareXMLString(description);
    FItems.push_back({description.isEmpty() ? info.fileName() : description, info.filePath()});
  }
}

} // namespace tavrin
