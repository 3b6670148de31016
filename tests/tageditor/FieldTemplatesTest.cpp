// Field templates of the data-entry grid: each listed old version brought to "3.6" (the 2.2 CD-ripper example
// byte for byte), current and unknown versions left alone, broken and foreign files replaced by the kind's
// default with the old file kept, designer saves in screen order; grid data with "&", "&#64;", "]]>", line
// breaks and non-ASCII text written, checked by xmllint and read back by Python's lxml and by us.
#include "viewkit/grid/FieldEditorTemplateManager.h"

#include "core/global/Z9Global.h"
#include "foundation/Paths.h"
#include "viewkit/columns/ColumnCatalogue.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// The parent folder is made first, since a template folder may not exist yet. The bytes are
// written untouched, which lets a case hold broken XML.
void WriteFieldTemplate(const QString &AFile, const QByteArray &ABytes)
{
  QDir().mkpath(paths::FolderOf(AFile));
  WriteAll(AFile, ABytes);
}

// A template of that id and version holding the keys, each 100 wide and visible.
QByteArray OldFieldTemplate(const char *AId, const char *AVersion, const QStringList &AKeys)
{
  // Nothing is escaped, so keys must be plain Latin-1 without markup characters. The description
  // Mine and the width of 100 mark what came from the old file: an upgrade has to carry both over,
  // while the columns added in the CD-ripper test have a width of 150.
  QByteArray out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<template id=\"" + QByteArray(AId) +
                   "\" description=\"Mine\" version=\"" + QByteArray(AVersion) + "\">\r\n";
  for (const QString &k : AKeys)
    out += "<column name=\"" + k.toLatin1() + "\" displayname=\"" + k.toLatin1() + "\" width=\"100\" visible=\"1\"/>\r\n";
  return out + "</template>\r\n";
}

QStringList FieldTemplateKeys(const QString &AFile)
{
  TFieldTemplate t;
  // EXPECT is used because ASSERT cannot stand in a function that returns a value; a failed read
  // is recorded and the caller's comparison of the keys still runs.
  EXPECT_TRUE(TFieldEditorTemplateManager::ReadTemplate(AFile, t));
  QStringList keys;
  for (const TColumnItem &c : t.Columns)
    keys << c.ColumnName;
  return keys;
}

// xmllint is asked for well-formedness alone, without a schema. A failure is recorded here with
// the tool's message, so callers can ignore the result.
bool PassesXmllint(const QString &AFile)
{
  QByteArray err;
  const int rc = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), AFile}, nullptr, &err);
  EXPECT_EQ(rc, 0) << err.constData();
  return rc == 0;
}

} // namespace

TEST(FieldTemplates, TheOldCDRipperTemplateOfVersion22EndsAsVersion36ByteForByte)
{
  const QString file = MakeTempDir(QStringLiteral("ft")) + QStringLiteral("/rip.xml");
  // Of the five columns cn_encoder has to go, and the other four keep their order, name and width.
  // Seven hidden columns then follow, so the upgraded file holds eleven.
  WriteFieldTemplate(file, OldFieldTemplate("#tavrin_fg", "2.2",
                                                 {"cn_artist", "cn_title", "cn_genre", "cn_encoder", "cn_recyear"}));
  // The common id of the old versions passes the check; the upgrade gives the kind's id.
  EXPECT_EQ(TFieldEditorTemplateManager::EnsureTemplateFile(file, ttCDRipper), QString());
  TFieldEditorTemplateManager::UpgradeTemplateFile(file, ttCDRipper);
  // The header turns from ISO-8859-1 to UTF-8 and no byte order mark is expected, unlike in the
  // grid data file. Line ends are CR LF, and attribute order counts as well because whole files
  // are compared.
  const QByteArray expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<template id=\"#tavrin_tesm\" description=\"Mine\" version=\"3.6\">\r\n"
      "<column name=\"cn_artist\" displayname=\"cn_artist\" width=\"100\" visible=\"1\"/>\r\n"
      "<column name=\"cn_title\" displayname=\"cn_title\" width=\"100\" visible=\"1\"/>\r\n"
      "<column name=\"cn_genre\" displayname=\"cn_genre\" width=\"100\" visible=\"1\"/>\r\n"
      "<column name=\"cn_recyear\" displayname=\"cn_recyear\" width=\"100\" visible=\"1\"/>\r\n"
      "<column name=\"cn_custom1\" displayname=\"Custom1\" width=\"150\" visible=\"0\"/>\r\n"
      "<column name=\"cn_custom2\" displayname=\"Custom2\" width=\"150\" visible=\"0\"/>\r\n"
      "<column name=\"cn_custom3\" displayname=\"Custom3\" width=\"150\" visible=\"0\"/>\r\n"
      "<column name=\"cn_custom4\" displayname=\"Custom4\" width=\"150\" visible=\"0\"/>\r\n"
      "<column name=\"cn_custom5\" displayname=\"Custom5\" width=\"150\" visible=\"0\"/>\r\n"
      "<column name=\"cn_lyricstesm\" displayname=\"Lyrics(tesm)\" width=\"150\" visible=\"0\"/>\r\n"
      "<column name=\"cn_biography\" displayname=\"Biography\" width=\"150\" visible=\"0\"/>\r\n"
      "</template>\r\n";
  EXPECT_EQ(ReadAll(file), expected);
  PassesXmllint(file);
}

