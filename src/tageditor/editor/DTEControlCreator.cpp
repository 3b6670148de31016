/*
 * Builds the field controls of a tag editor page. DTECreatorFor turns a control type into one of
 * the Create functions, which share one signature. Each of them makes its control in the tab's
 * frame at ATab.YIterator, sets it up, connects the hooks that are set, moves YIterator down and
 * appends a container for the control to AList, so fields stack in the order of the calls. The
 * list owns the container, and the returned pointer just refers to it. Object names are a prefix
 * plus the field key, which is how a rebuilt page finds and removes its old controls.
 */
#include "tageditor/editor/DTEControlCreator.h"

#include "core/helpers/Lists.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "tageditor/FieldNameTranslator.h"
#include "tageditor/controls/QWJButtonEdit.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/controls/QWJComboButton.h"
#include "tageditor/controls/QWJComment.h"
#include "tageditor/controls/QWJGenre.h"
#include "tageditor/controls/QWJImageCombo.h"
#include "tageditor/controls/QWJMemo.h"
#include "tageditor/controls/QWJPictureList.h"
#include "tageditor/controls/QWJSpeedButtonMaskEdit.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "tageditor/controls/QWJTXXXList.h"
#include "tageditor/controls/QWJTrack.h"
#include "tags/GenreObject.h"
#include "tags/QWJDateHelperClass.h"
#include "ui/controls/QWJBitBtn.h"
#include "ui/controls/QWJGraphicCheckbox.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/look/ResourceDataModule.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTreeView>

#include <algorithm>

namespace tavrin {

namespace {

// Stretchable controls keep their gap to the frame's right edge when the frame is resized.
class TStretchFilter : public QObject
{
public:
  using QObject::QObject;
  // Runs for each resize of the frame and returns false, so the frame still handles the event
  // itself. Example: a control at x 8, 512 wide on a page of 530, has a gap of 10; when the frame
  // becomes 700 wide the control gets 700 - 8 - 10 = 682. It does not shrink below 120.
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    if (AEvent->type() == QEvent::Resize)
      if (auto *frame = qobject_cast<QWidget *>(AWatched))
        for (QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
          // Direct children without the property, such as the button panels, keep their width.
          const QVariant gap = child->property("tavrinRightGap");
          if (gap.isValid())
            child->resize(qMax(120, frame->width() - child->x() - gap.toInt()), child->height());
        }
    return false;
  }
};

// Marks a control as anchored left, top and right on a frame AWidth wide.
void Stretch(QWidget *AControl, int AWidth)
{
  // The gap is taken from the control's place and width at this moment, so the control must have
  // its final geometry before the call. It is measured against AWidth, not against the frame's
  // current width.
  AControl->setProperty("tavrinRightGap", AWidth - (AControl->x() + AControl->width()));
}

} // namespace

// Answers the widget that holds the tab's controls and makes it on the first call, when the scroll
// area is still empty. Later calls return the same widget, so the filter is installed once per
// tab.
QWidget *TabFrame(TTabParentControl &ATab)
{
  QScrollArea *area = ATab.Frame();
  if (!area->widget()) {
    // Made without a parent, because setWidget hands the frame over to the scroll area.
    auto *frame = new QWidget;
    frame->setObjectName(area->objectName() + QStringLiteral("Frame"));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(frame);
    // The minimum height follows the controls; Finish raises it with each field so that the area
    // can scroll down to the last one.
    frame->setMinimumHeight(ATab.YIterator + 8);
    frame->installEventFilter(new TStretchFilter(frame));
  }
  return area->widget();
}

