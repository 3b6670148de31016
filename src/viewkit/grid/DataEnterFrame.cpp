/*
 * Turns mouse, keyboard and menu input on the tag grid into calls on the model, and runs the
 * in-place editors, the field dialogs and the file-name parsers around it. Actions are found by
 * object name, so the constructor creates them before the menus, and cell buttons, menus and
 * shortcuts lead to the same commands. At most one edit link is open at a time; many commands
 * close it with EndEdit first, so that the typed text counts. Answers from dialogs may come after
 * the rows have moved or the frame has gone, which is why callbacks hold persistent indexes or
 * guarded pointers. File-name parsing writes through WriteParsedValues under a temporary
 * changed-by mode and capitalization flag, which are put back afterwards.
 */
#include "viewkit/grid/DataEnterFrame.h"

#include "viewkit/grid/dialogs/CopySelectForm.h"
#include "viewkit/grid/dialogs/SelectEditFieldsForm.h"

#include "shell/commands/ToolWindows.h"
#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/helpers/ExtractArtists.h"
#include "core/helpers/Lists.h"
#include "core/helpers/MultipleArtists.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/RegTavrin.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "services/fn2t/FN2TParsers.h"
#include "services/tempo/BASSBPMManager.h"
#include "viewkit/grid/CellEditors.h"
#include "viewkit/grid/EditMultipleArtistsForm.h"
#include "viewkit/grid/FieldEditorTemplateManager.h"
#include "viewkit/grid/DataEnterTexts.h"
#include "tags/ToolFileList.h"
#include "ui/forms/MessageBoxes.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/forms/SaveWizardTemplateDialogForm.h"
#include "ui/look/QWJGraphicHelper.h"
#include "ui/look/ResourceDataModule.h"
#include "ui/look/TavrinStyleManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

QString DataEnterNotAvailableText()
{
  return DataEnterText(1, "This feature is not available yet.");
}

// The keys whose editor is a dialog, never an in-place editor.
bool DataEnterDialogKey(QStringView AKey)
{
  // EditingAllowed refuses these keys, and EditFocusedCell and the cell buttons send them to
  // OpenFieldDialog instead. A new dialog field needs an entry here and, for its button, one in
  // kDataEnterCellButtons.
  static const QStringView kKeys[] = {u"cn_lyricstesm", u"cn_tesmipl", u"cn_tesmmcl", u"cn_multiplecomments",
                                      u"cn_attachedpics", u"cn_biography"};
  return std::find(std::begin(kKeys), std::end(kKeys), AKey) != std::end(kKeys);
}

// The cells that have a button, and the action it runs on the focused row.
struct TDataEnterCellButton
{
  QStringView Key;
  const char *Action;
};
// The Action names tie a cell to a command. CreateActions makes a general command for each name
// that has no action yet, so a command with its own handler must be defined before that loop runs.
constexpr TDataEnterCellButton kDataEnterCellButtons[] = {
  {u"cn_artist", "EditMultipleArtistsAction"},
  {u"cn_artistsortorder", "AutoSetArtistSO"},
  {u"cn_titlesortorder", "AutoSetTitleSOAction"},
  {u"cn_albumsortorder", "AutoSetAlbumSOAction"},
  {u"cn_albumartistsortorder", "AutoSetAlbArtistSOAction"},
  {u"cn_lyricstesm", "EditLyricsAction"},
  {u"cn_tesmipl", "EditIPLAction"},
  {u"cn_tesmmcl", "EditMCLAction"},
  {u"cn_multiplecomments", "EditMultipleCommentsAction"},
  {u"cn_attachedpics", "EditAttachedPicsAction"},
  {u"cn_biography", "EditBioAction"},
  {u"cn_template", "EditFN2TTemplateAction"}};

// "Copy to Excel" asks what to copy first; the column or the row can be chosen only where a cell has the focus.
void DataEnterChooseAndCopy(TDataEnterFrame *AFrame)
{
  // The choice may arrive after the frame has been deleted, so the callback checks the guarded
  // pointer. A mode of 0 or less copies nothing.
  const QPointer<TDataEnterFrame> frame(AFrame);
  TCopySelectForm::SelectCopyData(AFrame, AFrame->FocusedRow() >= 0 && AFrame->FocusedColumn() >= 0, [frame](int AMode) {
    if (frame && AMode > 0)
      frame->CopyToExcel(AMode);
  });
}

// The pointer leads into a constant table, so it stays valid and is not to be freed. Null means
// that the column has no button.
const TDataEnterCellButton *DataEnterCellButtonOf(QStringView AKey)
{
  for (const TDataEnterCellButton &button : kDataEnterCellButtons)
    if (button.Key == AKey)
      return &button;
  return nullptr;
}

// The filename-to-tag result values (1 to 42) and the columns they fill.
struct TDataEnterResultKey
{
  int Value;
  QStringView Key;
  bool Number;
};
// The values count from 1 while the parsers' list counts from 0, so WriteParsedValues reads entry
// 9, the track number, at position 8. Number decides whether the text must be converted before it
// is written.
constexpr TDataEnterResultKey kDataEnterResultKeys[] = {
  {1, u"cn_artist", false},        {2, u"cn_albumartist", false},   {3, u"cn_title", false},
  {4, u"cn_subtitle", false},      {5, u"cn_remix", false},         {6, u"cn_comment", false},
  {7, u"cn_album", false},         {8, u"cn_albumsubtitle", false}, {9, u"cn_currenttrack", true},
  {10, u"cn_totaltracks", true},   {11, u"cn_currentcd", true},     {12, u"cn_totalcds", true},
  {13, u"cn_recyear", true},       {14, u"cn_relyear", true},       {15, u"cn_bpm", true},
  {16, u"cn_composer", false},     {17, u"cn_lyricist", false},     {18, u"cn_genre", false},
  {19, u"cn_mood", false},         {20, u"cn_situation", false},    {21, u"cn_language", false},
  {22, u"cn_tempo", false},        {23, u"cn_preference", false},   {24, u"cn_studio", false},
  {25, u"cn_bandorch", false},     {26, u"cn_conductor", false},    {27, u"cn_partofseries", false},
  {28, u"cn_media", false},        {29, u"cn_CatalogID", false},    {30, u"cn_produced", false},
  {31, u"cn_publisher", false},    {32, u"cn_copyright", false},    {33, u"cn_Grouping", false},
  {34, u"cn_encodedby", false},    {35, u"cn_softwaresettings", false}, {36, u"cn_file_owner", false},
  {37, u"cn_orgartist", false},    {38, u"cn_orgtitle", false},     {39, u"cn_orgyear", true},
  {40, u"cn_orglyricist", false},  {41, u"Org. Filename", false},   {42, u"cn_ISRC", false}};

// A missing list gives no icons, which happens when the resources are not loaded or the kind has
// no pictures. The editor is then created all the same.
QList<QIcon> DataEnterIcons(const TPngImageList *AList)
{
  QList<QIcon> icons;
  if (AList)
    for (int i = 0; i < AList->Count(); ++i)
      icons << AList->Icon(i);
  return icons;
}

// Paints the choice cells (rating, quality, release type, popularity) as their picture and name; the model gives
// every other cell's text and colours.
class TDataEnterDelegate : public QStyledItemDelegate
{
public:
  // AButton: the cell's button as shown now (empty for none), and whether it is held down.
  using TButtonOf = std::function<QRect(const QModelIndex &AIndex, bool &APushed)>;

  // The three name lists are built once with the delegate, because paint runs for each visible
  // cell. The model is held by reference and must outlive the painting.
  TDataEnterDelegate(const TDataEnterModel &AModel, TButtonOf AButton, QWidget *AView)
      : QStyledItemDelegate(AView), FModel(AModel), FButtonOf(std::move(AButton)), FView(AView),
        FReleaseTypes(TTavrinTranslationEngine::GetInstance()), FQualities(TTavrinTranslationEngine::GetInstance()),
        FObscureLevels(TTavrinTranslationEngine::GetInstance())
  {
  }

  // The button is drawn last, so it lies over the cell's text. FButtonOf also reports whether the
  // button is held down, and an empty rectangle means that there is none to draw.
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    PaintContent(APainter, AOption, AIndex);
    bool pushed = false;
    const QRect button = FButtonOf(AIndex, pushed);
    if (!button.isEmpty()) {
      APainter->save();
      APainter->setClipRect(AOption.rect);
      DrawCellButton(*APainter, button, pushed, FView);
      APainter->restore();
    }
  }

