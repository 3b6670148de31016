// Column template files: the defaults, the upgrade of older and broken files, bad input, the written form
// checked by xmllint and Python's XML parser, and the list columns made from a template and saved back.

#include "viewkit/columns/ColumnTemplate.h"

#include "tracklists/TemplateTestFiles.h"
#include "common/TestSupport.h"
#include "common/TestTranslation.h"
#include "viewkit/columns/ColumnCatalogue.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

namespace tavrin::test {
namespace {

// Gives each test its own temporary directory and short helpers to write, load and search template
// files there. Message boxes are logged and answered with OK, so an upgrade that tells the user
// something can run to its end.
class TemplateFileTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestTranslation();
    ASSERT_TRUE(FDir.isValid());
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      Boxes << ARequest.Text;
      return TMessageAnswer{mrOk, false};
    });
  }
  // The interceptor captures the fixture, so it has to go before the fixture does.
  void TearDown() override { SetMessageInterceptor(nullptr); }

  QString Path(const QString &AName) const { return FDir.filePath(AName); }
  void Write(const QString &AName, const QByteArray &ABytes) const { WriteTemplateFile(Path(AName), ABytes); }
  static QByteArray Read(const QString &APath) { return ReadAll(APath); }
  static TColumnTemplate Load(const QString &APath) { return LoadTemplateFile(APath); }
  // Keeps the template's order, so comparing the result with a list checks the column order as
  // well as the choice.
  static QStringList Keys(const TColumnTemplate &ATemplate, bool AVisible)
  {
    QStringList keys;
    for (const TColumnItem &item : ATemplate.Items())
      if (item.Visible == AVisible)
        keys << item.ColumnName;
    return keys;
  }
  // Compares with regard to case, unlike AddColumn(). The pointer leads into the template's own
  // items, so the template must outlive it; null means there is no such column.
  static const TColumnItem *Find(const TColumnTemplate &ATemplate, const QString &AKey)
  {
    for (const TColumnItem &item : ATemplate.Items())
      if (item.ColumnName == AKey)
        return &item;
    return nullptr;
  }
  // A template of a version with a few columns, as older programs wrote them.
  static QByteArray OldTemplate(const char *AId, const char *AVersion)
  {
    // Holds two visible columns, cn_artist and cn_title, so a further column found after an
    // upgrade was added by it.
    return QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<ColumnsTemplate id=\"") + AId +
           "\" description=\"Old\" version=\"" + AVersion +
           "\">\r\n<column name=\"cn_artist\" displayname=\"Artist\" width=\"120\" visible=\"1\"/>\r\n"
           "<column name=\"cn_title\" displayname=\"Title\" width=\"140\" visible=\"1\"/>\r\n</ColumnsTemplate>\r\n";
  }

  QTemporaryDir FDir;
  QStringList Boxes;
};

