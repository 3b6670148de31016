/*
 * Reads, checks, upgrades and writes the XML templates that list the columns of an editing grid,
 * and turns the grid's rows into XML and back. A template that is to be built from goes through
 * three steps in a fixed order: it is replaced by the built-in default if it does not fit its
 * type, upgraded from its version, then read into columns or designer rows. Row data is tied to
 * the columns by index in memory, where column i uses slot i, but by column name in the XML, so
 * data can be loaded into columns of another order. Saving and loading share the key lists and the
 * editor kinds, which decide what text a value becomes and how it is read again.
 */
#include "viewkit/grid/FieldEditorTemplateManager.h"

#include "core/global/Z9Global.h"
#include "core/settings/TavrinSession.h"
#include "database/browse/ColumnTranslator.h"
#include "foundation/Errors.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/xml/Xml.h"
#include "viewkit/columns/ColumnCatalogue.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace tavrin {

namespace {

struct TFieldTemplateKind
{
  TTemplateType Type;
  const char *Id;
  const char *Resource;  // the built-in default, or none
};

// One entry per template type that has an id and a default of its own. Two types can share an id
// or a resource: the track list and the ripper both use "#tavrin_tesm", so the upgrade also looks
// at the folder or the type to tell them apart.
constexpr std::array<TFieldTemplateKind, 7> kFieldTemplateKinds = {{
    {ttCustomEditor, "#tavrin_custom_items", ":/builtin/ccd/customcd.xml"},
    {ttAudioCDEditor, "#tavrin_audio_cd_items", ":/builtin/ccd/customcd.xml"},
    {ttTrackListEditor, "#tavrin_tesm", ":/builtin/ccf/customfile.xml"},
    {ttSubtracks, "#tavrin_subtracks", ":/builtin/swt/subtracks.xml"},
    {ttCDRipper, "#tavrin_tesm", ":/builtin/cdr/cdripper.xml"},
    {ttTrackDownload, "#tavrin_trackdownload", ":/builtin/tdt/trackdownload.xml"},
    {ttFN2T, "#tavrin_fn2t", ":/builtin/fn2tte/fn2tte.xml"},
}};

// Stands in for a type that has no entry in the table, and is also accepted in templates of
// version 2.2 and earlier, where the upgrade replaces it.
const char *const kCommonFieldTemplateId = "#tavrin_fg";

// Null for a type without an entry. TemplateId then falls back to the common id and
// DefaultTemplate returns empty bytes, so both must keep their null check.
const TFieldTemplateKind *FieldTemplateKindOf(TTemplateType AType)
{
  for (const TFieldTemplateKind &k : kFieldTemplateKinds)
    if (k.Type == AType)
      return &k;
  return nullptr;
}

// The columns whose values are structured text with line breaks; every other value is one line.
bool KeepsLineBreaks(const QString &AKey)
{
  static const char *const kKeys[] = {"cn_multiplecomments", "cn_lyricstesm", "cn_tesmipl",
                                      "cn_tesmmcl",          "cn_attachedpics", "cn_biography", "puid"};
  return std::any_of(std::begin(kKeys), std::end(kKeys),
                     [&](const char *k) { return AKey.compare(QLatin1StringView(k), Qt::CaseInsensitive) == 0; });
}

// The text a grid data value is written as: what XML can hold; a one-line value also loses its line breaks.
QString GridDataText(const QString &AValue, bool AMultiLine)
{
  // Dropped characters leave no space behind: "a", line feed, "b" becomes "ab" in a one-line value
  // and stays as it is in a multi-line one.
  QString out;
  out.reserve(AValue.size());
  for (qsizetype i = 0; i < AValue.size(); ++i) {
    const QChar c = AValue.at(i);
    const char16_t u = c.unicode();
    // XML 1.0 allows only tab, line feed and carriage return below 0x20. A one-line value loses
    // these three as well.
    if (u < 0x20 && !(AMultiLine && (u == u'\r' || u == u'\n' || u == u'\t')))
      continue;
    if (u == 0xFFFE || u == 0xFFFF)
      continue;
    // Half a surrogate pair is not a character XML can hold. Both tests look at the neighbour in
    // the input, not in the output, so a complete pair passes as a whole and a lone half is
    // dropped.
    if (c.isHighSurrogate() && (i + 1 >= AValue.size() || !AValue.at(i + 1).isLowSurrogate()))
      continue;
    if (c.isLowSurrogate() && (i == 0 || !AValue.at(i - 1).isHighSurrogate()))
      continue;
    out += c;
  }
  return out;
}

// Keys that filename-to-tag does not fill: grid data read in that mode leaves them alone.
bool KeptInFN2TMode(const QString &AKey)
{
  // LoadTreeDataFromFile skips these columns in that mode even when the entry holds them, so their
  // value, original and changed-by code stay as they were in the row.
  static const char *const kKeys[] = {
      "cn_publisher", "cn_preference", "cn_tesmipl", "cn_tesmmcl", "cn_multiplecomments", "cn_lyricstesm",
      "cn_custom1",   "cn_custom2",    "cn_custom3", "cn_custom4", "cn_custom5",          "cn_attachedpics",
      "cn_biography", "cn_rating",     "cn_recyear", "cn_relyear", "cn_obscure",          "cn_quality",
      "cn_releasetype"};
  return std::any_of(std::begin(kKeys), std::end(kKeys),
                     [&](const char *k) { return AKey.compare(QLatin1StringView(k), Qt::CaseInsensitive) == 0; });
}

// The upgrade of one template, step by step from its version.
class TFieldTemplateUpgrade
{
public:
  // Keeps a reference to the template, so the template must outlive the upgrade object.
  TFieldTemplateUpgrade(TFieldTemplate &ATemplate, const QString &AFilename, TTemplateType AType)
      : FTemplate(ATemplate), FType(AType)
  {
    // Made absolute first, so that a relative file name can still be compared with the two
    // template folders. Several steps depend on the folder because the id alone does not say what
    // the template is for.
    const QString folder = paths::FolderOf(QFileInfo(AFilename).absoluteFilePath());
    FInSubtracksFolder = paths::SameFolder(folder, Glo()->GetSubtracksTemplatesPath());
    FInTrackListFolder = paths::SameFolder(folder, Glo()->GetTrackListTemplatePath());
  }