private:
  void PaintContent(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
  {
    // The base class draws background, selection and text first; the picture and name of a choice
    // cell then go on top.
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    const TVTEditNodeType kind = FModel.ColumnKind(AIndex.column());
    if (kind != entRating && kind != entQuality && kind != entReleaseType && kind != entObscure)
      return;
    // The edit role gives the stored number, which the pictures are chosen by.
    const int value = AIndex.data(Qt::EditRole).toInt();
    const TResourceDataModule *resources = TResourceDataModule::Instance();
    const QRect r = AOption.rect;
    // Centres a 16-pixel picture: in a row 22 pixels high it starts 3 pixels below the top.
    const int imageTop = r.top() + (r.height() - 16) / 2;
    const TPngImageList *images = nullptr;
    int image = -1;
    QString name;
    switch (kind) {
    case entRating: {
      static constexpr int kSteps[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
      // Only exact steps have a picture: 76 is the third step and gives picture 3, while 0 or 60
      // draws nothing. The search position is one less than the picture number.
      const auto step = std::find(std::begin(kSteps), std::end(kSteps), value);
      if (step == std::end(kSteps))
        return;
      images = resources ? &resources->RatingPngImageList : nullptr;
      image = int(step - std::begin(kSteps)) + 1;
      break;
    }
    case entReleaseType:
      if (value <= 0 || value == 255)
        return;
      images = resources ? &resources->ReleaseTypePngImageList : nullptr;
      // Pictures are used for release types 1 to 14 only. A higher value still gets its name,
      // since the check further down skips a negative picture.
      image = value <= 14 ? value : -1;
      name = FReleaseTypes.FieldList().value(value);
      break;
    case entObscure: {
      if (value <= 0)
        return;
      // The stored value is first brought down to a level, and both the picture and the name are
      // looked up by that level, not by the stored number.
      const int level = TQWJClassHelper::DownsizeObscure(uint8_t(std::clamp(value, 0, 255)));
      images = resources ? &resources->PopularityPngImageList : nullptr;
      image = level >= 1 && level <= 10 ? level : -1;
      name = FObscureLevels.FieldList().value(level);
      break;
    }
    case entQuality:
      if (value <= 0 || value > 5)
        return;
      images = resources ? &resources->QualityPngImageList : nullptr;
      image = value;
      name = FQualities.FieldList().value(value);
      break;
    default:
      return;
    }
    APainter->save();
    APainter->setClipRect(r);
    // Picture and name are drawn independently, so a cell still shows its name when the resources
    // or the picture are missing.
    if (images && image >= 0 && image < images->Count())
      APainter->drawImage(QPoint(r.left() + 4, imageTop), images->At(image));
    if (!name.isEmpty()) {
      const bool selected = AOption.state.testFlag(QStyle::State_Selected);
      APainter->setPen(AOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      // The text starts 22 pixels in, clear of the picture, which covers the pixels from 4 to 19.
      APainter->drawText(QRect(r.left() + 22, r.top(), r.width() - 22, r.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, name);
    }
    APainter->restore();
  }

  const TDataEnterModel &FModel;
  const TButtonOf FButtonOf;
  // Handed to DrawCellButton as the widget the button is drawn for.
  QWidget *FView;
  // The names, read once from the language files.
  const TReleaseTypeFields FReleaseTypes;
  const TQualityTypeFields FQualities;
  const TObscureTypeFields FObscureLevels;
};

} // namespace

// These default services show a message and never call the callback, so the caller's write does
// not happen and the cell stays as it is. A host replaces them through SetServices.
void TDataEnterServices::EditField(QWidget *, const QString &, const QString &, std::function<void(const QString &)>)
{
  MessageDlg(DataEnterNotAvailableText(), mtInformation, QMessageBox::Ok);
}

void TDataEnterServices::ExtractCustom(QWidget *, const QString &, TZQFN2TClass &, std::function<void(const QString &)>)
{
  MessageDlg(DataEnterNotAvailableText(), mtInformation, QMessageBox::Ok);
}

void TDataEnterServices::EditFN2TTemplate(QWidget *, const QString &, const QString &,
                                          std::function<void(const QString &)>)
{
  MessageDlg(DataEnterNotAvailableText(), mtInformation, QMessageBox::Ok);
}

// As with the other defaults, no answer is given, so the row's tempo is left alone.
void TDataEnterServices::EditSubtracks(QWidget *, const QString &, std::function<void(bool, int)>)
{
  MessageDlg(DataEnterNotAvailableText(), mtInformation, QMessageBox::Ok);
}

// Null brings the default services back, and the constructor creates them too. FServices is
// therefore always set, and callers use it without a test.
void TDataEnterFrame::SetServices(std::unique_ptr<TDataEnterServices> AServices)
{
  FServices = AServices ? std::move(AServices) : std::make_unique<TDataEnterServices>();
}

// The same rule as for the services: null gives the standard parsers, so FParsers can be used
// without a test.
void TDataEnterFrame::SetParsers(std::unique_ptr<TFN2TParsers> AParsers)
{
  FParsers = AParsers ? std::move(AParsers) : std::make_unique<TFN2TParsers>();
}

// The table view of the grid: keys go to the frame first, an empty grid paints its two-part text, the pop-up
// menu is the frame's, and a click on a cell button (pressed and released over it) presses it.
class TDataEnterGridView : public QTableView
{
public:
  explicit TDataEnterGridView(TDataEnterFrame *AFrame) : QTableView(AFrame), FFrame(AFrame)
  {
    // Without tracking, mouse moves arrive only while a button is held down, and the cell under a
    // resting hand would not show its button.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
  }

  // The cell under the mouse, and the cell whose button is held down.
  QModelIndex HotCell() const { return FHotCell; }
  QModelIndex PushedCell() const { return FPushedCell; }

protected:
  void mouseMoveEvent(QMouseEvent *AEvent) override
  {
    // Done before the base class handles the move; over empty space indexAt gives an invalid
    // index, which clears the hot cell.
    SetHotCell(indexAt(AEvent->position().toPoint()));
    QTableView::mouseMoveEvent(AEvent);
  }
  void leaveEvent(QEvent *AEvent) override
  {
    // Leaving the grid must clear the hot cell, or its button would stay visible with the mouse
    // elsewhere.
    SetHotCell({});
    QTableView::leaveEvent(AEvent);
  }
  void mousePressEvent(QMouseEvent *AEvent) override
  {
    const QPoint at = AEvent->position().toPoint();
    const QModelIndex cell = indexAt(at);
    // CellButtonRect is empty for an invalid cell or one without a visible button, so contains
    // fails and the press goes the normal way.
    if (AEvent->button() == Qt::LeftButton && FFrame->CellButtonRect(cell).contains(at)) {
      // The row becomes the focused one, as a click anywhere in it does; no drag selection starts.
      if (AEvent->modifiers() == Qt::NoModifier)
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      // Remembered until the release. The delegate compares each cell with it to draw the button
      // held down.
      FPushedCell = cell;
      viewport()->update(visualRect(cell));
      AEvent->accept();
      return;
    }
    QTableView::mousePressEvent(AEvent);
  }
  void mouseReleaseEvent(QMouseEvent *AEvent) override
  {
    // A release that did not start on a cell button, or of another mouse button, is an ordinary
    // one for the table.
    if (!FPushedCell.isValid() || AEvent->button() != Qt::LeftButton) {
      QTableView::mouseReleaseEvent(AEvent);
      return;
    }
    const QPersistentModelIndex cell = FPushedCell;
    // Cleared before the command runs, because the command can open a window or change the rows.
    // The local copy is persistent and becomes invalid if its row disappears.
    FPushedCell = QPersistentModelIndex();
    viewport()->update(visualRect(cell));
    AEvent->accept();
    // The button counts only if the mouse is still over it; dragging away before letting go
    // cancels the press.
    if (cell.isValid() && FFrame->CellButtonRect(cell).contains(AEvent->position().toPoint()))
      FFrame->PressCellButton(cell.row(), cell.column());
  }
  void keyPressEvent(QKeyEvent *AEvent) override
  {
    // GridKeyPress returns false for keys it does not use, and those, the arrow keys among them,
    // get the table's own handling.
    if (!FFrame->GridKeyPress(AEvent))
      QTableView::keyPressEvent(AEvent);
  }
  void mouseDoubleClickEvent(QMouseEvent *AEvent) override
  {
    QTableView::mouseDoubleClickEvent(AEvent);
    const QModelIndex at = indexAt(AEvent->position().toPoint());
    // The comparison with the current cell keeps a double-click from editing some other cell than
    // the one under the mouse.
    if (at.isValid() && at == currentIndex())
      FFrame->EditFocusedCell();
  }
  void contextMenuEvent(QContextMenuEvent *AEvent) override
  {
    // While an editor is open the grid's commands stay out of reach, so none of them changes the
    // cell being edited.
    if (FFrame->Editing() || !FFrame->CellMenu())
      return;
    FFrame->CellMenu()->popup(AEvent->globalPos());
  }
  void paintEvent(QPaintEvent *AEvent) override
  {
    QTableView::paintEvent(AEvent);
    // With rows present the table has painted everything already; the text is for an empty grid
    // only.
    if (model() && model()->rowCount() > 0)
      return;
    const QStringList texts = FFrame->EmptyTexts();
    QPainter painter(viewport());
    QFont font = this->font();
    font.setPointSize(20);
    // EmptyTexts gives a heading and a second line. value() returns an empty string for a missing
    // entry, so a short list does no harm.
    painter.drawImage(QPoint(0, 0), TQWJClassHelper::PaintEmptyTextInGridEx(viewport()->size(), font, texts.value(0),
                                                                            texts.value(1), QString(), 0));
  }
  void resizeEvent(QResizeEvent *AEvent) override
  {
    QTableView::resizeEvent(AEvent);
    // The empty text is laid out for the whole viewport, so a new size needs a full repaint and
    // not only of the strip that was uncovered.
    if (model() && model()->rowCount() == 0)
      viewport()->update();
  }

private:
  void SetHotCell(const QModelIndex &ACell)
  {
    // Moves within one cell end here. Otherwise just the old and the new cell are repainted, one
    // to remove its button and one to show it.
    if (ACell == FHotCell)
      return;
    if (FHotCell.isValid())
      viewport()->update(visualRect(FHotCell));
    FHotCell = ACell;
    if (FHotCell.isValid())
      viewport()->update(visualRect(FHotCell));
  }

  TDataEnterFrame *FFrame;
  // Persistent, so the index follows its row when rows are moved and becomes invalid when the row
  // is removed.
  QPersistentModelIndex FHotCell;
  QPersistentModelIndex FPushedCell;
};

// ---------------------------------------------------------------------------------------------------------------

TDataEnterFrame::TDataEnterFrame(QWidget *AParent) : QWidget(AParent), FParsers(std::make_unique<TFN2TParsers>()),
      FServices(std::make_unique<TDataEnterServices>())
{
  // The default detector; SetBPMDetector can replace it, and CalculateBPM takes its own copy at
  // the start of a run.
  FBPMDetector = &MeasureTempo;
  setObjectName(QStringLiteral("DataEnterFrame"));
  FModel = new TDataEnterModel(this);
  FGrid = new TDataEnterGridView(this);
  FGrid->setObjectName(QStringLiteral("DataEnterGrid"));
  FGrid->setAccessibleName(QStringLiteral("Tags"));
  FGrid->setModel(FModel);
  FGrid->setItemDelegate(new TDataEnterDelegate(
    *FModel,
    [this](const QModelIndex &AIndex, bool &APushed) {
      // The view knows which button is held down and the frame knows where it lies; the delegate
      // gets both through this one call at each paint.
      APushed = AIndex == FGrid->PushedCell();
      return CellButtonRect(AIndex);
    },
    FGrid));
  // Qt's own editing is off. An editor opens only through EditFocusedCell, which checks the field
  // and sets up the edit link.
  FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FGrid->setAutoScroll(false);  // a focused cell is not scrolled to the centre
  FGrid->setWordWrap(false);
  // All rows have the same height, the font's plus 6 pixels, so the view need not measure their
  // contents.
  FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 6);
  FGrid->verticalHeader()->hide();
  FGrid->horizontalHeader()->setSectionsMovable(true);
  FGrid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  FGrid->setAlternatingRowColors(true);
  const TTavrinStyleManager *style = TTavrinStyleManager::GetInstance();
  QPalette palette = FGrid->palette();
  palette.setColor(QPalette::AlternateBase, ToQColor(style->OddRowColor()));
  FGrid->setPalette(palette);
  if (!style->BrowsersFontName().isEmpty()) {
    QFont font = FGrid->font();
    font.setFamily(style->BrowsersFontName());
    FGrid->setFont(font);
  }
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FGrid);

  // This order is required: CreateMenus looks the actions up by name, and translating comes after
  // both so that it finds their captions.
  CreateActions();
  CreateMenus();
  TTavrinTranslationEngine::GetInstance().Translate(this);

  TRegTavrin *reg = Glo()->Reg();
  // setChecked emits toggled when the state changes, and the handler from CreateActions then
  // writes the same value back to the settings.
  Action(QStringLiteral("SaveID3v1Action"))->setChecked(reg->DTE_SaveID31());
  Action(QStringLiteral("SaveLyrics3Action"))->setChecked(reg->DTE_SaveL32());
  Action(QStringLiteral("AutoSortOrderAction"))->setChecked(reg->DTE_AutoSetSort());
  Action(QStringLiteral("UseCapitalizerAction"))->setChecked(reg->PREFS_UseCapitalizer());
  Action(QStringLiteral("AutoExtractArtistsAction"))->setChecked(reg->DTE_AutoExtractArtists());
  // Set directly as well, since an action that is unchecked already emits no signal when the
  // stored setting is off.
  FModel->SetAutoSetSortOrder(reg->DTE_AutoSetSort());
  FModel->SetExtractArtists(reg->DTE_AutoExtractArtists());
  // Closes the circle between model and frame: the model asks for a template to be applied, and
  // the frame parses the file name and writes the values back into the model.
  FModel->SetTemplateApplier([this](int ARow) { ApplyFN2TTemplateToRow(ARow, false); });
  FModel->SetCapitalizer([this](const QString &AText) {
    // Reads the check box and the file-name flag at each call, so a change of either affects the
    // next text without setting the capitalizer again.
    return TZ9GlobalNames::DoCapitalize(Action(QStringLiteral("UseCapitalizerAction"))->isChecked(), AText,
                                        FFN2TCapitalization);
  });
  ReadEditorColors();

  // Both signals are needed: the focus can move inside one selected row, and the selection can
  // change while the focus stays.
  connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateFocusActions(); });
  connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateFocusActions(); });
  connect(FGrid->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint &APos) {
    auto *menu = new QMenu(this);
    // The menu is built anew at each opening, so it shows the templates and the active one as they
    // are now, and it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    BuildHeaderMenu(*menu);
    menu->popup(FGrid->horizontalHeader()->mapToGlobal(APos));
  });
  // After a reset the grid may have become empty or filled, so the whole viewport is repainted and
  // the empty text appears or goes.
  connect(FModel, &QAbstractItemModel::modelReset, FGrid->viewport(), qOverload<>(&QWidget::update));
  UpdateFocusActions();
  // The commands' and menus' texts from the language file; the host's window keeps its own caption.
  TTavrinTranslationEngine::GetInstance().TranslateByName(this, objectName());
}

