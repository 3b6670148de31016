/*
 * Shows one artist in editable widgets and converts between a plug-in's XML answer, the cache text
 * and the result given to callers. PopulateFromXML fills the widgets from an answer but sets the
 * biography aside; StoreDataAsXML writes the fields and that biography into the cache text, and
 * PopulateUI puts a cached item back, which is when the biography reaches the editor. The user's
 * edits live in the widgets; the artist's name and the picture path are kept beside them.
 * ShownItem gathers it all, for the result as well as for the cache.
 */
#include "online/plugins/ArtistResultFrame.h"

#include "core/global/Z9Global.h"
#include "core/settings/RegTavrin.h"
#include "core/xml/PluginXMLParser.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/Journal.h"
#include "online/OnlineTexts.h"
#include "services/musicinfo/data/MIBDataOperations.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tavrin {

using namespace Qt::StringLiterals;

namespace {

// Longest side of the preview in pixels; the label is made 2 pixels larger each way, 130 by 130.
constexpr int kPictureBox = 128;

struct TListPage
{
  const char *TabName, *MemoName, *Caption;
  int Misc;
};
// The order is shared by the enum below, by FMemos and by the list array in PopulateUI, so a page
// must be added or moved in all of them together. Misc and Caption go to OnlineMiscText to get the
// tab's title.
constexpr std::array<TListPage, 4> kListPages{{
    {"AkaTabSheet", "AkaMemo", "Aka", 535},
    {"GroupMembersTabSheet", "GroupMembersMemo", "Group Members", 536},
    {"MemberOfTabSheet", "MemberOfMemo", "Member Of", 537},
    {"SimilarTabSheet", "SimilarMemo", "Similar Artists", 538},
}};
enum
{
  kAka,
  kGroupMembers,
  kMemberOf,
  kSimilar
};

// The cached item and the result carry lists with CR LF line ends, while the editor uses LF alone:
// "A\nB" leaves here as "A\r\nB". PopulateUI turns it back.
QString MemoText(const QPlainTextEdit *AMemo)
{
  QString text = AMemo->toPlainText();
  text.replace(u'\n', u"\r\n"_s);
  return text;
}

// Adds a line break only where one is missing, so the first name does not start with an empty
// line: "" and "A" give "A", then "B" gives "A\nB".
void Append(QPlainTextEdit *AMemo, const QString &ALine)
{
  QString text = AMemo->toPlainText();
  if (!text.isEmpty() && !text.endsWith(u'\n'))
    text += u'\n';
  AMemo->setPlainText(text + ALine);
}

} // namespace

