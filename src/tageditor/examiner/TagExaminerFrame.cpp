/*
 * Reads the tag blocks of one audio file into plain groups of rows and shows them in a tree with
 * three columns. ExamineTagBlocks does the reading: it loads the file, asks which tags it holds
 * and lets a row builder for each format turn the fields into name, content, extended text and
 * kind. It returns plain data and handles no widget itself, so PopulateFromFile can run it on a
 * worker thread. The finished groups come back on the frame's own thread, where Populate rebuilds
 * the model and emits Populated. A counter raised with each request keeps a slow answer from
 * replacing a newer one.
 */
#include "tageditor/examiner/TagExaminerFrame.h"

#include "core/helpers/Lists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "tags/QWJAudioFile.h"
#include "tags/ape/QWJAPEv2Tag.h"
#include "tags/asf/WMAManagerManaged.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/mp4/M4ATag.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "tags/mpeg/QWJLyrics3v2Tag.h"
#include "tags/riff/QWJWavTag.h"
#include "tags/vorbis/QWJVorbisCommentField.h"
#include "tags/vorbis/VorbisCommentTagIterator.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/TavrinStyleManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStandardItemModel>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tavrin {

namespace {

// Looks a text up by its number in the translation's property strings. An empty answer falls back
// to the English text, so a missing translation never leaves a caption blank.
QString ExaminerProp(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().PropString(AIndex);
  return s.isEmpty() ? QLatin1String(AFallback) : s;
}

// Same fallback rule as ExaminerProp, but the number counts in the separate list of miscellaneous
// strings; the two numberings must not be mixed.
QString ExaminerMisc(int AIndex, const char *AFallback)
{
  const QString s = TTavrinTranslationEngine::GetInstance().MiscString(AIndex);
  return s.isEmpty() ? QLatin1String(AFallback) : s;
}

// "%s"/"%d" placeholders of a translated text filled in order.
QString ExaminerFill(QString AText, const QStringList &AArgs)
{
  for (const QString &a : AArgs) {
    // With "%s (Description: %s)" and the arguments APIC and Cover, the first pass writes APIC at
    // position 0 and the second finds the remaining marker at 19.
    const qsizetype s = AText.indexOf(QLatin1String("%s")), d = AText.indexOf(QLatin1String("%d"));
    // The nearer marker wins, whichever kind it is. indexOf gives -1 for a missing one, and a bare
    // qMin would pick that -1, so each is checked first: s = -1 and d = 1 give 1, both missing
    // give -1 and end the loop.
    const qsizetype at = s < 0 ? d : (d < 0 ? s : qMin(s, d));
    if (at < 0)
      break;
    // Both markers are two characters long, hence the fixed length.
    AText.replace(at, 2, a);
  }
  return AText;
}

// Stands in for content that is not shown as text: 2048 gives "[2048 bytes binary data]" with the
// fallback text.
QString DataSizeText(qint64 ASize)
{
  return ExaminerFill(ExaminerProp(13, "[%d bytes binary data]"), {QString::number(ASize)});
}

QString NamedText(const QString &AId, const QString &ADescription)
{
  return ExaminerFill(ExaminerProp(14, "%s (Description: %s)"), {AId, ADescription});
}

QString LanguageText(const QByteArray &ALanguage)
{
  return ExaminerFill(ExaminerProp(15, "Language: %s"), {QString::fromLatin1(ALanguage)});
}

// The type comes from the file and may lie outside the list, so the index is checked at both ends;
// a number without a name is shown as the number itself.
QString PictureTypeName(int AType)
{
  const QStringList names = TPictureTypeList(TTavrinTranslationEngine::GetInstance()).FieldList();
  return AType >= 0 && AType < names.size() ? names[AType] : QString::number(AType);
}

TTagExaminerRow Row(const QString &AName, const QString &AContent, TTagExaminerKind AKind,
                    const QString &AExtended = QString())
{
  return TTagExaminerRow{AName, AContent, AExtended, AKind};
}

QString KeyText(const TQWJAbstractTagField &AField) { return QString::fromLatin1(AField.Key()); }

// ID3v1, Lyrics3v2, APEv2, RIFF INFO and Vorbis comments: text fields and number fields.
void PlainRows(const TAbstractTagIterator &AIterator, TTagExaminerGroup &AGroup)
{
  // Fields that do not exist are passed over, and one that is neither a text nor a value field
  // adds no row.
  for (const auto &field : AIterator.SourceList()) {
    if (!field->Exists())
      continue;
    if (const auto *text = dynamic_cast<const TQWJAbstractTextField *>(field.get()))
      AGroup.Rows.push_back(Row(KeyText(*field), text->Content(), TTagExaminerKind::Text));
    else if (const auto *value = dynamic_cast<const TQWJAbstractValueField *>(field.get()))
      AGroup.Rows.push_back(Row(KeyText(*field), QString::number(value->Content()), TTagExaminerKind::Number));
  }
}

// Picks the row's form by the field's class. The casts are tried from top to bottom and the first
// that fits decides, so a class derived from another one tested here has to come before its base.
// Whatever fits none of them is still listed, with its size only.
void ID3v2Rows(const TID3v2TagIterator &AIterator, const QString &AVersion, TTagExaminerGroup &AGroup)
{
  // A 2.3 tag is read into the 2.4 model: its year, original year and people come back under 2.4 names.
  const bool converted = AIterator.ContainsConvertedID3v23Tags() || AVersion.startsWith(QLatin1String("3."));
  for (const auto &field : AIterator.SourceList()) {
    if (!field->Exists())
      continue;
    QString id = KeyText(*field);
    if (const auto *text = dynamic_cast<const TQWJID3v2TextField *>(field.get())) {
      // Shown under the names the file gives them.
      if (converted)
        id = id == QLatin1String("TDRC")   ? QStringLiteral("TYER")
             : id == QLatin1String("TDOR") ? QStringLiteral("TORY")
             : id == QLatin1String("TIPL") ? QStringLiteral("IPLS")
                                           : id;
      AGroup.Rows.push_back(Row(id, text->Content(), TTagExaminerKind::Text));
    } else if (const auto *popm = dynamic_cast<const TQWJID3v2POPMField *>(field.get())) {
      // The address goes into the name column and the rating into the content. The arg() with two
      // strings fills both markers in one pass, so a "%2" inside the first string would stay as it
      // is.
      AGroup.Rows.push_back(Row(QStringLiteral("%1 (email: %2)").arg(id, QString::fromLatin1(popm->EMail())),
                                QString::number(popm->Rating()), TTagExaminerKind::Number));
    } else if (const auto *pcnt = dynamic_cast<const TQWJID3v2PCNTField *>(field.get())) {
      AGroup.Rows.push_back(Row(id, QString::number(pcnt->Counter()), TTagExaminerKind::Other));
    } else if (const auto *user = dynamic_cast<const TQWJID3v2TXXXWXXXField *>(field.get())) {
      AGroup.Rows.push_back(Row(NamedText(id, user->Description()), user->Content(), TTagExaminerKind::Text));
    } else if (const auto *comment = dynamic_cast<const TQWJID3v2CommentField *>(field.get())) {
      AGroup.Rows.push_back(Row(NamedText(id, comment->Description()), comment->Content(), TTagExaminerKind::Text,
                                LanguageText(comment->Language())));
    } else if (const auto *lyrics = dynamic_cast<const TQWJID3v2USLTField *>(field.get())) {
      AGroup.Rows.push_back(Row(NamedText(id, lyrics->Description()), lyrics->Content(), TTagExaminerKind::Text,
                                LanguageText(lyrics->Language())));
    } else if (const auto *web = dynamic_cast<const TQWJID3v2WebField *>(field.get())) {
      AGroup.Rows.push_back(Row(id, QString::fromLatin1(web->URL()), TTagExaminerKind::Text));
    } else if (const auto *picture = dynamic_cast<const TQWJID3v2AttachedPictureField *>(field.get())) {
      // The size is what FrameSize() reports for the field, not a count of the picture bytes
      // alone; format and picture type go into the third column.
      AGroup.Rows.push_back(Row(NamedText(id, picture->Description()), DataSizeText(field->FrameSize()),
                                TTagExaminerKind::Data,
                                ExaminerFill(ExaminerProp(16, "Picture Format: %s, Picture Type: %s"),
                                             {QString::fromLatin1(picture->MIMEType()),
                                              PictureTypeName(picture->PictureType())})));
    } else {
      AGroup.Rows.push_back(Row(id, DataSizeText(field->FrameSize()), TTagExaminerKind::Other));
    }
  }
}

// Pictures are reached through calls of their own, apart from the field list that PlainRows walks,
// so they are added in a second loop. An entry may be null and is tested before use.
void VorbisRows(const TVorbisCommentTagIterator &AIterator, TTagExaminerGroup &AGroup)
{
  PlainRows(AIterator, AGroup);
  for (qsizetype i = 0; i < AIterator.APICCount(); ++i) {
    const TFLACPicture *p = AIterator.GetAPICFrame(i);
    if (!p || !p->Exists())
      continue;
    AGroup.Rows.push_back(
        Row(NamedText(QStringLiteral("PICTURE"), p->Description()), DataSizeText(p->FrameSize()),
            TTagExaminerKind::Data,
            ExaminerFill(ExaminerProp(18, "Picture Format: %s, Picture Type: %s, Width: %d, Height: %d, Colour Depth: %d"),
                         {QString::fromLatin1(p->MIME()), PictureTypeName(int(p->PictureType())),
                          QString::number(p->Width()), QString::number(p->Height()),
                          QString::number(p->ColorDepth())})));
  }
}

// The test for existence differs by class here, so it sits inside the branches instead of at the
// top of the loop as in the other builders.
void M4ARows(const TM4ATagIterator &AIterator, TTagExaminerGroup &AGroup)
{
  for (const auto &field : AIterator.SourceList()) {
    const QString key = KeyText(*field);
    if (const auto *text = dynamic_cast<const TQWJM4ATextField *>(field.get())) {
      if (field->Exists())
        AGroup.Rows.push_back(Row(key, text->Content(), TTagExaminerKind::Text));
    } else if (const auto *number = dynamic_cast<const TQWJM4AInt16Field *>(field.get())) {
      // The tempo atom is listed even when the field does not exist; other number fields need to
      // exist.
      if (field->Exists() || field->Key() == "tmpo")
        AGroup.Rows.push_back(Row(key, QString::number(number->Content()), TTagExaminerKind::Text));
    } else if (const auto *pair = dynamic_cast<const TQWJM4ATrackNumberField *>(field.get())) {
      // Track 3 of 12 reads "3/12"; a total of 0 is written out too, as "3/0".
      if (field->Exists())
        AGroup.Rows.push_back(Row(key, QStringLiteral("%1/%2").arg(pair->FCurrent).arg(pair->FTotal),
                                  TTagExaminerKind::Number));
    } else if (const auto *flag = dynamic_cast<const TQWJM4ABooleanField *>(field.get())) {
      // A flag has no test for existence: it gets a row in every M4A block, and "No" can mean that
      // the file does not carry it.
      AGroup.Rows.push_back(
          Row(key, flag->FValue ? QStringLiteral("Yes") : QStringLiteral("No"), TTagExaminerKind::Number));
    } else if (const auto *pictures = dynamic_cast<const TQWJM4APictureContainerAtom *>(field.get())) {
      // One container field can hold several pictures; each existing one gets its own row under
      // the container's key.
      for (const auto &p : pictures->FPictureAtomList)
        if (p->Exists())
          AGroup.Rows.push_back(Row(key, DataSizeText(p->FData.size()), TTagExaminerKind::Data,
                                    ExaminerFill(ExaminerProp(17, "Picture Type: %s"), {p->PictureTypeString()})));
    }
  }
}

// Opens the file a second time with its own manager instead of using an iterator of the loaded
// audio file. When that read fails the group stays without rows, but its caption is still shown.
void ASFRows(const QString &AFilename, TTagExaminerGroup &AGroup)
{
  TWMAManagerManaged manager;
  if (!manager.ReadFile(AFilename))
    return;
  for (int i = 0; i < manager.AttributeCount(); ++i) {
    const TWMAAttributeInternal &a = *manager.GetAttribute(i);
    switch (a.DataType) {
    case wmaString:
      AGroup.Rows.push_back(Row(a.Name, a.StringContent, TTagExaminerKind::Text));
      break;
    case wmaBinary:
      // Two binary attributes have their contents broken down into parts and are recognised by
      // name, whatever the case of its letters. Any other binary attribute gets a general text
      // without a size.
      if (a.Name.compare(QLatin1String("WM/Text"), Qt::CaseInsensitive) == 0)
        AGroup.Rows.push_back(Row(QStringLiteral("%1 (Description: %2)").arg(a.Name, a.TXXX.Description),
                                  a.TXXX.Content, TTagExaminerKind::Text));
      else if (a.Name.compare(QLatin1String("WM/Picture"), Qt::CaseInsensitive) == 0)
        AGroup.Rows.push_back(Row(QStringLiteral("%1 (Description: %2)").arg(a.Name, a.APIC.Description),
                                  QStringLiteral("[%1 bytes binary data]").arg(a.APIC.Data.size()),
                                  TTagExaminerKind::Data,
                                  QStringLiteral("Picture Format: %1, Picture Type: %2")
                                      .arg(a.APIC.MIMEType, PictureTypeName(a.APIC.PictureType))));
      else
        AGroup.Rows.push_back(Row(a.Name, ExaminerMisc(222, "[binary data]"), TTagExaminerKind::Data));
      break;
    case wmaBool:
      AGroup.Rows.push_back(
          Row(a.Name, a.BooleanContent ? QStringLiteral("Yes") : QStringLiteral("No"), TTagExaminerKind::Number));
      break;
    case wmaQWord:
      AGroup.Rows.push_back(Row(a.Name, QString::number(a.QWordContent), TTagExaminerKind::Number));
      break;
    // Both widths are read from the same integer member; only the 64-bit kind above has a member
    // of its own.
    case wmaDWord:
    case wmaWord:
      AGroup.Rows.push_back(Row(a.Name, QString::number(a.IntegerContent), TTagExaminerKind::Number));
      break;
    // An attribute of another type keeps its name in the list, with empty content, so that it does
    // not vanish unnoticed.
    default:
      AGroup.Rows.push_back(Row(a.Name, QString(), TTagExaminerKind::Other));
      break;
    }
  }
}

// Works for a file that failed to load as well: folder and name come from the path, and with no
// active file class the rest falls back to empty texts and zeros, such as "0 kbps" and "Constant".
TTagExaminerGroup PropertiesGroup(const TQWJAudioFile &AF, const QString &AFilename)
{
  TTagExaminerGroup g{ExaminerProp(1, "File Properties"), {}};
  const TQWJAbstractFile *f = AF.ActiveFileClass();
  // AIndex is the number of the translated caption, not the row's position; rows appear in the
  // order of the calls.
  const auto add = [&g](int AIndex, const char *AFallback, const QString &AValue) {
    g.Rows.push_back(Row(ExaminerProp(AIndex, AFallback), AValue, TTagExaminerKind::FileProperty));
  };
  add(2, "Folder", paths::FolderOf(AFilename));
  add(3, "Filename", paths::NameOf(AFilename));
  add(4, "File Size", TQWJClassHelper::FixSize(f ? f->FileSize() : 0, 2));
  add(5, "Duration", TQWJClassHelper::FormatTime(f ? f->Duration() : 0, false));
  add(6, "Version", f ? f->Version() : QString());
  add(7, "Bitrate", QStringLiteral("%1 kbps").arg(f ? f->Bitrate() : 0));
  // Numbers 9 and 10 are the two possible values of this row, which is why the next caption is
  // number 11.
  add(8, "Bitrate Mode", f && f->IsVBR() ? ExaminerProp(9, "Variable") : ExaminerProp(10, "Constant"));
  add(11, "Sample Rate", QStringLiteral("%1 Hz").arg(f ? f->SampleRate() : 0));
  add(12, "Profile", f ? f->ProfileName() : QString());
  return g;
}

} // namespace