TDataEnterFrame::~TDataEnterFrame()
{
  // The editor goes first, while the grid and model it works on still exist. Its text is not
  // written.
  FEditLink.reset();
  // The layout is written only on request and only if a template is active, since SaveColumns
  // writes to that template.
  if (FShouldSaveColumnsOnDestroy && !FActiveTemplate.isEmpty()) {
    try {
      SaveColumns();
    } catch (...) {
      // The layout is the user's convenience; a template that cannot be written keeps its old layout.
    }
  }
}

QTableView *TDataEnterFrame::Grid() const
{
  return FGrid;
}

// Looks among the frame's direct children only and returns null for an unknown name. Most callers
// pass names made in CreateActions and use the result at once, so renaming an action there means
// renaming it in each lookup.
QAction *TDataEnterFrame::Action(const QString &AName) const
{
  return findChild<QAction *>(AName, Qt::FindDirectChildrenOnly);
}

// The bar shows the frame's own action objects, not copies, so a switch changed here is also
// changed wherever else it is shown, and its handler stores it once.
QToolBar *TDataEnterFrame::CreateActiveSettingsBar(QWidget *AParent) const
{
  auto *bar = new QToolBar(AParent);
  bar->setObjectName(QStringLiteral("ActiveSettingsBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto *spacer = new QWidget(bar);
  // The spacer takes the free width and so pushes the label and the switches to the right.
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);
  bar->addWidget(new QLabel(QStringLiteral("Active Settings:"), bar));
  for (const char *name : {"SaveID3v1Action", "SaveLyrics3Action", "AutoSortOrderAction", "UseCapitalizerAction",
                           "AutoExtractArtistsAction"})
    if (QAction *a = Action(QString::fromLatin1(name)))
      bar->addAction(a);
  return bar;
}

void TDataEnterFrame::CreateActions()
{
  // One row of the command table: the object name it is found by, its caption and hint, an
  // optional shortcut, and the function to run.
  struct TDef
  {
    const char *Name;
    const char *Caption;
    const char *Hint;
    QKeySequence Keys;
    std::function<void()> Run;
  };
  const TDef defs[] = {
    {"ApplyAction", "Apply", "Apply current cell value to all cells in the column", QKeySequence(Qt::CTRL | Qt::Key_D),
     [this] { ApplyToColumn(false); }},
    {"ApplyDownAction", "Apply Down", "Apply current cell value to all cells below the selected cell in the column",
     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] { ApplyToColumn(true); }},
    {"AutoTrackAction", "Auto Track", "Apply auto incremented number to this column", {}, [this] { AutoTrack(false); }},
    {"AutoTrackDownAction", "Auto Track Down", "", {}, [this] { AutoTrack(true); }},
    {"AddTrackAction", "Add Track", "Add a new track", {}, [this] { AddTrack(); }},
    {"RemoveTrackAction", "Remove Track", "Remove the selected track", {}, [this] { RemoveTracks(); }},
    // Over check boxes (the ripping window's) they check and uncheck every row.
    {"SelectAllAction", "Select All", "", {},
     [this] {
       // With check boxes the command means the check marks and leaves the selection alone.
       if (FModel->CheckBoxes())
         FModel->SetAllChecked(true);
       else
         FGrid->selectAll();
       // Check marks are not a selection, so the host is told here that the chosen tracks have
       // changed.
       Q_EMIT ChangeTrack();
     }},
    {"SelectNoneAction", "Clear Selection", "", {},
     [this] {
       if (FModel->CheckBoxes())
         FModel->SetAllChecked(false);
       else
         FGrid->clearSelection();
       Q_EMIT ChangeTrack();
     }},
    {"CopyAction", "Copy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { Copy(); }},
    {"PasteAction", "Paste", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), [this] { Paste(); }},
    {"CutAction", "Cut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Cut(); }},
    {"UndoAction", "Undo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Undo(); }},
    {"CopyToExcelAction", "Copy to Excel", "Copy to Excel (Tab-separated text)",
     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { DataEnterChooseAndCopy(this); }},
    {"PasteFromClipboardAction", "Paste from Excel", "Paste from Excel (Tab-separated text)",
     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] { PasteFromClipboard(false); }},
    {"SwitchWithArtistAction", "Switch with Artist", "", {}, [this] { SwitchWith(QStringLiteral("cn_artist")); }},
    {"SwitchWithTitleAction", "Switch with Title", "", {}, [this] { SwitchWith(QStringLiteral("cn_title")); }},
    {"SwitchWithAlbumAction", "Switch with Album", "", {}, [this] { SwitchWith(QStringLiteral("cn_album")); }},
    {"SwitchWithRemixAction", "Switch with Remix", "", {}, [this] { SwitchWith(QStringLiteral("cn_remix")); }},
    {"SwitchWithSubtitleAction", "Switch with Subtitle", "", {}, [this] { SwitchWith(QStringLiteral("cn_subtitle")); }},
    {"AutoFitAction", "Auto-Fit Columns", "", {}, [this] { AutoFitColumns(); }},
    {"CustomizeAction", "Edit...", "Customize which tag fields will be visible", {}, [this] { CustomizeColumns(); }},
    {"MoveUpAction", "Move Up", "", {}, [this] { MoveSelectionUp(); }},
    {"MoveDownAction", "Move Down", "", {}, [this] { MoveSelectionDown(); }},
    {"ExtractRemixAction", "Extract Title (Remix)", "", {}, [this] { ExtractByPattern(QStringLiteral("%tit (%rmx)")); }},
    {"ExtractSubtitleAction", "Extract Title (Subtitle)", "", {},
     [this] { ExtractByPattern(QStringLiteral("%tit (%sti)")); }},
    {"ExtractArtistTitleAction", "Extract Artist-Title", "", {}, [this] { ExtractByPattern(QStringLiteral("%art-%tit")); }},
    {"ExtractArtistTitleSlashAction", "Extract Artist/Title", "", {},
     [this] { ExtractByPattern(QStringLiteral("%art/%tit")); }},
    {"ExtractTitleArtistAction", "Extract Title-Artist", "", {}, [this] { ExtractByPattern(QStringLiteral("%tit-%art")); }},
    {"ExtractTitleArtistSlashAction", "Extract Title/Artist", "", {},
     [this] { ExtractByPattern(QStringLiteral("%tit/%art")); }},
    {"ExtractArtistsAction", "Extract Multiple Artists", "", {}, [this] { ExtractMultipleArtists(); }},
    {"ExtractCustomAction", "Edit Templates...", "", {},
     [this] {
       // The topmost selected row comes before the focused one; the focus decides only when
       // nothing is selected.
       const int row = SelectedRows().empty() ? FocusedRow() : SelectedRows().front();
       if (row < 0 || FocusedColumn() < 0 ||
           FModel->Rows()[size_t(row)].Data[size_t(FocusedColumn())].toString().trimmed().isEmpty())
         MessageDlg(DataEnterText(2, "The extract feature cannot be used on a empty field"), mtError, QMessageBox::Ok);
       else
         FServices->ExtractCustom(
             this, FModel->Rows()[size_t(row)].Data[size_t(FocusedColumn())].toString(), FParsers->ExtractEngine(),
             [this](const QString &APattern) {
               // An empty pattern means that the dialog was left without a choice, so nothing is
               // stored or run.
               if (APattern.isEmpty())
                 return;
               // The pattern is kept for the Custom menu first and then run on the selected rows,
               // like one picked from that menu.
               FParsers->AddExtractPattern(APattern);
               ExtractByPattern(APattern);
             });
     }},
    {"GetBPMAction", "Calculate BPM", "", {}, [this] { CalculateBPM(); }},
    // Enabled over a row whose file is an MPEG or FLAC file that is there.
    {"MPEGAAction", "Audio Analyzer", "Analyze audio file", {},
     [this] {
       TToolWindowRequest request;
       // UpdateFocusActions sets this name and enables the action only when it is not empty, so
       // the analyser gets a file that was there at the last change of focus or selection.
       request.Files = {FSelectedFilename};
       request.Owner = this;
       OpenToolWindow(QStringLiteral("MPEGAnalyzer"), request, QStringLiteral("MP3 Analyzer"));
     }},
    {"FN2TAction", "Filename to Tag (Non Verbose)", "Auto Filename to Tag (Non Verbose)", {},
     [this] { RunFilenameToTag(false); }},
    {"FN2TVerboseAction", "Filename to Tag (Verbose)", "Auto Filename to Tag (Verbose)", {},
     [this] { RunFilenameToTag(true); }},
    {"FN2TAutoGuessAction", "Auto Guess Templates", "", {}, [this] { AutoGuessTemplates(); }},
    // Enabled over a row whose file is there, as the analyser.
    {"SubtrackEditorAction", "Edit Subtracks", "Edit Subtracks", {}, [this] { EditSubtracks(); }},
    // The row's own template, edited for its file, then applied to the row as it stands.
    {"EditFN2TTemplateAction", "", "", {},
     [this] {
       const int row = SelectedRows().empty() ? FocusedRow() : SelectedRows().front();
       if (row < 0)
         return;
       FServices->EditFN2TTemplate(this, RowFile(row), FModel->GetContent(u"cn_template", row),
                                            [this, row](const QString &ATemplate) {
                                              // The answer can come later, when fewer rows may be
                                              // left. The row is held by number here, so the
                                              // number is checked again.
                                              if (row >= FModel->rowCount())
                                                return;
                                              // The template must be in the cell before it is
                                              // applied, because ApplyFN2TTemplateToRow reads it
                                              // from there when it is not guessing.
                                              WriteRowTemplate(row, ATemplate);
                                              ApplyFN2TTemplateToRow(row, false);
                                            });
     }},
  };
  for (const TDef &def : defs) {
    auto *action = new QAction(QString::fromUtf8(def.Caption), this);
    // Action() and the menus find the command by this name.
    action->setObjectName(QString::fromUtf8(def.Name));
    action->setToolTip(QString::fromUtf8(def.Hint));
    if (!def.Keys.isEmpty()) {
      action->setShortcut(def.Keys);
      // The shortcut works while the frame or one of its children has the focus, and for that the
      // action has to be added to the frame. Actions without keys are reached through menus and
      // buttons only.
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(action);
    }
    connect(action, &QAction::triggered, this, def.Run);
  }
  // The commands of the cell buttons, on the focused row.
  for (const TDataEnterCellButton &button : kDataEnterCellButtons) {
    // An owned string for the handler below, which runs long after this loop.
    const QString key = button.Key.toString();
    QAction *action = Action(QString::fromUtf8(button.Action));
    if (action)
      continue;  // a command of its own (Edit Template)
    action = new QAction(this);
    action->setObjectName(QString::fromUtf8(button.Action));
    connect(action, &QAction::triggered, this, [this, key] {
      // Row and column are looked up when the button is pressed, not here, as the template and
      // with it the columns may have changed since. A missing focus or column ends the command.
      const int row = FocusedRow();
      const int column = FModel->ColumnIndexByKey(key);
      if (row < 0 || column < 0)
        return;
      // The artist cell has a dialog of its own, the dialog keys share OpenFieldDialog, and what
      // is left are the sort-order cells.
      if (key == u"cn_artist") {
        EditMultipleArtists(row);
      } else if (DataEnterDialogKey(key)) {
        OpenFieldDialog(row, column);
      } else {
        // The undo snapshot comes before the new sort order is written; the mode marks the change
        // as made by hand.
        FModel->SetChangedByMode(cbcManual);
        FModel->CreateUndoData();
        FModel->SetSortOrderFromCell(key, row);
      }
    });
  }
  // Ctrl+A selects every row.
  auto *selectRows = new QAction(this);
  // This action carries no shortcut; in the grid the key is handled by GridKeyPress, which calls
  // selectAll itself.
  selectRows->setObjectName(QStringLiteral("SelectEntireRowAction"));
  connect(selectRows, &QAction::triggered, FGrid, &QTableView::selectAll);

  // A switch of the settings bar: Store receives the new state and writes it to the settings and,
  // where the model depends on it, to the model too.
  struct TToggle
  {
    const char *Name;
    const char *Caption;
    std::function<void(bool)> Store;
  };
  const TToggle toggles[] = {
    {"SaveID3v1Action", "Save ID3v1 tags", [](bool AOn) { Glo()->Reg()->SetDTE_SaveID31(AOn); }},
    {"SaveLyrics3Action", "Save Lyrics3v2 tags", [](bool AOn) { Glo()->Reg()->SetDTE_SaveL32(AOn); }},
    {"UseCapitalizerAction", "Use Capitalizer/Word Replacer",
     [](bool AOn) { Glo()->Reg()->SetPREFS_UseCapitalizer(AOn); }},
    {"AutoSortOrderAction", "Auto set sort order",
     [this](bool AOn) {
       Glo()->Reg()->SetDTE_AutoSetSort(AOn);
       FModel->SetAutoSetSortOrder(AOn);
     }},
    {"AutoExtractArtistsAction", "Auto-extract multiple artists",
     [this](bool AOn) {
       Glo()->Reg()->SetDTE_AutoExtractArtists(AOn);
       FModel->SetExtractArtists(AOn);
     }},
  };
  for (const TToggle &toggle : toggles) {
    auto *action = new QAction(QString::fromUtf8(toggle.Caption), this);
    action->setObjectName(QString::fromUtf8(toggle.Name));
    action->setToolTip(action->text());
    action->setCheckable(true);
    // Connected to toggled and not triggered, so the state is also stored when code sets it, as
    // the constructor does.
    connect(action, &QAction::toggled, this, toggle.Store);
  }
}

void TDataEnterFrame::CreateMenus()
{
  FCellMenu = new QMenu(this);
  FCellMenu->setObjectName(QStringLiteral("DataEnterMenu"));
  // Adds an action by name, so the action must exist already. The menu holds the same object that
  // the shortcuts and the settings bar use.
  const auto add = [this](QMenu *AMenu, const char *AName) { AMenu->addAction(Action(QString::fromUtf8(AName))); };
  add(FCellMenu, "ApplyAction");
  add(FCellMenu, "ApplyDownAction");
  FCellMenu->addSeparator();
  add(FCellMenu, "AutoTrackAction");
  add(FCellMenu, "AutoTrackDownAction");
  FCellMenu->addSeparator();
  QMenu *extract = FCellMenu->addMenu(QStringLiteral("Extract"));
  extract->setObjectName(QStringLiteral("ExtractMenu"));
  add(extract, "ExtractRemixAction");
  add(extract, "ExtractSubtitleAction");
  extract->addSeparator();
  for (const char *name : {"ExtractArtistTitleAction", "ExtractArtistTitleSlashAction", "ExtractTitleArtistAction",
                           "ExtractTitleArtistSlashAction"})
    add(extract, name);
  extract->addSeparator();
  QMenu *custom = extract->addMenu(QStringLiteral("Custom"));
  custom->setObjectName(QStringLiteral("ExtractCustomMenu"));
  // Filled as it opens: the user's patterns are read then.
  connect(custom, &QMenu::aboutToShow, this, [this, custom] { FillCustomExtractMenu(*custom); });
  // One entry from the start keeps the submenu from being empty before its first opening;
  // FillCustomExtractMenu later removes it and adds it again at the end.
  custom->addAction(Action(QStringLiteral("ExtractCustomAction")));
  extract->addSeparator();
  add(extract, "ExtractArtistsAction");
  FSwitchMenu = FCellMenu->addMenu(QStringLiteral("Switch"));
  FSwitchMenu->setObjectName(QStringLiteral("SwitchMenu"));
  for (const char *name : {"SwitchWithArtistAction", "SwitchWithTitleAction", "SwitchWithAlbumAction",
                           "SwitchWithRemixAction", "SwitchWithSubtitleAction"})
    add(FSwitchMenu, name);
  add(FCellMenu, "GetBPMAction");
  FCellMenu->addSeparator();
  add(FCellMenu, "AutoFitAction");
  add(FCellMenu, "CustomizeAction");
  FCellMenu->addSeparator();
  for (const char *name : {"AddTrackAction", "RemoveTrackAction", "SelectAllAction", "SelectNoneAction"})
    add(FCellMenu, name);
  FCellMenu->addSeparator();
  for (const char *name : {"CopyAction", "PasteAction", "CutAction", "UndoAction"})
    add(FCellMenu, name);
  // The columns depend on the loaded template, so each opening checks which fields can be switched
  // with. A field without a column has its entry greyed out.
  connect(FCellMenu, &QMenu::aboutToShow, this, [this] {
    for (const auto &[name, key] : {std::pair{"SwitchWithArtistAction", u"cn_artist"},
                                    std::pair{"SwitchWithTitleAction", u"cn_title"},
                                    std::pair{"SwitchWithAlbumAction", u"cn_album"},
                                    std::pair{"SwitchWithRemixAction", u"cn_remix"},
                                    std::pair{"SwitchWithSubtitleAction", u"cn_subtitle"}})
      Action(QString::fromUtf8(name))->setEnabled(FModel->ColumnIndexByKey(key) >= 0);
  });
}

// Passes the mode to the model and shows the commands that fit it. Tempo needs a disc, files or
// subtracks; adding and removing rows is hidden for discs, audio files, ripping and downloads.
void TDataEnterFrame::SetWorkingMode(TWorkingMode AMode)
{
  FModel->SetWorkingMode(AMode);
  const bool bpm = AMode == wmCDA || AMode == wmAudioFiles || AMode == wmSubtracks || AMode == wmCDRip;
  Action(QStringLiteral("GetBPMAction"))->setVisible(bpm);
  const bool rows = !(AMode == wmCDA || AMode == wmAudioFiles || AMode == wmCDRip || AMode == wmDownloadTracks);
  Action(QStringLiteral("AddTrackAction"))->setVisible(rows);
  Action(QStringLiteral("RemoveTrackAction"))->setVisible(rows);
  // These two are shown in the ripping mode only, where the rows have check boxes.
  Action(QStringLiteral("SelectAllAction"))->setVisible(AMode == wmCDRip);
  Action(QStringLiteral("SelectNoneAction"))->setVisible(AMode == wmCDRip);
  FGrid->viewport()->update();
}

// Finds the file of a row, from the host's list if there is one and otherwise from the path and
// name cells. The row must exist, since at() throws for a number outside the grid.
QString TDataEnterFrame::RowFile(int ARow) const
{
  if (FFileList) {
    const QVariant slot = FModel->Rows().at(size_t(ARow)).Data[kSlotFileIndex];
    // After sorting or moving, a row's stored index tells which item it belongs to; a row without
    // one is taken to belong to the item of the same number. An index outside the list falls
    // through to the cells.
    const int item = slot.isValid() ? slot.toInt() : ARow;
    if (item >= 0 && item < FFileList->Count())
      return FFileList->GetFilename(item);
  }
  const QString path = FModel->GetContent(u"cn_path", ARow);
  const QString name = FModel->GetContent(u"cn_filename", ARow);
  // A row with neither path nor name gives a single backslash, so the result is not empty in that
  // case.
  if (path.isEmpty() && name.isEmpty())
    return QStringLiteral("\\");
  // Adds a slash only where one is missing: "/music" and "a.mp3" give "/music/a.mp3", and
  // "/music/" gives the same.
  return path.isEmpty() || path.endsWith(u'/') ? path + name : path + u'/' + name;
}

// The list is kept by pointer and is read at each RowFile call, so it must stay alive until
// another list or null is assigned. With null the model loses its file callback as well.
void TDataEnterFrame::AssignFileList(TToolFileList *AList)
{
  FFileList = AList;
  if (AList)
    FModel->SetRowFile([this](int ARow) { return RowFile(ARow); });
  else
    FModel->SetRowFile(nullptr);
  FGrid->viewport()->update();
}

// Loads a column template into the model and then sizes the header. A template that cannot be read
// is replaced by the default one; if that fails too, the exception goes to the caller.
void TDataEnterFrame::LoadSettings(const QString &ATemplate, TTemplateType AType)
{
  FType = AType;
  FActiveTemplate = ATemplate;
  std::vector<TListColumn> columns;
  try {
    columns = TFieldEditorTemplateManager::BuildColumnsFromFile(ATemplate, AType);
  } catch (const std::exception &) {
    // The active name changes along with the fallback, so a later SaveColumns writes to the
    // template that is really shown.
    FActiveTemplate = Glo()->Reg()->ExtractDefaultTagEditorTemplate();
    columns = TFieldEditorTemplateManager::BuildColumnsFromFile(FActiveTemplate, AType);
  }
  // The columns must be in the model first, because the header has no sections to size or hide
  // before that.
  FModel->SetColumns(columns);
  QHeaderView *header = FGrid->horizontalHeader();
  for (int c = 0; c < int(columns.size()); ++c) {
    // Never narrower than its caption: a clipped "Total Tracks" reads "al Tra".
    header->resizeSection(c, std::max({20, int(columns[size_t(c)].Width), header->sectionSizeHint(c)}));
    // Hidden columns stay in the model with their data; only the header leaves them out.
    header->setSectionHidden(c, !columns[size_t(c)].Visible);
  }
}

void TDataEnterFrame::ReadEditorColors()
{
  TRegTavrin *reg = Glo()->Reg();
  // Three colours tell apart what changed a cell: the user, filename to tag, or a download.
  FModel->SetChangedColors(ToQColor(reg->DTE_ChangedColor()), ToQColor(reg->DTE_ChangedFN2TColor()),
                           ToQColor(reg->DTE_ChangedDownloadColor()));
}

// Greys out the two switches for tags written into files. Their checked state and the stored
// settings stay as they are.
void TDataEnterFrame::InitForCDA()
{
  Action(QStringLiteral("SaveID3v1Action"))->setEnabled(false);
  Action(QStringLiteral("SaveLyrics3Action"))->setEnabled(false);
}

// Returned in ascending order, since the view lists the rows in no fixed order. Callers depend on
// it: front() is the topmost row and back() the lowest.
std::vector<int> TDataEnterFrame::SelectedRows() const
{
  std::vector<int> rows;
  for (const QModelIndex &i : FGrid->selectionModel()->selectedRows())
    rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// -1 stands for no focus, here and in FocusedColumn, so commands test for a negative number before
// they use the result.
int TDataEnterFrame::FocusedRow() const
{
  const QModelIndex current = FGrid->currentIndex();
  return current.isValid() ? current.row() : -1;
}

int TDataEnterFrame::FocusedColumn() const
{
  const QModelIndex current = FGrid->currentIndex();
  return current.isValid() ? current.column() : -1;
}

// Selects the whole row together with moving the focus, so the commands that work on selected rows
// and those that work on the focused row mean the same one.
void TDataEnterFrame::FocusCell(int ARow, int AColumn)
{
  const QModelIndex cell = FModel->index(ARow, AColumn);
  FGrid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // The view's automatic scrolling is off, so the cell has to be brought into view here.
  FGrid->scrollTo(cell);
}

// Makes sure that a cell has the focus and returns false if none can have it: no rows, or no
// visible column. An existing focus is left where it is.
bool TDataEnterFrame::FocusFirstCell()
{
  if (FocusedRow() >= 0)
    return true;
  if (FModel->rowCount() == 0)
    return false;
  const std::vector<int> selected = SelectedRows();
  // A selection without focus gives its topmost row; otherwise the first row of the grid is taken.
  const int row = selected.empty() ? 0 : selected.front();
  for (int c = 0; c < FModel->columnCount(); ++c)
    if (!FGrid->isColumnHidden(c)) {
      FocusCell(row, c);
      return true;
    }
  return false;
}

// Brings the commands into line with the focused cell and the selection. It runs at each change of
// either and ends with ChangeTrack, so handlers of that signal already see the new state.
void TDataEnterFrame::UpdateFocusActions()
{
  const int column = FocusedColumn();
  const TVTEditNodeType kind = FModel->ColumnKind(column);
  // The same range of kinds as DataEnterIsNumber in the model's commands, so Auto Track is offered
  // for number columns only.
  const bool number = kind >= entValue && kind <= entObscure;
  Action(QStringLiteral("AutoTrackAction"))->setEnabled(column >= 0 && number);
  Action(QStringLiteral("AutoTrackDownAction"))->setEnabled(column >= 0 && number);
  Action(QStringLiteral("ExtractRemixAction"))->setEnabled(column >= 0 && kind == entText);
  const TWorkingMode mode = FModel->WorkingMode();
  const int row = FocusedRow();
  // A file is looked up only in the modes for audio files and filename to tag; in the others the
  // name stays empty and the file commands are disabled.
  const QString file = row >= 0 && (mode == wmAudioFiles || mode == wmFN2T) ? RowFile(row) : QString();
  // Kept as a field because the analyser and the subtrack editor use it later. It is set only for
  // an MPEG or FLAC file that exists on disk.
  FSelectedFilename = (TQWJClassHelper::IsMPEGFile(file) || TQWJClassHelper::IsFLACFile(file)) && QFileInfo::exists(file)
                          ? file
                          : QString();
  Action(QStringLiteral("MPEGAAction"))->setEnabled(!FSelectedFilename.isEmpty());
  const std::vector<int> selected = SelectedRows();
  // Moving needs free room on that side of the selection: with rows 0 and 2 selected, moving up is
  // off even though row 2 could move alone.
  Action(QStringLiteral("MoveUpAction"))->setEnabled(!selected.empty() && selected.front() > 0);
  Action(QStringLiteral("MoveDownAction"))->setEnabled(!selected.empty() && selected.back() < FModel->rowCount() - 1);
  Action(QStringLiteral("SubtrackEditorAction"))->setEnabled(!FSelectedFilename.isEmpty());
  Q_EMIT ChangeTrack();
}

// ---- The edit session -----------------------------------------------------------------------------------------

bool TDataEnterFrame::EditingAllowed(int ARow, int AColumn) const
{
  // Decides about the in-place editor only. A false here can still mean that EditFocusedCell opens
  // a dialog for the cell.
  if (ARow < 0 || ARow >= FModel->rowCount() || FModel->ColumnKind(AColumn) == entUndefined)
    return false;
  const QString key = FModel->Columns()[size_t(AColumn)].Key;
  // The model's flags say whether the field can be edited in this row at all, so this is asked
  // before the key's own rules.
  if (!FModel->flags(FModel->index(ARow, AColumn)).testFlag(Qt::ItemIsEditable))
    return false;
  if (key == u"cn_filename" || key == u"cn_path" || key == u"puid")
    return false;
  // Several artists are kept in hidden slots beside the text, and editing the text alone would
  // leave the two apart. Such a cell goes to the artists dialog.
  if (key == u"cn_artist" && FModel->Rows()[size_t(ARow)].Data[kSlotHasMultipleArtists].toBool())
    return false;
  return !DataEnterDialogKey(key);
}

// Says whether a cell can have a button at all. CellButtonRect adds the question whether it is
// shown just now, while PressCellButton and Ctrl+Enter need only this one.
bool TDataEnterFrame::HasCellButton(int ARow, int AColumn) const
{
  if (ARow < 0 || ARow >= FModel->rowCount() || AColumn < 0 || AColumn >= FModel->columnCount())
    return false;
  const QString &key = FModel->Columns()[size_t(AColumn)].Key;
  if (!DataEnterCellButtonOf(key) || (key == u"cn_artist" && FModel->WorkingMode() == wmDownloadTracks))
    return false;
  // A field the row's file cannot hold has none.
  return FModel->flags(FModel->index(ARow, AColumn)).testFlag(Qt::ItemIsEditable);
}

// One function serves both drawing and clicking, so the button is pressed exactly where it is
// seen. An empty result means that none is shown: the cell is being edited, or it is neither
// focused nor under the mouse.
QRect TDataEnterFrame::CellButtonRect(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid() || AIndex.model() != FModel || FEditIndex == AIndex ||
      (AIndex != FGrid->currentIndex() && AIndex != FGrid->HotCell()) || !HasCellButton(AIndex.row(), AIndex.column()))
    return {};
  // A square at the cell's right edge, room for the 16-pixel picture.
  const QRect cell = FGrid->visualRect(AIndex);
  // At most 20 pixels and never higher than the cell. In a cell whose last pixel is 199, a side of
  // 20 covers the pixels 180 to 199.
  const int side = std::min(20, cell.height());
  return QRect(cell.right() - side + 1, cell.top() + (cell.height() - side) / 2, side, side);
}

void TDataEnterFrame::PressCellButton(int ARow, int AColumn)
{
  // Checked again here because calls also come from the keyboard and from a mouse release, after
  // the state may have changed.
  if (Editing() || !HasCellButton(ARow, AColumn))
    return;
  // The commands work on the focused row or on the first selected one, so both must be exactly
  // this row before the action runs. If they are already, the focus is left untouched.
  if (FocusedRow() != ARow || FocusedColumn() != AColumn || SelectedRows() != std::vector<int>{ARow})
    FocusCell(ARow, AColumn);
  const TDataEnterCellButton *button = DataEnterCellButtonOf(FModel->Columns()[size_t(AColumn)].Key);
  if (QAction *action = Action(QString::fromUtf8(button->Action)))
    action->trigger();
}

QWidget *TDataEnterFrame::EditControl() const
{
  return FEditLink ? FEditLink->Edit() : nullptr;
}

// Takes the four editing shortcuts away while an editor is open, so that Ctrl+C or Ctrl+Z reaches
// the editor and not the grid command. Each opened edit must be followed by a call with true,
// which FinishEdit makes.
void TDataEnterFrame::SetEditShortcuts(bool AOn)
{
  const std::pair<const char *, QKeySequence> keys[] = {{"CopyAction", QKeySequence(Qt::CTRL | Qt::Key_C)},
                                                        {"PasteAction", QKeySequence(Qt::CTRL | Qt::Key_V)},
                                                        {"CutAction", QKeySequence(Qt::CTRL | Qt::Key_X)},
                                                        {"UndoAction", QKeySequence(Qt::CTRL | Qt::Key_Z)}};
  for (const auto &[name, sequence] : keys)
    Action(QString::fromUtf8(name))->setShortcut(AOn ? sequence : QKeySequence());
}

// Opens the in-place editor, or the dialog that stands in for it. True means that an editor is now
// open; false covers an edit already running, no focus, a dialog field and an editor that did not
// start.
bool TDataEnterFrame::EditFocusedCell(const QString &AFirstText)
{
  if (FEditLink)
    return false;
  const int row = FocusedRow();
  const int column = FocusedColumn();
  if (row < 0 || column < 0)
    return false;
  const QString key = FModel->Columns()[size_t(column)].Key;
  // A cell closed to in-place editing may still have a dialog: several artists have theirs, and
  // the dialog keys have one if the model lets the field be edited. Otherwise nothing opens.
  if (!EditingAllowed(row, column)) {
    if (key == u"cn_artist" && FModel->Rows()[size_t(row)].Data[kSlotHasMultipleArtists].toBool())
      EditMultipleArtists(row);
    else if (DataEnterDialogKey(key) && FModel->flags(FModel->index(row, column)).testFlag(Qt::ItemIsEditable))
      OpenFieldDialog(row, column);
    return false;
  }
  const TResourceDataModule *resources = TResourceDataModule::Instance();
  const TVTEditNodeType kind = FModel->ColumnKind(column);
  const TPngImageList *images = nullptr;
  if (resources)
    images = kind == entRating        ? &resources->RatingPngImageList
             : kind == entQuality     ? &resources->QualityPngImageList
             : kind == entReleaseType ? &resources->ReleaseTypePngImageList
             : kind == entObscure     ? &resources->PopularityPngImageList
                                      : nullptr;
  // The link chooses the editor by kind and key; a kind without an editor gives null and ends the
  // attempt.
  FEditLink = CreateEditLink(kind, key, DataEnterIcons(images), nullptr);
  if (!FEditLink)
    return false;
  FEditIndex = FModel->index(row, column);
  FGrid->scrollTo(FEditIndex);
  // Each failed step drops the link again, because a link left in FEditLink would count as a
  // running edit and block further ones.
  if (!FEditLink->PrepareEdit(FGrid, FEditIndex)) {
    FEditLink.reset();
    return false;
  }
  // Over the cell itself: the editor is made at the viewport's corner, over the first column.
  FEditLink->SetBounds(FGrid->visualRect(FEditIndex));
  if (!FEditLink->BeginEdit()) {
    FEditLink.reset();
    return false;
  }
  // The connections are queued because EndEdit and CancelEdit destroy the link. Called directly,
  // they would delete the object that is still sending the signal.
  connect(FEditLink.get(), &TPropertyEditLink::EndEditRequested, this, &TDataEnterFrame::EndEdit,
          Qt::QueuedConnection);
  connect(FEditLink.get(), &TPropertyEditLink::CancelEditRequested, this, &TDataEnterFrame::CancelEdit,
          Qt::QueuedConnection);
  // Going back to the previous cell only closes the edit with its text kept; parameter 0 moves no
  // focus.
  connect(FEditLink.get(), &TPropertyEditLink::PreviousCellRequested, this, [this] { EndEdit(0); },
          Qt::QueuedConnection);
  // Only now that the editor is really open do the shortcuts go and the host hear DisableTab;
  // FinishEdit undoes both.
  SetEditShortcuts(false);
  Q_EMIT DisableTab();
  if (!AFirstText.isEmpty()) {
    QWidget *edit = FEditLink->Edit();
    // The key that opened the editor was used up by the grid, so its character is put in here. It
    // replaces the old text, and the cursor goes to the end so that the next keys follow it.
    if (auto *combo = qobject_cast<QComboBox *>(edit); combo && combo->isEditable()) {
      combo->setEditText(AFirstText);
      if (combo->lineEdit())
        combo->lineEdit()->end(false);
    } else if (auto *spin = qobject_cast<QSpinBox *>(edit); spin && AFirstText.size() == 1 && AFirstText[0].isDigit()) {
      spin->setValue(AFirstText.toInt());
    }
  }
  return true;
}

// The common end of a kept and of a cancelled edit. It undoes what EditFocusedCell set up and
// gives the keyboard back to the grid; the cleared index lets the cell show its button again.
void TDataEnterFrame::FinishEdit()
{
  FEditLink.reset();
  FEditIndex = QPersistentModelIndex();
  SetEditShortcuts(true);
  Q_EMIT EnableTab();
  FGrid->viewport()->update();
  FGrid->setFocus();
}

// Writes the edited text and closes the editor. AParam tells where to go next: 1 to the row below,
// 2 to the row above, anything else stays.
void TDataEnterFrame::EndEdit(int AParam)
{
  // Without an open edit this does nothing, so commands can call it freely, and a queued request
  // that comes after the edit has closed is harmless.
  if (!FEditLink)
    return;
  // A copy, since FinishEdit clears FEditIndex while the place is still needed for the next focus.
  // It becomes invalid if the row vanished during the edit.
  const QPersistentModelIndex cell = FEditIndex;
  FEditLink->EndEdit();
  // After the link has stored the text, the model brings the dependent cells into line: template,
  // artists, sort orders and band.
  if (cell.isValid())
    FModel->CellEditFinished(cell.row(), cell.column());
  FinishEdit();
  if (!cell.isValid())
    return;
  const std::vector<int> selected = SelectedRows();
  const int from = selected.empty() ? cell.row() : selected.front();
  // From row 4, parameter 1 leads to 5 and 2 to 3. Any other gives -1, which the range check below
  // turns into no move, as it does past either end of the grid.
  const int to = AParam == 1 ? from + 1 : AParam == 2 ? from - 1 : -1;
  if (to >= 0 && to < FModel->rowCount())
    FocusCell(to, cell.column());
}

void TDataEnterFrame::CancelEdit()
{
  if (!FEditLink)
    return;
  // The link gives up its text and CellEditFinished is not called, so the dependent cells stay
  // untouched as well.
  FEditLink->CancelEdit();
  FinishEdit();
}

// Opens the artists dialog with the row's text and stored list, and writes the result back when
// the dialog answers. The undo snapshot is taken before it opens.
void TDataEnterFrame::EditMultipleArtists(int ARow)
{
  TMultipleArtists artists;
  artists.PopulateFromTagData(FModel->GetContent(u"cn_artist", ARow), QString(),
                              FModel->Rows()[size_t(ARow)].Data[kSlotMultipleArtists].toString());
  FModel->CreateUndoData();
  // The rows can move while the dialog is open; the persistent index follows the row, and the
  // answer is dropped if the row is gone.
  QPersistentModelIndex row = FModel->index(ARow, 0);
  TEditMultipleArtistsForm::EditMultipleArtists(this, artists, [this, row](TMultipleArtists &AResult) {
    if (!row.isValid())
      return;
    TEditNode &node = FModel->Row(row.row());
    // An empty result leaves the artist text alone, although the two slots below are still
    // updated.
    if (!AResult.ContentString().isEmpty())
      FModel->SetTextCell(u"cn_artist", AResult.ContentString(), false, false, row.row());
    // The slots are written directly, so the old values are kept by hand, and that must happen
    // before the new ones overwrite them.
    node.OriginalData[kSlotMultipleArtists] = node.Data[kSlotMultipleArtists];
    node.Data[kSlotMultipleArtists] = AResult.ContentStringForSave();
    node.OriginalData[kSlotHasMultipleArtists] = node.Data[kSlotHasMultipleArtists].toBool() ? 1 : 0;
    node.Data[kSlotHasMultipleArtists] = AResult.HasMultipleArtists();
    // Both slots are marked as changed by hand, the same mark ExtractMultipleArtists gives them.
    node.ChangedBy[kSlotMultipleArtists] = cbcManual;
    node.ChangedBy[kSlotHasMultipleArtists] = cbcManual;
    FGrid->viewport()->update();
  });
}

// The common path for all dialog fields: snapshot for undo, dialog with the present text, and the
// answer written into the same row, wherever it is by then.
void TDataEnterFrame::OpenFieldDialog(int ARow, int AColumn)
{
  const QString key = FModel->Columns()[size_t(AColumn)].Key;
  FModel->CreateUndoData();
  QPersistentModelIndex cell = FModel->index(ARow, AColumn);
  FServices->EditField(this, key, FModel->GetContent(key, ARow), [this, cell, key](const QString &AText) {
    if (!cell.isValid())
      return;
    // For these three fields an empty answer is not passed on as a wish to clear the cell; the
    // other dialog fields can be emptied this way.
    const bool allowEmpty = key != u"cn_tesmipl" && key != u"cn_tesmmcl" && key != u"cn_biography";
    FModel->SetTextCell(key, AText, allowEmpty, false, cell.row());
  });
}

// Opens the subtrack editor for the file of the focused row and, when it has processed the file,
// may take over its tempo.
void TDataEnterFrame::EditSubtracks()
{
  // The file may have gone since the last change of focus, so it is looked for again just before
  // use.
  if (FSelectedFilename.isEmpty() || !QFileInfo::exists(FSelectedFilename))
    return;
  // The row is the one selected when the editor opened, wherever it is when it closed.
  const std::vector<int> selected = SelectedRows();
  const QPersistentModelIndex row = selected.empty() ? QModelIndex() : FModel->index(selected.front(), 0);
  FModel->CreateUndoData();
  const QPointer<TDataEnterFrame> self(this);
  FServices->EditSubtracks(this, FSelectedFilename, [self, row](bool AProcessed, int ABPM) {
    // The tempo fills a gap only: a row that has one already keeps it. An empty cell reads as 0
    // and so counts as having none.
    if (!self || !AProcessed || !row.isValid() || self->FModel->GetContent(u"cn_bpm", row.row()).toDouble() != 0)
      return;
    // The grid is repainted only if the model took the value.
    if (self->FModel->SetIntCell(u"cn_bpm", ABPM, false, row.row()))
      self->FGrid->viewport()->update();
  });
}

// ---- Keys -----------------------------------------------------------------------------------------------------

bool TDataEnterFrame::GridKeyPress(QKeyEvent *AEvent)
{
  // An open editor gets its keys itself; false hands the event back to the table.
  if (FEditLink)
    return false;
  // Keys of the number pad carry a modifier of their own. Without removing it, the comparison with
  // NoModifier below would fail for the pad's Delete.
  const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
  const bool ctrl = mods.testFlag(Qt::ControlModifier);
  const bool shift = mods.testFlag(Qt::ShiftModifier);
  const int key = AEvent->key();
  const QString text = AEvent->text();
  // One letter or digit without Ctrl starts an edit with that character. Other signs and the space
  // do not.
  const bool typed = !ctrl && text.size() == 1 && text[0].isLetterOrNumber();
  // Keys that edit a cell, given while the grid shows no focused cell (its rows loaded anew), go to the first one,
  // as Tab would have taken it.
  if ((typed || key == Qt::Key_Return || key == Qt::Key_Enter) && !FocusFirstCell())
    return false;
  // Comes before the plain Enter, which does not look at the modifiers and would otherwise open
  // the editor for Ctrl+Enter too.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ctrl && HasCellButton(FocusedRow(), FocusedColumn())) {
    PressCellButton(FocusedRow(), FocusedColumn());
    return true;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FocusedRow() >= 0) {
    EditFocusedCell();
    return true;
  }
  // Only the bare key empties cells; with Shift or Ctrl it goes on to the table.
  if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
    DeleteSelectedCells();
    return true;
  }
  if (ctrl && key == Qt::Key_C) {
    // Shift separates the two clipboard forms: without it the single cell is copied, with it the
    // TAB-separated text after a question.
    shift ? DataEnterChooseAndCopy(this) : Copy();
    return true;
  }
  if (ctrl && key == Qt::Key_V) {
    shift ? PasteFromClipboard(false) : Paste();
    return true;
  }
  if (ctrl && key == Qt::Key_X) {
    Cut();
    return true;
  }
  // Needs a focused cell; without one the key is passed on unused.
  if (ctrl && key == Qt::Key_A && FocusedRow() >= 0) {
    FGrid->selectAll();
    return true;
  }
  if (ctrl && key == Qt::Key_Z) {
    Undo();
    return true;
  }
  // Tested last, after all commands. The character is handed over so that it is not lost when the
  // editor opens.
  if (typed && FocusedRow() >= 0) {
    EditFocusedCell(text);
    return true;
  }
  return false;
}