TArtistResultFrame::TArtistResultFrame(QWidget *AOwner) : QWidget(AOwner)
{
  setObjectName(u"ArtistResultFrame"_s);
  auto *top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  FName = new QLabel(u"<No Artist Selected>"_s, this);
  FName->setObjectName(u"ArtistNameStaticLabel"_s);
  QFont bold = FName->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  FName->setFont(bold);
  FName->setTextFormat(Qt::PlainText);
  top->addWidget(FName);

  auto *upper = new QHBoxLayout;
  top->addLayout(upper);
  auto *form = new QFormLayout;
  upper->addLayout(form, 1);
  auto *kind = new QHBoxLayout;
  FIsArtist = new QRadioButton(u"This is a single artist"_s, this);
  FIsArtist->setObjectName(u"IsArtistRadioButton"_s);
  FIsGroup = new QRadioButton(u"This is a group/band"_s, this);
  FIsGroup->setObjectName(u"IsGroupRadioButton"_s);
  FIsArtist->setChecked(true);
  kind->addWidget(FIsArtist);
  kind->addWidget(FIsGroup);
  kind->addStretch();
  form->addRow(kind);
  FBorn = new QLineEdit(this);
  FBorn->setObjectName(u"BornEdit"_s);
  form->addRow(u"Born name:"_s, FBorn);
  FSortOrder = new QLineEdit(this);
  FSortOrder->setObjectName(u"SortOrderEdit"_s);
  form->addRow(u"Sort order:"_s, FSortOrder);
  FCountry = new QComboBox(this);
  FCountry->setObjectName(u"CountryComboBox"_s);
  // Being editable keeps the field usable when there is no library connection or the countries
  // cannot be read; the failure is only logged.
  FCountry->setEditable(true);
  // Every country the library knows; another name may be typed in.
  if (TAdoConnection *library = TDatabaseCommandHelper::MainConnection()) {
    try {
      FCountry->addItems(TMIBDataOperations(*library).CountryNames());
    } catch (const std::exception &e) {
      AddToLog(u"TArtistResultFrame: the countries could not be read: "_s + QString::fromUtf8(e.what()), elWarning);
    }
  }
  form->addRow(u"Country:"_s, FCountry);
  auto *years = new QHBoxLayout;
  FFormedLabel = new QLabel(this);
  FFormed = new QSpinBox(this);
  FFormed->setObjectName(u"FormedYearQWJSpinEditXP"_s);
  FDisbandedLabel = new QLabel(this);
  FDisbanded = new QSpinBox(this);
  FDisbanded->setObjectName(u"DisbandedYearQWJSpinEditXP"_s);
  // 0 is the value for no year, as Clear sets it; the spin boxes keep values within 0 to 9999.
  for (QSpinBox *year : {FFormed, FDisbanded})
    year->setRange(0, 9999);
  years->addWidget(FFormedLabel);
  years->addWidget(FFormed);
  years->addSpacing(12);
  years->addWidget(FDisbandedLabel);
  years->addWidget(FDisbanded);
  years->addStretch();
  form->addRow(years);
  FURL = new QComboBox(this);
  FURL->setObjectName(u"ArtistURLComboBox"_s);
  FURL->setEditable(true);
  form->addRow(u"Web page:"_s, FURL);
  FPicture = new QLabel(this);
  FPicture->setObjectName(u"QWJPictureControl"_s);
  FPicture->setFixedSize(kPictureBox + 2, kPictureBox + 2);
  FPicture->setFrameShape(QFrame::StyledPanel);
  FPicture->setAlignment(Qt::AlignCenter);
  upper->addWidget(FPicture, 0, Qt::AlignTop);

  FLists = new QTabWidget(this);
  FLists->setObjectName(u"ListsPageControl"_s);
  FBiography = new QTextEdit(FLists);
  FBiography->setObjectName(u"EmbeddedWB"_s);
  FBiography->setAcceptRichText(true);
  FLists->addTab(FBiography, u"Biography"_s);
  for (size_t i = 0; i < kListPages.size(); ++i) {
    FMemos[i] = new QPlainTextEdit(FLists);
    FMemos[i]->setObjectName(QLatin1String(kListPages[i].MemoName));
    FMemos[i]->setTabChangesFocus(true);
    FLists->addTab(FMemos[i], QString());
    // UpdateTabCaptions reads all four memos, so no memo may get text before this loop has created
    // the last one.
    connect(FMemos[i], &QPlainTextEdit::textChanged, this, &TArtistResultFrame::UpdateTabCaptions);
  }
  top->addWidget(FLists, 1);

  FProgressPanel = new QWidget(this);
  FProgressPanel->setObjectName(u"ProgressPanel"_s);
  auto *progress = new QHBoxLayout(FProgressPanel);
  progress->setContentsMargins(0, 0, 0, 0);
  progress->addWidget(new QLabel(u"Downloading & applying data:"_s, FProgressPanel));
  FProgressBar = new QProgressBar(FProgressPanel);
  FProgressBar->setObjectName(u"SpTBXProgressBar"_s);
  progress->addWidget(FProgressBar, 1);
  FProgressPanel->hide();
  top->addWidget(FProgressPanel);

  // One button's signal is enough: the two are exclusive, so choosing the group also toggles this
  // one. The first button was checked before the connection was made, hence the direct call that
  // follows.
  connect(FIsArtist, &QRadioButton::toggled, this, &TArtistResultFrame::UpdateLabels);
  UpdateLabels();
  UpdateTabCaptions();
}

void TArtistResultFrame::UpdateLabels()
{
  const bool person = FIsArtist->isChecked();
  FFormedLabel->setText(person ? OnlineMiscText(275, "Born:") : OnlineMiscText(277, "Formed:"));
  FDisbandedLabel->setText(person ? OnlineMiscText(276, "Died:") : OnlineMiscText(278, "Disbanded:"));
}

void TArtistResultFrame::UpdateTabCaptions()
{
  for (size_t i = 0; i < kListPages.size(); ++i) {
    const QString caption = OnlineMiscText(kListPages[i].Misc, kListPages[i].Caption);
    // Empty lines are not counted: "A\n\nB" shows as 2, and a list without entries shows the bare
    // caption.
    const int lines = int(FMemos[i]->toPlainText().split(u'\n', Qt::SkipEmptyParts).size());
    // The biography is tab 0, so memo i sits on tab i + 1.
    FLists->setTabText(int(i) + 1, lines > 0 ? u"%1 (%2)"_s.arg(caption).arg(lines) : caption);
  }
}