TEST_F(TemplateFileTest, DefaultsHoldTheirColumns)
{
  struct TCase
  {
    const char *File;
    TXMLColumnTemplateType Kind;
    const char *Description;
    double Version;
    int Columns;
    QStringList Visible;
  };
  const TCase cases[] = {
      {"FileBrowser.xml", cttAFE, "File Browser", 3.6, 65,
       {"cn_filename", "cn_artist", "cn_title", "cn_rating", "cn_album", "cn_track", "cn_recyear", "cn_genre"}},
      {"AlbumBrowser.xml", cttDBE, "Album Browser", 3.6, 67,
       {"cn_filename", "cn_artist", "cn_title", "cn_track", "cn_cd", "cn_rating"}},
      {"Coverflow.xml", cttDBE, "Coverflow", 3.6, 67,
       {"cn_filename", "cn_artist", "cn_title", "cn_track", "cn_cd", "cn_rating"}},
      {"MusicLibrary.xml", cttDBE, "Music Library", 3.6, 67,
       {"cn_filename", "cn_artist", "cn_title", "cn_album", "cn_relyear", "cn_rating"}},
      {"PlaylistBrowser.xml", cttDBE, "Playlist Browser", 3.6, 67,
       {"cn_filename", "cn_artist", "cn_title", "cn_album", "cn_relyear", "cn_rating"}},
      {"SimpleSearch.xml", cttDBE, "Simple Search", 3.6, 67,
       {"cn_filename", "cn_artist", "cn_title", "cn_album", "cn_relyear", "cn_rating"}},
      {"ArtistBrowser.xml", cttDBE, "Artist Browser", 3.6, 67,
       {"cn_filename", "cn_title", "cn_album", "cn_relyear", "cn_rating"}},
      {"AlbumDetails.xml", cttAlbumDetails, "Album Details Default Columns", 3.7, 69,
       {"cn_albumart", "cn_albuminfo", "cn_artist", "cn_title", "cn_track", "cn_rating"}},
      {"ipod.xml", cttIPod, "iPod", 3.6, 19,
       {"cn_artist", "cn_title", "cn_album", "cn_cd", "cn_track", "cn_relyear", "cn_rating", "cn_LastPlayed",
        "cn_playcounter", "cn_length", "cn_genre", "cn_bitrate", "cn_size", "cn_format"}},
  };
  // Filled by the first database list and compared with the later ones. The keys are kept in lower
  // case and as a set, so neither spelling nor order counts.
  QSet<QString> dbeKeys;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.File);
    const QString file = Path(QString::fromLatin1(c.File));
    // The path is the whole input, so the default is chosen by file name. Lists of the same kind
    // still differ in description and visible columns.
    TColumnTemplateUpgradeManager::ExtractDefaultTemplate(file);
    // execute() returns a negative value if the program cannot be started, so a machine without
    // xmllint fails here and does not skip the check.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);
    const TColumnTemplate t = Load(file);
    EXPECT_EQ(t.Signature(), TColumnTemplate::SignatureOf(c.Kind));
    EXPECT_EQ(t.Description(), QString::fromLatin1(c.Description));
    EXPECT_DOUBLE_EQ(t.Version(), c.Version);
    EXPECT_EQ(t.Count(), c.Columns);
    EXPECT_EQ(Keys(t, true), c.Visible);
    // Each key once, known to the catalogue, captioned as the catalogue captions it.
    QSet<QString> keys;
    for (const TColumnItem &item : t.Items()) {
      SCOPED_TRACE(item.ColumnName.toStdString());
      // Lower case, because column names ignore case: cn_artist and cn_ARTIST would be the same
      // column twice.
      EXPECT_FALSE(keys.contains(item.ColumnName.toLower()));
      keys.insert(item.ColumnName.toLower());
      EXPECT_TRUE(ColumnByKey(item.ColumnName).IsKnown());
      // An empty catalogue caption leaves nothing to compare, so the template's own name then
      // stands unchecked.
      if (*ColumnByKey(item.ColumnName).Caption) {
        EXPECT_EQ(item.DisplayName, QString::fromLatin1(ColumnByKey(item.ColumnName).Caption));
      }
    }
    if (c.Kind == cttDBE) {
      if (dbeKeys.isEmpty())
        dbeKeys = keys;
      EXPECT_EQ(keys, dbeKeys);  // the database defaults hold the same keys
    }
  }
  // The file browser's defaults: widths as listed, the hidden file owner first.
  const TColumnTemplate fb = Load(Path("FileBrowser.xml"));
  EXPECT_EQ(fb.Item(0).Width, 200);
  // Eight columns are visible in this list, so index 8 is the place right after them.
  EXPECT_EQ(fb.Item(8).ColumnName, "cn_file_owner");
  EXPECT_EQ(fb.Item(8).Width, 150);
  EXPECT_EQ(Find(fb, "cn_custom5")->Width, 90);
}