// Empties the focused column in all selected rows. With a focus but no selected row nothing is
// emptied, and no undo snapshot is taken here.
void TDataEnterFrame::DeleteSelectedCells()
{
  const int column = FocusedColumn();
  if (column < 0)
    return;
  FModel->SetChangedByMode(cbcManual);
  const int focused = FocusedRow();
  // The focused row decides for the whole selection: if its band cell follows the album artist, no
  // row is emptied.
  if (FModel->Columns()[size_t(column)].Key == u"cn_bandorch" && focused >= 0 && FModel->RowKeepsBandOrchestra(focused))
    return;
  for (const int r : SelectedRows())
    FModel->EmptyCell(r, column);
  FGrid->viewport()->update();
}

// ---- Commands -------------------------------------------------------------------------------------------------

std::vector<int> TDataEnterFrame::TargetRows(bool ADown) const
{
  // Two or more selected rows are taken as the exact wish, whatever ADown says. One selected row
  // or none means the column: with row 3 selected of six, ADown gives rows 3 to 5, and without it
  // rows 0 to 5.
  const std::vector<int> selected = SelectedRows();
  if (selected.size() >= 2)
    return selected;
  std::vector<int> rows;
  const int from = ADown ? (selected.empty() ? std::max(FocusedRow(), 0) : selected.front()) : 0;
  for (int r = from; r < FModel->rowCount(); ++r)
    rows.push_back(r);
  return rows;
}