TEST(FieldTemplates, EachListedVersionReachesTheCurrentOneAndOthersAreLeftAlone)
{
  enum TWhere { Elsewhere, TrackListFolder, SubtracksFolder };
  struct Case
  {
    const char *Version;
    const char *Id;
    TTemplateType Type;
    TWhere Where;
    QStringList Keys;
    QStringList Expected;  // empty: the file is left byte for byte
  };
  const QStringList customs = {"cn_custom1", "cn_custom2", "cn_custom3", "cn_custom4", "cn_custom5"};
  // Columns that survive keep their order: the 3.3 case loses six of its eight and leaves artist
  // before title. Version 1 drops both copies of cn_featuredartist. In version 3.5 the presence of
  // cn_genre matters: a file with cn_artist alone gains cn_genre and cn_albumartist, a file that
  // already has cn_genre gains neither.
  const Case cases[] = {
      {"1", "#tavrin_fg", ttTrackListEditor, TrackListFolder, {"cn_featuredartist", "cn_artist", "cn_featuredartist"},
       QStringList{"cn_artist", "cn_recyear", "cn_obscure", "cn_albumartistsortorder"} + customs +
           QStringList{"cn_lyricstesm", "cn_multiplecomments", "cn_attachedpics", "cn_biography", "cn_tesmipl",
                       "cn_tesmmcl", "cn_path", "cn_filename", "puid"}},
      // In the subtracks folder and with the subtracks id: none of the track-list fields.
      {"2.1", "#tavrin_fg", ttSubtracks, SubtracksFolder, {"cn_artist", "cn_encoder", "cn_title"},
       {"cn_artist", "cn_title"}},
      {"2.8", "#tavrin_tesm", ttTrackListEditor, Elsewhere, {"cn_attachedpics", "cn_artist", "cn_multiplecomments"},
       {"cn_artist"}},
      {"3.2", "#tavrin_fn2t", ttFN2T, Elsewhere, {"cn_artist"}, {"cn_artist", "cn_template"}},
      {"3.3", "#tavrin_audio_cd_items", ttAudioCDEditor, Elsewhere,
       {"cn_orglyricist", "cn_artist", "Org. Filename", "cn_studio", "cn_multiplecomments", "cn_attachedpics",
        "cn_file_owner", "cn_title"},
       {"cn_artist", "cn_title"}},
      {"3.5", "#tavrin_tesm", ttCDRipper, Elsewhere, {"cn_artist"}, {"cn_artist", "cn_genre", "cn_albumartist"}},
      {"3.5", "#tavrin_tesm", ttCDRipper, Elsewhere, {"cn_artist", "cn_genre"}, {"cn_artist", "cn_genre"}},
      {"3.6", "#tavrin_tesm", ttCDRipper, Elsewhere, {"cn_artist"}, {}},
      {"4.0", "#tavrin_tesm", ttTrackListEditor, Elsewhere, {"cn_artist"}, {}},
      {"", "#tavrin_tesm", ttTrackListEditor, Elsewhere, {"cn_artist"}, {}},
  };
  // The number keeps file names apart, because the track-list and subtracks folders are not fresh
  // for each case as the temporary ones are.
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1StringView(c.Version)).arg(n).toStdString());
    const QString folder = c.Where == TrackListFolder   ? Glo()->GetTrackListTemplatePath()
                           : c.Where == SubtracksFolder ? Glo()->GetSubtracksTemplatesPath()
                                                        : MakeTempDir(QStringLiteral("fv"));
    const QString file = paths::Join(folder, QStringLiteral("upgrade%1.xml").arg(n++));
    const QByteArray before = OldFieldTemplate(c.Id, c.Version, c.Keys);
    WriteFieldTemplate(file, before);
    EXPECT_EQ(TFieldEditorTemplateManager::EnsureTemplateFile(file, c.Type), QString());
    TFieldEditorTemplateManager::UpgradeTemplateFile(file, c.Type);
    // An empty list stands for a file that must stay as it is. The checks after this point would
    // not fit such a case, since a file of version 4.0 or without a version keeps what it has.
    if (c.Expected.isEmpty()) {
      EXPECT_EQ(ReadAll(file), before);
      continue;
    }
    EXPECT_EQ(FieldTemplateKeys(file), c.Expected);
    TFieldTemplate t;
    ASSERT_TRUE(TFieldEditorTemplateManager::ReadTemplate(file, t));
    EXPECT_EQ(t.Version, QStringLiteral("3.6"));
    // The id follows from the type passed in, not from the old file: the version 1 case starts
    // with #tavrin_fg and must end with the id of ttTrackListEditor.
    EXPECT_EQ(t.Id, TFieldEditorTemplateManager::TemplateId(c.Type));
    EXPECT_EQ(t.Description, QStringLiteral("Mine"));
    PassesXmllint(file);
  }
}

