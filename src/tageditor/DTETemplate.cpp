/*
 * Loads, saves, upgrades and interprets the XML template that lays out the tag editor's tabs and
 * fields. Attributes stay text from FromBytes() to ToBytes(); numbers are parsed only when a
 * getter such as TabValue() is called, so a bad number throws EDTETemplateError there and not on
 * loading. Convert() takes an older template through the version steps in order, and ShownTabs()
 * turns a template into tabs with typed controls. ActiveDTETemplate() names the file to use,
 * generating one if the remembered file is gone.
 */
#include "tageditor/DTETemplate.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "foundation/Errors.h"
#include "foundation/Paths.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"
#include "tageditor/FieldNameTranslator.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tavrin {

namespace {

// Spaces around the number are accepted, empty text is not. AName serves only the error message.
int DTENumber(const QString &AValue, const char *AName)
{
  bool ok = false;
  const int n = AValue.trimmed().toInt(&ok);
  if (!ok)
    throw EDTETemplateError(QStringLiteral("The template attribute %1=\"%2\" is no number.")
                                .arg(QLatin1StringView(AName), AValue));
  return n;
}

// An attribute value as the file holds it.
QString DTEAttr(const QString &AValue)
{
  QString out = AValue;
  // The ampersand has to go first; later it would escape again the ampersands that the other
  // replacements insert.
  out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
  out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
  out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
  out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
  // What XML cannot hold in an attribute is not kept; line breaks and tabs would be read back as spaces.
  out.removeIf([](QChar c) { return c.unicode() < 0x20; });
  return out;
}

} // namespace

int TDTETab::TabId() const { return DTENumber(Id, "id"); }
int TDTEField::TypeValue() const { return DTENumber(Type, "Type"); }
int TDTEField::OrderValue() const { return DTENumber(Order, "Order"); }
int TDTEField::InUseValue() const { return DTENumber(InUse, "InUse"); }
int TDTEField::TabValue() const { return DTENumber(Tab, "Tab"); }

TDTETemplate TDTETemplate::FromBytes(const QByteArray &ABytes, const QString &AWhat)
{
  xml::XmlDocument doc;
  if (!doc.LoadOutsideBytes(ABytes) || doc.IsEmpty())
    throw EDTETemplateError(QStringLiteral("%1 is no tag editor template: %2").arg(AWhat, doc.LastError().Message.trimmed()));
  const xml::XmlNode root = doc.DocumentElement();
  if (root.Name() != QLatin1StringView("DTETemplate"))
    throw EDTETemplateError(QStringLiteral("%1 is no tag editor template (its root is \"%2\").").arg(AWhat, root.Name()));
  TDTETemplate t;
  // ToBytes() applies PrepareXMLString() to the same two values, description and tab name. Keep
  // the pairs matched, or these texts could change with each load and save.
  t.Description = TQWJXMLHelper::UnPrepareXMLString(root.Attribute(QStringLiteral("description")));
  t.Id = root.Attribute(QStringLiteral("id"));
  t.Version = root.Attribute(QStringLiteral("version"));
  for (const xml::XmlNode &tab : root.FirstChildElement(QStringLiteral("tabs")).ChildElements())
    t.Tabs.push_back({TQWJXMLHelper::UnPrepareXMLString(tab.Attribute(QStringLiteral("name"))),
                      tab.Attribute(QStringLiteral("id"))});
  // Filled by position, as in AddDTEField(). The values are all text, so two swapped entries would
  // compile unnoticed.
  for (const xml::XmlNode &f : root.FirstChildElement(QStringLiteral("fields")).ChildElements())
    t.Fields.push_back({f.Attribute(QStringLiteral("DisplayName")), f.Attribute(QStringLiteral("ControlName")),
                        f.Attribute(QStringLiteral("Type")), f.Attribute(QStringLiteral("Order")),
                        f.Attribute(QStringLiteral("InUse")), f.Attribute(QStringLiteral("Tab"))});
  return t;
}

TDTETemplate TDTETemplate::LoadDTETemplate(const QString &AFilename)
{
  QFile f(AFilename);
  if (!f.open(QIODevice::ReadOnly))
    throw EDTETemplateError(QStringLiteral("The tag editor template \"%1\" cannot be read: %2").arg(AFilename, f.errorString()));
  return FromBytes(f.readAll(), QStringLiteral("\"%1\"").arg(AFilename));
}