namespace {

const TTavrinTranslationEngine &DTETranslations()
{
  return TTavrinTranslationEngine::GetInstance();
}

// A control left from an earlier build of the page under the same name goes before the new one is made.
void FreeSameNamed(QWidget *AOwner, const QString &AName)
{
  // The search covers the whole tree below AOwner. Its result is a separate list, so deleting
  // widgets does not disturb the loop. They are deleted at once, not later, so the name is free
  // again when the new control takes it.
  const QList<QWidget *> old = AOwner->findChildren<QWidget *>(AName);
  for (QWidget *w : old)
    delete w;
}

// Common start of a field: frees the old control of that name, then creates the new one hidden at
// the left margin and the current height. It stays hidden until Finish, so it is not seen half set
// up. The tab has to lie below AOwner, or the old control would not be found.
template <class T> T *MakeControl(QWidget *AOwner, TTabParentControl &ATab, const QString &AName)
{
  FreeSameNamed(AOwner, AName);
  auto *c = new T(TabFrame(ATab));
  c->setVisible(false);
  c->setObjectName(AName);
  c->move(8, ATab.YIterator);
  return c;
}

// Common end of a field: shows the control and moves the position for the next one. With YIterator
// at 34 and a step of 26 the next field starts at 60 and the frame becomes at least 68 high.
// Whatever belongs to the same row must be placed before this call.
void Finish(QWidget *AControl, TTabParentControl &ATab, int AStep)
{
  AControl->setVisible(true);
  ATab.YIterator += AStep;
  TabFrame(ATab)->setMinimumHeight(ATab.YIterator + 8);
}

// Labels the container and moves it into the list. The plain pointer is taken before the move,
// since AContainer is empty afterwards; it is valid as long as the list keeps the container.
template <class C> C *Append(TContainerList &AList, std::unique_ptr<C> AContainer, const QString &ALabel,
                             const QString &AKey)
{
  AContainer->DisplayName = ALabel;
  AContainer->ControlName = AKey;
  C *raw = AContainer.get();
  AList.push_back(std::move(AContainer));
  return raw;
}

QStringList LinesOf(const QString &AText)
{
  QStringList lines = AText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // One piece or none means the text has no CR LF between entries, so it is cut at plain line
  // feeds instead: "a\nb" first gives one piece, then two. Empty lines are dropped in both cases,
  // so an entry's index need not be its line number.
  if (lines.size() <= 1)
    lines = AText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (QString &l : lines)
    l = l.trimmed();
  return lines;
}

// Takes a pointer to one of the module's image lists, so callers name the list and the check for a
// missing module is made here. The result is null without the module.
const TPngImageList *ResourceList(const TPngImageList TResourceDataModule::*AList)
{
  TResourceDataModule *r = TResourceDataModule::Instance();
  return r ? &(r->*AList) : nullptr;
}

// A null list gives no icons, so a combo built without the resource module still gets its texts.
QList<QIcon> IconsOf(const TPngImageList *AList)
{
  QList<QIcon> icons;
  if (AList)
    for (int i = 0; i < AList->Count(); ++i)
      icons << AList->Icon(i);
  return icons;
}

// Keys whose combo offers a fixed set of entries. CreateComboField gives these the list style,
// keeps their entries in the given order and does not add cached values.
bool IsListKey(const QString &AKey)
{
  static const QStringList keys{QStringLiteral("TRAT"), QStringLiteral("TOBS"), QStringLiteral("TRTY"),
                                QStringLiteral("TQUAL")};
  return keys.contains(AKey);
}

// AAction may be null when a hook is not set; the button is then made without an action. The top
// is 0 because the place is relative to the panel.
TQWJBitBtn *MakeButton(QWidget *AOwner, QWidget *AParent, const QString &AName, QAction *AAction, int ALeft,
                       int AWidth)
{
  FreeSameNamed(AOwner, AName);
  auto *b = new TQWJBitBtn(AParent);
  b->setObjectName(AName);
  b->SetImageList(ResourceList(&TResourceDataModule::SmallPngImageList));
  if (AAction)
    b->SetAction(AAction);
  b->setGeometry(ALeft, 0, AWidth, 25);
  return b;
}

// One button of a ButtonRow: the field key is added to Prefix for the object name, and Left and
// Width are pixels within the panel.
struct TButtonSpec
{
  const char *Prefix;
  QAction *Action;
  int Left, Width;
};

// The list control and, 165 or 160 below its top, the panel with its buttons; answers the buttons in order.
std::vector<TQWJBitBtn *> ButtonRow(QWidget *AOwner, TTabParentControl &ATab, QWidget *AList, const char *APanelPrefix,
                                    const QString &AKey, int AOffset, int AWidth, bool AWhite,
                                    const std::vector<TButtonSpec> &AButtons)
{
  // The list ends one pixel above the panel: 164 high for an offset of 165, 159 for 160. With its
  // 25 pixels the panel ends at 190 or 185, inside the 192 that the callers pass to Finish.
  AList->resize(AWidth - 18, AOffset == 165 ? 164 : 159);
  const QString panelName = QLatin1String(APanelPrefix) + AKey;
  FreeSameNamed(AOwner, panelName);
  auto *panel = new QFrame(TabFrame(ATab));
  panel->setObjectName(panelName);
  panel->setGeometry(8, AList->y() + AOffset, 510, 25);
  // A child widget does not paint its window colour by itself, so the fill has to be switched on
  // for the white to show.
  if (AWhite) {
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
  }
  std::vector<TQWJBitBtn *> buttons;
  for (const TButtonSpec &s : AButtons)
    buttons.push_back(MakeButton(AOwner, panel, QLatin1String(s.Prefix) + AKey, s.Action, s.Left, s.Width));
  // Shown after the buttons are made: children that exist when their parent is shown appear with
  // it, while a button added to a visible panel would stay hidden until shown itself.
  panel->setVisible(true);
  return buttons;
}

// For accessible names, which should be read without the mark. Each ampersand goes, a doubled one
// included. The text is taken by value because remove changes it in place.
QString TextWithoutAccelerator(QString AText)
{
  return AText.remove(QLatin1Char('&'));
}

} // namespace