TEST_F(TemplateFileTest, Upgrades)
{
  struct TCase
  {
    const char *Name;
    const char *File;
    QByteArray Content;  // empty: no file
    // Names the kind of list for a file that cannot tell it itself. The unreadable device.xml
    // becomes the iPod default through it, while Mine.xml with cttUnknown becomes the Album
    // Browser's.
    TXMLColumnTemplateType Kind;
    const char *Signature;
    QStringList Gains;     // hidden columns the upgrade adds
    QStringList NotGains;  // nor these
    const char *Description;  // the old file's, or that of the default of its kind that took its place
    bool Told;             // the user was told (text 421)
  };
  // The cases fall into three groups. A readable file from 3.5 on keeps its columns and
  // description and may gain hidden columns. A missing, malformed or incomplete one is replaced by
  // a default: the one for its file name if there is one, as with FileBrowser.xml, otherwise one
  // for its kind. A file below 3.5 is replaced too, and there the user is told.
  const TCase cases[] = {
      {"3.5 database list", "Old.xml", OldTemplate("#z9_columns_dbe", "3.5"), cttUnknown, "#z9_columns_dbe",
       {"cn_custom1", "cn_custom5", "cn_haslyrics", "puid"}, {}, "Old", false},
      // The file browser's own default as older programs left it.
      {"3.6 file browser", "FileBrowser.xml", TColumnTemplateUpgradeManager::DefaultTemplate("FileBrowser.xml", cttAFE),
       cttUnknown, "#z9_columns_afe", {"puid"}, {"cn_haslyrics"}, "File Browser", false},
      {"3.7 album details", "AD.xml", OldTemplate("#z9_columns_ad", "3.7"), cttUnknown, "#z9_columns_ad",
       {"puid", "cn_haslyrics", "cn_custom1"}, {}, "Old", false},
      {"3.5 device", "dev.xml", OldTemplate("#z9_columns_ipod", "3.5"), cttIPod, "#z9_columns_ipod", {},
       {"cn_custom1", "cn_haslyrics", "puid"}, "Old", false},
      {"4.8 rewritten", "New.xml", OldTemplate("#z9_columns_dbe", "4.8"), cttUnknown, "#z9_columns_dbe", {},
       {"puid"}, "Old", false},
      {"malformed", "Mine.xml", "<ColumnsTemplate id=\"#z9_columns_dbe\" version=\"3.8\"><column", cttUnknown,
       "#z9_columns_dbe", {"puid", "cn_haslyrics"}, {}, "Album Browser", false},
      {"missing", "MusicLibrary.xml", QByteArray(), cttUnknown, "#z9_columns_dbe", {"puid"}, {}, "Music Library", false},
      {"below 3.5", "Ancient.xml", OldTemplate("#z9_columns_dbe", "3.0"), cttUnknown, "#z9_columns_dbe",
       {"puid"}, {}, "Album Browser", true},
      {"unreadable device list", "device.xml", "not xml", cttIPod, "#z9_columns_ipod", {}, {"puid"}, "iPod", false},
      {"unreadable album details", "AlbumDetails.xml", "", cttUnknown, "#z9_columns_ad", {"puid"}, {}, "Album Details Default Columns", false},
      {"unreadable file browser", "FileBrowser.xml", "x", cttUnknown, "#z9_columns_afe", {"puid"},
       {"cn_haslyrics"}, "File Browser", false},
      {"column without width", "Odd.xml",
       "<ColumnsTemplate id=\"#z9_columns_dbe\" version=\"3.8\"><column name=\"cn_artist\" displayname=\"A\" "
       "visible=\"1\"/></ColumnsTemplate>",
       cttUnknown, "#z9_columns_dbe", {"puid"}, {}, "Album Browser", false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString file = Path(QString::fromLatin1(c.File));
    // FileBrowser.xml occurs in two cases, so what the earlier one left has to go first.
    QFile::remove(file);
    // The test is for null, not for empty. QByteArray() in the missing case is null and leaves no
    // file, while the "" of the album details case is not null and writes an empty one.
    if (!c.Content.isNull())
      Write(QString::fromLatin1(c.File), c.Content);
    Boxes.clear();
    TColumnTemplateUpgradeManager::UpgradeTemplate(file, c.Kind);
    const TColumnTemplate t = Load(file);
    EXPECT_EQ(t.Signature(), QString::fromLatin1(c.Signature));
    // The expected version hangs on the case's name: the one starting with 4.8 keeps its version,
    // and the others end at 3.8. Renaming that case would break this line.
    EXPECT_DOUBLE_EQ(t.Version(), QString::fromLatin1(c.Name).startsWith("4.8") ? 4.8 : 3.8);
    for (const QString &key : c.Gains) {
      SCOPED_TRACE(key.toStdString());
      const TColumnItem *item = Find(t, key);
      // Has to stop the test on failure, since the next line dereferences the pointer.
      ASSERT_NE(item, nullptr);
      EXPECT_FALSE(item->Visible);
    }
    for (const QString &key : c.NotGains)
      EXPECT_EQ(Find(t, key), nullptr) << key.toStdString();
    EXPECT_EQ(t.Description(), QString::fromLatin1(c.Description));
    EXPECT_EQ(Boxes.size(), c.Told ? 1 : 0);
    if (c.Told) {
      // The box has to name the file concerned, not just say that a template was replaced.
      EXPECT_TRUE(Boxes.value(0).contains(file));
    }
  }
}

TEST_F(TemplateFileTest, CurrentFilesAreLeftAlone)
{
  const QByteArray current = OldTemplate("#z9_columns_dbe", "3.8");
  Write("Current.xml", current);
  TColumnTemplateUpgradeManager::UpgradeTemplate(Path("Current.xml"));
  // Compares bytes and not loaded templates, so writing the same content in another form would
  // count as a change.
  EXPECT_EQ(Read(Path("Current.xml")), current);
  // 4.79 is above the current 3.8, and such a file must not be brought back to it.
  const QByteArray later = OldTemplate("#z9_columns_dbe", "4.79");
  Write("Later.xml", later);
  TColumnTemplateUpgradeManager::UpgradeTemplate(Path("Later.xml"));
  EXPECT_EQ(Read(Path("Later.xml")), later);
}

TEST_F(TemplateFileTest, BadInput)
{
  // Entities: a billion laughs in the description. Never expanded; the file counts as unreadable.
  QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE ColumnsTemplate [\n<!ENTITY a \"hahahahahahahahahaha\">\n";
  // Each entity from b to j refers ten times to the one before it. That makes nine steps, so j
  // would expand to ten to the ninth copies of a.
  for (char c = 'b'; c <= 'j'; ++c)
    laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">\n";
  laughs += "]>\n<ColumnsTemplate id=\"#z9_columns_dbe\" description=\"&j;\" version=\"3.8\">"
            "<column name=\"cn_artist\" displayname=\"&j;\" width=\"1\" visible=\"1\"/></ColumnsTemplate>";
  Write("Laughs.xml", laughs);
  // Version 0 is how a template that could not be read shows itself after loading.
  EXPECT_DOUBLE_EQ(Load(Path("Laughs.xml")).Version(), 0);
  TColumnTemplateUpgradeManager::UpgradeTemplate(Path("Laughs.xml"));
  // The upgrade treats the file like other unreadable ones. Laughs.xml has no default of its own
  // and no kind is passed, so the Album Browser's takes its place.
  EXPECT_EQ(Load(Path("Laughs.xml")).Description(), "Album Browser");

  // An outside entity is never fetched.
  Write("System.xml", "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                      "<ColumnsTemplate id=\"x\" description=\"&e;\" version=\"3.8\"/>");
  // The reference makes the whole file unreadable; it does not load with an empty description.
  EXPECT_DOUBLE_EQ(Load(Path("System.xml")).Version(), 0);

  // 10,000 columns: no list has that many; the default takes its place.
  QByteArray many = "<ColumnsTemplate id=\"#z9_columns_dbe\" description=\"Many\" version=\"3.8\">";
  // The number in each name keeps them distinct, so none can drop out as a duplicate and the count
  // really reaches 10,000.
  for (int i = 0; i < 10000; ++i)
    many += "<column name=\"cn_x" + QByteArray::number(i) + "\" displayname=\"x\" width=\"5\" visible=\"1\"/>";
  many += "</ColumnsTemplate>";
  Write("Many.xml", many);
  TColumnTemplateUpgradeManager::UpgradeTemplate(Path("Many.xml"));
  EXPECT_EQ(Load(Path("Many.xml")).Count(), 67 + 2);  // the album browser's, brought up to date

  // A width that is no number reads as 50; unknown ids stay, with no caption in a list.
  Write("Odd.xml", "<ColumnsTemplate id=\"#z9_columns_dbe\" description=\"Odd\" version=\"3.8\">"
                   "<column name=\"cn_nonsense\" displayname=\"N\" width=\"x\" visible=\"1\"/>"
                   "<column name=\"cn_artist\" displayname=\"A\" width=\"-7\" visible=\"yes\"/></ColumnsTemplate>");
  const TColumnTemplate odd = Load(Path("Odd.xml"));
  ASSERT_EQ(odd.Count(), 2);
  EXPECT_EQ(odd.Item(0).Width, 50);
  EXPECT_TRUE(odd.Item(0).Visible);
  // The value "yes" does not count as visible, while the "1" of the first column does.
  EXPECT_FALSE(odd.Item(1).Visible);
  QString description;
  // Passing true gives just the template's two columns here. ListColumnsAndBack passes false and
  // finds cn_mix in front of them.
  const std::vector<TListColumn> columns =
      TColumnManagerHelper::LoadColumnTemplate(Path("Odd.xml"), description, true, ttctDBE);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].Key, "cn_nonsense");
  EXPECT_EQ(columns[0].Caption, QString());
  // The caption comes from the catalogue, not from the displayname "A" in the file.
  EXPECT_EQ(columns[1].Caption, "Artist");
  EXPECT_EQ(columns[1].Width, 0);  // no negative widths in a list
  EXPECT_EQ(description, "Odd");
}

