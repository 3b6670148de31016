/*
 * Reads rename templates from XML into a fixed-size record and writes that record back as version
 * "2.5" text. LoadTemplate clears the record, checks the root's id, then reads options, file
 * fields and folder rows in an order that depends on the version. Lists have no stored length: the
 * first empty name ends them, so the readers pack entries from slot 0 and Count and FolderRowCount
 * stop at the first gap. SaveTemplate writes what ToText builds, and the two variant functions
 * carry a single folder row as a list of maps.
 */
#include "services/rename/FRW_TemplateHandling.h"

#include "core/global/Z9Global.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "foundation/SmallRoutines.h"
#include "platform/fileio/FileReplacer.h"

#include <QFileInfo>
#include <QStringList>

namespace tavrin {

namespace {

const QLatin1String kRenameTemplateID("#Tavrin2_rename_template");

QString FieldLine(const TFRW_Field &AField)
{
  const auto p = [](const QString &s) { return TQWJXMLHelper::PrepareXMLString(s); };
  // The six values go into one arg call, which fills all places in a single pass. With chained
  // calls a prefix holding "%3" would be taken for a place to fill.
  return QStringLiteral("<field name=\"%1\" prefix=\"%2\" suffix=\"%3\" emptytext=\"%4\" limitlength=\"%5\" "
                        "paddinglength=\"%6\"/>")
      .arg(p(AField.Name), p(AField.Prefix), p(AField.Suffix), p(AField.EmptyText),
           p(QString::number(AField.LimitLength)), p(QString::number(AField.PaddingLength)));
}

void AddDirectoryLines(QStringList &ALines, const TFRW_Template &ATemplate, int ASkipID)
{
  ALines << QStringLiteral("<dirfields>");
  for (int row = 0; row < ATemplate.FolderRowCount(); ++row) {
    // ASkipID is a row index, and -1 matches no row. The rows after the skipped one move up by one
    // when the file is read again.
    if (row == ASkipID)
      continue;
    ALines << QStringLiteral("<dir>");
    const TFRW_NodeInfo &node = ATemplate.DirFields[size_t(row)];
    for (int f = 0; f < node.Count(); ++f)
      ALines << FieldLine(node.Field[size_t(f)]);
    ALines << QStringLiteral("</dir>");
  }
  ALines << QStringLiteral("</dirfields>");
}

int AttributeNumber(const xml::XmlNode &ANode, const char *AName)
{
  // Gives 0 for an absent attribute or one that is not a whole number.
  return ANode.Attribute(QLatin1String(AName)).trimmed().toInt();
}

bool AttributeBool(const xml::XmlNode &ANode, const char *AName)
{
  const QString v = ANode.Attribute(QLatin1String(AName)).trimmed();
  // Accepts "TRUE" as well as any nonzero number such as "2"; an absent attribute or other text
  // counts as false.
  return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v.toInt() != 0;
}

// One field as the template's version stores it. APadNumbers is the "1.0" pad-numbers option.
TFRW_Field ReadField(const xml::XmlNode &ANode, const QString &AVersion, int APadNumbers)
{
  TFRW_Field f;
  // When "description" is present it wins over "name", even if it is empty; ReadFields then drops
  // the field.
  f.Name = ANode.HasAttribute(QStringLiteral("description")) ? ANode.Attribute(QStringLiteral("description"))
                                                             : ANode.Attribute(QStringLiteral("name"));
  f.Prefix = ANode.Attribute(QStringLiteral("prefix"));
  f.Suffix = ANode.Attribute(QStringLiteral("suffix"));
  f.EmptyText = ANode.Attribute(QStringLiteral("emptytext"));
  f.LimitLength = AttributeNumber(ANode, "limitlength");
  if (AVersion == QLatin1String("1.0")) {
    f.PaddingLength = APadNumbers;
    f.PadZero = APadNumbers == 1;
  } else if (AVersion == QLatin1String("2.0")) {
    // One attribute feeds both members here: padzero="1" gives length 1 and true, while
    // padzero="true" gives length 0 and true.
    f.PaddingLength = AttributeNumber(ANode, "padzero");
    f.PadZero = AttributeBool(ANode, "padzero");
  } else {
    f.PaddingLength = AttributeNumber(ANode, "paddinglength");
  }
  return f;
}

void ReadFields(TFRW_NodeInfo &ANode, const xml::XmlNode &AParent, const QString &AVersion, int APadNumbers)
{
  int slot = 0;
  for (const xml::XmlNode &child : AParent.ChildElements()) {
    if (slot >= kFRWMaxFields)
      break; // the record has room for that many; the rest of the row is not read
    TFRW_Field f = ReadField(child, AVersion, APadNumbers);
    if (f.Name.isEmpty())
      continue; // a nameless field would end the row
    // The slot moves on for named fields alone, so the names "Artist", "", "Title" land in slots 0
    // and 1 without a gap.
    ANode.Field[size_t(slot++)] = std::move(f);
  }
}

void ReadFolderRows(TFRW_Template &ATemplate, const xml::XmlNode &ADirs, const QString &AVersion, int APadNumbers)
{
  int row = 0;
  for (const xml::XmlNode &dir : ADirs.ChildElements()) {
    if (row >= kFRWMaxFolderRows)
      break;
    TFRW_NodeInfo node;
    ReadFields(node, dir, AVersion, APadNumbers);
    // A row without a named field is dropped and its index reused, because an empty row would hide
    // every row after it from FolderRowCount.
    if (node.Count() > 0)
      ATemplate.DirFields[size_t(row++)] = std::move(node);
  }
}

// Holds what ReadOptions finds that has no member in the template record, to be passed on to the
// field readers.
struct TTemplateOptions
{
  int PadNumbers = 0;
};

void ReadOptions(TFRW_Template &ATemplate, const xml::XmlNode &AOptions, TTemplateOptions &AOut)
{
  // Options take effect in file order. A copy_method of "1" looks at UseFolders, so it means
  // moving when use_folders was switched on earlier in the file and a plain rename otherwise.
  for (const xml::XmlNode &option : AOptions.ChildElements()) {
    const QString name = option.Attribute(QStringLiteral("name"));
    const QString value = option.Attribute(QStringLiteral("value"));
    if (name == QLatin1String("pad_numbers")) {
      AOut.PadNumbers = value == QLatin1String("0") ? 0 : 1;
    } else if (name == QLatin1String("use_folders")) {
      // This can switch folders on but not off; the starting value false comes from ClearObject.
      if (value != QLatin1String("0"))
        ATemplate.UseFolders = true;
    } else if (name == QLatin1String("copy_method")) {
      if (value == QLatin1String("0"))
        ATemplate.RenameMode = rmRenameAndCopy;
      else if (value == QLatin1String("1"))
        ATemplate.RenameMode = ATemplate.UseFolders ? rmRenameAndMove : rmRename;
    } else if (name == QLatin1String("rename_mode")) {
      // An unknown number leaves the mode as it was, which after ClearObject is rmRename.
      if (value == QLatin1String("0"))
        ATemplate.RenameMode = rmRename;
      else if (value == QLatin1String("1"))
        ATemplate.RenameMode = rmRenameAndMove;
      else if (value == QLatin1String("2"))
        ATemplate.RenameMode = rmRenameAndCopy;
    } else if (name == QLatin1String("destination_dir")) {
      // The placeholder counts just when it is the whole value. It is resolved while loading, so a
      // later save writes the resolved path instead of the placeholder.
      ATemplate.DestinationDir = value == QLatin1String("%KVX_ROOT%") ? TQWJClassHelper::MyMusicKVXPath() : XMLDecodeText(value);
    }
  }
}

} // namespace

int TFRW_NodeInfo::Count() const
{
  int n = 0;
  // The bound is tested first, so a completely filled row ends at kFRWMaxFields without reading
  // past the array.
  while (n < kFRWMaxFields && !Field[size_t(n)].Name.isEmpty())
    ++n;
  return n;
}

int TFRW_Template::FolderRowCount() const
{
  int n = 0;
  while (n < kFRWMaxFolderRows && !DirFields[size_t(n)].Field[0].Name.isEmpty())
    ++n;
  return n;
}

// The record holds 101 rows of 100 fields, 10,100 in all, so it lives on the heap and the handling
// object itself stays small.
TFRW_TemplateHandling::TFRW_TemplateHandling() : FRW_Template(std::make_unique<TFRW_Template>()) {}

void TFRW_TemplateHandling::ClearObject()
{
  // TemplateName and TemplateVersion are not touched here.
  TFRW_Template &t = *FRW_Template;
  t.FileFields = TFRW_NodeInfo();
  for (TFRW_NodeInfo &row : t.DirFields)
    row = TFRW_NodeInfo();
  t.UseFolders = false;
  t.DestinationDir.clear();
  t.RenameMode = rmRename;
}

bool TFRW_TemplateHandling::HasFolders() const { return !FRW_Template->DirFields[0].Field[0].Name.isEmpty(); }

void TFRW_TemplateHandling::LoadDirectoryNodes(const xml::XmlNode &ANode, int APadNumbers)
{
  // Passing "1.0" makes ReadField take the padding from APadNumbers instead of the attributes.
  // Rows are written from index 0 without clearing first, so earlier rows beyond the ones read
  // remain.
  ReadFolderRows(*FRW_Template, ANode, QStringLiteral("1.0"), APadNumbers);
}

void TFRW_TemplateHandling::LoadTemplate(const QString &AFilename)
{
  // Tested before ClearObject, so that a missing file leaves the loaded template intact.
  if (!QFileInfo(AFilename).isFile())
    return;
  ClearObject();
  TFRW_Template &t = *FRW_Template;
  xml::XmlDocument doc;
  const bool parsed = doc.LoadOutsideFile(AFilename);
  const xml::XmlNode root = doc.DocumentElement();
  if (!parsed || root.IsNull() || root.Attribute(QStringLiteral("id")) != kRenameTemplateID)
    throw ERenameTemplateError(QStringLiteral("Invalid Template ID"));
  t.TemplateName = XMLDecodeText(root.Attribute(QStringLiteral("name")));
  const QString version = root.Attribute(QStringLiteral("version"));
  if (root.HasAttribute(QStringLiteral("version")))
    t.TemplateVersion = version;
  // An unknown or absent version is no error: the name is already set, but fields, folders and
  // options stay cleared.
  if (version != QLatin1String("1.0") && version != QLatin1String("2.0") && version != QLatin1String("2.5"))
    return;
  const xml::XmlNode options = doc.SelectSingleNode(QStringLiteral("//options"));
  TTemplateOptions read;
  // "1.0" reads its options first: the pad-numbers option sets every field's padding.
  if (version == QLatin1String("1.0") && !options.IsNull())
    ReadOptions(t, options, read);
  if (const xml::XmlNode files = doc.SelectSingleNode(QStringLiteral("//filefields")); !files.IsNull())
    ReadFields(t.FileFields, files, version, read.PadNumbers);
  if (const xml::XmlNode dirs = doc.SelectSingleNode(QStringLiteral("//dirfields")); !dirs.IsNull()) {
    ReadFolderRows(t, dirs, version, read.PadNumbers);
  }
  // From "2.0" on each field carries its own padding, so the options can follow the fields.
  if (version != QLatin1String("1.0") && !options.IsNull())
    ReadOptions(t, options, read);
}

QString TFRW_TemplateHandling::GetDirectoriesAsXML(int ASkipID) const
{
  QStringList lines;
  AddDirectoryLines(lines, *FRW_Template, ASkipID);
  return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

QByteArray TFRW_TemplateHandling::ToText(int ASkipID) const
{
  const TFRW_Template &t = *FRW_Template;
  QStringList lines;
  // The version is fixed, so an older template becomes "2.5" when saved. The name is encoded
  // twice: the XML parser undoes the outer layer and XMLDecodeText in LoadTemplate the inner one.
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><template id=\"%1\" name=\"%2\" version=\"2.5\"><filefields>")
               .arg(kRenameTemplateID, TQWJXMLHelper::PrepareXMLString(XMLEncodeText(t.TemplateName)));
  for (int f = 0; f < t.FileFields.Count(); ++f)
    lines << FieldLine(t.FileFields.Field[size_t(f)]);
  lines << QStringLiteral("</filefields>");
  AddDirectoryLines(lines, t, ASkipID);
  lines << QStringLiteral("<options>");
  lines << QStringLiteral("<option name=\"destination_dir\" value=\"%1\"/>")
               .arg(TQWJXMLHelper::PrepareXMLString(XMLEncodeText(t.DestinationDir)));
  // The stored numbers differ from the enum's order (moving is 1 and copying 2 in the file), so
  // the enum must not be cast. rmNoChange has no number; the option is left out and reads back as
  // rmRename.
  if (t.RenameMode != rmNoChange)
    lines << QStringLiteral("<option name=\"rename_mode\" value=\"%1\"/>")
                 .arg(t.RenameMode == rmRenameAndMove ? 1 : t.RenameMode == rmRenameAndCopy ? 2 : 0);
  lines << QStringLiteral("</options>") << QStringLiteral("</template>");
  // The text starts with the UTF-8 byte order mark.
  return QByteArray("\xEF\xBB\xBF") + (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
}

void TFRW_TemplateHandling::SaveTemplate(const QString &AFilename, int ASkipID, bool AForceFullPath) const
{
  QString path = AFilename;
  if (!AForceFullPath) {
    path = Glo()->GetFileRenameWizardTemplatePath() + AFilename;
    // Case counts here: "Mine.xml" stays as it is, while "Mine.XML" becomes "Mine.XML.xml".
    if (!AFilename.endsWith(QLatin1String(".xml"), Qt::CaseSensitive))
      path += QStringLiteral(".xml");
  }
  TFileReplaceOptions options;
  options.CreateFolder = true;
  ReplaceFileContent(path, ToText(ASkipID), options);
}

bool TFRW_TemplateHandling::VerifyTemplate(const QString &AFilename)
{
  xml::XmlDocument doc;
  // On this exit TemplateName keeps its old value; a readable document with a different id clears
  // it further down.
  if (!QFileInfo(AFilename).isFile() || !doc.LoadOutsideFile(AFilename) || doc.IsEmpty())
    return false;
  const xml::XmlNode root = doc.DocumentElement();
  if (root.Attribute(QStringLiteral("id")) == kRenameTemplateID) {
    FRW_Template->TemplateName = root.Attribute(QStringLiteral("name"));
    return true;
  }
  FRW_Template->TemplateName.clear();
  return false;
}

void TFRW_TemplateHandling::CreateDefaultTemplate()
{
  TFRW_Template &t = *FRW_Template;
  // The whole row is reset, not just its first name, so that old fields in later slots don't count
  // as part of it. File fields and rows from the third on stay as they are.
  t.DirFields[0] = TFRW_NodeInfo();
  t.DirFields[0].Field[0].Name = QStringLiteral("Artist");
  t.DirFields[1] = TFRW_NodeInfo();
  t.DirFields[1].Field[0].Name = QStringLiteral("Album");
}

void TFRW_TemplateHandling::CreateDefaultFile(const QString &AFilename, const QString &ADir)
{
  // The CD ripper's folders; written as 8-bit text, one element a line.
  const auto field = [](const char *AName, const char *APrefix, const char *AEmpty, int APadding) {
    return QStringLiteral("<field name=\"%1\" prefix=\"%2\" suffix=\"\" emptytext=\"%3\" limitlength=\"0\" paddinglength=\"%4\"/>")
        .arg(QLatin1String(AName), QLatin1String(APrefix), QLatin1String(AEmpty))
        .arg(APadding);
  };
  // Padding 1 means two digits, so the third track's file name begins with "03 - ". The two "dir"
  // blocks give an artist folder with an album folder inside it, and rename_mode "1" reads back as
  // rmRenameAndMove.
  const QStringList lines{
      QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
      QStringLiteral("<template id=\"%1\" name=\"CDRipperFolders\" version=\"2.5\">").arg(kRenameTemplateID),
      QStringLiteral("<filefields>"),
      field("Current Track", "", "", 1),
      field("Artist", " - ", "Unknown Artist", 1),
      field("Title", " - ", "Unknown Title", 1),
      QStringLiteral("</filefields>"),
      QStringLiteral("<dirfields>"),
      QStringLiteral("<dir>"),
      field("Album Artist (Artist)", "", "Various Artists", 1),
      QStringLiteral("</dir>"),
      QStringLiteral("<dir>"),
      field("Album", "", "Unknown Album", 0),
      QStringLiteral("</dir>"),
      QStringLiteral("</dirfields>"),
      QStringLiteral("<options>"),
      QStringLiteral("<option name=\"destination_dir\" value=\"%1\"/>").arg(TQWJXMLHelper::PrepareXMLString(ADir)),
      QStringLiteral("<option name=\"rename_mode\" value=\"1\"/>"),
      QStringLiteral("</options>"),
      QStringLiteral("</template>"),
  };
  TFileReplaceOptions options;
  options.CreateFolder = true;
  // PrepareXMLString leaves printable ASCII only, so Latin-1 holds it all.
  ReplaceFileContent(AFilename, (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toLatin1(), options);
}

// PadZero and IsEmpty are not put in the maps, so a row that makes the round trip has both false.
QVariantList FolderRowToVariant(const TFRW_NodeInfo &ANode)
{
  QVariantList fields;
  for (int i = 0; i < ANode.Count(); ++i) {
    const TFRW_Field &f = ANode.Field[size_t(i)];
    fields << QVariantMap{{QStringLiteral("name"), f.Name},         {QStringLiteral("prefix"), f.Prefix},
                          {QStringLiteral("suffix"), f.Suffix},     {QStringLiteral("emptytext"), f.EmptyText},
                          {QStringLiteral("limit"), f.LimitLength}, {QStringLiteral("padding"), f.PaddingLength}};
  }
  return fields;
}

TFRW_NodeInfo FolderRowFromVariant(const QVariant &AFields)
{
  TFRW_NodeInfo node;
  int i = 0;
  for (const QVariant &value : AFields.toList()) {
    const QVariantMap map = value.toMap();
    // The first nameless map ends the row, whereas ReadFields skips such a field and reads on. A
    // variant that holds no list gives an empty row.
    if (i >= kFRWMaxFields || map.value(QStringLiteral("name")).toString().isEmpty())
      break;
    TFRW_Field &f = node.Field[size_t(i++)];
    f.Name = map.value(QStringLiteral("name")).toString();
    f.Prefix = map.value(QStringLiteral("prefix")).toString();
    f.Suffix = map.value(QStringLiteral("suffix")).toString();
    f.EmptyText = map.value(QStringLiteral("emptytext")).toString();
    f.LimitLength = map.value(QStringLiteral("limit")).toInt();
    f.PaddingLength = map.value(QStringLiteral("padding")).toInt();
  }
  return node;
}

} // namespace tavrin