// Maps a field key to the content cache column that holds the values used before. The comparison
// is exact. An unknown key gives an empty string, which CreateComboField takes as having no cached
// values.
QString DTEContentCacheColumn(const QString &AKey)
{
  static const QList<QPair<QString, QString>> columns{
      {QStringLiteral("TALB"), QStringLiteral("cn_album")},
      {QStringLiteral("TALBART"), QStringLiteral("cn_albumartist")},
      {QStringLiteral("TALBS"), QStringLiteral("cn_albumsubtitle")},
      {QStringLiteral("TASO"), QStringLiteral("cn_albumsortorder")},
      {QStringLiteral("TART"), QStringLiteral("cn_artist")},
      {QStringLiteral("TARSO"), QStringLiteral("cn_artistsortorder")},
      {QStringLiteral("TAASO"), QStringLiteral("cn_albumartistsortorder")},
      {QStringLiteral("TBAND"), QStringLiteral("cn_bandorch")},
      {QStringLiteral("TCOM"), QStringLiteral("cn_composer")},
      {QStringLiteral("TCONDU"), QStringLiteral("cn_conductor")},
      {QStringLiteral("TGENCOM"), QStringLiteral("cn_comment")},
      {QStringLiteral("TCOP"), QStringLiteral("cn_copyright")},
      {QStringLiteral("TENC"), QStringLiteral("cn_encodedby")},
      {QStringLiteral("TPARTOF"), QStringLiteral("cn_partofseries")},
      {QStringLiteral("TLYR"), QStringLiteral("cn_lyricist")},
      {QStringLiteral("TMOO"), QStringLiteral("cn_mood")},
      {QStringLiteral("TPREF"), QStringLiteral("cn_preference")},
      {QStringLiteral("TPRO"), QStringLiteral("cn_produced")},
      {QStringLiteral("TPUB"), QStringLiteral("cn_publisher")},
      {QStringLiteral("TREM"), QStringLiteral("cn_remix")},
      {QStringLiteral("TSIT"), QStringLiteral("cn_situation")},
      {QStringLiteral("TSST"), QStringLiteral("cn_softwaresettings")},
      {QStringLiteral("TSTU"), QStringLiteral("cn_studio")},
      {QStringLiteral("TSUB"), QStringLiteral("cn_subtitle")},
      {QStringLiteral("TEMP"), QStringLiteral("cn_tempo")},
      {QStringLiteral("TITL"), QStringLiteral("cn_title")},
      {QStringLiteral("TTSO"), QStringLiteral("cn_titlesortorder")},
  };
  for (const auto &[key, column] : columns)
    if (key == AKey)
      return column;
  return QString();
}

TAbstractContainer *CreateComboField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                     const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  auto *c = MakeControl<TQWJCombo>(AOwner, ATab, QStringLiteral("ctrl_cmb_zz") + AKey);
  c->SetPanelCaption(QString());
  c->resize(AWidth - 18, 23);
  c->SetChkCaption(ALabel);
  c->SetChkWidth(115);
  c->SetEditWidth(AWidth - 136);
  const TTavrinTranslationEngine &tm = DTETranslations();
  // The fixed lists keep their own order; the values of the other fields are sorted.
  if (IsListKey(AKey)) {
    c->DoSetListStyle();
    c->SetSorted(false);
  } else {
    c->SetSorted(true);
  }
  // The lambda holds its own copy of the hook, so AHooks may be gone when the signal comes. With
  // the control as context the connection ends when the control is deleted. The other creators
  // connect their hooks in the same way.
  if (AHooks.ComboExit)
    QObject::connect(c, &TQWJComboField::OnComboExit, c, [f = AHooks.ComboExit](QObject *s) { f(s); });
  // The signal carries just the key and the modifiers, so the control is captured to tell the hook
  // where the key was pressed.
  if (AHooks.ComboKeyDown)
    QObject::connect(c, &TQWJFieldPanel::OnKeyDown, c,
                     [f = AHooks.ComboKeyDown, c](int k, Qt::KeyboardModifiers m) { f(c, k, m); });
  if (AKey == QLatin1String("TISRC")) {
    c->SetMaxLength(12);
  } else if (AKey == QLatin1String("TMED")) {
    QStringList media;
    TMediaObject().GetStringsLong(media);
    media.sort();
    // Put in front after the sort, so the blank entry that stands for no medium comes first.
    media.prepend(QString());
    c->SetItems(media);
  } else if (AKey == QLatin1String("TRTY")) {
    c->SetItems(LinesOf(TReleaseTypeFields::GetFields(tm)));
    c->SetDropDownCount(10);
  } else if (AKey == QLatin1String("TQUAL")) {
    c->SetItems(LinesOf(TQualityTypeFields::GetFields(tm)));
  } else if (AKey == QLatin1String("TRAT")) {
    c->SetItems(LinesOf(TRatingFields::GetFields(tm)));
  }
  if (!IsListKey(AKey)) {
    QStringList values;
    const QString column = DTEContentCacheColumn(AKey);
    // Previous values are read when three things hold: the option is on, the key has a column and
    // the hook is set. Otherwise the combo starts without them.
    if (AHooks.LoadPreviousData && !column.isEmpty() && AHooks.CachedValues)
      values = AHooks.CachedValues(column);
    // The language field offers the known language names in place of cached values.
    if (AKey == QLatin1String("TLAN"))
      values = TLANObject().Names();
    // Entries set above, such as the media names, are kept; values fill a combo that is still
    // empty.
    if (c->Items().isEmpty())
      c->SetItems(values);
  }
  // The strings are numbered from 1, so the loop runs up to and including the count; starting at 0
  // would miss the last one.
  if (AKey == QLatin1String("TOBS")) {
    c->SetDropDownCount(10);
    QStringList items;
    for (int i = 1; i <= tm.StringCount(QStringLiteral("Obscure")); ++i)
      items << tm.ObscureString(i);
    c->SetItems(c->Items() + items);
  }
  Stretch(c, AWidth);
  Finish(c, ATab, 26);
  return Append(AList, std::make_unique<TComboBoxContainer>(c), ALabel, AKey);
}