void TDataEnterFrame::ApplyToColumn(bool ADown)
{
  // Closes an open editor first, so the text just typed is the one that is copied.
  EndEdit(0);
  const int column = FocusedColumn();
  if (column < 0)
    return;
  const std::vector<int> selected = SelectedRows();
  // Over several rows the topmost is the source, wherever the focus is inside the selection. It is
  // also among the targets, which the model allows for by copying the source row.
  const int source = selected.size() >= 2 ? selected.front() : FocusedRow();
  FModel->ApplyToColumn(column, source, TargetRows(ADown));
  FGrid->setFocus();
}

// The numbering starts at 1 in the first target row, also when it begins further down: with row 3
// selected, Auto Track Down gives row 3 the number 1.
void TDataEnterFrame::AutoTrack(bool ADown)
{
  EndEdit(0);
  const int column = FocusedColumn();
  if (column < 0)
    return;
  FModel->AutoTrack(column, TargetRows(ADown));
}

// Copies the focused cell only, even when several rows are selected; for more there is
// CopyToExcel.
void TDataEnterFrame::Copy()
{
  const int column = FocusedColumn();
  if (column >= 0)
    QApplication::clipboard()->setText(FModel->CopyCellText(FocusedRow(), column, true));
}

// Works on the focused cell alone. The snapshot is taken before anything changes, and the text
// reaches the clipboard before the cell is emptied.
void TDataEnterFrame::Cut()
{
  const int column = FocusedColumn();
  const int row = FocusedRow();
  if (column < 0 || row < 0)
    return;
  FModel->CreateUndoData();
  QApplication::clipboard()->setText(FModel->CopyCellText(row, column, false));
  const QString key = FModel->Columns()[size_t(column)].Key;
  // A band cell that follows the album artist is copied but keeps its text.
  if (!(key == u"cn_bandorch" && FModel->RowKeepsBandOrchestra(row))) {
    FModel->EmptyCell(row, column);
    // The row must react to the loss of its template as it does to a new one, so the applier is
    // run; with no template left it marks the row as not fitting.
    if (key == u"cn_template")
      FModel->ApplyRowTemplate(row);
  }
}