// The path is remembered even when the file cannot be decoded; the label is then blank, but
// PictureFile() and the cached item still name the file.
void TArtistResultFrame::ShowPicture(const QString &AFile)
{
  FPictureFile = AFile;
  QImage shown;
  if (!AFile.isEmpty()) {
    // A preview: nothing that claims more than a picture should hold is decoded.
    QImageReader reader(AFile);
    reader.setAllocationLimit(64);
    // The size comes from the image before decoding, so the reader can scale while it loads. A
    // picture of 1000 by 500 is read as 128 by 64; one of 60 by 40 would grow to 128 by 85, and
    // boundedTo keeps it at 60 by 40. Without a known size it is read unscaled.
    const QSize full = reader.size();
    if (full.isValid())
      reader.setScaledSize(full.scaled(kPictureBox, kPictureBox, Qt::KeepAspectRatio).boundedTo(full));
    shown = reader.read();
  }
  FPicture->setPixmap(shown.isNull() ? QPixmap() : QPixmap::fromImage(shown));
}

void TArtistResultFrame::Clear()
{
  ShowPicture({});
  FArtist.clear();
  FName->setText(u"<No Artist Selected>"_s);
  FBorn->clear();
  FSortOrder->clear();
  // Only the text is emptied: the list of countries is filled once, in the constructor, and must
  // stay.
  FCountry->setEditText(QString());
  FURL->clear();
  FURL->setEditText(QString());
  FFormed->setValue(0);
  FDisbanded->setValue(0);
  FIsArtist->setChecked(true);
  FBiography->clear();
  for (QPlainTextEdit *memo : FMemos)
    memo->clear();
  UpdateTabCaptions();
}

void TArtistResultFrame::PopulateFromXML(const QString &AXML, const TPictureOf &APictureOf)
{
  for (QPlainTextEdit *memo : FMemos)
    memo->clear();
  FURL->clear();
  FURL->setEditText(QString());
  // A biography still waiting from an earlier answer must not be stored with this one.
  FStoredBio.clear();
  auto parser = TPluginXMLParser::CreateWithContent(AXML);
  parser->ProcessDocument();
  // A reference into the parser, which therefore has to live until the relations below are read.
  // The document must be processed before this.
  const TArtistItem &artist = parser->Artist();
  if (!artist.Name.isEmpty() || artist.Exists) {
    FArtist = artist.Name;
    // A call through an empty std::function would throw, so without APictureOf no picture is asked
    // for and the preview is emptied.
    FName->setText(artist.Name);
    // Only our copy of a file of the plug-in's own call is shown; a name of any other file is not.
    const QString picture = APictureOf && !artist.ArtistPictureFile.isEmpty() ? APictureOf(artist.ArtistPictureFile)
                                                                              : QString();
    ShowPicture(!picture.isEmpty() && QFileInfo(picture).isFile() ? picture : QString());
    FBorn->setText(artist.BornName);
    FSortOrder->setText(artist.NameSort);
    FCountry->setEditText(artist.HomeCountry);
    // Negative years become 0.
    FFormed->setValue(qMax(0, artist.FormedYear));
    FDisbanded->setValue(qMax(0, artist.DisbandedYear));
    (artist.IsGroup ? FIsGroup : FIsArtist)->setChecked(true);
    for (const QString &url : artist.URLs)
      if (!url.isEmpty())
        FURL->addItem(url);
    if (FURL->count() > 0)
      FURL->setCurrentIndex(0);
    // The editor is not touched here and may still show the previous artist's text, so the new
    // biography waits for StoreDataAsXML. FForceClear marks an answer without one; otherwise the
    // empty string would look like nothing waiting and the old text would be stored under the new
    // artist.
    FStoredBio = artist.Biography;
    FForceClear = artist.Biography.isEmpty();
    // The aliases of the answer's artist: the parser keeps no list of its own.
    FMemos[kAka]->setPlainText(artist.AKAs.join(u'\n'));
    // Relations of types other than 1, 6 and 7 are left out.
    for (int i = 0; i < parser->RelationsCount(); ++i) {
      const TRelationItem &relation = parser->GetRelation(i);
      if (relation.RelationType == 1)
        Append(FMemos[kSimilar], relation.Name);
      else if (relation.RelationType == 6)
        Append(FMemos[kGroupMembers], relation.Name);
      else if (relation.RelationType == 7)
        Append(FMemos[kMemberOf], relation.Name);
    }
  }
  UpdateTabCaptions();
}