TAbstractContainer *CreateArtistComboField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab,
                                           int AWidth, const QString &ALabel, const QString &AKey,
                                           const TDTECreatorHooks &AHooks)
{
  auto *c = MakeControl<TQWJComboButton>(AOwner, ATab, QStringLiteral("ctrl_cmbma_zz") + AKey);
  c->SetPanelCaption(QString());
  c->resize(AWidth - 18, 23);
  c->SetChkCaption(ALabel);
  c->SetChkWidth(115);
  // 20 pixels less than in the plain combo field, which leaves room for the button that opens the
  // artist editor.
  c->SetEditWidth(AWidth - 156);
  c->SetSorted(true);
  if (AHooks.ArtistExit)
    QObject::connect(c, &TQWJComboField::OnComboExit, c, [f = AHooks.ArtistExit](QObject *s) { f(s); });
  if (AHooks.EditMultipleArtists)
    c->SetAction(AHooks.EditMultipleArtists);
  // Every artist field reads the same column, whatever its key; AKey is used for the names alone.
  if (AHooks.LoadPreviousData && AHooks.CachedValues && c->Items().isEmpty())
    c->SetItems(AHooks.CachedValues(QStringLiteral("cn_artist")));
  Stretch(c, AWidth);
  Finish(c, ATab, 26);
  return Append(AList, std::make_unique<TArtistComboBoxContainer>(c), ALabel, AKey);
}

TAbstractContainer *CreateImageComboField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab,
                                          int AWidth, const QString &ALabel, const QString &AKey,
                                          const TDTECreatorHooks &AHooks)
{
  (void)AHooks;
  auto *c = MakeControl<TQWJImageCombo>(AOwner, ATab, QStringLiteral("ctrl_piccmb_zz") + AKey);
  c->SetPanelCaption(QString());
  c->resize(AWidth - 18, 24);
  c->SetChkCaption(ALabel);
  c->SetChkWidth(100);
  c->SetEditWidth(AWidth - 136);
  const TTavrinTranslationEngine &tm = DTETranslations();
  // Names and pictures are chosen by key. A key outside the four leaves both empty, and the field
  // is then a combo without entries.
  QStringList names;
  const TPngImageList *images = nullptr;
  if (AKey == QLatin1String("TRAT")) {
    names = TRatingFields(tm).FieldList();
    images = ResourceList(&TResourceDataModule::RatingPngImageList);
    c->SetDropDownCount(11);
  } else if (AKey == QLatin1String("TRTY")) {
    names = TReleaseTypeFields(tm).FieldList();
    images = ResourceList(&TResourceDataModule::ReleaseTypePngImageList);
    c->SetDropDownCount(10);
  } else if (AKey == QLatin1String("TQUAL")) {
    names = TQualityTypeFields(tm).FieldList();
    images = ResourceList(&TResourceDataModule::QualityPngImageList);
  } else if (AKey == QLatin1String("TOBS")) {
    names = TObscureTypeFields(tm).FieldList();
    images = ResourceList(&TResourceDataModule::PopularityPngImageList);
    c->SetDropDownCount(11);
  }
  c->SetImages(IconsOf(images));
  // Entry i stands for value i, the blank first entry of the release types and qualities ("none") included: a
  // list read through its text would lose that entry and shift every value by one.
  for (int i = 0; i < names.size(); ++i)
    c->AddItem(names[i], i);
  // Sorted after the loop, when each entry has already been given its value; sorting the names
  // beforehand would tie the values to the wrong texts.
  if (AKey == QLatin1String("TRTY"))
    c->SortEntries();
  Stretch(c, AWidth);
  Finish(c, ATab, 26);
  return Append(AList, std::make_unique<TImageComboBoxContainer>(c), ALabel, AKey);
}

TAbstractContainer *CreateGenreField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                     const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  auto *c = MakeControl<TQWJSimpleGenre>(AOwner, ATab, QStringLiteral("ctrl_genedit_zz") + AKey);
  c->resize(AWidth - 18, 26);
  c->AdjustWidth(AWidth - 18);
  c->SetcEnabled(true);
  c->ClearOutCaption();
  if (AHooks.ComboExit)
    QObject::connect(c, &TAbstractQWJGenre::OnEditExit, c, [f = AHooks.ComboExit](QObject *s) { f(s); });
  QStringList genres;
  // The built-in genres are left out when the user wants to see just his own. The cached genres
  // below are added whether or not LoadPreviousData is set, unlike in the combo fields.
  if (!AHooks.ShowOnlyUserGenres)
    TGenreObject().GetStrings(genres);
  if (AHooks.CachedValues)
    genres += AHooks.CachedValues(QStringLiteral("cn_genre"));
  // Genres that differ only in case are merged and the first spelling stays. The built-in ones
  // come first, so a built-in "Rock" wins over a cached "rock".
  QStringList unique;
  for (const QString &g : std::as_const(genres))
    if (!unique.contains(g, Qt::CaseInsensitive))
      unique << g;
  // Sorted without regard to case, so that "ambient" stands before "Blues" and not after the
  // capitals.
  unique.sort(Qt::CaseInsensitive);
  c->SetComboItems(unique);
  Stretch(c, AWidth);
  Finish(c, ATab, 26);
  return Append(AList, std::make_unique<TGenreContainer>(c), ALabel, AKey);
}

