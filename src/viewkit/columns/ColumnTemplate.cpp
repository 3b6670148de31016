/*
 * Reads, writes and upgrades column template XML files, and converts between them and the columns
 * of a list header. On the way in, UpgradeTemplate brings a file up to version 3.8 or puts a
 * built-in default in its place, LoadColumnTemplate turns it into list columns, and ApplyToHeader
 * sizes and hides the header's sections. On the way out, ColumnsOfHeader reads the header back and
 * SaveColumnTemplate writes the result. LoadColumnTemplate does not upgrade by itself, so columns
 * added by newer versions appear only if UpgradeTemplate ran on the file first. Throughout,
 * version 0 means that no usable template was read.
 */
#include "viewkit/columns/ColumnTemplate.h"

#include "core/translation/TavrinTranslationEngine.h"
#include "database/browse/ColumnTranslator.h"
#include "foundation/Journal.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"
#include "viewkit/columns/ColumnCatalogue.h"
#include "ui/forms/MessageBoxes.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>

namespace tavrin {

namespace {

// Dynamic property on the header through which ApplyToHeader hands the widths to ColumnsOfHeader:
// a list indexed by logical section.
const char *const kHiddenWidths = "tavrinHiddenWidths";

// Text that goes into an attribute has to pass through here, because ToBytes ends in toLatin1,
// which loses characters outside Latin-1 that are not yet references.
QString Attr(const QString &AValue)
{
  return TQWJXMLHelper::PrepareXMLString(AValue);
}

// The written form of a version: "." as the separator whatever the locale.
QString VersionText(double AVersion)
{
  return QString::number(AVersion, 'g', 6);
}

// Compares the id stored in the template itself, so the upgrade steps depend on what the file says
// it is and not on the kind passed to UpgradeTemplate.
bool SignatureIn(const TColumnTemplate &ATemplate, std::initializer_list<TXMLColumnTemplateType> ATypes)
{
  for (const TXMLColumnTemplateType type : ATypes)
    if (ATemplate.Signature() == TColumnTemplate::SignatureOf(type))
      return true;
  return false;
}

// Loads the file; false when it cannot be read (nothing in it, or a column without its attributes).
bool TryLoad(const QString &AFilename, TColumnTemplate &ATemplate)
{
  try {
    ATemplate.LoadFromFile(AFilename);
  } catch (const EColumnTemplateError &e) {
    AddToLog(QStringLiteral("Column template \"%1\": %2").arg(AFilename, e.Message()), elWarning);
    return false;
  }
  // LoadFromFile returns quietly for a missing, malformed or oversized file and leaves the version
  // at 0. A file whose version attribute is absent or not a positive number ends up here as
  // unreadable too, even though its columns were loaded.
  return ATemplate.Version() != 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

QString TColumnItem::ToXML() const
{
  return QStringLiteral("<column name=\"%1\" displayname=\"%2\" width=\"%3\" visible=\"%4\"/>")
      .arg(Attr(ColumnName), Attr(DisplayName))
      .arg(Width)
      .arg(Visible ? 1 : 0);
}

// With AExistCheck a column already present keeps its place, width and visibility, which lets the
// upgrade steps run more than once on one template. Without it duplicates are accepted.
void TColumnTemplate::AddColumn(const QString &AName, const QString &ADisplayName, bool AExistCheck, bool AVisible,
                                int32_t AWidth)
{
  if (AExistCheck && HasColumn(AName))
    return;
  FList.push_back({AName, ADisplayName, AWidth, AVisible});
}

// A position outside the list, negative ones included, appends: with 3 columns, 1 inserts before
// the second, while 3 or -1 adds at the end.
void TColumnTemplate::InsertColumn(int APos, const TColumnItem &AItem)
{
  if (APos < 0 || APos >= Count())
    FList.push_back(AItem);
  else
    FList.insert(FList.begin() + APos, AItem);
}

// Names are matched by SameColumnKey rather than by plain string comparison.
bool TColumnTemplate::HasColumn(const QString &AName) const
{
  for (const TColumnItem &item : FList)
    if (SameColumnKey(item.ColumnName, AName))
      return true;
  return false;
}

// These strings are stored as the id in template files. Changing one would make TypeOfSignature
// and the upgrade steps stop recognising files already written.
QString TColumnTemplate::SignatureOf(TXMLColumnTemplateType AType)
{
  switch (AType) {
  case cttAFE: return QStringLiteral("#z9_columns_afe");
  case cttDBE: return QStringLiteral("#z9_columns_dbe");
  case cttAlbumDetails: return QStringLiteral("#z9_columns_ad");
  case cttIPod: return QStringLiteral("#z9_columns_ipod");
  // An unknown kind has no signature; SetSignature checks for it, so that it does not blank the
  // current one.
  default: return QString();
  }
}

// Reverse of SignatureOf. The comparison is exact, and a new kind must be added to this list as
// well as to the switch.
TXMLColumnTemplateType TColumnTemplate::TypeOfSignature(const QString &ASignature)
{
  for (const TXMLColumnTemplateType type : {cttAFE, cttDBE, cttAlbumDetails, cttIPod})
    if (ASignature == SignatureOf(type))
      return type;
  return cttUnknown;
}

// cttUnknown leaves the signature as it is.
void TColumnTemplate::SetSignature(TXMLColumnTemplateType AType)
{
  if (AType != cttUnknown)
    FSignature = SignatureOf(AType);
}

// Replaces the columns and version with those of the file. On every early return, and when a
// column lacks an attribute, the list stays empty and the version 0, while signature and
// description keep their earlier values.
void TColumnTemplate::LoadFromFile(const QString &AFilename)
{
  FList.clear();
  FVersion = 0;
  xml::XmlDocument doc;
  if (!QFileInfo(AFilename).isFile())
    return;
  if (!doc.LoadOutsideFile(AFilename) || doc.IsEmpty()) {
    AddToLog(QStringLiteral("Column template \"%1\" not read: %2").arg(AFilename, doc.LastError().Message), elWarning);
    return;
  }
  const xml::XmlNode root = doc.DocumentElement();
  const QList<xml::XmlNode> columns = root.ChildElements();
  // Too many columns counts as not read, so UpgradeTemplate would replace such a file with the
  // default.
  if (columns.size() > kMaxColumns) {
    AddToLog(QStringLiteral("Column template \"%1\" holds %2 columns; not read").arg(AFilename).arg(columns.size()),
             elWarning);
    return;
  }
  std::vector<TColumnItem> items;
  items.reserve(size_t(columns.size()));
  for (const xml::XmlNode &node : columns) {
    // All four attributes must be present, but their values may be poor: an unparsable width
    // becomes 50, and an unparsable visible becomes hidden.
    for (const char *name : {"name", "displayname", "width", "visible"})
      if (!node.HasAttribute(QString::fromLatin1(name)))
        throw EColumnTemplateError(QStringLiteral("a column has no attribute \"%1\"").arg(QString::fromLatin1(name)));
    TColumnItem item;
    item.ColumnName = node.Attribute(QStringLiteral("name"));
    item.DisplayName = node.Attribute(QStringLiteral("displayname"));
    bool ok = false;
    item.Width = node.Attribute(QStringLiteral("width")).trimmed().toInt(&ok);
    if (!ok)
      item.Width = 50;
    // Only the number 1 shows the column; "0", "2" and "true" all hide it.
    item.Visible = node.Attribute(QStringLiteral("visible")).trimmed().toInt(&ok) == 1 && ok;
    items.push_back(std::move(item));
  }
  // Members are filled only after every column has parsed, so an exception above cannot leave half
  // a list behind.
  FList = std::move(items);
  FSignature = root.Attribute(QStringLiteral("id"));
  // A file without a description keeps the one set beforehand; LoadColumnTemplate relies on this
  // to pass its caller's text through.
  if (root.HasAttribute(QStringLiteral("description")))
    FDescription = root.Attribute(QStringLiteral("description"));
  bool ok = false;
  const double version = root.Attribute(QStringLiteral("version")).trimmed().toDouble(&ok);
  FVersion = ok && version > 0 ? version : 0;
}

QByteArray TColumnTemplate::ToBytes() const
{
  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  // The three values go in with a single arg call, so a "%1" inside the description stays plain
  // text.
  lines << QStringLiteral("<ColumnsTemplate id=\"%1\" description=\"%2\" version=\"%3\">")
               .arg(Attr(FSignature), Attr(FDescription), VersionText(FVersion));
  for (const TColumnItem &item : FList)
    lines << item.ToXML();
  lines << QStringLiteral("</ColumnsTemplate>");
  // Every character above 127 is already a reference: the text is ASCII, which the declaration covers.
  return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

void TColumnTemplate::SaveToFile(const QString &AFilename) const
{
  TFileReplaceOptions options;
  options.CreateFolder = true;
  TFileReplacer out(AFilename, options);
  out.Write(ToBytes());
  out.Commit();
}

// ---------------------------------------------------------------------------------------------------------------

bool TColumnManagerHelper::ColumnAllowed(const QString &AKey)
{
  // The Mix and Played columns, and columns without a key, are kept out of saved templates;
  // LoadColumnTemplate adds the mix column itself.
  const TColumnId id = ColumnIdOf(AKey);
  return !AKey.isEmpty() && id != TColumnId::Mix && id != TColumnId::Played;
}

// ADescription goes both ways: it is the fallback when the file has no description, and returns
// the one in effect. An unreadable file raises no error here; the result is then just the mix
// column, or empty with ANoMixColumn.
std::vector<TListColumn> TColumnManagerHelper::LoadColumnTemplate(const QString &AFilename, QString &ADescription,
                                                                  bool ANoMixColumn,
                                                                  TTranslationColumnType ATranslationType)
{
  TColumnTemplate t;
  t.SetDescription(ADescription);
  TryLoad(AFilename, t);
  ADescription = t.Description();
  std::vector<TListColumn> columns;
  columns.reserve(size_t(t.Count()) + 1);
  if (!ANoMixColumn) {
    TListColumn mix;
    mix.Key = QStringLiteral("cn_mix");
    mix.Width = 22;
    mix.Resizable = false;
    mix.Movable = false;
    columns.push_back(mix);
  }
  const TColumnTranslator translator(ATranslationType);
  for (const TColumnItem &item : t.Items()) {
    TListColumn c;
    const TColumnInfo &info = ColumnByKey(item.ColumnName);
    c.Key = item.ColumnName;
    // The caption comes from the translator by key; the display name stored in the file is not
    // used for it.
    c.Caption = translator.GetTranslated(item.ColumnName);
    // Bounds what a file can ask for: -5 becomes 0 and 50000 becomes 10000.
    c.Width = std::clamp(item.Width, 0, 10000);
    c.Visible = item.Visible;
    c.RightAligned = info.RightAligned();
    // Rating and tags have a fixed width, which overrides the one in the file.
    if (info.Id == TColumnId::Rating || info.Id == TColumnId::Tags) {
      c.Resizable = false;
      c.Width = info.Id == TColumnId::Rating ? 84 : 112;
    }
    columns.push_back(std::move(c));
  }
  return columns;
}

// Builds the template in two passes. Visible columns come first, ordered by Position; hidden ones
// are then inserted at their index in AColumns. For A (visible, position 1), B (hidden), C
// (visible, position 0), the first pass gives C, A, and B goes in at index 1: C, B, A.
TColumnTemplate TColumnManagerHelper::TemplateOf(const std::vector<TListColumn> &AColumns,
                                                 const QString &ADescription, TXMLColumnTemplateType AType)
{
  TColumnTemplate t;
  t.SetSignature(AType);
  t.SetDescription(ADescription);
  // Has to equal the version set by the last upgrade step, so that UpgradeTemplate leaves a
  // freshly saved file alone.
  t.SetVersion(3.8);
  std::vector<const TListColumn *> visible;
  for (const TListColumn &c : AColumns)
    if (c.Visible && ColumnAllowed(c.Key))
      visible.push_back(&c);
  // Stable, so columns with the same Position keep their order in AColumns.
  std::stable_sort(visible.begin(), visible.end(),
                   [](const TListColumn *a, const TListColumn *b) { return a->Position < b->Position; });
  for (const TListColumn *c : visible)
    t.AddColumn(c->Key, c->Caption, false, true, c->Width);
  for (size_t i = 0; i < AColumns.size(); ++i) {
    const TListColumn &c = AColumns[i];
    if (!c.Visible && ColumnAllowed(c.Key))
      t.InsertColumn(int(i), {c.Key, c.Caption, c.Width, false});
  }
  return t;
}

void TColumnManagerHelper::SaveColumnTemplate(const std::vector<TListColumn> &AColumns, const QString &AFilename,
                                              const QString &ADescription, TXMLColumnTemplateType AType)
{
  TemplateOf(AColumns, ADescription, AType).SaveToFile(AFilename);
}

// Columns are matched to sections by logical index; surplus sections or columns are left
// untouched. The order of the sections is not changed here.
void TColumnManagerHelper::ApplyToHeader(QHeaderView &AHeader, const std::vector<TListColumn> &AColumns)
{
  QVariantList widths;
  const int count = std::min(AHeader.count(), int(AColumns.size()));
  for (int i = 0; i < count; ++i) {
    const TListColumn &c = AColumns[size_t(i)];
    AHeader.setSectionResizeMode(i, c.Resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    AHeader.resizeSection(i, c.Width);
    AHeader.setSectionHidden(i, !c.Visible);
    widths << c.Width;
  }
  // A hidden section has no size of its own: the template's width is kept for the next save.
  AHeader.setProperty(kHiddenWidths, widths);
}

// AKeys must list the keys in logical section order, as the header itself knows only captions.
std::vector<TListColumn> TColumnManagerHelper::ColumnsOfHeader(const QHeaderView &AHeader, const QStringList &AKeys)
{
  const QVariantList widths = AHeader.property(kHiddenWidths).toList();
  std::vector<TListColumn> columns;
  const int count = std::min(AHeader.count(), int(AKeys.size()));
  for (int i = 0; i < count; ++i) {
    TListColumn c;
    c.Key = AKeys[i];
    if (const QAbstractItemModel *model = AHeader.model())
      c.Caption = model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    c.Visible = !AHeader.isSectionHidden(i);
    // QHeaderView reports size 0 for a hidden section, so its width comes from the list stored by
    // ApplyToHeader, or is 50 if there is no entry.
    c.Width = c.Visible ? AHeader.sectionSize(i) : widths.value(i, 50).toInt();
    // The place on screen after any dragging; TemplateOf sorts by it, which is how the user's
    // order reaches the file.
    c.Position = AHeader.visualIndex(i);
    columns.push_back(std::move(c));
  }
  return columns;
}

// ---------------------------------------------------------------------------------------------------------------

QByteArray TColumnTemplateUpgradeManager::DefaultTemplate(const QString &AFilename, TXMLColumnTemplateType AKind)
{
  QString resource;
  const QString lower = QFileInfo(AFilename).fileName().toLower();
  if (AKind == cttAFE || (AKind == cttUnknown && lower.contains(QLatin1String("filebrowser.xml"))))
    resource = QStringLiteral("FileBrowserColumns");
  else if (AKind == cttAlbumDetails || (AKind == cttUnknown && lower.contains(QLatin1String("albumdetails.xml"))))
    resource = QStringLiteral("AlbumDetailColumns");
  else if (AKind == cttIPod || (AKind == cttUnknown && lower == QLatin1String("ipod.xml")))
    resource = QStringLiteral("IPodColumns");
  else
    resource = ColumnTemplateResourceName(AFilename, 0);
  QFile file(QStringLiteral(":/DBE/") + resource);
  if (!file.open(QIODevice::ReadOnly))
    throw EColumnTemplateError(QStringLiteral("the default column template \"%1\" is missing").arg(resource));
  return file.readAll();
}

// Overwrites the user's file with the default. If the resource is missing, the exception leaves
// before anything is written or committed.
void TColumnTemplateUpgradeManager::ExtractDefaultTemplate(const QString &AFilename, TXMLColumnTemplateType AKind)
{
  TFileReplaceOptions options;
  options.CreateFolder = true;
  TFileReplacer out(AFilename, options);
  out.Write(DefaultTemplate(AFilename, AKind));
  out.Commit();
}

// Each step adds its columns hidden, so an upgrade does not alter what the list shows. The version
// is raised even for kinds that gain no column, such as cttIPod; otherwise the next step would not
// run.
void TColumnTemplateUpgradeManager::ConvertTo36(TColumnTemplate &ATemplate)
{
  if (SignatureIn(ATemplate, {cttDBE, cttAFE, cttAlbumDetails}))
    for (int i = 1; i <= 5; ++i)
      ATemplate.AddColumn(QStringLiteral("cn_custom%1").arg(i), QStringLiteral("Custom %1").arg(i), true, false, 90);
  ATemplate.SetVersion(3.6);
}

// File browser templates (cttAFE) are left out of this step, unlike in the other two.
void TColumnTemplateUpgradeManager::ConvertTo37(TColumnTemplate &ATemplate)
{
  if (SignatureIn(ATemplate, {cttDBE, cttAlbumDetails}))
    ATemplate.AddColumn(QStringLiteral("cn_haslyrics"), QStringLiteral("Has Lyrics"), true, false, 60);
  ATemplate.SetVersion(3.7);
}

void TColumnTemplateUpgradeManager::ConvertTo38(TColumnTemplate &ATemplate)
{
  if (SignatureIn(ATemplate, {cttDBE, cttAFE, cttAlbumDetails}))
    ATemplate.AddColumn(QStringLiteral("puid"), QStringLiteral("PUID"), true, false, 60);
  ATemplate.SetVersion(3.8);
}

// Brings the file up to date in place. Errors raised as Exception are logged and go no further, so
// the caller is not told of a failure.
void TColumnTemplateUpgradeManager::UpgradeTemplate(const QString &AFilename, TXMLColumnTemplateType AKind)
{
  try {
    TColumnTemplate t;
    // A file that does not exist yet also lands here, so this is how a template is first created.
    // The default is loaded again afterwards and may itself pass through the steps below.
    if (!TryLoad(AFilename, t)) {
      AddToLog(QStringLiteral("Column template \"%1\" cannot be read; the default takes its place").arg(AFilename),
               elInfo);
      ExtractDefaultTemplate(AFilename, AKind);
      if (!TryLoad(AFilename, t))
        throw EColumnTemplateError(QStringLiteral("the default template cannot be read"));
    }
    // Too old to convert, for instance 3.4: the user is told and the default replaces the file.
    if (t.Version() < 3.5) {
      MessageDlg(FillTemplate(TTavrinTranslationEngine::GetInstance().MiscString(421), {AFilename}), mtError,
                 QMessageBox::Ok);
      ExtractDefaultTemplate(AFilename, AKind);
      if (!TryLoad(AFilename, t))
        throw EColumnTemplateError(QStringLiteral("the default template cannot be read"));
    }
    const double version = t.Version();
    if (version >= 3.8 && version < 4.8)
      return;
    // Each step sets the version that the next condition tests, so the order matters. A 3.7 file
    // passes through all three: the first sets it back to 3.6, columns already present are
    // skipped, and it ends at 3.8. A 5.0 file matches no step and is saved with its version
    // unchanged.
    if (version >= 3.5 && version < 4.5)
      ConvertTo36(t);
    if (t.Version() >= 3.6 && t.Version() < 4.6)
      ConvertTo37(t);
    if (t.Version() >= 3.7 && t.Version() < 4.7)
      ConvertTo38(t);
    t.SaveToFile(AFilename);
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("Column template \"%1\" could not be brought up to date: %2").arg(AFilename, e.Message()),
             elError);
  }
}

// The file name wins over AKind and must match exactly, case included: "MusicLibrary.xml" gives
// MusicLibraryColumns, but "musiclibrary.xml" falls through to AKind. DefaultTemplate passes 0,
// which ends at AlbumBrowserColumns.
QString ColumnTemplateResourceName(const QString &AFileName, int AKind)
{
  static const std::pair<const char *, const char *> byName[] = {
      {"AlbumBrowser.xml", "AlbumBrowserColumns"},       {"ArtistBrowser.xml", "ArtistBrowserColumns"},
      {"MusicLibrary.xml", "MusicLibraryColumns"},       {"PlaylistBrowser.xml", "PlaylistBrowserColumns"},
      {"SimpleSearch.xml", "SimpleSearchColumns"},       {"FileBrowser.xml", "FileBrowserColumns"},
      {"AlbumDetails.xml", "AlbumDetailColumns"},        {"ipod.xml", "IPodColumns"},
      {"Coverflow.xml", "CoverflowColumns"},
  };
  const QString name = QFileInfo(AFileName).fileName();
  for (const auto &[file, resource] : byName)
    if (name == QLatin1String(file))
      return QString::fromLatin1(resource);
  switch (AKind) {
  case 3:
    return QStringLiteral("FileBrowserColumns");
  case 18:
    return QStringLiteral("IPodColumns");
  case 17:
    return QStringLiteral("AlbumDetailColumns");
  default:
    return QStringLiteral("AlbumBrowserColumns");
  }
}

} // namespace tavrin