TEST_F(TemplateFileTest, WrittenFormReadsBackEverywhere)
{
  TColumnTemplate t;
  t.SetSignature(cttDBE);
  // Mixes characters that XML has to escape with letters inside ISO-8859-1 (é) and outside it (the
  // Cyrillic ones), so that the declared encoding alone could not carry the text.
  const QString description = QStringLiteral("Rock & \"Roll\" <'Ретро'> é@");
  t.SetDescription(description);
  t.AddColumn("cn_artist", "Art & \"ist\"", false, true, 160);
  t.AddColumn("cn_title", QStringLiteral("Название"), false, false, 90);
  t.AddColumn("cn_ARTIST", "dup", true, true, 1);  // names ignore case: not added
  const QString file = Path("Written.xml");
  t.SaveToFile(file);

  const QByteArray bytes = Read(file);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<ColumnsTemplate id="));
  // Five line ends: the declaration, the opening root, two columns and the closing root. The equal
  // count of bare line feeds below proves that each one follows a carriage return.
  EXPECT_EQ(bytes.count("\r\n"), 5);
  EXPECT_EQ(bytes.count('\n'), 5);
  // Goes through uchar because char may be signed: a byte above 127 would then be negative and
  // slip under the limit.
  for (const char byte : bytes)
    ASSERT_LT(uchar(byte), 128u);  // every other character is a reference
  EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}), 0);

  // Python's own parser reads the same description and captions.
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, xml.etree.ElementTree as E\n"
                               "r = E.parse(sys.argv[1]).getroot()\n"
                               "out = [r.get('description'), r.get('version')] + "
                               "[c.get('displayname') for c in r]\n"
                               "sys.stdout.buffer.write('\\n'.join(out).encode('utf-8'))"),
                file});
  ASSERT_TRUE(python.waitForFinished(30000));
  // On failure the parser's own error output is printed, which says more than the exit code.
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  // The texts hold no line feed, so splitting gives them back whole. The version was never set
  // here, so the 3.8 is what a new template writes by itself.
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).split('\n'),
            QStringList({description, "3.8", "Art & \"ist\"", QStringLiteral("Название")}));

  const TColumnTemplate back = Load(file);
  EXPECT_EQ(back.Description(), description);
  // Two, because cn_ARTIST was refused as a duplicate of cn_artist.
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Item(0).DisplayName, "Art & \"ist\"");
  EXPECT_EQ(back.Item(1).DisplayName, QStringLiteral("Название"));
  EXPECT_FALSE(back.Item(1).Visible);
  EXPECT_DOUBLE_EQ(back.Version(), 3.8);
}