TAbstractContainer *CreateMaskField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                    const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  (void)AHooks;
  auto *c = MakeControl<TQWJSpeedButtonMaskEdit>(AOwner, ATab, QStringLiteral("ctrl_mask_zz") + AKey);
  c->SetPanelCaption(QString());
  c->resize(AWidth, c->height());
  c->SetChkCaption(ALabel);
  c->SetChkWidth(100);
  // What the control's width leaves beside the caption: 530 - 118 = 412. This field is not marked
  // for stretching, so it keeps the width it gets here.
  c->SetEditWidth(c->width() - 118);
  Finish(c, ATab, 26);
  return Append(AList, std::make_unique<TMaskEditContainer>(c), ALabel, AKey);
}

TAbstractContainer *CreateTrackField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                     const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  (void)AWidth;
  (void)AHooks;
  auto *c = MakeControl<TQWJTrack>(AOwner, ATab, QStringLiteral("ctrl_track_zz") + AKey);
  c->SetPanelCaption(QString());
  c->resize(392, c->height());
  const TTavrinTranslationEngine &tm = DTETranslations();
  // Captions for use without a translation: a label "Track" gives "Current Track" and "Total
  // Tracks".
  QString first = QStringLiteral("Current ") + ALabel, second = QStringLiteral("Total ") + ALabel + QLatin1Char('s');
  if (AKey == QLatin1String("TCD") || AKey == QLatin1String("TRCK")) {
    // The two captions are neighbours in the translation table: 74 and 75 for TRCK, 76 and 77 for
    // TCD. Each one replaces its English caption on its own, and just when it is not empty.
    const int base = AKey == QLatin1String("TCD") ? 76 : 74;
    const QString a = tm.AFEDBEString(base), b = tm.AFEDBEString(base + 1);
    if (!a.isEmpty())
      first = a;
    if (!b.isEmpty())
      second = b;
  }
  c->SetChkCaption(first);
  c->CheckBox1()->resize(100, c->CheckBox1()->height());
  c->CheckBox2()->SetCheckCaption(second);
  c->CheckBox2()->setAccessibleName(TextWithoutAccelerator(second));
  c->CheckBox2()->setGeometry(205, c->CheckBox2()->y(), 100, c->CheckBox2()->height());
  // Both halves share one row of 392 pixels: the first number takes 118 to 198, the second check
  // box 205 to 305 and the second number 305 to 385.
  c->SpinEdit1()->setGeometry(118, 0, 80, 21);
  c->SpinEdit2()->setGeometry(305, 0, 80, 21);
  c->SpinEdit1()->setAccessibleName(TextWithoutAccelerator(first));
  c->SpinEdit2()->setAccessibleName(TextWithoutAccelerator(second));
  Finish(c, ATab, 26);
  return Append(AList, std::make_unique<TTrackContainer>(c), ALabel, AKey);
}

TAbstractContainer *CreateBPMField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                   const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  (void)AWidth;
  auto *c = MakeControl<TQWJSpeedButtonSpin>(AOwner, ATab, QStringLiteral("ctrl_bpm_zz") + AKey);
  c->SetPanelCaption(QString());
  c->resize(380, c->height());
  c->SetChkCaption(ALabel);
  c->SetChkWidth(100);
  c->SetEditLeft(118);
  c->SetEditWidth(80);
  // The buttons are children of the tab frame, not of the number control, so they have to be freed
  // by name as well. They lie over the control's right part (it reaches from 8 to 388) and are in
  // front because they are made after it. They use YIterator and so must come before Finish.
  auto bpmButton = [&](const char *APrefix, QAction *AAction, int ALeft) {
    const QString name = QLatin1String(APrefix) + AKey;
    FreeSameNamed(AOwner, name);
    auto *b = new TQWJBitBtn(TabFrame(ATab));
    b->setObjectName(name);
    if (AAction)
      b->SetAction(AAction);
    b->setGeometry(ALeft, ATab.YIterator, 80, 22);
    b->setVisible(true);
    return b;
  };
  auto *autoButton = bpmButton("ctrl_bpmautobtn_zz", AHooks.AutoBPM, 208);
  auto *manualButton = bpmButton("ctrl_bpmmanualbtn_zz", AHooks.BPMCounter, 292);
  // The list receives plain pointers; the buttons still belong to the frame.
  if (AHooks.RepaintList) {
    AHooks.RepaintList->push_back(manualButton);
    AHooks.RepaintList->push_back(autoButton);
  }
  Finish(c, ATab, 26);
  auto container = std::make_unique<TBPMContainerEx>(c);
  container->AutoButton = autoButton;
  container->ManualButton = manualButton;
  return Append(AList, std::move(container), ALabel, AKey);
}