std::vector<TTagExaminerGroup> ExamineTagBlocks(const QString &AFilename)
{
  TQWJAudioFile af;
  // Has to be set before LoadFromFile to be in force while the tags are read.
  af.SetNoAutoConversionID3v2(true);
  bool loaded = false;
  // Run on the worker, an exception leaving this function would end the whole program. It is
  // logged instead, loaded stays false and the properties group alone is returned.
  try {
    loaded = af.LoadFromFile(AFilename);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Tag examiner: %1: %2").arg(AFilename, QString::fromUtf8(e.what())), elWarning);
  }
  std::vector<TTagExaminerGroup> groups;
  // The properties must stay the first group: the sorting at the end leaves out the front one,
  // whose rows are already in reading order.
  groups.push_back(PropertiesGroup(af, AFilename));
  if (!loaded)
    return groups;
  TContainedTags tags;
  af.GetTags(tags);
  // Fills a group and appends it at once, so the order of the tests below is the order on screen.
  // A group is appended even when its builder adds no rows.
  const auto block = [&groups](const QString &ACaption, auto AFill) {
    TTagExaminerGroup g{ACaption, {}};
    AFill(g);
    groups.push_back(std::move(g));
  };
  if (tags.ID3v1)
    block(QStringLiteral("ID3v1"), [&](TTagExaminerGroup &g) { PlainRows(*af.ID3v1Iterator(), g); });
  // The version completes the caption: "3.0" gives "ID3v2.3.0". The same text tells ID3v2Rows
  // whether to use the 2.3 names.
  if (tags.ID3v2)
    block(QStringLiteral("ID3v2.") + af.ID3v2TagVersion(),
          [&](TTagExaminerGroup &g) { ID3v2Rows(*af.ID3v2Iterator(), af.ID3v2TagVersion(), g); });
  if (tags.Lyrics3v2)
    block(QStringLiteral("Lyrics3v2"), [&](TTagExaminerGroup &g) { PlainRows(*af.Lyrics3v2Iterator(), g); });
  if (tags.APEv2)
    block(QStringLiteral("APEv2"), [&](TTagExaminerGroup &g) { PlainRows(*af.APEv2Iterator(), g); });
  if (tags.VorbisComments)
    block(QStringLiteral("Vorbis Comments"), [&](TTagExaminerGroup &g) { VorbisRows(*af.VorbisCommentIterator(), g); });
  if (tags.WMA)
    block(QStringLiteral("ASF/WMA"), [&](TTagExaminerGroup &g) { ASFRows(AFilename, g); });
  if (tags.M4A)
    block(QStringLiteral("M4A/QuickTime"), [&](TTagExaminerGroup &g) { M4ARows(*af.M4AIterator(), g); });
  else if (tags.WAV)
    block(QStringLiteral("WAVE/RIFF"), [&](TTagExaminerGroup &g) { PlainRows(*af.WAVEIterator(), g); });
  // Rows by frame name within each group, locale-aware and case-sensitive; the groups keep their order.
  for (TTagExaminerGroup &g : groups)
    if (&g != &groups.front())
      std::stable_sort(g.Rows.begin(), g.Rows.end(), [](const TTagExaminerRow &A, const TTagExaminerRow &B) {
        // Equal names compare as not less in both directions, and the stable sort then keeps them
        // in the order in which the builder added them, for instance several genre rows under one
        // key.
        return QString::localeAwareCompare(A.FrameName, B.FrameName) < 0;
      });
  return groups;
}