void TDataEnterFrame::Paste()
{
  // One clipboard text goes into every selected row; without a selection the focused row alone
  // gets it.
  std::vector<int> rows = SelectedRows();
  if (rows.empty() && FocusedRow() >= 0)
    rows.push_back(FocusedRow());
  FModel->PasteIntoColumn(FocusedColumn(), rows, QApplication::clipboard()->text());
}

void TDataEnterFrame::Undo()
{
  if (!FModel->HasUndoData())
    return;
  // RestoreUndoData replaces the present state, so the user is asked first; nothing is asked when
  // there is no snapshot.
  if (MessageDlg(DataEnterText(3, "Undo changes?"), mtConfirmation, QMessageBox::Yes | QMessageBox::No) != mrYes)
    return;
  FModel->RestoreUndoData();
}

// AMode is the choice handed to the model's CopyToSpreadsheet. The row is the topmost selected
// one, or else the focused one.
void TDataEnterFrame::CopyToExcel(int AMode)
{
  const std::vector<int> selected = SelectedRows();
  const int row = selected.empty() ? FocusedRow() : selected.front();
  const QString text = FModel->CopyToSpreadsheet(AMode, FocusedColumn(), row);
  // An empty result leaves the clipboard as it was, so a choice that yields nothing does not wipe
  // what is there.
  if (!text.isEmpty())
    QApplication::clipboard()->setText(text);
}