TAbstractContainer *CreateDateField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                    const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  (void)AWidth;
  (void)AHooks;
  auto *year = MakeControl<TQWJSpeedButtonSpin>(AOwner, ATab, QStringLiteral("ctrl_moedityear_zz") + AKey);
  year->SetPanelCaption(QString());
  year->resize(225, 23);
  year->SetChkCaption(ALabel);
  year->SetChkWidth(100);
  year->SetEditLeft(118);
  year->SetEditWidth(80);
  auto *month = MakeControl<TQWJSpeedButtonMaskEdit>(AOwner, ATab, QStringLiteral("ctrl_momonthedit_zz") + AKey);
  // MakeControl put the month at the left margin; it belongs on the year's row. The year's number
  // field ends at 8 + 118 + 80 = 206, so the month can start at 213, over the unused end of the
  // year control.
  month->move(213, ATab.YIterator);
  month->resize(192, 23);
  month->SetChkCaption(DTETranslations().MiscString(304));
  month->SetChkWidth(100);
  month->SetEditLeft(100);
  month->SetEditWidth(76);
  // The separator comes from the locale: with a dot the mask reads "99.99;1;0".
  month->SetEditMask(QStringLiteral("99") + TQWJDateHelperClass::LocaleDateSeparator() + QStringLiteral("99;1;0"));
  // Five characters, as many as two digits, a one-character separator and two digits take up.
  month->SetDefault(QStringLiteral("00000"));
  month->SetDefaultState(false);
  // Shown here because Finish is called once, for the year; a second call would move the next
  // field down by another row.
  month->setVisible(true);
  Finish(year, ATab, 26);
  return Append(AList, std::make_unique<TSpinContainer>(year, month, dctSpinEdit), ALabel, AKey);
}

TAbstractContainer *CreateWebField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                   const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  auto *c = MakeControl<TQWJButtonEdit>(AOwner, ATab, QStringLiteral("ctrl_webedityear_zz") + AKey);
  c->SetPanelCaption(QString());
  c->resize(AWidth - 18, 23);
  c->SetChkCaption(ALabel);
  c->SetChkWidth(100);
  c->SetEditLeft(118);
  // On a page of 530 the control is 512 wide and the edit runs from 118 to 488, which leaves 24
  // pixels for the button.
  c->SetEditWidth(AWidth - 160);
  c->Button()->SetImageList(ResourceList(&TResourceDataModule::SmallPngImageList));
  c->Button()->SetImageIndex(72);
  c->SetHint(DTETranslations().MiscString(291));
  if (AHooks.WebButton)
    QObject::connect(c, &TQWJButtonEdit::OnButtonClick, c, [f = AHooks.WebButton, c] { f(c); });
  Stretch(c, AWidth);
  Finish(c, ATab, 26);
  return Append(AList, std::make_unique<TWEBContainer>(c), ALabel, AKey);
}

TAbstractContainer *CreateIPLField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                   const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  auto *c = MakeControl<TQWJIPLEdit>(AOwner, ATab, QStringLiteral("ctrl_ipledityear_zz") + AKey);
  c->SetPanelCaption(QString());
  c->resize(AWidth - 18, 23);
  c->SetChkCaption(ALabel);
  c->SetChkWidth(115);
  c->SetEditLeft(118);
  c->SetEditWidth(AWidth - 160);
  // The text is function and name pairs that must stay in step, so it is not typed here but
  // changed through the button's hook.
  c->SetReadOnly();
  // A key such as TIPL contains "IPL" and gets the text for involved people; any other key, such
  // as TMCL, gets the one for musicians.
  c->SetHint(AKey.contains(QLatin1String("IPL")) ? QStringLiteral("Click to edit the involved people")
                                                 : QStringLiteral("Click to edit the musicians"));
  c->Button()->SetImageList(ResourceList(&TResourceDataModule::SmallPngImageList));
  c->Button()->SetImageIndex(415);
  // The key goes along with the control, so one hook can serve both kinds of list.
  if (AHooks.PeopleButton)
    QObject::connect(c, &TQWJButtonEdit::OnButtonClick, c, [f = AHooks.PeopleButton, c, AKey] { f(c, AKey); });
  Stretch(c, AWidth);
  Finish(c, ATab, 26);
  return Append(AList, std::make_unique<TIPLContainer>(c), ALabel, AKey);
}

TAbstractContainer *CreateCommentField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                       const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  auto *c = MakeControl<TQWJComment>(AOwner, ATab, QStringLiteral("ctrl_comment_zz") + AKey);
  c->SetcEnabled(true);
  c->SetCheckBoxCaption(ALabel);
  // The panel and its buttons are placed from the list's top, so this comes after MakeControl and
  // before Finish. The memo fields use the same panel prefix; a comment and a memo with the same
  // key would therefore remove each other's panel.
  ButtonRow(AOwner, ATab, c, "ctrl_memopanel_zz", AKey, 165, AWidth, true,
            {{"ctrl_commaddbtn_zz", AHooks.AddComment, 0, 73},
             {"ctrl_commeditbtn_zz", AHooks.EditComment, 74, 73},
             {"ctrl_commdeletebtn_zz", AHooks.RemoveComment, 148, 73}});
  Stretch(c, AWidth);
  Finish(c, ATab, 192);
  return Append(AList, std::make_unique<TCommentContainer>(c), ALabel, AKey);
}