// Builds the header and an empty tree; nothing is read until PopulateFromFile or Populate is
// called. The widgets, the model and the action have Qt parents, which delete them.
TTagExaminerFrame::TTagExaminerFrame(QWidget *AParent) : QWidget(AParent)
{
  setObjectName(QStringLiteral("TagExaminerFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FHeader = new QLabel(QStringLiteral("No file loaded"), this);
  FHeader->setObjectName(QStringLiteral("TopQWJGradientPanel"));
  FHeader->setAutoFillBackground(true);
  QPalette p = FHeader->palette();
  QLinearGradient gradient(0, 0, 0, 1);
  // In object mode the coordinates run from 0 to 1 across the painted widget, so the gradient
  // covers the header's full height whatever that is.
  gradient.setCoordinateMode(QGradient::ObjectMode);
  gradient.setColorAt(0, ToQColor(0x877038));
  gradient.setColorAt(1, ToQColor(0x6C581F));
  p.setBrush(QPalette::Window, gradient);
  p.setColor(QPalette::WindowText, Qt::white);
  FHeader->setPalette(p);
  FHeader->setMinimumHeight(24);
  layout->addWidget(FHeader);
  FModel = new QStandardItemModel(0, 3, this);
  FModel->setHorizontalHeaderLabels({QStringLiteral("Tag Frame"), QStringLiteral("Content"),
                                     QStringLiteral("Extended Properties")});
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setAccessibleName(QStringLiteral("Tag frames"));
  FTree->setModel(FModel);
  // Items of a QStandardItemModel are editable by default; this is what keeps the tree read only.
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Wrapped text gives rows of different heights, so the view may not assume a single one.
  FTree->setUniformRowHeights(false);
  FTree->setWordWrap(true);
  FTree->header()->setSectionsMovable(true);
  for (int c = 0; c < 3; ++c)
    FTree->setColumnWidth(c, 250);
  const QString font = TTavrinStyleManager::GetInstance() ? TTavrinStyleManager::GetInstance()->BrowsersFontName()
                                                            : QString();
  if (!font.isEmpty()) {
    QFont f = FTree->font();
    f.setFamily(font);
    FTree->setFont(f);
  }
  layout->addWidget(FTree);
  // Focus given to the frame lands on the tree, where the copy shortcut below works.
  setFocusProxy(FTree);
  // Ctrl+C copies the first selected row as text (the view's own copy takes one cell only).
  auto *copy = new QAction(QStringLiteral("Copy"), FTree);
  copy->setObjectName(QStringLiteral("CopyAction"));
  copy->setShortcut(QKeySequence::Copy);
  // Limited to the tree that has the focus: with two frames in one window, a wider scope would
  // make Ctrl+C ambiguous between them.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, [this] {
    const QString text = SelectedText();
    if (!text.isEmpty())
      QApplication::clipboard()->setText(text);
  });
  FTree->addAction(copy);
}