TEST(FieldTemplates, BrokenForeignAndMissingTemplatesGiveWayToTheDefaultAndNothingIsLost)
{
  struct Case
  {
    const char *Name;
    QByteArray Content;  // empty: no file
    TTemplateType Type;
    // Zero means that the count is not checked.
    int Columns;  // of the default after the upgrade
  };
  // Several of these are well-formed XML and are refused for other reasons: a different root
  // element, the id of another kind, no column at all, or a document type with an entity of its
  // own. The replace call renames the opening and the closing tag alike.
  const Case cases[] = {
      {"not xml", "<template id=\"#tavrin_tesm\"", ttTrackListEditor, 0},
      {"column template", OldFieldTemplate("#z9_columns_dbe", "3.8", {"cn_artist"}).replace("template", "ColumnsTemplate"),
       ttTrackListEditor, 0},
      {"other kind", OldFieldTemplate("#tavrin_fn2t", "3.6", {"cn_artist"}), ttSubtracks, 22},
      {"no columns", OldFieldTemplate("#tavrin_trackdownload", "3.6", {}), ttTrackDownload, 27},
      {"entities", "<?xml version=\"1.0\"?><!DOCTYPE t [<!ENTITY e \"x\">]><template id=\"#tavrin_fn2t\" "
                   "version=\"3.6\"><column name=\"&e;\"/></template>", ttFN2T, 0},
      {"missing", "", ttCustomEditor, 0},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = MakeTempDir(QStringLiteral("fb")) + QStringLiteral("/t%1.xml").arg(n++);
    if (!c.Content.isEmpty())
      WriteFieldTemplate(file, c.Content);
    QString notice;
    // This one call checks the file, puts the default in place of a bad one and returns the
    // columns, so the disk is examined after it. The notice must be filled even when the file was
    // merely missing.
    const std::vector<TListColumn> columns = TFieldEditorTemplateManager::BuildColumnsFromFile(file, c.Type, &notice);
    EXPECT_FALSE(notice.isEmpty());
    if (!c.Content.isEmpty()) {
      // The old bytes end up beside the template under the same name with .broken added, and the
      // notice has to name that path.
      EXPECT_EQ(ReadAll(file + QStringLiteral(".broken")), c.Content);
      EXPECT_TRUE(notice.contains(file + QStringLiteral(".broken"))) << notice.toStdString();
    }
    TFieldTemplate t;
    ASSERT_TRUE(TFieldEditorTemplateManager::ReadTemplate(file, t));
    EXPECT_EQ(t.Id, TFieldEditorTemplateManager::TemplateId(c.Type));
    EXPECT_EQ(t.Version, QStringLiteral("3.6"));
    EXPECT_EQ(t.Description, QStringLiteral("Default Template"));
    if (c.Columns) {
      EXPECT_EQ(int(columns.size()), c.Columns);
    }
    PassesXmllint(file);
    // Once in place the default is good: the next open writes nothing.
    const QByteArray settled = ReadAll(file);
    EXPECT_EQ(TFieldEditorTemplateManager::EnsureTemplateFile(file, c.Type), QString());
    TFieldEditorTemplateManager::BuildColumnsFromFile(file, c.Type);
    EXPECT_EQ(ReadAll(file), settled);
  }
  // A kind without a default keeps its file and says so.
  const QString other = MakeTempDir(QStringLiteral("fo")) + QStringLiteral("/dte.xml");
  WriteFieldTemplate(other, "garbage");
  // EnsureTemplateFile reports the trouble as text, whereas BuildColumnsFromFile throws, because
  // without a default there are no columns to return.
  EXPECT_FALSE(TFieldEditorTemplateManager::EnsureTemplateFile(other, ttDTE).isEmpty());
  EXPECT_EQ(ReadAll(other), QByteArray("garbage"));
  EXPECT_THROW(TFieldEditorTemplateManager::BuildColumnsFromFile(other, ttDTE), EFieldTemplateError);
}