// Sets where the spreadsheet text begins: at the first cell of the grid, or at the topmost
// selected row and the focused column. A missing focus counts as 0.
void TDataEnterFrame::PasteFromClipboard(bool AFromFirstRow)
{
  const std::vector<int> selected = SelectedRows();
  const int row = AFromFirstRow ? 0 : selected.empty() ? std::max(FocusedRow(), 0) : selected.front();
  const int column = AFromFirstRow ? 0 : std::max(FocusedColumn(), 0);
  if (FModel->PasteFromSpreadsheet(QApplication::clipboard()->text(), row, column) == 0)
    MessageDlg(DataEnterText(4, "No compatible data in clipboard."), mtError, QMessageBox::Ok);
}

// The model swaps the focused column with AKey in each of these rows and itself refuses a focused
// column that is not text.
void TDataEnterFrame::SwitchWith(const QString &AKey)
{
  std::vector<int> rows = SelectedRows();
  if (rows.empty() && FocusedRow() >= 0)
    rows.push_back(FocusedRow());
  FModel->SwitchColumns(AKey, FocusedColumn(), rows);
}

void TDataEnterFrame::AddTrack()
{
  // The editor is closed before a row is added, and the same is done before rows are removed.
  EndEdit(0);
  FModel->AddTrack(FCDDrive);
}

void TDataEnterFrame::RemoveTracks()
{
  EndEdit(0);
  const std::vector<int> ids = FModel->RemoveTracks(SelectedRows());
  // The ids of removed rows are gathered over several calls and kept in FDeletedIDList; rows that
  // had no stored id add nothing.
  FDeletedIDList.insert(FDeletedIDList.end(), ids.begin(), ids.end());
}

void TDataEnterFrame::MoveSelectionUp()
{
  MoveSelection(-1);
}

void TDataEnterFrame::MoveSelectionDown()
{
  MoveSelection(1);
}

// Moves the selected rows and then selects them at their new places, so that repeating the command
// moves the same rows further. If the move is not possible, MoveRows returns the old places and
// the selection stays.
void TDataEnterFrame::MoveSelection(int ADistance)
{
  // Taken before the rows move, so the focus returns to the same column; without a focus it is the
  // first.
  const int column = std::max(FocusedColumn(), 0);
  const std::vector<int> moved = FModel->MoveRows(SelectedRows(), ADistance);
  QItemSelection selection;
  for (const int r : moved)
    selection.select(FModel->index(r, 0), FModel->index(r, FModel->columnCount() - 1));
  FGrid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // The focus goes to the row at the front of the movement. NoUpdate keeps the selection just
  // made, which a plain change of focus would replace.
  if (!moved.empty())
    FGrid->selectionModel()->setCurrentIndex(FModel->index(ADistance < 0 ? moved.front() : moved.back(), column),
                                             QItemSelectionModel::NoUpdate);
  // Whether the rows can move further depends on their new places, so the two move commands are
  // checked again.
  UpdateFocusActions();
}

// Splits the text of the focused column into single artists for each selected row. The list goes
// into the hidden slots, whichever column the text came from.
void TDataEnterFrame::ExtractMultipleArtists()
{
  const int column = FocusedColumn();
  if (column < 0)
    return;
  FModel->SetChangedByMode(cbcManual);
  FModel->CreateUndoData();
  std::vector<int> rows = SelectedRows();
  if (rows.empty() && FocusedRow() >= 0)
    rows.push_back(FocusedRow());
  for (const int r : rows) {
    TEditNode &node = FModel->Row(r);
    const TExtractArtistsClass artists(node.Data[size_t(column)].toString());
    const bool several = artists.HasMultipleArtists();
    node.Data[kSlotHasMultipleArtists] = several;
    // With one artist only, the list is emptied, so a list from earlier does not stay behind.
    node.Data[kSlotMultipleArtists] = several ? artists.FullStringForSave() : QString();
    // The text is rewritten only when several artists were found; a single name keeps its
    // spelling.
    if (several)
      node.Data[size_t(column)] = artists.FullString();
    node.ChangedBy[kSlotHasMultipleArtists] = cbcManual;
    node.ChangedBy[kSlotMultipleArtists] = cbcManual;
  }
  // Runs once after all rows, because the artist texts must be final first. It does nothing while
  // the option is off.
  FModel->AutoSetSortOrder();
  FGrid->viewport()->update();
}

// Splits the focused cell's text by a pattern and writes the parts into their columns, for each
// selected row. Empty cells and texts that do not fit are left as they are.
void TDataEnterFrame::ExtractByPattern(const QString &APattern)
{
  const int column = FocusedColumn();
  if (column < 0 || APattern.isEmpty())
    return;
  TFN2TParsers &services = *FParsers;
  FModel->CreateUndoData();
  std::vector<int> rows = SelectedRows();
  if (rows.empty() && FocusedRow() >= 0)
    rows.push_back(FocusedRow());
  for (const int r : rows) {
    // Taken as a string of its own, since writing the parts below can change the very cell it came
    // from.
    const QString text = FModel->Rows()[size_t(r)].Data[size_t(column)].toString();
    if (text.isEmpty())
      continue;
    QStringList values;
    bool matched = false;
    try {
      // Caught for each row, so one text that the engine fails on does not stop the rows after it.
      matched = services.ParseByPattern(text, APattern, values);
    } catch (...) {
      matched = false;  // an engine failure is no match for this row
    }
    if (matched)
      WriteParsedValues(r, values, -1);
  }
  FModel->AutoSetSortOrder();
}

void TDataEnterFrame::FillCustomExtractMenu(QMenu &AMenu)
{
  // Deletes the entries made for the last opening. The command for editing templates belongs to
  // the frame, so it survives and is added again at the end.
  AMenu.clear();
  const QStringList patterns = FParsers->ExtractPatterns();
  if (patterns.isEmpty()) {
    QAction *none = AMenu.addAction(QStringLiteral("<No Templates Available>"));
    // The line is only a notice, so it cannot be chosen.
    none->setEnabled(false);
    QFont bold = none->font();
    bold.setBold(true);
    none->setFont(bold);
  }
  for (const QString &pattern : patterns) {
    QAction *item = AMenu.addAction(pattern);
    item->setToolTip(pattern);
    connect(item, &QAction::triggered, this, [this, pattern] { ExtractByPattern(pattern); });
  }
  AMenu.addSeparator();
  AMenu.addAction(Action(QStringLiteral("ExtractCustomAction")));
}

// Writes through the lookup path with both switches on, and turns them off straight after, so they
// hold for this single write and not for later lookups.
void TDataEnterFrame::WriteRowTemplate(int ARow, const QString &ATemplate)
{
  // Overwritten, also when the column is hidden.
  FModel->SetForcedOverwriteMode(true);
  FModel->SetAddToNonVisibleColumns(true);
  FModel->SetTextCellFromLookup(u"cn_template", ATemplate, true, ARow);
  FModel->SetForcedOverwriteMode(false);
  FModel->SetAddToNonVisibleColumns(false);
}

// Writes the parts found by a parser into their columns; empty parts leave the old value.
// ANumberDefault both replaces unreadable numbers and chooses the rule: with 0 only numbers above
// 0 are written, with -1 all are.
void TDataEnterFrame::WriteParsedValues(int ARow, const QStringList &AValues, int ANumberDefault)
{
  for (const TDataEnterResultKey &entry : kDataEnterResultKeys) {
    // A list shorter than the table is allowed: value() gives an empty string past its end, and
    // the entry is skipped.
    const QString value = AValues.value(entry.Value - 1);
    if (value.isEmpty())
      continue;
    if (entry.Number) {
      bool ok = false;
      int number = value.toInt(&ok);
      // The text "x" in the track field becomes 0 for filename to tag and is then dropped, and
      // becomes -1 for an extraction and is written.
      if (!ok)
        number = ANumberDefault;
      // Filename to tag writes only numbers above 0.
      if (ANumberDefault == 0 && number <= 0)
        continue;
      FModel->SetIntCell(entry.Key, number, false, ARow);
    } else if (FModel->SetTextCell(entry.Key, value, false, false, ARow) && entry.Value == 1) {
      // Entry 1 is the artist. Once its text has been replaced, the old list of several artists no
      // longer belongs to it and is removed.
      FModel->Row(ARow).Data[kSlotHasMultipleArtists] = false;
      FModel->Row(ARow).Data[kSlotMultipleArtists] = QString();
    }
  }
}

// The rows a verbose run has still to read, and whether the row being read was answered at once.
struct TDataEnterFrame::TFilenameToTagRun
{
  // Persistent, because the user may move or remove rows while a question is open. Rows that have
  // gone are skipped.
  std::vector<QPersistentModelIndex> Rows;
  size_t Next = 0;
  // True while the parser call is running. The callback uses it to tell an answer given at once
  // from one that comes later.
  bool InCall = false;
  bool AnsweredInCall = false;
};

// Reads the tags of the selected rows, or of all rows without a selection, from their file names.
// The quiet run finishes here; the verbose run may wait for the user and goes on in
// ContinueFilenameToTag.
void TDataEnterFrame::RunFilenameToTag(bool AVerbose)
{
  TFN2TParsers &services = *FParsers;
  FModel->CreateUndoData();
  std::vector<int> rows = SelectedRows();
  if (rows.empty())
    for (int r = 0; r < FModel->rowCount(); ++r)
      rows.push_back(r);
  if (!AVerbose) {
    for (const int r : rows) {
      const QString file = RowFile(r);
      QStringList values;
      QString used;
      if (!file.isEmpty() && services.ParseFilename(file, values, used))
        WriteFilenameToTagValues(r, values);
    }
    FGrid->viewport()->update();
    return;
  }
  // Shared, so the run stays alive in the parser's callback after this method has returned.
  auto run = std::make_shared<TFilenameToTagRun>();
  for (const int r : rows)
    run->Rows.emplace_back(FModel->index(r, 0));
  ContinueFilenameToTag(run);
}

void TDataEnterFrame::ContinueFilenameToTag(const std::shared_ptr<TFilenameToTagRun> &ARun)
{
  // A loop, not a chain of calls: answers given at once go on here, a choice the user makes later goes on from
  // its answer.
  while (ARun->Next < ARun->Rows.size()) {
    // The position moves on before the parser is called, so whoever continues the run starts with
    // the next row and none is read twice.
    const QPersistentModelIndex row = ARun->Rows[ARun->Next++];
    const QString file = row.isValid() ? RowFile(row.row()) : QString();
    if (file.isEmpty())
      continue;
    ARun->InCall = true;
    ARun->AnsweredInCall = false;
    QPointer<TDataEnterFrame> self(this);
    FParsers->ParseFilenameVerbose(
        this, file, [self, ARun, row](bool AFits, const QStringList &AValues, const QString &) {
          // If the frame is deleted during the call, AnsweredInCall stays false, so the loop below
          // returns without touching the frame.
          if (!self)
            return;
          if (AFits && row.isValid())
            self->WriteFilenameToTagValues(row.row(), AValues);
          // An answer inside the call only sets the mark and lets the loop go on, so many quick
          // answers do not nest. A later answer has no loop waiting and starts one.
          if (ARun->InCall)
            ARun->AnsweredInCall = true;
          else
            self->ContinueFilenameToTag(ARun);
        });
    ARun->InCall = false;
    // No answer yet: the method ends here, and the callback takes the run up again from
    // ARun->Next.
    if (!ARun->AnsweredInCall)
      return;
  }
  FGrid->viewport()->update();
}