void TTagExaminerFrame::PopulateFromFile(const QString &AFilename)
{
  FFilename = AFilename;
  FHeader->setText(QStringLiteral("  ") + paths::NameOf(AFilename));
  // Each request takes the next number and its answer counts only while that is still the latest.
  // If file A gets 1 and file B gets 2 before A is done, A's answer finds 1 against 2 and is
  // dropped.
  const int generation = ++FGeneration;
  // Shared by the worker and the finished handler, so the result outlives whichever goes first,
  // even the frame. The worker captures no pointer to the frame. It writes before finished is
  // emitted and the handler reads after, so no lock is needed.
  auto result = std::make_shared<std::vector<TTagExaminerGroup>>();
  QThread *worker = QThread::create([AFilename, result] { *result = ExamineTagBlocks(AFilename); });
  // The answer of a file chosen since is dropped; a frame gone meanwhile takes no answer.
  connect(worker, &QThread::finished, this, [this, generation, AFilename, result] {
    if (generation == FGeneration)
      Populate(AFilename, *result);
  });
  // The thread has no parent and deletes itself once finished. Both connections are made before
  // start(), or a quick worker could finish unheard.
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

void TTagExaminerFrame::Populate(const QString &AFilename, const std::vector<TTagExaminerGroup> &AGroups)
{
  FFilename = AFilename;
  FHeader->setText(QStringLiteral("  ") + paths::NameOf(AFilename));
  // Removes the rows only; clear() would also drop the column captions set in the constructor.
  FModel->removeRows(0, FModel->rowCount());
  // The style manager and the resource module may both be absent: plain colours then take over and
  // the rows get no icons.
  const TTavrinStyleManager *style = TTavrinStyleManager::GetInstance();
  const QColor headerColour = style ? ToQColor(style->TreeHeaderColor()) : QColor(Qt::darkGray);
  const QColor oddColour = style ? ToQColor(style->OddRowColor()) : QColor(Qt::lightGray);
  const TPngImageList *icons = TResourceDataModule::Instance() ? &TResourceDataModule::Instance()->SmallPngImageList
                                                                : nullptr;
  const QString countText = ExaminerMisc(442, "%d items");
  for (const TTagExaminerGroup &g : AGroups) {
    QList<QStandardItem *> group{new QStandardItem(g.GroupCaption),
                                 new QStandardItem(ExaminerFill(countText, {QString::number(g.Rows.size())})),
                                 new QStandardItem()};
    for (QStandardItem *item : group) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
      item->setBackground(headerColour);
      item->setForeground(Qt::white);
    }
    int n = 0;
    for (const TTagExaminerRow &r : g.Rows) {
      QList<QStandardItem *> row{new QStandardItem(r.FrameName), new QStandardItem(r.ContentText),
                                 new QStandardItem(r.ExtendedProperties)};
      // The icon number is built from the enum's value, Text giving 276 and Data 278, so the
      // values of TTagExaminerKind must stay in step with the image list.
      if (icons && r.ContentKind != TTagExaminerKind::FileProperty)
        row[0]->setIcon(icons->Icon(275 + int(r.ContentKind)));
      row[0]->setData(int(r.ContentKind), Qt::UserRole);
      // The count starts anew in each group, so the first, third and fifth row under every caption
      // are coloured.
      if (n++ % 2 == 0)
        for (QStandardItem *item : row)
          item->setBackground(oddColour);
      // Child rows hang on the item in the first column, where a tree view looks for them. From
      // here on the items belong to their parent, and later to the model.
      group[0]->appendRow(row);
    }
    FModel->appendRow(group);
  }
  // Done after the rows are in, since it opens only what exists at this moment; listeners of
  // Populated find the model complete.
  FTree->expandAll();
  Q_EMIT Populated();
}

QString TTagExaminerFrame::SelectedText() const
{
  // selectedRows() gives one index per selected row, in the first column.
  const QModelIndexList rows = FTree->selectionModel() ? FTree->selectionModel()->selectedRows() : QModelIndexList();
  if (rows.isEmpty())
    return QString();
  const QModelIndex first = rows.first();
  // An index without a parent is a group's caption row; its item count is left out of the text.
  if (!first.parent().isValid())
    return FModel->data(first).toString();
  // Columns are taken by their number in the model, so dragging the headers about does not change
  // the order of the copied lines.
  const auto cell = [&](int AColumn) { return FModel->data(first.siblingAtColumn(AColumn)).toString(); };
  return cell(0) + QStringLiteral("\r\n") + cell(1) + QStringLiteral("\r\n") + cell(2);
}

} // namespace tavrin