TAbstractContainer *CreateMemoField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                    const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  auto *c = MakeControl<TQWJMemo>(AOwner, ATab, QStringLiteral("ctrl_memo_zz") + AKey);
  c->SetcEnabled(true);
  c->SetCheckBoxCaption(ALabel);
  // The biography can be loaded and saved. Every other memo key is treated as lyrics and gets two
  // more buttons for time stamps, each 88 wide with a pixel between them: 0, 89, 178, 267.
  if (AKey == QLatin1String("TBIO"))
    ButtonRow(AOwner, ATab, c, "ctrl_memopanel_zz", AKey, 160, AWidth, true,
              {{"ctrl_memoloadbtn_zz", AHooks.LoadBio, 0, 73}, {"ctrl_memosavebtn_zz", AHooks.SaveBio, 74, 73}});
  else
    ButtonRow(AOwner, ATab, c, "ctrl_memopanel_zz", AKey, 160, AWidth, true,
              {{"ctrl_memoloadbtn_zz", AHooks.LoadLyrics, 0, 88},
               {"ctrl_memosavebtn_zz", AHooks.SaveLyrics, 89, 88},
               {"ctrl_memoaddtsbtn_zz", AHooks.AddTimeStamp, 178, 88},
               {"ctrl_memodeltsbtn_zz", AHooks.DeleteTimeStamp, 267, 88}});
  Stretch(c, AWidth);
  Finish(c, ATab, 192);
  return Append(AList, std::make_unique<TMemoContainer>(c), ALabel, AKey);
}

namespace {

// The picture list and the user-text list: a list with its pop-up menu and a row of buttons below it.
template <class TControl, class TContainer>
TAbstractContainer *CreatePopupListField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                         const QString &ALabel, const QString &AKey, const char *AControlPrefix,
                                         const char *APanelPrefix, bool AWhite, QMenu *APopup,
                                         const std::vector<TButtonSpec> &AButtons)
{
  auto *c = MakeControl<TControl>(AOwner, ATab, QLatin1String(AControlPrefix) + AKey);
  c->SetcEnabled(true);
  c->SetCheckBoxCaption(ALabel);
  // Without this policy Qt does not send the signal that opens the menu. No menu given means that
  // the list keeps its default behaviour.
  if (APopup) {
    c->List()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is not owned by the list and may be deleted first; the QPointer then turns null and
    // the click does nothing. The position of a scrolling view's request is relative to its
    // viewport, so that is what maps it to the screen.
    QObject::connect(c->List(), &QWidget::customContextMenuRequested, c, [menu = QPointer<QMenu>(APopup), c](const QPoint &p) {
      if (menu)
        menu->popup(c->List()->viewport()->mapToGlobal(p));
    });
  }
  const auto buttons = ButtonRow(AOwner, ATab, c, APanelPrefix, AKey, 160, AWidth, AWhite, AButtons);
  Stretch(c, AWidth);
  Finish(c, ATab, 192);
  auto container = std::make_unique<TContainer>(c);
  // The container is filled in the order of AButtons, so the order in the callers' tables decides
  // which slot a button gets. The limit of five keeps a longer table from writing past the slots.
  for (size_t i = 0; i < buttons.size() && i < 5; ++i)
    container->Buttons[i] = buttons[i];
  return Append(AList, std::move(container), ALabel, AKey);
}

} // namespace

TAbstractContainer *CreatePictureListField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab,
                                           int AWidth, const QString &ALabel, const QString &AKey,
                                           const TDTECreatorHooks &AHooks)
{
  // The order of the buttons here is the order in the container: add, edit, delete, extract.
  return CreatePopupListField<TQWJPictureList, TPictureContainer>(
      AList, AOwner, ATab, AWidth, ALabel, AKey, "ctrl_picctrl_zz", "ctrl_picctrlpanel_zz", true, AHooks.PicturePopup,
      {{"ctrl_apicaddbtn_zz", AHooks.AddPicture, 0, 73},
       {"ctrl_apiceditbtn_zz", AHooks.EditPicture, 74, 73},
       {"ctrl_apicdeletebtn_zz", AHooks.RemovePicture, 148, 73},
       {"ctrl_apicextractbtn_zz", AHooks.ExtractPicture, 222, 93}});
}

TAbstractContainer *CreateTXXXListField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                        const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  // The same frame as for the pictures, but with the panel in its normal colour and three buttons,
  // so the container's further slots are not filled.
  return CreatePopupListField<TQWJTXXXList, TTXXXMultiContainer>(
      AList, AOwner, ATab, AWidth, ALabel, AKey, "ctrl_txxxctrl_zz", "ctrl_txxxctrlpanel_zz", false, AHooks.TXXXPopup,
      {{"ctrl_txxxaddbtn_zz", AHooks.AddTXXX, 0, 73},
       {"ctrl_txxxeditbtn_zz", AHooks.EditTXXX, 74, 73},
       {"ctrl_txxxdeletebtn_zz", AHooks.RemoveTXXX, 148, 73}});
}