TEST(FieldTemplates, ColumnsOfTheDefaultsAndDesignerSavesInScreenOrder)
{
  const QString folder = MakeTempDir(QStringLiteral("fd"));
  const QString file = folder + QStringLiteral("/custom.xml");
  // The file does not exist yet, so this call creates the default and builds from it.
  std::vector<TListColumn> columns = TFieldEditorTemplateManager::BuildColumnsFromFile(file, ttTrackListEditor);
  ASSERT_FALSE(columns.empty());
  // The default's first visible columns, with the widths and alignment their kinds give.
  EXPECT_EQ(columns[0].Key, QStringLiteral("cn_artist"));
  EXPECT_EQ(columns[0].Width, 160);
  EXPECT_TRUE(columns[0].Visible);
  for (const TListColumn &c : columns) {
    if (c.Key == QLatin1StringView("cn_releasetype") || c.Key == QLatin1StringView("cn_rating") ||
        c.Key == QLatin1StringView("cn_quality")) {
      EXPECT_FALSE(c.Resizable) << c.Key.toStdString();
      EXPECT_EQ(c.Width, c.Key == QLatin1StringView("cn_rating") ? 104 : c.Key == QLatin1StringView("cn_quality") ? 96 : 130);
    }
    // Right alignment is tied to the edit type in both directions: a column with entValue must
    // have it, and one without must not.
    EXPECT_EQ(c.RightAligned, TQWJTreeHelper::GetEditType(c.Key) == entValue) << c.Key.toStdString();
    EXPECT_FALSE(c.Caption.isEmpty()) << c.Key.toStdString();
  }

  // The user drags the title in front of the artist and hides the album; "&" and quotes in the texts.
  std::vector<TListColumn> shown(columns.begin(), columns.begin() + 3);
  // The positions change while the vector keeps its order, so the title comes first in the file
  // just when the writer sorts by Position. The hidden album is still written.
  shown[0].Position = 1;
  shown[1].Position = 0;
  shown[1].Caption = QStringLiteral("Title & \"Name\"");
  shown[2].Visible = false;
  TFieldEditorTemplateManager::SaveColumnsToFileDesigner(file, shown, ttTrackListEditor, QStringLiteral("R&B <mine>"));
  PassesXmllint(file);
  EXPECT_EQ(FieldTemplateKeys(file), (QStringList{"cn_title", "cn_artist", "cn_album"}));
  QString description;
  const std::vector<TFieldEditorRow> rows =
      TFieldEditorTemplateManager::BuildColumnsForEditing(file, description, ttTrackListEditor);
  // The description holds markup characters and has to come back unescaped by both ways of reading
  // it.
  EXPECT_EQ(description, QStringLiteral("R&B <mine>"));
  EXPECT_EQ(TFieldEditorTemplateManager::GetTemplateDescription(file), description);
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_TRUE(rows[0].Visible);
  EXPECT_FALSE(rows[2].Visible);

  std::vector<TFieldEditorRow> edited = rows;
  // Rows from the editor are saved in the order of the vector. Swapping the first and the last
  // turns title, artist, album into album, artist, title, so the width of 77 belongs to the
  // artist.
  std::swap(edited[0], edited[2]);
  edited[0].Visible = true;
  edited[1].Width = 77;
  TFieldEditorTemplateManager::SaveColumnsToFileFromEditor(file, edited, QStringLiteral("ünïcode"), ttTrackListEditor);
  PassesXmllint(file);
  TFieldTemplate t;
  ASSERT_TRUE(TFieldEditorTemplateManager::ReadTemplate(file, t));
  EXPECT_EQ(t.Description, QStringLiteral("ünïcode"));
  ASSERT_EQ(t.Columns.size(), 3U);
  EXPECT_EQ(t.Columns[0].ColumnName, QStringLiteral("cn_album"));
  EXPECT_TRUE(t.Columns[0].Visible);
  EXPECT_EQ(t.Columns[1].Width, 77);
}