  // False when the version is current, unknown or missing.
  bool Run()
  {
    // Each entry is the version a step starts from, in the order the steps run. A new step needs
    // its start version at the end, a branch in Step and a new current version. The current
    // version itself must stay out of the chain, or every open would upgrade and write the file
    // again.
    static const char *const kChain[] = {"1",   "2",   "2.1", "2.2", "2.3", "2.4", "2.5", "2.6", "2.7",
                                         "2.8", "2.9", "3.0", "3.1", "3.2", "3.3", "3.4", "3.5"};
    const auto from = std::find_if(std::begin(kChain), std::end(kChain),
                                   [&](const char *v) { return FTemplate.Version == QLatin1StringView(v); });
    if (from == std::end(kChain))
      return false;
    // Runs the found step and all that follow: a template of version 3.3 goes through 3.3, 3.4 and
    // 3.5.
    for (auto step = from; step != std::end(kChain); ++step)
      Step(QLatin1StringView(*step));
    // A custom-items template may still carry the audio-CD id of the default it was made from.
    // EnsureTemplateFile accepts that id, and here it becomes the type's own.
    if (FType == ttCustomEditor)
      FTemplate.Id = TFieldEditorTemplateManager::TemplateId(FType);
    FTemplate.Version = QString::fromLatin1(TFieldEditorTemplateManager::kCurrentVersion);
    // True even if no step changed a column, since the new version number has to reach the file.
    return true;
  }

private:
  void Step(QLatin1StringView AFrom)
  {
    // Both flags are worked out again for each step because step 2.2 can change the id. A
    // subtracks template with the common id counts as one from step 2.3 on.
    const bool subtracksId = FTemplate.Id.compare(QLatin1StringView("#tavrin_subtracks"), Qt::CaseInsensitive) == 0;
    const bool tesm = FTemplate.Id == QLatin1StringView("#tavrin_tesm");
    if (AFrom == QLatin1StringView("1")) {
      // Removes every column of that key, as Remove takes out one at a time and returns false when
      // none is left.
      while (Remove("cn_featuredartist")) {
      }
      Add("cn_recyear", "Recording Year", 217, false);
    } else if (AFrom == QLatin1StringView("2")) {
      Add("cn_obscure", "Obscure", 100, false);
    } else if (AFrom == QLatin1StringView("2.1")) {
      // The id may still be the common one at this point, as step 2.2 has yet to replace it, so
      // the folder is tested instead.
      if (!FInSubtracksFolder)
        Add("cn_albumartistsortorder", "Album Artist Sort Order", 150, false);
    } else if (AFrom == QLatin1StringView("2.2")) {
      // From here on the steps can rely on the id. No later step replaces the common id, which is
      // why EnsureTemplateFile accepts it only up to version 2.2.
      if (FTemplate.Id == QLatin1StringView(kCommonFieldTemplateId))
        FTemplate.Id = TFieldEditorTemplateManager::TemplateId(FType);
    } else if (AFrom == QLatin1StringView("2.3")) {
      if (!subtracksId)
        for (int i = 1; i <= 5; ++i)
          Add(QStringLiteral("cn_custom%1").arg(i), QStringLiteral("Custom%1").arg(i), 150, false);
    } else if (AFrom == QLatin1StringView("2.4")) {
      if (!subtracksId)
        Add("cn_lyricstesm", "Lyrics(tesm)", 150, false);
    } else if (AFrom == QLatin1StringView("2.5")) {
      if (!subtracksId)
        Add("cn_multiplecomments", "multiplecomments(tesm)", 150, false);
    } else if (AFrom == QLatin1StringView("2.6")) {
      if (!subtracksId) {
        Add("cn_attachedpics", "attached pictures", 150, false);
        Add("cn_biography", "Biography", 150, false);
      }
    } else if (AFrom == QLatin1StringView("2.7")) {
      Remove("cn_encoder");
    } else if (AFrom == QLatin1StringView("2.8")) {
      // Takes back part of what steps 2.5 and 2.6 add. A "#tavrin_tesm" template of version 2.5
      // outside the track-list folder gains three columns there and keeps only cn_biography.
      if (tesm && !FInTrackListFolder) {
        Remove("cn_attachedpics");
        Remove("cn_multiplecomments");
      }
    } else if (AFrom == QLatin1StringView("2.9")) {
      if (tesm && FInTrackListFolder) {
        Add("cn_tesmipl", "IPL(tesm)", 150, false);
        Add("cn_tesmmcl", "MCL(tesm)", 150, false);
      }
    } else if (AFrom == QLatin1StringView("3.0")) {
      if (tesm && FInTrackListFolder) {
        Add("cn_path", "Path", 150, false);
        Add("cn_filename", "Filename", 150, false);
      }
    } else if (AFrom == QLatin1StringView("3.1")) {
      if (tesm && FInTrackListFolder)
        Add("puid", "puid", 150, false);
    } else if (AFrom == QLatin1StringView("3.2")) {
      if (FTemplate.Id == QLatin1StringView("#tavrin_fn2t"))
        Add("cn_template", "template", 150, true);
    } else if (AFrom == QLatin1StringView("3.3")) {
      // Tested by type, not by id. The multiple comments and attached pictures that steps 2.5 and
      // 2.6 may just have added go again here.
      if (FType == ttAudioCDEditor)
        for (const char *key : {"cn_orglyricist", "Org. Filename", "cn_studio", "cn_multiplecomments", "cn_attachedpics"})
          Remove(key);
    } else if (AFrom == QLatin1StringView("3.4")) {
      if (FType == ttAudioCDEditor)
        Remove("cn_file_owner");
    } else if (AFrom == QLatin1StringView("3.5")) {
      // The genre decides for both columns: if the text already has cn_genre, the album artist is
      // not added either.
      if (FType == ttCDRipper && !FTemplate.ToText().contains(QLatin1StringView("cn_genre"))) {
        Add("cn_genre", "Genre", 100, true);
        Add("cn_albumartist", "Album Artist", 100, true);
      }
    }
  }