// Wraps the writing of parsed values in the filename-to-tag state: the changed-by mode for the
// marks, and the flag that the capitalizer reads.
void TDataEnterFrame::WriteFilenameToTagValues(int ARow, const QStringList &AValues)
{
  const TChangedByCommand mode = FModel->ChangedByMode();
  FModel->SetChangedByMode(cbcFN2T);
  FFN2TCapitalization = true;
  WriteParsedValues(ARow, AValues, 0);
  FFN2TCapitalization = false;
  // If the mode was already cbcFN2T, it becomes manual, so that later edits by the user are not
  // marked as coming from a file name.
  FModel->SetChangedByMode(mode == cbcFN2T ? cbcManual : mode);
}

// Parses the row's file name and fills the row, and returns whether the template fitted. With
// AGuess the parsers look for a fitting template and return it in used; without it, the template
// in the row's own cell is tried.
bool TDataEnterFrame::ApplyFN2TTemplateToRow(int ARow, bool AGuess)
{
  if (ARow < 0 || ARow >= FModel->rowCount())
    return false;
  TFN2TParsers &services = *FParsers;
  const QString file = RowFile(ARow);
  QStringList values;
  QString used = FModel->GetContent(u"cn_template", ARow);
  FFN2TCapitalization = true;
  const bool fits = !file.isEmpty() && (AGuess ? services.ParseFilename(file, values, used)
                                               : !used.isEmpty() && services.ParseFilenameByTemplate(file, used, values));
  // Stored for a failure too, so the row can show that its template does not fit; the other cells
  // are written only on success.
  FModel->Row(ARow).Data[kSlotFN2TValid] = fits;
  if (fits) {
    // For a guessed template this is where it enters the row's cell, even when that column is
    // hidden.
    WriteRowTemplate(ARow, used);
    WriteParsedValues(ARow, values, 0);
  }
  // Put back on either result, or texts typed later would be capitalized as if they came from a
  // file name.
  FFN2TCapitalization = false;
  FGrid->viewport()->update();
  return fits;
}

// Tries each row of the grid, selected or not. The mode is set once around the loop, since
// ApplyFN2TTemplateToRow does not change it.
void TDataEnterFrame::AutoGuessTemplates()
{
  const TChangedByCommand mode = FModel->ChangedByMode();
  FModel->SetChangedByMode(cbcFN2T);
  for (int r = 0; r < FModel->rowCount(); ++r)
    ApplyFN2TTemplateToRow(r, true);
  FModel->SetChangedByMode(mode == cbcFN2T ? cbcManual : mode);
}

// Makes a click on a column header sort the rows. It connects a new handler at each call, so it is
// to be called once for a frame.
void TDataEnterFrame::EnableSorting()
{
  QHeaderView *header = FGrid->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  connect(header, &QHeaderView::sectionClicked, this, [this, header](int AColumn) {
    // A second click on the same column turns ascending into descending, and a third one turns it
    // back; another column starts ascending.
    FSortOrder = AColumn == FSortColumn && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    FSortColumn = AColumn;
    header->setSortIndicator(AColumn, FSortOrder);
    // The result lists, for each new row, the item it belonged to. For 2, 0, 1 the new list takes
    // item 2 first, then 0, then 1.
    const std::vector<int> before = FModel->SortRows(AColumn, FSortOrder);
    // The host's items follow their rows, so row i keeps belonging to item i.
    if (FFileList && int(before.size()) <= FFileList->Count()) {
      TToolFileList sorted(FFileList->CacheFolder());
      for (const int item : before)
        if (item >= 0 && item < FFileList->Count())
          sorted.CopyFromItem(FFileList->GetItem(item));
      // Items that no row refers to are kept and go behind the others, from the last to the first,
      // so sorting the grid drops no file from the list.
      for (int i = FFileList->Count() - 1; i >= 0; --i)
        if (std::find(before.begin(), before.end(), i) == before.end())
          sorted.CopyFromItem(FFileList->GetItem(i));
      // The host's list is emptied only after everything has been copied into the sorted one; the
      // list object stays the same, so pointers to it remain good.
      FFileList->ClearList();
      FFileList->AddFrom(sorted);
    }
  });
}

// Fits the columns to their contents and then corrects some. AWiden chooses how: the release type
// and rating get fixed widths, the other four get 8 pixels more than measured.
void TDataEnterFrame::AutoFitColumns()
{
  FGrid->resizeColumnsToContents();
  QHeaderView *header = FGrid->horizontalHeader();
  const auto setWidth = [&](QStringView AKey, int AWidth, bool AWiden) {
    const int c = FModel->ColumnIndexByKey(AKey);
    // A column that the template does not have is passed over.
    if (c >= 0)
      header->resizeSection(c, AWiden ? header->sectionSize(c) + AWidth : AWidth);
  };
  setWidth(u"cn_releasetype", 120, false);
  setWidth(u"cn_rating", 80, false);
  for (const QStringView key : {u"cn_artist", u"cn_multiplecomments", u"cn_biography", u"cn_attachedpics"})
    setWidth(key, 8, true);
}

// Writes widths, visibility and order as they are on screen into the active template. It can throw
// when the file cannot be written; the destructor and CustomizeColumns catch that.
void TDataEnterFrame::SaveColumns()
{
  std::vector<TListColumn> columns = FModel->Columns();
  const QHeaderView *header = FGrid->horizontalHeader();
  for (int c = 0; c < int(columns.size()); ++c) {
    TListColumn &column = columns[size_t(c)];
    // A hidden section reports the size 0, so its stored width is kept and is there again when the
    // column is shown.
    if (header->sectionSize(c) > 0)
      column.Width = header->sectionSize(c);
    column.Visible = !header->isSectionHidden(c);
    // Users can drag columns, so the place on screen is saved and not the model's column number.
    column.Position = header->visualIndex(c);
  }
  TFieldEditorTemplateManager::SaveColumnsToFileDesigner(
    FActiveTemplate, columns, FType, TFieldEditorTemplateManager::GetTemplateDescription(FActiveTemplate));
}

// Changes the columns while keeping the rows. ASaveFirst stores the present layout in the old
// template, which has to happen before LoadSettings replaces the active name.
void TDataEnterFrame::LoadColumnTemplate(const QString &ATemplate, bool ASaveFirst)
{
  EndEdit(0);
  if (ASaveFirst)
    SaveColumns();
  // The rows go through the grid data, keyed by column, so they land in the new template's columns.
  const QString data = TFieldEditorTemplateManager::SaveTreeDataToFile({}, FModel->Columns(), FModel->Rows(), false);
  // The slots behind the columns belong to no column key, so they do not depend on the template.
  // They are copied aside and put back row by row.
  std::vector<TEditNode> slots = FModel->Rows();
  LoadSettings(ATemplate, FType);
  std::vector<TEditNode> rows;
  TFieldEditorTemplateManager::LoadTreeDataFromFile(data, FModel->Columns(), rows, false, false);
  // Both lengths are checked, in case reading the data gives another number of rows than there
  // was.
  for (size_t r = 0; r < rows.size() && r < slots.size(); ++r)
    for (int slot = kEditNodeColumns; slot < kEditNodeSlots; ++slot) {
      rows[r].Data[size_t(slot)] = slots[r].Data[size_t(slot)];
      rows[r].OriginalData[size_t(slot)] = slots[r].OriginalData[size_t(slot)];
      rows[r].ChangedBy[size_t(slot)] = slots[r].ChangedBy[size_t(slot)];
    }
  // The check marks are likewise carried over from the old rows, so a change of template does not
  // alter which tracks are chosen.
  for (size_t r = 0; r < rows.size() && r < slots.size(); ++r)
    rows[r].Checked = slots[r].Checked;
  FModel->SetRows(std::move(rows));
}

// Opens the window for choosing columns and returns it, or null when no template is active or the
// present layout could not be saved.
TSelectEditFieldsForm *TDataEnterFrame::CustomizeColumns()
{
  if (FActiveTemplate.isEmpty())
    return nullptr;
  EndEdit(0);
  // The window starts from the columns as they are on screen.
  try {
    SaveColumns();
  } catch (const Exception &e) {
    MessageDlg(e.Message(), mtError, QMessageBox::Ok);
    return nullptr;
  }
  QPointer<TDataEnterFrame> self(this);
  return TSelectEditFieldsForm::EditFields(this, FActiveTemplate, FType, [self](bool AOK, const QString &AFile) {
    if (!self || !AOK)
      return;
    // Nothing is saved first: the window has just written the chosen columns, and saving the old
    // layout could overwrite them.
    self->LoadColumnTemplate(AFile, false);
    // In the ripping window the rows have check boxes, and after a change of columns they are
    // switched on again with all tracks checked.
    if (self->FType == ttCDRipper) {
      self->FModel->SetCheckBoxes(true);
      self->FModel->SetAllChecked(true);
    }
    // A new snapshot, so that Undo returns to rows in the new column layout and not in the old
    // one.
    self->FModel->CreateUndoData();
  });
}

// Fills the menu of the column header: the customize command, the auto-fit switch, and the
// templates of this type with the active one checked.
void TDataEnterFrame::BuildHeaderMenu(QMenu &AMenu)
{
  AMenu.addAction(Action(QStringLiteral("CustomizeAction")));
  // A separate action that only borrows the caption. It stores a lasting setting, while
  // AutoFitAction fits the columns once.
  QAction *autoFit = AMenu.addAction(Action(QStringLiteral("AutoFitAction"))->text());
  autoFit->setObjectName(QStringLiteral("AutoFitColumnsSPTBXItem"));
  autoFit->setCheckable(true);
  autoFit->setChecked(Glo()->Reg()->TESMAutoFitColumns());
  connect(autoFit, &QAction::triggered, this, [this](bool AOn) {
    Glo()->Reg()->SetTESMAutoFitColumns(AOn);
    // Switching it on fits the columns at once; switching it off leaves the widths as they are.
    if (AOn)
      AutoFitColumns();
  });
  AMenu.addSeparator();
  QStringList descriptions, files;
  TSaveWizardTemplateDialogForm::GetTemplateNames(FType, descriptions, files);
  // Descriptions and files are parallel lists. value() tolerates a missing description, and the
  // entry then has an empty caption but keeps its file as the hint.
  for (qsizetype i = 0; i < files.size(); ++i) {
    QAction *item = AMenu.addAction(descriptions.value(i));
    item->setToolTip(files[i]);
    item->setCheckable(true);
    item->setChecked(files[i] == FActiveTemplate);
    const QString file = files[i];
    // Passing true saves the present layout to the old template before the new one is loaded, so
    // widths set by hand are not lost.
    connect(item, &QAction::triggered, this, [this, file] { LoadColumnTemplate(file, true); });
  }
}

QStringList TDataEnterFrame::EmptyTexts() const
{
  const TWorkingMode mode = FModel->WorkingMode();
  // Each mode has its heading at the given text number and its second line at the next one, so the
  // two must stay neighbours in the language file.
  const int header = mode == wmCDRip ? 361 : mode == wmDownloadTracks ? 522 : 149;
  const TTavrinTranslationEngine &engine = TTavrinTranslationEngine::GetInstance();
  QStringList texts = {engine.MiscString(header), engine.MiscString(header + 1)};
  // Without language files the grid still says what it is.
  if (texts[0].isEmpty() || texts[0].startsWith(u'<'))
    texts = {DataEnterText(5, "No tracks"), DataEnterText(6, "Add files to edit their tags here.")};
  return texts;
}

} // namespace tavrin