TEST(FieldTemplates, GridDataRoundTripsThroughTheXmlLayerAndLxml)
{
  const QString python = SystemPython();
  // A non-zero exit of this import skips the whole test, the read-back by our own code included.
  if (RunProgram(python, {QStringLiteral("-c"), QStringLiteral("import lxml")}) != 0)
    GTEST_SKIP() << "Python's lxml is not installed";
  // The place of a column in this list is also its slot in TEditNode: the title is slot 0, the
  // year slot 2, the comments slot 7. Just the key is set, which is enough for both writing and
  // reading.
  std::vector<TListColumn> columns;
  for (const char *key : {"cn_title", "cn_lyricstesm", "cn_relyear", "cn_rating", "cn_length", "Org. Filename",
                          "cn_publisher", "cn_multiplecomments"}) {
    TListColumn c;
    c.Key = QString::fromLatin1(key);
    columns.push_back(c);
  }
  struct Row
  {
    QString Title, Lyrics;
    int Year, Rating;
    QString Comments;
  };
  // The texts probe what XML tends to spoil. The sequence &#64; must come back as five characters
  // and not as an at sign. Carriage returns must survive the line-end rule that turns a literal CR
  // LF into LF. Lone spaces must stay. The character 0x01 is not allowed in XML 1.0, so the third
  // title loses it together with its line break.
  const Row input[] = {
      {QStringLiteral("AC&DC &#64; home"), QStringLiteral("line ]]> one\r\nline <two>\nthree"), 1999, 127,
       QStringLiteral("desc\ntext|more")},
      {QStringLiteral("Ærøskøbing 東京 🎵 'quoted' \"double\""), QStringLiteral("  "), -1, 0, QString()},
      {QStringLiteral("broken\r\nline\x01"), QString(), 0, 255, QStringLiteral("a\r\nb")},
  };
  std::vector<TEditNode> rows;
  for (const Row &r : input) {
    TEditNode n;
    n.Data[0] = r.Title;
    n.OriginalData[0] = QStringLiteral("was ") + r.Title;
    n.ChangedBy[0] = cbcFN2T;
    n.Data[1] = r.Lyrics;
    n.Data[2] = r.Year;
    n.OriginalData[2] = 2001;
    n.ChangedBy[2] = cbcManual;
    n.Data[3] = r.Rating;
    n.Data[4] = 45296;
    // The column Org. Filename has no kind, so this value must appear neither in the file nor
    // after loading.
    n.Data[5] = QStringLiteral("ignored");
    n.Data[6] = QStringLiteral("Label");
    n.Data[7] = r.Comments;
    // These slots lie outside the columns above and are stored with each entry under names of
    // their own, such as puid and cn_fn2tvalid.
    n.Data[kSlotPUID] = QStringLiteral("a-b-c");
    n.Data[kSlotHasMultipleArtists] = true;
    n.Data[kSlotMultipleArtists] = QStringLiteral("x & y");
    n.Data[kSlotFN2TValid] = false;
    n.ChangedBy[kSlotPUID] = cbcDownload;
    rows.push_back(n);
  }
  const QString file = MakeTempDir(QStringLiteral("fg")) + QStringLiteral("/grid.xml");
  const QString text = TFieldEditorTemplateManager::SaveTreeDataToFile(file, columns, rows, true);
  const QByteArray bytes = ReadAll(file);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  // The file begins with the three bytes of a UTF-8 byte order mark; after them it matches the
  // returned text, which has no mark.
  EXPECT_EQ(bytes.mid(3), text.toUtf8());
  PassesXmllint(file);

  // What a one-line column keeps: no line breaks, no control characters; the multi-line columns keep theirs.
  const QString brokenTitle = QStringLiteral("brokenline");
  // lxml's view of the file: key -> [current, original, changed-by] per entry.
  QByteArray out, err;
  // An entry is a flat run of content and original elements in pairs, hence the step of two. An
  // empty element has None as its text in lxml and becomes an empty string. A failed assert gives
  // a non-zero exit code, which ends the test at the next check.
  const QString script = QStringLiteral(
      "import json,sys\n"
      "from lxml import etree\n"
      "root = etree.parse(sys.argv[1]).getroot()\n"
      "assert root.tag == 'entries'\n"
      "rows = []\n"
      "for e in root:\n"
      "  kids = list(e); row = {}\n"
      "  for i in range(0, len(kids), 2):\n"
      "    c, o = kids[i], kids[i+1]\n"
      "    assert c.tag == 'content' and o.tag == 'original' and c.get('name') == o.get('name')\n"
      "    row[c.get('name')] = [c.text or '', o.text or '', o.get('changed-by')]\n"
      "  rows.append(row)\n"
      "sys.stdout.write(json.dumps(rows))\n");
  ASSERT_EQ(RunProgram(python, {QStringLiteral("-c"), script, file}, &out, &err), 0) << err.constData();
  const QJsonArray seen = QJsonDocument::fromJson(out).array();
  ASSERT_EQ(seen.size(), 3);
  // The last argument picks from the triple: 0 the current value, 1 the original, 2 the changed-by
  // mark. A missing key yields an empty string as well, so the checks for empty cells lean on the
  // key count further down.
  const auto cell = [&](int ARow, const char *AKey, int AWhich) {
    return seen[ARow].toObject()[QLatin1StringView(AKey)].toArray()[AWhich].toString();
  };
  EXPECT_EQ(cell(0, "cn_title", 0), input[0].Title);
  EXPECT_EQ(cell(0, "cn_title", 1), QStringLiteral("was ") + input[0].Title);
  // The changed-by mark is written as a number, 2 for cbcFN2T and, further down, 3 for
  // cbcDownload.
  EXPECT_EQ(cell(0, "cn_title", 2), QStringLiteral("2"));
  EXPECT_EQ(cell(0, "cn_lyricstesm", 0), input[0].Lyrics);
  EXPECT_EQ(cell(0, "cn_multiplecomments", 0), input[0].Comments);
  EXPECT_EQ(cell(1, "cn_title", 0), input[1].Title);
  EXPECT_EQ(cell(2, "cn_title", 0), brokenTitle);
  EXPECT_EQ(cell(2, "cn_multiplecomments", 0), input[2].Comments);
  EXPECT_EQ(cell(0, "cn_relyear", 0), QStringLiteral("1999"));
  EXPECT_EQ(cell(0, "cn_relyear", 1), QStringLiteral("2001"));
  EXPECT_EQ(cell(1, "cn_relyear", 0), QString());  // -1 and 0 are written empty
  EXPECT_EQ(cell(2, "cn_relyear", 0), QString());
  EXPECT_EQ(cell(0, "cn_rating", 0), QStringLiteral("127"));
  EXPECT_EQ(cell(0, "cn_length", 0), QStringLiteral("45296"));
  EXPECT_EQ(cell(0, "Org. Filename", 0), QString());
  EXPECT_EQ(cell(0, "cn_hasmultipleartists", 0), QStringLiteral("1"));
  EXPECT_EQ(cell(0, "cn_multipleartists", 0), QStringLiteral("x & y"));
  EXPECT_EQ(cell(0, "cn_fn2tvalid", 0), QStringLiteral("0"));
  EXPECT_EQ(cell(0, "puid", 2), QStringLiteral("3"));
  // The four extra slots and the eight columns give twelve keys, the column without a kind
  // included.
  EXPECT_EQ(QStringList(seen[0].toObject().keys()).size(), 4 + 8);

  // Read back by us, from the file and from the text, into an empty grid.
  for (const bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile);
    std::vector<TEditNode> back;
    // The first argument is a path or the text itself, as the flag after the node list says. The
    // grid starts empty and grows to the three entries.
    TFieldEditorTemplateManager::LoadTreeDataFromFile(fromFile ? file : text, columns, back, fromFile, false);
    ASSERT_EQ(back.size(), 3U);
    for (size_t r = 0; r < 3; ++r) {
      EXPECT_EQ(back[r].Data[0].toString(), r == 2 ? brokenTitle : input[r].Title);
      EXPECT_EQ(back[r].Data[1].toString(), input[r].Lyrics);
      // The year -1 was written empty, so it comes back as 0 and not as -1.
      EXPECT_EQ(back[r].Data[2].toInt(), std::max(input[r].Year, 0));
      EXPECT_EQ(back[r].Data[3].toInt(), input[r].Rating);
      EXPECT_EQ(back[r].Data[7].toString(), input[r].Comments);
      EXPECT_FALSE(back[r].Data[5].isValid());  // a column without a kind stores nothing
      EXPECT_EQ(back[r].ChangedBy[0], cbcFN2T);
      EXPECT_EQ(back[r].ChangedBy[2], cbcManual);
      EXPECT_EQ(back[r].OriginalData[2].toInt(), 2001);
      EXPECT_EQ(back[r].Data[kSlotPUID].toString(), QStringLiteral("a-b-c"));
      // Compared as variants, because toBool would give false for an unset slot too and hide a
      // value that was not read.
      EXPECT_EQ(back[r].Data[kSlotHasMultipleArtists], QVariant(true));
      EXPECT_EQ(back[r].Data[kSlotFN2TValid], QVariant(false));
      EXPECT_EQ(back[r].Data[kSlotMultipleArtists].toString(), QStringLiteral("x & y"));
    }
  }

  // Into a grid of two rows in filename-to-tag mode: the third entry is not read, the fields that tool does not
  // fill keep their values.
  std::vector<TEditNode> two(2);
  two[0].Data[3] = 51;
  two[0].Data[6] = QStringLiteral("Mine");
  TFieldEditorTemplateManager::LoadTreeDataFromFile(file, columns, two, true, true);
  ASSERT_EQ(two.size(), 2U);
  EXPECT_EQ(two[0].Data[3].toInt(), 51);
  EXPECT_EQ(two[0].Data[6].toString(), QStringLiteral("Mine"));
  // The lyrics are among the fields left alone here, and as the slot was unset it stays invalid,
  // while the title below is filled.
  EXPECT_FALSE(two[0].Data[1].isValid());
  EXPECT_EQ(two[0].Data[0].toString(), input[0].Title);

  // Data that is not grid data changes nothing and says why.
  for (const QString &bad : {QStringLiteral("not xml at all"), QStringLiteral("<entries><entry>"),
                             QStringLiteral("<other/>")}) {
    SCOPED_TRACE(bad.toStdString());
    std::vector<TEditNode> kept = two;
    try {
      // No XML, an unclosed document and a foreign root element must all end in the same
      // exception. The first false says that the argument is the text itself and not a path.
      TFieldEditorTemplateManager::LoadTreeDataFromFile(bad, columns, kept, false, false);
      ADD_FAILURE() << "read";
    } catch (const EFieldTemplateError &e) {
      EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(kept[0].Data[6].toString(), QStringLiteral("Mine"));
  }
}