  // Appended as the last column when the template's text holds the key nowhere.
  void Add(const QString &AKey, const QString &ACaption, int32_t AWidth, bool AVisible)
  {
    // A column the template already has keeps its place, width and visibility, so a step can run
    // over a template that got the column some other way.
    if (!FTemplate.ToText().contains(AKey))
      FTemplate.Columns.push_back({AKey, ACaption, AWidth, AVisible});
  }
  void Add(const char *AKey, const char *ACaption, int32_t AWidth, bool AVisible)
  {
    Add(QString::fromLatin1(AKey), QString::fromLatin1(ACaption), AWidth, AVisible);
  }
  // The first column of that key.
  bool Remove(const char *AKey)
  {
    // The name is compared with case. Later columns of the same key stay, and the result tells the
    // caller whether to go on.
    auto &columns = FTemplate.Columns;
    const auto it = std::find_if(columns.begin(), columns.end(),
                                 [&](const TColumnItem &c) { return c.ColumnName == QLatin1StringView(AKey); });
    if (it == columns.end())
      return false;
    columns.erase(it);
    return true;
  }

  // The caller's own template, changed in place. UpgradeTemplateFile writes it out after Run
  // returns true.
  TFieldTemplate &FTemplate;
  TTemplateType FType;
  bool FInSubtracksFolder = false;
  bool FInTrackListFolder = false;
};

QString FieldTemplateAttr(const QString &AValue)
{
  return TQWJXMLHelper::PrepareXMLString(AValue);
}

// The template of a file for the operations that build from it: checked, upgraded and read.
TFieldTemplate PreparedTemplate(const QString &AFilename, TTemplateType AType, QString *ANotice)
{
  // Must come first: it puts the default in place of a file that does not fit, while
  // UpgradeTemplateFile throws on one it cannot read.
  const QString notice = TFieldEditorTemplateManager::EnsureTemplateFile(AFilename, AType);
  // Set to an empty text when the file was kept, so a notice from an earlier call does not linger.
  if (ANotice)
    *ANotice = notice;
  // Before the read below, so that the columns handed back are those of the upgraded file.
  TFieldEditorTemplateManager::UpgradeTemplateFile(AFilename, AType);
  TFieldTemplate t;
  if (!TFieldEditorTemplateManager::ReadTemplate(AFilename, t))
    throw EFieldTemplateError(QStringLiteral("\"%1\" is no field template.").arg(AFilename));
  return t;
}

int32_t FieldTemplateWidth(const QString &AText)
{
  // Text that is no integer gives 50, and a number is held within 0 to 10000: " 120 " gives 120,
  // "-5" gives 0, "20000" gives 10000 and "wide" gives 50.
  bool ok = false;
  const int w = AText.trimmed().toInt(&ok);
  return ok ? std::clamp(w, 0, 10000) : 50;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

QString TFieldTemplate::ToText() const
{
  // The column order here is the order ReadTemplate gives back. The upgrade also searches this
  // text for keys, so a change of the format reaches TFieldTemplateUpgrade::Add too.
  QStringList lines;
  lines << TQWJXMLHelper::GetXMLProcessingInstruction();
  lines << QStringLiteral("<template id=\"%1\" description=\"%2\" version=\"%3\">")
               .arg(FieldTemplateAttr(Id), FieldTemplateAttr(Description), FieldTemplateAttr(Version));
  for (const TColumnItem &c : Columns)
    lines << c.ToXML();
  lines << QStringLiteral("</template>");
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString TFieldEditorTemplateManager::TemplateId(TTemplateType AType)
{
  const TFieldTemplateKind *kind = FieldTemplateKindOf(AType);
  return QString::fromLatin1(kind ? kind->Id : kCommonFieldTemplateId);
}

QByteArray TFieldEditorTemplateManager::DefaultTemplate(TTemplateType AType)
{
  const TFieldTemplateKind *kind = FieldTemplateKindOf(AType);
  // EnsureTemplateFile takes empty bytes to mean that there is no default, and then leaves the
  // user's file alone.
  if (!kind)
    return {};
  QFile f(QString::fromLatin1(kind->Resource));
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QByteArray text = f.readAll();
  // The custom items share the audio-CD default but have an id of their own, so the written default passes
  // the check the next time.
  const QByteArray id = QByteArray("id=\"") + kind->Id + '"';
  // Replaces the first id attribute in the text, so the template element's id has to come before
  // any other. In id="#x" at offset 0 the value starts at 4 and the closing quote is at 6, so 7
  // bytes are replaced.
  const qsizetype at = text.indexOf("id=\"");
  if (at >= 0) {
    const qsizetype end = text.indexOf('"', at + 4);
    if (end > at)
      text.replace(at, end - at + 1, id);
  }
  return text;
}

bool TFieldEditorTemplateManager::ReadTemplate(const QString &AFilename, TFieldTemplate &ATemplate)
{
  // Cleared before any check, and filled only after the last one, so a false result leaves an
  // empty template and nothing of an earlier read.
  ATemplate = {};
  if (!QFileInfo(AFilename).isFile())
    return false;
  xml::XmlDocument doc;
  // A document that cannot be read counts as no template rather than an error, so
  // EnsureTemplateFile can go on to put the default in its place.
  try {
    if (!doc.LoadOutsideXml(TQWJXMLHelper::ReadUTF8Doc(AFilename)) || doc.IsEmpty())
      return false;
  } catch (const Exception &) {
    return false;
  }
  const xml::XmlNode root = doc.DocumentElement();
  if (root.Name() != QLatin1StringView("template"))
    return false;
  ATemplate.Id = root.Attribute(QStringLiteral("id"));
  ATemplate.Description = root.Attribute(QStringLiteral("description"));
  ATemplate.Version = root.Attribute(QStringLiteral("version"));
  for (const xml::XmlNode &c : root.ChildElements()) {
    // Other elements are passed over, and since writing builds the file from the columns alone, an
    // upgrade drops them from the file.
    if (c.Name() != QLatin1StringView("column"))
      continue;
    // Only the exact text "1" makes a column visible; anything else hides it.
    ATemplate.Columns.push_back({c.Attribute(QStringLiteral("name")), c.Attribute(QStringLiteral("displayname")),
                                 FieldTemplateWidth(c.Attribute(QStringLiteral("width"))),
                                 c.Attribute(QStringLiteral("visible")) == QLatin1StringView("1")});
  }
  return true;
}

void TFieldEditorTemplateManager::WriteTemplate(const QString &AFilename, const TFieldTemplate &ATemplate)
{
  TFileReplaceOptions options;
  options.CreateFolder = true;
  ReplaceFileContent(AFilename, ATemplate.ToText().toUtf8(), options);
}

QString TFieldEditorTemplateManager::GetTemplateDescription(const QString &AFilename)
{
  TFieldTemplate t;
  // Empty both for a file that is no template and for a template without a description.
  return ReadTemplate(AFilename, t) ? t.Description : QString();
}

QString TFieldEditorTemplateManager::EnsureTemplateFile(const QString &AFilename, TTemplateType AType)
{
  TFieldTemplate t;
  const bool read = ReadTemplate(AFilename, t);
  const QString id = TemplateId(AType);
  // Only versions whose upgrade still runs step 2.2 qualify, as that step replaces the common id.
  const bool oldCommonId = t.Id == QLatin1StringView(kCommonFieldTemplateId) &&
                           QStringList{"1", "2", "2.1", "2.2"}.contains(t.Version);
  // The settings write the custom items' first template from the audio-CD default; its upgrade gives it its id.
  const bool sharedDefaultId = AType == ttCustomEditor && t.Id == TemplateId(ttAudioCDEditor);
  // A readable template with the right id but no columns is replaced too, as it would give an
  // empty grid. An empty result means the file was kept.
  if (read && (t.Id == id || oldCommonId || sharedDefaultId) && !t.Columns.empty())
    return {};
  // Without a default nothing is written: the file stays as it is and the caller gets a warning
  // text.
  const QByteArray def = DefaultTemplate(AType);
  if (def.isEmpty()) {
    const QString message = QStringLiteral("The field template \"%1\" is not a template of its kind.").arg(AFilename);
    AddToLog(message, elWarning);
    return message;
  }
  TFileReplaceOptions options;
  options.CreateFolder = true;
  QString kept;
  if (QFileInfo::exists(AFilename)) {
    // Nothing of the user's is lost: the old file stays beside the default under a name of its own.
    QFile old(AFilename);
    // The content is copied, not renamed, so the file keeps its place until the default replaces
    // it.
    if (old.open(QIODevice::ReadOnly)) {
      const QByteArray content = old.readAll();
      // Tries ".broken", then ".broken1" up to ".broken999", and stops at the first name that
      // could be created.
      for (int i = 0; i < 1000 && kept.isEmpty(); ++i) {
        const QString name = AFilename + (i ? QStringLiteral(".broken%1").arg(i) : QStringLiteral(".broken"));
        if (CreateFileContent(name, content, options))
          kept = name;
      }
    }
  }
  ReplaceFileContent(AFilename, def, options);
  // The text goes both to the log and to the caller, who can show it. The shorter form also covers
  // a file that did not exist before.
  const QString message =
      kept.isEmpty()
          ? QStringLiteral("The field template \"%1\" could not be read; the default template was put in its place.")
                .arg(AFilename)
          : QStringLiteral("The field template \"%1\" could not be read; the default template was put in its place "
                           "and the old file kept as \"%2\".")
                .arg(AFilename, kept);
  AddToLog(message, elWarning);
  return message;
}

void TFieldEditorTemplateManager::UpgradeTemplateFile(const QString &AFilename, TTemplateType AType)
{
  // Does not repair: an unreadable file throws here, so EnsureTemplateFile has to run before it.
  TFieldTemplate t;
  if (!ReadTemplate(AFilename, t))
    throw EFieldTemplateError(QStringLiteral("\"%1\" is no field template.").arg(AFilename));
  // A template that is already current, or of an unknown version, is not written, so its file
  // stays untouched.
  if (TFieldTemplateUpgrade(t, AFilename, AType).Run())
    WriteTemplate(AFilename, t);
}

std::vector<TListColumn> TFieldEditorTemplateManager::BuildColumnsFromFile(const QString &AFilename,
                                                                         TTemplateType AType, QString *ANotice)
{
  const TFieldTemplate t = PreparedTemplate(AFilename, AType, ANotice);
  const TColumnTranslator translator(ttctDataEnterFrame);
  std::vector<TListColumn> columns;
  for (const TColumnItem &item : t.Columns) {
    // Column i keeps its value in slot i, and the slots from 94 on belong to the row. A 95th
    // column would overwrite slot 94, the filename-to-tag flag.
    if (int(columns.size()) == kEditNodeColumns) {
      AddToLog(QStringLiteral("Field template \"%1\": only its first %2 columns are shown")
                   .arg(AFilename)
                   .arg(kEditNodeColumns),
               elWarning);
      break;
    }
    TListColumn c;
    c.Key = item.ColumnName;
    // A key without a translation shows the key itself, so no header is left blank.
    c.Caption = translator.GetTranslated(item.ColumnName);
    if (c.Caption.isEmpty())
      c.Caption = item.ColumnName;
    c.Width = item.Width;
    c.Visible = item.Visible;
    // Taken before the column is added, so the position equals the column's index and its slot,
    // starting at 0.
    c.Position = int(columns.size());
    const TVTEditNodeType kind = TQWJTreeHelper::GetEditType(item.ColumnName);
    c.RightAligned = kind == entValue;
    // These three kinds have a set width that overrides the template's: a rating column saved with
    // 50 still gets 104. Zero means the template's width stands and the column can be resized.
    const int fixed = kind == entRating ? 104 : kind == entReleaseType ? 130 : kind == entQuality ? 96 : 0;
    if (fixed) {
      c.Width = fixed;
      c.Resizable = false;
    }
    columns.push_back(std::move(c));
  }
  return columns;
}

std::vector<TFieldEditorRow> TFieldEditorTemplateManager::BuildColumnsForEditing(const QString &AFilename,
                                                                                 QString &ADescription,
                                                                                 TTemplateType AType,
                                                                                 QString *ANotice)
{
  // Cleared before the template is prepared, so a throw does not leave an old description with the
  // caller.
  ADescription.clear();
  const TFieldTemplate t = PreparedTemplate(AFilename, AType, ANotice);
  ADescription = t.Description;
  const TColumnTranslator translator(ttctDataEnterFrame);
  // Holds every column of the template, as the limit of the grid's slots applies only to the
  // columns built for a grid.
  std::vector<TFieldEditorRow> rows;
  rows.reserve(t.Columns.size());
  for (const TColumnItem &item : t.Columns) {
    QString caption = translator.GetTranslated(item.ColumnName);
    rows.push_back({item.Visible, caption.isEmpty() ? item.ColumnName : caption, item.ColumnName, item.Width});
  }
  return rows;
}

void TFieldEditorTemplateManager::SaveColumnsToFileDesigner(const QString &AFilename,
                                                            const std::vector<TListColumn> &AColumns,
                                                            TTemplateType AType, const QString &ADescription)
{
  // Written with the current version and the type's own id, so the next check keeps the file and
  // the upgrade does not touch it.
  TFieldTemplate t{TemplateId(AType), ADescription, QString::fromLatin1(kCurrentVersion), {}};
  // Pointers into AColumns, which does not change during the call, so the columns are sorted
  // without being copied.
  std::vector<const TListColumn *> visible;
  for (const TListColumn &c : AColumns)
    if (c.Visible)
      visible.push_back(&c);
  // Follows the order on screen, and stable sorting keeps columns of equal position in their given
  // order. With A visible at 2, B hidden at 0 and C visible at 1, the file lists C, A, B.
  std::stable_sort(visible.begin(), visible.end(),
                   [](const TListColumn *a, const TListColumn *b) { return a->Position < b->Position; });
  for (const TListColumn *c : visible)
    t.Columns.push_back({c->Key, c->Caption, c->Width, true});
  // Hidden columns come last in their given order, whatever their position, so they are kept for
  // when they are shown again.
  for (const TListColumn &c : AColumns)
    if (!c.Visible)
      t.Columns.push_back({c.Key, c.Caption, c.Width, false});
  WriteTemplate(AFilename, t);
}

void TFieldEditorTemplateManager::SaveColumnsToFileFromEditor(const QString &AFilename,
                                                              const std::vector<TFieldEditorRow> &ARows,
                                                              const QString &ADescription, TTemplateType AType)
{
  // The order of the rows is the order of the file, so a hidden row keeps its place here, unlike
  // in the designer's save.
  TFieldTemplate t{TemplateId(AType), ADescription, QString::fromLatin1(kCurrentVersion), {}};
  for (const TFieldEditorRow &r : ARows)
    t.Columns.push_back({r.Key, r.Caption, r.Width, r.Visible});
  WriteTemplate(AFilename, t);
}

// ---------------------------------------------------------------------------------------------------------------

namespace {

// The fixed pairs every entry begins with: key, slot, whether the slot is a bool.
struct TGridDataFixedPair
{
  const char *Key;
  int Slot;
  bool Bool;
};
// These slots lie above the column range, so no column can write to them. A column that also has
// the key "puid" adds a second pair of that name to the entry, and a lookup finds the first, which
// is the one written from this table.
constexpr TGridDataFixedPair kGridDataFixedPairs[] = {{"cn_hasmultipleartists", kSlotHasMultipleArtists, true},
                                                      {"cn_multipleartists", kSlotMultipleArtists, false},
                                                      {"cn_fn2tvalid", kSlotFN2TValid, true},
                                                      {"puid", kSlotPUID, false}};

// The written text of a slot's value by the column's editor kind.
QString GridDataValue(const QVariant &AValue, TVTEditNodeType AKind)
{
  // A column of undefined kind is written empty, and loading skips it, so the empty text never
  // replaces a value in the grid.
  switch (AKind) {
  case entUndefined:
    return {};
  case entText:
    return AValue.toString();
  default: {
    // Zero and negative numbers are written as empty text, which GridDataNumber reads as 0. So 0
    // comes back as 0, but -3 comes back as 0 as well.
    const qlonglong n = AValue.toLongLong();
    return n > 0 ? QString::number(n) : QString();
  }
  }
}

void AppendGridDataPair(xml::XmlNode &AEntry, const QString &AKey, const QString &AValue, const QString &AOriginal,
                        TChangedByCommand AChangedBy)
{
  const bool multiLine = KeepsLineBreaks(AKey);
  // The content element must be followed directly by its original, because FindGridDataPair takes
  // the original from the next position and not by its element name.
  xml::XmlNode content = AEntry.AppendElement(QStringLiteral("content"));
  content.SetAttribute(QStringLiteral("name"), AKey);
  content.SetText(GridDataText(AValue, multiLine));
  xml::XmlNode original = AEntry.AppendElement(QStringLiteral("original"));
  original.SetAttribute(QStringLiteral("name"), AKey);
  original.SetAttribute(QStringLiteral("changed-by"), QString::number(int(AChangedBy)));
  original.SetText(GridDataText(AOriginal, multiLine));
}

// The current value and the value before editing of a key in an entry, and who changed it; false when the entry
// has no such key.
// The value elements of one entry by column name: the first element of a name is its value, the one after it
// its original with the changed-by code.
using TGridDataIndex = QHash<QString, qsizetype>;

TGridDataIndex IndexGridDataEntry(const QList<xml::XmlNode> &AChildren)
{
  TGridDataIndex index;
  index.reserve(AChildren.size());
  for (qsizetype i = 0; i < AChildren.size(); ++i) {
    const QString name = AChildren[i].Attribute(QStringLiteral("name"));
    // Both elements of a pair carry the same name, so only the first may enter the index. With
    // content "puid" at 0 and original "puid" at 1, the index holds 0 and the original is found at
    // 0 + 1.
    if (!index.contains(name))
      index.insert(name, i);
  }
  return index;
}

bool FindGridDataPair(const QList<xml::XmlNode> &AChildren, const TGridDataIndex &AIndex, const QString &AKey,
                      QString &AValue, QString &AOriginal, TChangedByCommand &AChangedBy)
{
  const auto found = AIndex.constFind(AKey);
  if (found == AIndex.cend())
    return false;
  const qsizetype i = found.value();
  AValue = AChildren[i].Text();
  // The caller uses the same variables for key after key, so they are reset in case this entry has
  // no element after the value.
  AOriginal.clear();
  AChangedBy = cbcUnchanged;
  if (i + 1 < AChildren.size()) {
    const xml::XmlNode &original = AChildren[i + 1];
    AOriginal = original.Text();
    bool ok = false;
    const int code = original.Attribute(QStringLiteral("changed-by")).toInt(&ok);
    // The range is checked before the cast, so a code that is no number or unknown leaves the slot
    // marked as unchanged.
    if (ok && code >= cbcUnchanged && code <= cbcDownload)
      AChangedBy = TChangedByCommand(code);
  }
  return true;
}

qlonglong GridDataNumber(const QString &AText)
{
  // Empty text and text that is no number give 0, and spaces around the number are ignored.
  bool ok = false;
  const qlonglong n = AText.trimmed().toLongLong(&ok);
  return ok ? n : 0;
}

} // namespace

QString TFieldEditorTemplateManager::SaveTreeDataToFile(const QString &AFilename,
                                                        const std::vector<TListColumn> &AColumns,
                                                        const std::vector<TEditNode> &ARows, bool ASave)
{
  xml::XmlDocument doc;
  xml::XmlNode root = doc.CreateRoot(QStringLiteral("entries"));
  // A row has slots for this many columns only. Loading applies the same limit.
  const int columns = std::min(int(AColumns.size()), kEditNodeColumns);
  // Looked up once per column, not once per cell, and used by index in the row loop below.
  std::vector<TVTEditNodeType> kinds;
  for (int c = 0; c < columns; ++c)
    kinds.push_back(TQWJTreeHelper::GetEditType(AColumns[size_t(c)].Key));
  for (const TEditNode &row : ARows) {
    xml::XmlNode entry = root.AppendElement(QStringLiteral("entry"));
    for (const TGridDataFixedPair &p : kGridDataFixedPairs) {
      // A bool is written as "1" or "0" and never left empty, and loading accepts only "1" as
      // true.
      const auto text = [&](const QVariant &v) { return p.Bool ? QString(QChar(v.toBool() ? u'1' : u'0')) : v.toString(); };
      AppendGridDataPair(entry, QString::fromLatin1(p.Key), text(row.Data[size_t(p.Slot)]),
                         text(row.OriginalData[size_t(p.Slot)]), row.ChangedBy[size_t(p.Slot)]);
    }
    // Hidden columns are written as well, so their values survive a save and load.
    for (int c = 0; c < columns; ++c)
      AppendGridDataPair(entry, AColumns[size_t(c)].Key, GridDataValue(row.Data[size_t(c)], kinds[size_t(c)]),
                         GridDataValue(row.OriginalData[size_t(c)], kinds[size_t(c)]), row.ChangedBy[size_t(c)]);
  }
  const QByteArray bytes = doc.ToUtf8();
  // Without ASave nothing is written and AFilename is not used; the caller only wants the text.
  if (ASave) {
    TFileReplaceOptions options;
    options.CreateFolder = true;
    // The file starts with the UTF-8 byte order mark. The returned text does not have it.
    ReplaceFileContent(AFilename, QByteArray("\xEF\xBB\xBF") + bytes, options);
  }
  return QString::fromUtf8(bytes);
}

void TFieldEditorTemplateManager::LoadTreeDataFromFile(const QString &AFilename,
                                                       const std::vector<TListColumn> &AColumns,
                                                       std::vector<TEditNode> &ARows, bool AFromFile, bool AFN2TMode)
{
  xml::XmlDocument doc;
  bool loaded = false;
  // Without AFromFile the parameter AFilename holds the XML text itself, not a path.
  if (AFromFile) {
    QFile f(AFilename);
    if (!f.open(QIODevice::ReadOnly))
      throw EFieldTemplateError(QStringLiteral("The grid data \"%1\" cannot be read: %2").arg(AFilename, f.errorString()));
    loaded = doc.LoadOutsideBytes(f.readAll());
  } else {
    loaded = doc.LoadOutsideXml(AFilename);
  }
  const QString what = AFromFile ? QStringLiteral("The file \"%1\"").arg(AFilename) : QStringLiteral("The text");
  if (!loaded || doc.IsEmpty())
    throw EFieldTemplateError(QStringLiteral("%1 holds no grid data: %2").arg(what, doc.LastError().Message.trimmed()));
  const xml::XmlNode root = doc.DocumentElement();
  if (root.Name() != QLatin1StringView("entries"))
    throw EFieldTemplateError(QStringLiteral("%1 holds no grid data (its root is \"%2\").").arg(what, root.Name()));

  // Every entry is read before any row changes, so data that cannot be read leaves the grid as it was.
  QList<xml::XmlNode> entries;
  for (const xml::XmlNode &e : root.ChildElements())
    if (e.Name() == QLatin1StringView("entry"))
      entries << e;
  // An empty grid gets one new row per entry; otherwise entries are matched to the existing rows
  // by position. With 3 entries and 10 rows, rows 0 to 2 change and the rest stay; with 10 entries
  // and 3 rows, the last 7 entries are ignored.
  const bool append = ARows.empty();
  const qsizetype count = append ? entries.size() : std::min<qsizetype>(entries.size(), qsizetype(ARows.size()));
  // Works on a copy of the rows, so slots that an entry does not mention keep their values and a
  // throw leaves the grid unchanged.
  std::vector<TEditNode> rows(append ? size_t(count) : ARows.size());
  if (!append)
    rows = ARows;
  const int columns = std::min(int(AColumns.size()), kEditNodeColumns);
  std::vector<TVTEditNodeType> kinds(static_cast<size_t>(columns), entUndefined);
  for (int c = 0; c < columns; ++c)
    kinds[size_t(c)] = TQWJTreeHelper::GetEditType(AColumns[size_t(c)].Key);
  for (qsizetype r = 0; r < count; ++r) {
    TEditNode &node = rows[size_t(r)];
    const QList<xml::XmlNode> children = entries[r].ChildElements();
    // Built once per entry, so finding a column's pair does not mean searching the whole entry for
    // each key.
    const TGridDataIndex byName = IndexGridDataEntry(children);
    QString value, original;
    TChangedByCommand changedBy = cbcUnchanged;
    for (const TGridDataFixedPair &p : kGridDataFixedPairs) {
      // A key missing from the entry leaves the slot as it was and does not clear it.
      if (!FindGridDataPair(children, byName, QString::fromLatin1(p.Key), value, original, changedBy))
        continue;
      const size_t slot = size_t(p.Slot);
      node.Data[slot] = p.Bool ? QVariant(value == QLatin1StringView("1")) : QVariant(value);
      node.OriginalData[slot] = p.Bool ? QVariant(original == QLatin1StringView("1")) : QVariant(original);
    }
    for (int c = 0; c < columns; ++c) {
      const QString &key = AColumns[size_t(c)].Key;
      const TVTEditNodeType kind = kinds[size_t(c)];
      // Columns of undefined kind were written empty, so reading them would wipe their values. In
      // filename-to-tag mode the listed keys keep what the row already has.
      if (kind == entUndefined || (AFN2TMode && KeptInFN2TMode(key)))
        continue;
      if (!FindGridDataPair(children, byName, key, value, original, changedBy))
        continue;
      if (kind == entText) {
        node.Data[size_t(c)] = value;
        node.OriginalData[size_t(c)] = original;
      } else {
        // Stored as a number, not as text, so every kind other than text holds an integer in its
        // slot.
        node.Data[size_t(c)] = GridDataNumber(value);
        node.OriginalData[size_t(c)] = GridDataNumber(original);
      }
      node.ChangedBy[size_t(c)] = changedBy;
    }
  }
  // The only change to the caller's rows, made once everything has been read.
  ARows = std::move(rows);
}

std::vector<int> TFieldEditorTemplateManager::AssignIcons(const std::vector<TListColumn> &AColumns)
{
  // One entry per column in the same order, with -1 for no icon, so the result can be used by
  // column index even when icons are switched off.
  std::vector<int> images(AColumns.size(), -1);
  if (!TTavrinSession::GetInstance()->ShowTracklistIcons())
    return images;
  for (size_t i = 0; i < AColumns.size(); ++i) {
    const TColumnInfo &info = ColumnByKey(AColumns[i].Key);
    // The track list's combined track and CD columns are not grid columns.
    if (info.Id != TColumnId::Track)
      images[i] = info.HeaderImage;
  }
  return images;
}

} // namespace tavrin