TEST_F(TemplateFileTest, ListColumnsAndBack)
{
  // The file does not exist yet, so this call puts the Album Browser's default there and brings it
  // up to date.
  TColumnTemplateUpgradeManager::UpgradeTemplate(Path("AlbumBrowser.xml"));
  const TColumnTemplate original = Load(Path("AlbumBrowser.xml"));
  QString description;
  std::vector<TListColumn> columns =
      TColumnManagerHelper::LoadColumnTemplate(Path("AlbumBrowser.xml"), description, false, ttctDBE);
  EXPECT_EQ(description, "Album Browser");
  // One more than the template holds: cn_mix, which is put in front and can be neither moved nor
  // resized by the user.
  ASSERT_EQ(int(columns.size()), original.Count() + 1);
  EXPECT_EQ(columns[0].Key, "cn_mix");
  EXPECT_FALSE(columns[0].Resizable);
  EXPECT_FALSE(columns[0].Movable);
  for (const TListColumn &c : columns) {
    SCOPED_TRACE(c.Key.toStdString());
    EXPECT_EQ(c.RightAligned, ColumnByKey(c.Key).RightAligned());
    if (c.Key == "cn_rating") {
      // Rating and tags have fixed widths in a list, so the user must not be able to resize them.
      EXPECT_EQ(c.Width, 84);
      EXPECT_FALSE(c.Resizable);
    }
    if (c.Key == "cn_tags") {
      EXPECT_EQ(c.Width, 112);
      EXPECT_FALSE(c.Resizable);
    }
  }

  // A list over those columns: the user moves the title first and adds a played column.
  QStandardItemModel model(0, int(columns.size()) + 1);
  // Holds the key of each model column at its logical index. ColumnsOfHeader() names the sections
  // by it, so its order and length have to match the model, including the added cn_Played at the
  // end.
  QStringList keys;
  for (int i = 0; i < int(columns.size()); ++i) {
    model.setHeaderData(i, Qt::Horizontal, columns[size_t(i)].Caption);
    keys << columns[size_t(i)].Key;
  }
  keys << "cn_Played";
  QTreeView view;
  view.setModel(&model);
  // Comes after setModel(), since the header has no sections to apply the columns to before that.
  TColumnManagerHelper::ApplyToHeader(*view.header(), columns);
  const int title = int(keys.indexOf("cn_title"));
  // moveSection() works with visual positions, while the place in keys is a logical index, so it
  // has to be converted first.
  view.header()->moveSection(view.header()->visualIndex(title), 0);
  std::vector<TListColumn> shown = TColumnManagerHelper::ColumnsOfHeader(*view.header(), keys);
  ASSERT_EQ(shown.size(), columns.size() + 1);
  // Takes the logical index, which the move above has not changed.
  EXPECT_TRUE(view.header()->isSectionHidden(keys.indexOf("cn_album")));

  TColumnManagerHelper::SaveColumnTemplate(shown, Path("Saved.xml"), description, cttDBE);
  const TColumnTemplate saved = Load(Path("Saved.xml"));
  // The shown list holds two more than the template, cn_mix and cn_Played. Saving leaves out both,
  // which brings the count back to the original.
  EXPECT_EQ(saved.Count(), original.Count());
  // The visible columns follow the header's visual order, so the moved title comes first and the
  // others keep their sequence.
  EXPECT_EQ(Keys(saved, true), QStringList({"cn_title", "cn_filename", "cn_artist", "cn_track", "cn_cd", "cn_rating"}));
  EXPECT_EQ(Find(saved, "cn_mix"), nullptr);
  EXPECT_EQ(Find(saved, "cn_Played"), nullptr);
  // Hidden columns stay near their index, with their widths.
  for (int i = 0; i < original.Count(); ++i) {
    const TColumnItem &item = original.Item(i);
    if (item.Visible)
      continue;
    SCOPED_TRACE(item.ColumnName.toStdString());
    int at = -1;
    for (int j = 0; j < saved.Count(); ++j)
      if (saved.Item(j).ColumnName == item.ColumnName)
        at = j;
    // One place of difference is allowed, because taking the title to the front shifts the columns
    // it passed by one.
    EXPECT_LE(std::abs(at - i), 1);
    EXPECT_EQ(saved.Item(at).Width, item.Width);
  }
  // The excluded names are matched without regard to case, and an empty key is refused. An unknown
  // key is allowed, in line with cn_nonsense staying in the list made from Odd.xml.
  EXPECT_FALSE(TColumnManagerHelper::ColumnAllowed("cn_MIX"));
  EXPECT_FALSE(TColumnManagerHelper::ColumnAllowed("cn_played"));
  EXPECT_FALSE(TColumnManagerHelper::ColumnAllowed(""));
  EXPECT_TRUE(TColumnManagerHelper::ColumnAllowed("cn_unknown"));
}

} // namespace
} // namespace tavrin::test