// toHtml() returns a whole document with header and styles even for short text, so only what
// stands between the body tags is kept. An empty document is answered first, as its HTML would
// still contain an empty paragraph.
QString TArtistResultFrame::BiographyText() const
{
  if (FBiography->document()->isEmpty())
    return {};
  const QString html = FBiography->toHtml();
  // The dot has to match line breaks too, because the body usually spans several lines. Without a
  // match the whole HTML is used.
  static const QRegularExpression body(u"<body[^>]*>(.*)</body>"_s, QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = body.match(html);
  QString text = (m.hasMatch() ? m.captured(1) : html).trimmed();
  if (text == u"&nbsp"_s)
    return {};
  // The control character U+0097 is replaced by a plain hyphen.
  text.replace(QChar(0x97), u'-');
  return text;
}

// Name and picture path come from the members, the rest from the widgets, including a country or
// address typed in by hand. The biography is the editor's, so GetResult does not see one that is
// still waiting.
TCachedArtistItem TArtistResultFrame::ShownItem() const
{
  TCachedArtistItem item;
  item.ArtistPicture = FPictureFile;
  item.ArtistName = FArtist;
  item.BornName = FBorn->text();
  item.SortOrder = FSortOrder->text();
  item.Country = FCountry->currentText();
  item.Webpage = FURL->currentText();
  item.Formed = FFormed->value();
  item.Disbanded = FDisbanded->value();
  item.IsGroup = FIsGroup->isChecked();
  item.Bio = BiographyText();
  item.Aka = MemoText(FMemos[kAka]);
  item.GroupMembers = MemoText(FMemos[kGroupMembers]);
  item.MemberOf = MemoText(FMemos[kMemberOf]);
  item.Similar = MemoText(FMemos[kSimilar]);
  return item;
}

TArtistInformationResult TArtistResultFrame::GetResult() const { return ArtistInformationResultOf(ShownItem()); }

QString TArtistResultFrame::StoreDataAsXML()
{
  TCachedArtistItem item = ShownItem();
  // A waiting biography, or a forced empty one, takes the place of the editor's text. Both marks
  // are then reset, so this works once per answer: a second call stores what the editor shows, and
  // PopulateUI has to run in between to bring the new text there.
  if (!FStoredBio.isEmpty() || FForceClear)
    item.Bio = FStoredBio;
  FStoredBio.clear();
  FForceClear = false;
  return StoreArtistInfoCache(item);
}

void TArtistResultFrame::PopulateUI(const TCachedArtistItem &AItem)
{
  ShowPicture(!AItem.ArtistPicture.isEmpty() && QFileInfo(AItem.ArtistPicture).isFile() ? AItem.ArtistPicture : QString());
  FArtist = AItem.ArtistName;
  FName->setText(AItem.ArtistName.isEmpty() ? u"<No Artist Selected>"_s : AItem.ArtistName);
  FBorn->setText(AItem.BornName);
  FSortOrder->setText(AItem.SortOrder);
  FCountry->setEditText(AItem.Country);
  // The address is added only if the list lacks it, so moving back and forth between results does
  // not pile up duplicates. An empty one is not added, but it still blanks the edit text below.
  if (FURL->findText(AItem.Webpage) < 0 && !AItem.Webpage.isEmpty())
    FURL->addItem(AItem.Webpage);
  FURL->setEditText(AItem.Webpage);
  FFormed->setValue(qMax(0, AItem.Formed));
  FDisbanded->setValue(qMax(0, AItem.Disbanded));
  (AItem.IsGroup ? FIsGroup : FIsArtist)->setChecked(true);
  FBiography->setHtml(AItem.Bio);
  // Same order as the memos: entry i fills FMemos[i].
  const std::array<const QString *, 4> lists{&AItem.Aka, &AItem.GroupMembers, &AItem.MemberOf, &AItem.Similar};
  for (size_t i = 0; i < FMemos.size(); ++i) {
    QString text = *lists[i];
    text.replace(u"\r\n"_s, u"\n"_s);
    FMemos[i]->setPlainText(text);
  }
  UpdateTabCaptions();
}

// Works from the cache text alone and reads no widget, so artists that are not on show can be
// applied too. The overwrite setting is read anew at each call.
bool TArtistResultFrame::ApplyXMLResultToDatabase(TMIBDataOperations &AData, const QString &AArtist,
                                                  const QString &ACache)
{
  return ApplyArtistInfoCacheToDatabase(AData, AArtist, ACache, Glo()->Reg()->PREFS_PluginsOverwriteMode());
}

} // namespace tavrin