TAbstractContainer *CreateStaticField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                      const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks)
{
  (void)AWidth;
  (void)AHooks;
  auto *panel = MakeControl<QFrame>(AOwner, ATab, QStringLiteral("ctrl_staticpanel_zz") + AKey);
  // Replaces the place from MakeControl. The width comes from the frame as it is now, not from
  // AWidth: a frame of 530 gives 381, a narrow one at least 200. The panel is not marked for
  // stretching, so it keeps this width.
  panel->setGeometry(125, ATab.YIterator, std::max(200, TabFrame(ATab)->width() - 149), 148);
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, Qt::white);
  panel->setPalette(p);
  const TTavrinTranslationEngine &tm = DTETranslations();
  // Answers the translated text with that number, or the English one when the translation is
  // empty.
  auto text = [&tm](int AIndex, const char *AFallback) {
    const QString s = tm.TagEditorString(AIndex);
    return s.isEmpty() ? QLatin1String(AFallback) : s;
  };
  auto *header = new QLabel(text(10, "File Information"), panel);
  header->setObjectName(QStringLiteral("ctrl_staticheader_zz") + AKey);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  header->setGeometry(0, 0, panel->width(), 18);
  struct TRow
  {
    int Top, Caption;
    const char *Fallback;
    bool Edit;
  };
  // Top, caption number, English caption, and whether the value is an edit. Plain rows are 16
  // apart; the two edits are 21 high, so the row after each of them follows at 24.
  const TRow rows[] = {{20, 23, "Length:", false},   {36, 24, "Size:", false},     {52, 25, "Bitrate:", false},
                       {68, 26, "Folder:", true},    {92, 27, "Filename:", true},  {116, 28, "Next file:", false},
                       {132, 30, "Tagged:", false}};
  auto container = std::make_unique<TStaticContainer>();
  int edits = 0, labels = 0;
  for (int i = 0; i < 7; ++i) {
    // Row 1 of a field gets "ctrl_staticlabel1_zz" and the key as the caption's name; its value
    // has the same name with "EL" at the end.
    const QString name = QStringLiteral("ctrl_staticlabel%1_zz").arg(i + 1) + AKey;
    auto *caption = new QLabel(text(rows[i].Caption, rows[i].Fallback), panel);
    caption->setObjectName(name);
    // A label guesses the format by default and would take text that looks like markup as rich
    // text.
    caption->setTextFormat(Qt::PlainText);
    caption->setGeometry(8, rows[i].Top, 125, 16);
    if (rows[i].Edit) {
      auto *edit = new QLineEdit(panel);
      edit->setObjectName(name + QStringLiteral("EL"));
      // Read-only, yet the user can still select and copy the folder or file name, and scroll
      // through a long one.
      edit->setReadOnly(true);
      edit->setAccessibleName(caption->text());
      edit->setGeometry(88, rows[i].Top, panel->width() - 88, 21);
      if (edits < 4)
        container->Edits[edits++] = edit;
    } else {
      auto *value = new QLabel(panel);
      value->setObjectName(name + QStringLiteral("EL"));
      value->setTextFormat(Qt::PlainText);
      value->setToolTip(caption->text());
      value->setGeometry(88, rows[i].Top, panel->width() - 88, 16);
      if (labels < 4)
        container->Labels[labels++] = value;
    }
  }
  // The step equals the panel's height, which the last row fills exactly: 132 + 16 = 148.
  Finish(panel, ATab, 148);
  return Append(AList, std::move(container), ALabel, AKey);
}

// Picks the creator for a control type. There is no default case, so a compiler can warn when a
// new type is not handled; a value outside the cases gives null, which callers have to check
// before the call.
TDTECreator DTECreatorFor(TDTEControlType AType)
{
  switch (AType) {
  case dctCombo:
  case dctComboList:
    return &CreateComboField;
  // Number, month and date types share one creator, which makes the year and the month control
  // together.
  case dctSpinEdit:
  case dctMonth:
  case dctDate:
    return &CreateDateField;
  case dctMaskEdit:
    return &CreateMaskField;
  case dctTrack:
    return &CreateTrackField;
  case dctBPM:
    return &CreateBPMField;
  case dctPicture:
    return &CreatePictureListField;
  case dctGenre:
    return &CreateGenreField;
  case dctMemo:
    return &CreateMemoField;
  case dctStatic:
    return &CreateStaticField;
  case dctWeb:
    return &CreateWebField;
  case dctIPL:
    return &CreateIPLField;
  case dctComment:
    return &CreateCommentField;
  case dctPictureCombo:
    return &CreateImageComboField;
  case dctArtistCombo:
    return &CreateArtistComboField;
  case dctMultipleTXXX:
    return &CreateTXXXListField;
  }
  return nullptr;
}

} // namespace tavrin