QByteArray TDTETemplate::DefaultTemplate()
{
  QFile f(QStringLiteral(":/builtin/dte/dtetemplate.xml"));
  // A resource that cannot be opened gives an empty array, not an exception.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray TDTETemplate::ToBytes() const
{
  QStringList lines;
  lines << TQWJXMLHelper::GetXMLProcessingInstruction();
  // One arg() call substitutes all values in a single pass. With chained calls a "%2" inside the
  // description would be replaced by the id.
  lines << QStringLiteral("<DTETemplate description=\"%1\" id=\"%2\" version=\"%3\">")
               .arg(DTEAttr(TQWJXMLHelper::PrepareXMLString(Description)), DTEAttr(Id), DTEAttr(Version));
  lines << QStringLiteral("<tabs>");
  for (const TDTETab &tab : Tabs)
    lines << QStringLiteral("<tab name=\"%1\" id=\"%2\"/>").arg(DTEAttr(TQWJXMLHelper::PrepareXMLString(tab.Name)), DTEAttr(tab.Id));
  lines << QStringLiteral("</tabs>");
  lines << QStringLiteral("<fields>");
  for (const TDTEField &f : Fields)
    lines << QStringLiteral("<field DisplayName=\"%1\" ControlName=\"%2\" Type=\"%3\" Order=\"%4\" InUse=\"%5\" Tab=\"%6\"/>")
                 .arg(DTEAttr(f.DisplayName), DTEAttr(f.ControlName), DTEAttr(f.Type), DTEAttr(f.Order),
                      DTEAttr(f.InUse), DTEAttr(f.Tab));
  lines << QStringLiteral("</fields>");
  lines << QStringLiteral("</DTETemplate>");
  // The file starts with the UTF-8 byte order mark, and the last line ends in CR LF too.
  return QByteArray("\xEF\xBB\xBF") + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

void TDTETemplate::SaveToFile(const QString &AFilename) const
{
  QString file = AFilename;
  // "my.XML" is kept, while "my.v2" becomes "my.v2.xml", so the file written need not be
  // AFilename.
  if (QFileInfo(file).suffix().compare(QLatin1StringView("xml"), Qt::CaseInsensitive) != 0)
    file += QStringLiteral(".xml");
  TFileReplaceOptions options;
  options.CreateFolder = true;
  ReplaceFileContent(file, ToBytes(), options);
}

// The first exact match wins. The pointer leads into Fields and is invalid once that vector grows
// or loses entries.
const TDTEField *TDTETemplate::FindField(const QString &AControlName) const
{
  for (const TDTEField &f : Fields)
    if (f.ControlName == AControlName)
      return &f;
  return nullptr;
}

std::optional<TDTEControlType> DTEControlTypeOf(int AType, const QString &AControlName)
{
  // The name outranks the number: TCOMM is a comment field even if its Type is unknown.
  if (AControlName == QLatin1StringView("TCOMM"))
    return dctComment;
  // These are the template's own numbers, not values of TDTEControlType: 9 means dctSpinEdit here,
  // while a cast of 9 would give dctGenre. A number without a case, such as 17, makes ShownTabs()
  // skip the field.
  switch (AType) {
  case 0:
  case 1:
    return dctCombo;
  case 2:
    return dctMaskEdit;
  case 3:
    return dctTrack;
  case 7:
    return dctBPM;
  case 8:
    return dctPicture;
  case 9:
    return dctSpinEdit;
  case 10:
    return dctGenre;
  case 11:
    return dctMemo;
  case 12:
    return dctStatic;
  case 13:
    return dctWeb;
  case 14:
    return dctIPL;
  case 15:
    return dctComment;
  case 16:
    return dctPictureCombo;
  case 18:
    return dctArtistCombo;
  case 19:
    return dctMultipleTXXX;
  default:
    return std::nullopt;
  }
}

std::vector<TDTEShownTab> ShownTabs(const TDTETemplate &ATemplate)
{
  std::vector<TDTEShownTab> tabs;
  for (const TDTETab &t : ATemplate.Tabs)
    tabs.push_back({t.Name, {}});
  // Has to come before the loop, which falls back to tabs[0] and would index an empty vector.
  if (tabs.empty())
    return tabs;
  const TTEFieldNameTranslator names;
  for (const TDTEField &f : ATemplate.Fields) {
    // Tested first, so a bad Type or Tab on an unused field is never parsed and cannot throw.
    if (f.InUseValue() != 1)
      continue;
    const std::optional<TDTEControlType> control = DTEControlTypeOf(f.TypeValue(), f.ControlName);
    if (!control)
      continue;
    const int tab = f.TabValue();
    // Stays 0 when no tab has the wanted id: with tabs 1 and 2, a field for tab 5 lands on the
    // first. Of two tabs with one id the earlier gets the field.
    size_t at = 0;
    for (size_t i = 0; i < ATemplate.Tabs.size(); ++i)
      if (ATemplate.Tabs[i].TabId() == tab) {
        at = i;
        break;
      }
    // The index fits both vectors because tabs was filled in the order of ATemplate.Tabs. Fields
    // keep their template order; OrderValue() is not consulted.
    tabs[at].Fields.push_back({f.ControlName, names.FindItemByKey(f.ControlName), *control});
  }
  return tabs;
}

// ---------------------------------------------------------------------------------------------------------------

namespace {

// Type is a template number as DTEControlTypeOf() reads it.
struct TDTEAdd
{
  const char *Label;
  const char *Key;
  int Type;
};

// The highest Order on the tab plus one; -1 when the tab has no field.
int NextOrderInTab(const TDTETemplate &ATemplate, int ATab)
{
  // Orders 0, 3 and 1 give 4; gaps are not filled. Tab is parsed for every field, so one bad value
  // throws whichever tab is asked for.
  int next = -1;
  for (const TDTEField &f : ATemplate.Fields)
    if (f.TabValue() == ATab)
      next = std::max(next, f.OrderValue() + 1);
  return next;
}

// A key the template holds already is not added again: two fields of one key would make two controls of one
// name in the editor.
void AddDTEField(TDTETemplate &ATemplate, const TDTEAdd &AAdd, bool AInUse)
{
  const QString key = QString::fromLatin1(AAdd.Key);
  if (ATemplate.FindField(key))
    return;
  // Starts out as an unused field; the path for a field in use overwrites Order, InUse and Tab.
  TDTEField f{QString::fromLatin1(AAdd.Label), key, QString::number(AAdd.Type), QStringLiteral("-1"),
              QStringLiteral("0"), QStringLiteral("-1")};
  if (!AInUse) {
    ATemplate.Fields.push_back(f);
    return;
  }
  const int n = NextOrderInTab(ATemplate, 1);
  f.InUse = QStringLiteral("1");
  f.Tab = QStringLiteral("1");
  f.Order = QString::number(n);
  // The order on tab 1 doubles as an index into the fields of all tabs: with 40 fields and a
  // highest order of 5, the new one goes in at index 6. Without a field on tab 1 n is -1, which is
  // no valid position, so the field is appended.
  if (n < 0 || n >= int(ATemplate.Fields.size()))
    ATemplate.Fields.push_back(f);
  else
    ATemplate.Fields.insert(ATemplate.Fields.begin() + n, f);
}

void DeleteDTEField(TDTETemplate &ATemplate, const char *AKey)
{
  auto &fields = ATemplate.Fields;
  const auto it = std::find_if(fields.begin(), fields.end(),
                               [&](const TDTEField &f) { return f.ControlName == QLatin1StringView(AKey); });
  // A missing key is no error, so the steps also work on templates that lack the field.
  if (it != fields.end())
    fields.erase(it);
}

void SetDTEFieldType(TDTETemplate &ATemplate, const char *AKey, int AType)
{
  for (TDTEField &f : ATemplate.Fields)
    if (f.ControlName == QLatin1StringView(AKey)) {
      f.Type = QString::number(AType);
      return;
    }
}

void AddUnused(TDTETemplate &ATemplate, std::initializer_list<TDTEAdd> AFields)
{
  for (const TDTEAdd &a : AFields)
    AddDTEField(ATemplate, a, false);
}

} // namespace

bool TDTETemplateManager::Convert(TDTETemplate &ATemplate)
{
  static const char *const kChain[] = {"",    "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7",
                                       "1.8", "1.9", "2.0", "3.0", "3.1", "3.2", "3.3"};
  const auto from = std::find_if(std::begin(kChain), std::end(kChain),
                                 [&](const char *v) { return ATemplate.Version == QLatin1StringView(v); });
  // An unlisted version leaves the template untouched, and ConvertTemplate() then writes nothing.
  if (from == std::end(kChain))
    return false;
  // Each entry names the version a step starts from, and all later steps follow: "3.1" adds TAASO,
  // then TMULTXXX, then the five custom fields. The order matters, since TQUAL is added at "1.1"
  // and given a new type at "1.6".
  for (auto step = from; step != std::end(kChain); ++step) {
    const QLatin1StringView v(*step);
    if (v.isEmpty()) {
      AddUnused(ATemplate, {{"Org. Lyricist", "TOLY", 0}, {"Language", "TLAN", 0}, {"Filedata (read only)", "TFDT", 12},
                            {"Release Type", "TRTY", 0}, {"Artist URL", "WOAR", 13}, {"Audio File URL", "WOAF", 13},
                            {"Buy CD URL", "WCOM", 13}, {"Radio URL", "WORS", 13}, {"Publisher URL", "WPUB", 13}});
      DeleteDTEField(ATemplate, "TENCD");
    } else if (v == QLatin1StringView("1.1")) {
      AddUnused(ATemplate, {{"Quality", "TQUAL", 0}, {"Involved people list", "TIPL", 14},
                            {"Musician credits list", "TMCL", 14}});
    } else if (v == QLatin1StringView("1.2")) {
      AddUnused(ATemplate, {{"Part Of Series", "TPARTOF", 0}});
    } else if (v == QLatin1StringView("1.3")) {
      AddUnused(ATemplate, {{"Grouping", "TIT1", 0}});
    } else if (v == QLatin1StringView("1.4")) {
      AddUnused(ATemplate, {{"Main Comment", "TGENCOM", 0}});
    } else if (v == QLatin1StringView("1.5")) {
      AddUnused(ATemplate, {{"Album Artist", "TALBART", 0}});
    } else if (v == QLatin1StringView("1.6")) {
      for (const char *key : {"TRTY", "TRAT", "TQUAL"})
        SetDTEFieldType(ATemplate, key, 16);
    } else if (v == QLatin1StringView("1.7")) {
      AddUnused(ATemplate, {{"Catalog Number", "TCAT", 0}});
    } else if (v == QLatin1StringView("1.8")) {
      // DTEControlTypeOf() has no case for 17, but the "2.0" step later in the same run removes
      // the field.
      SetDTEFieldType(ATemplate, "TFEA", 17);
    } else if (v == QLatin1StringView("1.9")) {
      AddUnused(ATemplate, {{"ISRC", "TISRC", 0}});
    } else if (v == QLatin1StringView("2.0")) {
      DeleteDTEField(ATemplate, "TART");
      // TART is gone by now and no longer counts: if it had order 5 and the next highest on tab 1
      // is 4, TMART gets 5. This step parses Tab and Order, so a bad number throws with earlier
      // steps applied and Version still old; ConvertTemplate() has not saved by then.
      AddDTEField(ATemplate, {"Multiple Artists", "TMART", 18}, true);
      DeleteDTEField(ATemplate, "TFEA");
    } else if (v == QLatin1StringView("3.0")) {
      AddUnused(ATemplate, {{"Obscure", "TOBS", 16}});
    } else if (v == QLatin1StringView("3.1")) {
      AddUnused(ATemplate, {{"Album Artist Sort Order", "TAASO", 0}});
    } else if (v == QLatin1StringView("3.2")) {
      AddUnused(ATemplate, {{"Multiple TXXX", "TMULTXXX", 19}});
    } else if (v == QLatin1StringView("3.3")) {
      AddUnused(ATemplate, {{"Custom 1", "TCUST1", 0}, {"Custom 2", "TCUST2", 0}, {"Custom 3", "TCUST3", 0},
                            {"Custom 4", "TCUST4", 0}, {"Custom 5", "TCUST5", 0}});
    }
  }
  ATemplate.Version = QString::fromLatin1(TDTETemplate::kCurrentVersion);
  return true;
}

void TDTETemplateManager::ConvertTemplate(const QString &AFilename)
{
  TDTETemplate t = TDTETemplate::LoadDTETemplate(AFilename);
  if (Convert(t))
    t.SaveToFile(AFilename);
}

// Parses the whole file for one attribute, so it throws for an unreadable file or one that is no
// template.
QString TDTETemplateManager::GetVersion(const QString &AFilename)
{
  return TDTETemplate::LoadDTETemplate(AFilename).Version;
}

QString ActiveDTETemplate()
{
  const QString file = Glo()->Reg()->DTE_LastTemplate();
  // Only the file's existence is tested, not its content.
  if (QFileInfo(file).isFile())
    return file;
  // The template root could not be written: a generated copy in the tag editor's own folder.
  const QString generated = paths::Join(Glo()->GetTagEditorTemplatesPath(), QStringLiteral("dtegenerated.xml"));
  TFileReplaceOptions options;
  options.CreateFolder = true;
  ReplaceFileContent(generated, TDTETemplate::DefaultTemplate(), options);
  // Stored after the file is written, so later calls find it through the check above and do not
  // generate it again.
  Glo()->Reg()->SetDTE_LastTemplate(generated);
  return generated;
}

} // namespace tavrin
