/*
 * Shows the program's own controls side by side in their normal, hot, pressed, checked and
 * disabled looks, and logs what happens to them in a report that tests can follow. GalleryRows
 * holds the recipes; the constructor builds a control per row and state, then opens a wizard and a
 * window of tree lists beside the grid. Watch gives controls their ids and ties their signals to
 * SignalFired. The event filter on the application adds the looks that need a visible control and,
 * once the gallery and its side windows have painted, writes the controls' places and the ready
 * line.
 */
#include "ControlsGallery.h"

#include "platform/ado/AdoConnection.h"
#include "ui/controls/AccessibleControl.h"
#include "ui/controls/ColorPickerButton.h"
#include "ui/controls/MarqueeBar.h"
#include "ui/controls/QWJBitBtn.h"
#include "ui/controls/QWJBitmapButton.h"
#include "ui/controls/QWJCaptionPanel.h"
#include "ui/controls/QWJDragTree.h"
#include "ui/controls/QWJDropDownTree.h"
#include "ui/controls/QWJGradientPanel.h"
#include "ui/controls/QWJGraphicCheckbox.h"
#include "ui/controls/QWJHTMLColorEditEx.h"
#include "ui/controls/QWJPNGSlider.h"
#include "ui/controls/QWJPNGSliderVert.h"
#include "ui/controls/QWJPictureControl.h"
#include "ui/controls/QWJQualityLabel.h"
#include "ui/controls/QWJRatingControl.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "ui/controls/QWJSpinEditXP.h"
#include "ui/controls/QWJTBXImageTabSet.h"
#include "ui/controls/QWJTaskButton.h"
#include "ui/controls/QWJURLLabel.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/controls/VstSort.h"
#include "ui/controls/WindowsXPStaticListView.h"
#include "ui/forms/AbstractWizardDialog.h"
#include "ui/look/KVX2010Skin.h"
#include "ui/look/QWJStyleManager.h"
#include "ui/look/ResourceDataModule.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin::gallery {

namespace {

// Indexed by the state number, so the order has to match the gs constants. The names serve as
// column heads and toolbar texts, and they end the object names that become ids in the report.
const char *const kStateNames[gsStateCount] = {"Normal", "Hot", "Pressed", "Checked", "Disabled"};

// A strip of frames (disabled, up, hot, down; twice for a two-state button, the second half checked) with a
// play sign, each frame a shade of its own.
QImage ButtonStrip(int frames, int size)
{
  // Frames are stacked downwards: 8 frames of 24 give a picture 24 wide and 192 high.
  QImage img(size, size * frames, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor shades[4] = {QColor(190, 190, 190), QColor(70, 110, 170), QColor(40, 140, 230), QColor(20, 70, 130)};
  for (int k = 0; k < frames; ++k) {
    // One pixel is left free around each disc. With a size of 24, frame 5 starts at y 121 and its
    // disc is 22 across.
    const QRectF r(1, k * size + 1, size - 2, size - 2);
    p.setPen(Qt::NoPen);
    // From frame 4 on the disc is yellow, which marks the checked half.
    p.setBrush(k >= 4 ? QColor(250, 220, 120) : QColor(245, 245, 245));
    p.drawEllipse(r);
    // The shades repeat in the second half: frame 5 is "up" like frame 1 and shares its shade.
    p.setBrush(shades[k % 4]);
    QPainterPath tri;
    // The sign points right. With a size of 24 its left edge is at x 10.12 and its tip at x 19,
    // level with the middle of the disc.
    tri.moveTo(r.left() + size * 0.38, r.top() + size * 0.25);
    tri.lineTo(r.left() + size * 0.75, r.center().y());
    tri.lineTo(r.left() + size * 0.38, r.bottom() - size * 0.25);
    tri.closeSubpath();
    p.drawPath(tri);
  }
  return img;
}

QImage Filled(QSize size, const QColor &fill, const QColor &edge, bool round)
{
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(edge);
  p.setBrush(fill);
  // Moved in by half a pixel, so the one-pixel outline falls on whole pixels and is not cut at the
  // border. A 14 by 14 picture gets a shape 13 across.
  const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
  if (round)
    p.drawEllipse(r);
  else
    p.drawRoundedRect(r, 3, 3);
  return img;
}

// A groove across the middle of a picture as thick as the thumb.
QImage Groove(QSize size, bool vertical, const QColor &fill)
{
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(fill.darker(140));
  p.setBrush(fill);
  // Always 6 pixels thick and centred across the short side: in a picture 120 by 14 the groove
  // runs from y 4 to y 10, and the rest stays transparent.
  const QRectF r = vertical ? QRectF(size.width() / 2.0 - 3, 0.5, 6, size.height() - 1)
                            : QRectF(0.5, size.height() / 2.0 - 3, size.width() - 1, 6);
  p.drawRoundedRect(r, 3, 3);
  return img;
}

// Gives a slider of either direction a full set of drawn pictures. The track and the overlay are
// the same groove in two colours, so they cover each other exactly.
void SliderPictures(TQWJPNGSliderBase *s, bool vertical)
{
  const QSize size = vertical ? QSize(14, 120) : QSize(120, 14);
  s->UseAltBuffer = true;
  s->PaintThumb = true;
  s->Clickable = true;
  QImage back(size, QImage::Format_ARGB32_Premultiplied);
  // Opaque and in the window's own colour, because the grooves are transparent around their bar.
  back.fill(s->palette().color(QPalette::Window));
  s->SetAltBgImage(back);
  s->SetTrack(Groove(size, vertical, QColor(205, 205, 205)));
  s->SetOverlay(Groove(size, vertical, QColor(90, 140, 210)));
  s->SetThumbNormal(Filled(QSize(14, 14), QColor(90, 130, 190), QColor(40, 60, 100), true));
  s->SetThumbHighlighted(Filled(QSize(14, 14), QColor(120, 170, 240), QColor(40, 60, 100), true));
  s->SetThumbClicked(Filled(QSize(14, 14), QColor(30, 70, 130), QColor(20, 30, 60), true));
  // The range is set before the position, so 40 is given against a maximum of 100.
  s->SetMaximum(100);
  s->SetPosition(40);
  s->resize(size); // after the thumb, which gives the control its height
}

// Stacks the pictures for the ratings 0 to 10, each 80 by 16, into a strip 176 high. Rating 6 is
// found at y 96.
QImage RatingStrip()
{
  QImage strip(80, 16 * 11, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  for (int k = 0; k < 11; ++k)
    p.drawImage(0, 16 * k, TResourceDataModule::DrawRating(k, false));
  return strip;
}

// A row of one control class: how it is set up, and how it looks checked or pressed where it can be.
template <class T>
TGalleryRow Row(const QString &name, std::function<void(T *)> setup, std::function<void(T *)> check = {},
                std::function<void(T *)> press = {})
{
  // Check and Press stay empty when no function is given, and the gallery relies on that: without
  // Check the Checked cell is left out, and without Press the control gets a simulated press once
  // it is shown.
  TGalleryRow row;
  row.Name = name;
  // The functions are captured by value, since the row is used long after this call has returned.
  // Check and Press cast without a test, so they may only be given a widget that the same row's
  // Make returned.
  row.Make = [setup](QWidget *parent) -> QWidget * {
    auto *control = new T(parent);
    setup(control);
    return control;
  };
  if (check)
    row.Check = [check](QWidget *w) { check(static_cast<T *>(w)); };
  if (press)
    row.Press = [press](QWidget *w) { press(static_cast<T *>(w)); };
  return row;
}

// A small wizard: one page with a few controls, shown beside the gallery.
class TGalleryWizardPage : public TAbstractWizardPageFrame
{
public:
  explicit TGalleryWizardPage(QWidget *owner) : TAbstractWizardPageFrame(owner, QStringLiteral("GalleryPage"))
  {
    auto *layout = new QVBoxLayout(Content());
    layout->addWidget(new QLabel(QStringLiteral("Choose where the new files go:"), Content()));
    auto *check = new TQWJGraphicCheckbox(Content());
    check->SetCheckCaption(QStringLiteral("Keep the folder structure"));
    check->SetChecked(true);
    check->SetAutoSize(true);
    // The caption has just set the size; as a minimum it keeps the layout from squeezing the text.
    check->setMinimumSize(check->size());
    layout->addWidget(check);
    auto *edit = new TQWJSpinEditXP(Content());
    edit->SetValue(3);
    edit->setMinimumSize(70, 22);
    layout->addWidget(edit, 0, Qt::AlignLeft);
    layout->addStretch();
  }
  // With no step before it and the end right after it, this single page is both the first and the
  // last.
  int GetPreviousStep() override { return kNoStep; }
  int GetNextStep() override { return kWizardEnd; }
};

class TGalleryWizard : public TAbstractWizardDialog
{
public:
  TGalleryWizard()
      : TAbstractWizardDialog(nullptr, QStringLiteral("GalleryWizardDialog"), QStringLiteral("Organise files"), false)
  {
    RegisterFrame(new TGalleryWizardPage(this), QStringLiteral("Target folder"),
                  QStringLiteral("Where should the files be moved to?"));
  }
  // Nothing to do and nothing closed: the first Next leaves the dialog open at the end index, and
  // a second one closes it.
  void FinishWizard() override {}
};

} // namespace

// The rows in the order they appear in the grid. A setup function has to leave its control at the
// size it should be shown in, because the gallery takes that size as the minimum. It runs once for
// each state, on a new control each time, so it must not count on being called once.
std::vector<TGalleryRow> GalleryRows()
{
  return {
      Row<TQWJBitBtn>(
          QStringLiteral("TQWJBitBtn"), [](TQWJBitBtn *b) { b->setText(QStringLiteral("Play")); b->resize(90, 25); },
          [](TQWJBitBtn *b) {
            // The button is shown checked through an action. The action belongs to the button and
            // so goes with it.
            auto *a = new QAction(QStringLiteral("Play"), b);
            a->setCheckable(true);
            a->setChecked(true);
            b->SetAction(a);
          }),
      Row<TQWJBitmapButton>(
          QStringLiteral("TQWJBitmapButton"),
          [](TQWJBitmapButton *b) {
            // Two-state comes first, as the strip that follows has eight frames, four for each
            // half.
            b->SetTwoState(true);
            b->SetPicture(ButtonStrip(8, 24));
            b->Caption = QStringLiteral("Repeat");
            b->resize(24, 24);
          },
          [](TQWJBitmapButton *b) { b->SetChecked(true); }, [](TQWJBitmapButton *b) { b->SetButtonState(bsDown); }),
      Row<TQWJGraphicCheckbox>(
          QStringLiteral("TQWJGraphicCheckbox"),
          [](TQWJGraphicCheckbox *c) {
            c->SetCheckCaption(QStringLiteral("Shuffle"));
            c->SetAutoSize(true);
          },
          [](TQWJGraphicCheckbox *c) { c->SetChecked(true); }),
      Row<TQWJTaskButton>(
          QStringLiteral("TQWJTaskButton"),
          [](TQWJTaskButton *b) {
            b->SetCaption(QStringLiteral("Add files"));
            b->resize(120, 24);
          },
          [](TQWJTaskButton *b) { b->SetChecked(true); }),
      Row<TColorPickerButton>(QStringLiteral("TColorPickerButton"),
                              [](TColorPickerButton *b) {
                                b->SetSelectionColor(0xC06630);
                                b->setToolTip(QStringLiteral("Row colour"));
                                b->resize(44, 24);
                              }),
      Row<TQWJRatingControl>(QStringLiteral("TQWJRatingControl"),
                             [](TQWJRatingControl *r) {
                               // The strip comes before the value that picks a picture from it.
                               r->SetRatingPicture(RatingStrip());
                               r->SetRating(6);
                               r->setToolTip(QStringLiteral("Rating"));
                             }),
      Row<TQWJPNGSlider>(QStringLiteral("TQWJPNGSlider"),
                         [](TQWJPNGSlider *s) {
                           SliderPictures(s, false);
                           s->setToolTip(QStringLiteral("Volume"));
                         }),
      Row<TQWJPNGSliderVert>(QStringLiteral("TQWJPNGSliderVert"),
                             [](TQWJPNGSliderVert *s) {
                               SliderPictures(s, true);
                               s->setToolTip(QStringLiteral("Balance"));
                             }),
      Row<TQWJSpinEditXP>(QStringLiteral("TQWJSpinEditXP"), [](TQWJSpinEditXP *e) {
        e->SetValue(5);
        e->resize(70, 22);
      }),
      Row<TQWJSpeedButtonSpin>(QStringLiteral("TQWJSpeedButtonSpin"),
                               [](TQWJSpeedButtonSpin *e) {
                                 e->SetChkCaption(QStringLiteral("BPM"));
                                 e->SetcEnabled(true);
                                 e->SetDefault(128, 128, false);
                                 e->resize(140, 22);
                               },
                               [](TQWJSpeedButtonSpin *e) { e->SetLocked(true); }),
      Row<TQWJHTMLColorEditEx>(QStringLiteral("TQWJHTMLColorEditEx"), [](TQWJHTMLColorEditEx *e) {
        e->setText(QStringLiteral("3366CC"));
        e->resize(100, 22);
      }),
      Row<TQWJURLLabel>(QStringLiteral("TQWJURLLabel"), [](TQWJURLLabel *l) {
        l->SetCaption(QStringLiteral("Visit the web site"));
        l->resize(130, 18);
      }),
      Row<TQWJPictureControl>(QStringLiteral("TQWJPictureControl"),
                              [](TQWJPictureControl *c) {
                                // Made a direct child of the control, which is where Watch looks
                                // for actions; triggering it is then reported under the control's
                                // id.
                                c->LoadImageAction = new QAction(QStringLiteral("Load picture"), c);
                                c->setToolTip(QStringLiteral("Album picture"));
                                c->resize(72, 72);
                              }),
      Row<TQWJQualityLabel>(QStringLiteral("TQWJQualityLabel"), [](TQWJQualityLabel *l) {
        l->setText(QStringLiteral("Smooth label"));
        l->SetQuality(plqResampling2x);
        l->resize(110, 20);
      }),
      Row<TMarqueeBar>(QStringLiteral("TMarqueeBar"), [](TMarqueeBar *m) { m->SetActive(true); }),
      Row<TQWJTBXImageTabSet>(QStringLiteral("TQWJTBXImageTabSet"),
                              [](TQWJTBXImageTabSet *t) {
                                t->addTab(QStringLiteral("Library"));
                                t->addTab(QStringLiteral("Playlists"));
                              }),
      Row<TQWJCaptionPanel>(QStringLiteral("TQWJCaptionPanel"),
                            [](TQWJCaptionPanel *p) {
                              p->Caption = QStringLiteral("Filter");
                              p->resize(140, 60);
                              p->Loaded();
                            }),
      Row<TQWJXPPanel>(QStringLiteral("TQWJXPPanel"), [](TQWJXPPanel *p) { p->resize(120, 50); }),
      Row<TQWJGradientPanel>(QStringLiteral("TQWJGradientPanel"),
                             [](TQWJGradientPanel *p) {
                               p->Caption = QStringLiteral("Gradient");
                               p->SetBeginColor(0xF0D8C0);
                               p->SetEndColor(0xA06030);
                               p->resize(120, 40);
                             }),
      Row<TQWJHeaderPanel>(QStringLiteral("TQWJHeaderPanel"),
                           [](TQWJHeaderPanel *h) {
                             h->SetTitle(QStringLiteral("Header"));
                             h->SetInfoCaption(QStringLiteral("Information line"));
                             h->SetGradientLine(true);
                             h->GradientWidth = 150;
                             h->resize(160, 56);
                           }),
  };
}

TControlsGallery::~TControlsGallery()
{
  // The filter goes first, because deleting windows still sends events and these should not reach
  // a gallery that is being taken down. A side window the user closed has already deleted itself;
  // its pointer is then null, and deleting null does nothing.
  qApp->removeEventFilter(this);
  // The windows holding a drop-down tree go before the collection it read.
  for (const QPointer<QWidget> &w : FSideWindows)
    delete w.data();
}

// The tree lists with a few rows, and the drop-down tree picker over two libraries, in a window below the wizard.
void TControlsGallery::AddTreeListWindow()
{
  // A database in memory lasts only as long as its connection, so the connection is kept in a
  // member for the drop-down tree to read.
  FCollection = std::make_unique<TAdoConnection>(TAdoConnectParams{.File = QStringLiteral(":memory:")});
  // Library 1 holds the volumes 3 and 7, library 2 holds volume 5. The selection made below,
  // library 1 with volume 3, has to exist here.
  FCollection->Execute(QStringLiteral(
      "CREATE TABLE tblLibraries (Library_ID INTEGER PRIMARY KEY, LibraryName TEXT, IconIndex INTEGER);"
      "CREATE TABLE tblVolumes (Volume_ID INTEGER PRIMARY KEY, Library_ID INTEGER, VolumeName TEXT, IconIndex INTEGER);"
      "INSERT INTO tblLibraries VALUES (1, 'Archive', 0), (2, 'Living room', 0);"
      "INSERT INTO tblVolumes VALUES (3, 1, 'Disc A', 1), (7, 1, 'Disc B', 2), (5, 2, 'Shelf', 1);"));

  // Has the gallery as its parent, yet the window flag makes it a window of its own.
  auto *panel = new QWidget(this, Qt::Window);
  panel->setObjectName(QStringLiteral("TreeLists"));
  panel->setWindowTitle(QStringLiteral("Tree lists"));
  // The event filter goes by this mark: it waits for the window's first paint before the ready
  // line and does not report the window as one a control opened.
  panel->setProperty("GallerySide", true);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  auto *layout = new QVBoxLayout(panel);
  layout->setSpacing(2);
  std::vector<QWidget *> controls;
  // Puts a control under a label with its class name, with a gap before each pair but the first,
  // and remembers it for Watch at the end.
  auto add = [&](const QString &name, QWidget *control, int height) {
    if (!layout->isEmpty())
      layout->addSpacing(6);
    layout->addWidget(new QLabel(name, panel));
    control->setFixedHeight(height);
    layout->addWidget(control);
    controls.push_back(control);
  };

  auto *dropDown = new TQWJDropDownTree(panel);
  // Three icons, for the numbers 0 to 2 used in the tables above.
  dropDown->SetImageList({style()->standardIcon(QStyle::SP_DirIcon), style()->standardIcon(QStyle::SP_DriveHDIcon),
                          style()->standardIcon(QStyle::SP_DriveCDIcon)});
  // The tree is filled before the selection, which names entries by their ids.
  dropDown->BuildTree(FCollection.get());
  dropDown->SetLibraryAndVolume(1, 3);
  dropDown->setFixedWidth(200);
  add(QStringLiteral("TQWJDropDownTree"), dropDown, 23);

  auto *sorted = new QTreeView(panel);
  // Watch takes the object name as the control's id in the report.
  sorted->setObjectName(QStringLiteral("VstSortTree"));
  IAccessibleControl::NameAfterComponent(sorted);
  auto *tracks = new QStandardItemModel(0, 3, sorted);
  tracks->setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Year")});
  const char *const rows[][3] = {{"Blue in Green", "Miles Davis", "1959"},
                                 {"Naima", "John Coltrane", "1960"},
                                 {"So What", "Miles Davis", "1959"},
                                 {"Peace Piece", "Bill Evans", "1958"}};
  for (const auto &row : rows)
    tracks->appendRow({new QStandardItem(QString::fromLatin1(row[0])), new QStandardItem(QString::fromLatin1(row[1])),
                       new QStandardItem(QString::fromLatin1(row[2]))});
  sorted->setModel(tracks);
  sorted->setRootIsDecorated(false);
  auto *sorter = new TVstSort(panel); // not the tree's child: it would go while the tree is half destroyed
  sorter->SetTree(sorted);
  // Two rows share an artist, so the title decides between them: descending puts "So What" above
  // "Blue in Green".
  sorter->SortColumns() = {{1, sdAscending}, {0, sdDescending}};
  sorter->Sort();
  // The header has sections to resize only once the tree has its model.
  sorted->header()->resizeSection(0, 130);
  sorted->header()->resizeSection(1, 130);
  add(QStringLiteral("TVstSort"), sorted, 106);

  auto *xp = new TWindowsXPStaticListView(panel);
  xp->AddHeading(QStringLiteral("Collection"));
  xp->AddItem(QStringLiteral("Tracks"), QStringLiteral("12,408"));
  xp->AddItem(QStringLiteral("Albums"), QStringLiteral("1,032"));
  xp->AddHeading(QStringLiteral("Files"));
  xp->AddItem(QStringLiteral("Size"), QStringLiteral("84.2 GB"));
  add(QStringLiteral("TWindowsXPStaticListView"), xp, 106);

  auto *buttons = new TVirtualButtonTree(panel);
  auto *fields = new QStandardItemModel(0, 2, buttons);
  fields->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Value")});
  fields->appendRow({new QStandardItem(QStringLiteral("Genre")), new QStandardItem(QStringLiteral("Jazz"))});
  fields->appendRow({new QStandardItem(QStringLiteral("Composer")), new QStandardItem(QStringLiteral("B. Evans"))});
  fields->appendRow({new QStandardItem(QStringLiteral("Mood")), new QStandardItem(QStringLiteral("Calm"))});
  buttons->setModel(fields);
  buttons->setRootIsDecorated(false);
  buttons->header()->resizeSection(0, 130);
  buttons->OnGetButtonInfo = [](TVirtualButtonTree *tree, const QModelIndex &node, QString &, bool &has, QRect &r,
                                int column) {
    // Only the value column has a button. It is 18 pixels square and starts 20 before the right
    // edge: in a cell 200 wide it covers x 180 to 197 and leaves 2 free.
    has = column == 1;
    r = QRect(tree->visualRect(node).width() - 20, 1, 18, 18);
  };
  add(QStringLiteral("TVirtualButtonTree"), buttons, 86);
  // The mouse over the second row's button, once the rows are laid out.
  FWhenShown.emplace_back([buttons, fields] {
    // Row 1, column 1 is the value of "Composer". The rectangle depends on the layout, so it is
    // asked for when the step runs and not when it is stored.
    const QPointF at = QRectF(buttons->ButtonRect(fields->index(1, 1))).center();
    QMouseEvent move(QEvent::MouseMove, at, buttons->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Goes to the viewport, since that is the widget in which an item view receives its mouse
    // events.
    QApplication::sendEvent(buttons->viewport(), &move);
  });

  auto *drag = new TQWJDragTree(panel);
  drag->SetItemsFromStringList(
      {QStringLiteral("Title=1"), QStringLiteral("Artist=1"), QStringLiteral("Album=0"), QStringLiteral("Year=1")});
  const char *const heads[] = {"", "Column", "Tab", "Alignment"};
  for (int c = 0; c < 4; ++c)
    drag->model()->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(heads[c]));
  add(QStringLiteral("TQWJDragTree"), drag, 106);
  layout->addStretch();

  // In line with the wizard, which takes the heights 0 to 330 at the same x; this window starts at
  // 340.
  panel->setGeometry(1195, 340, 390, 555);
  panel->show();
  // The ready line waits until as many marked windows have painted as this list holds. A window
  // added here without the GallerySide mark would keep it from ever being written.
  FSideWindows.emplace_back(panel);
  // Left to the end, when every control is complete with its children, its model and its name.
  for (QWidget *control : controls)
    Watch(control);
}

TControlsGallery::TControlsGallery(const QString &AReportFile)
{
  setObjectName(QStringLiteral("ControlsGallery"));
  setWindowTitle(QStringLiteral("Controls gallery"));
  // With no file name the report is never opened and Report drops its lines. A file that cannot be
  // opened gives a warning, and the gallery runs on without a report. Lines are appended, so an
  // existing file keeps its content.
  if (!AReportFile.isEmpty()) {
    FReport.setFileName(AReportFile);
    if (!FReport.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
      qWarning("cannot write the report");
  }

  // The skinned toolbar family: a menu bar, a toolbar (tag 1) with its items in each state, a side panel.
  QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("Open..."));
  menuBar()->addMenu(QStringLiteral("&View"));
  QToolBar *bar = addToolBar(QStringLiteral("Main"));
  bar->setObjectName(QStringLiteral("MainToolbar"));
  bar->setProperty("Tag", 1);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  for (int s = 0; s < gsStateCount; ++s) {
    QAction *a = bar->addAction(QString::fromLatin1(kStateNames[s]));
    a->setCheckable(s == gsChecked);
    a->setChecked(s == gsChecked);
    a->setEnabled(s != gsDisabled);
  }
  auto *dock = new QDockWidget(this);
  dock->setObjectName(QStringLiteral("SidePanel"));
  dock->setProperty("Tag", 1);
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  auto *dockBody = new QLabel(QStringLiteral("  Side panel"), dock);
  dockBody->setMinimumWidth(110);
  dock->setWidget(dockBody);
  addDockWidget(Qt::LeftDockWidgetArea, dock);
  TKVX2010Skin::UpdateDockableCaption(dock, QStringLiteral("Music Explorer"));
  // Called when the menu bar, the toolbar and the side panel are all in place, so that they are
  // there to be styled.
  TQWJStyleManager::GetInstance()->ApplySpTBXStyles(this);
  for (int s = 0; s < gsStateCount; ++s) {
    // One action was added for each state, so the position in the toolbar is the state. An action
    // shown by some other kind of widget gives null and is passed over.
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(bar->actions().at(s)));
    if (button && s == gsHot)
      button->setAttribute(Qt::WA_UnderMouse);
    if (button && s == gsPressed)
      button->setDown(true);
  }

  auto *body = new QWidget;
  auto *grid = new QGridLayout(body);
  grid->setHorizontalSpacing(10);
  for (int s = 0; s < gsStateCount; ++s) {
    auto *head = new QLabel(QStringLiteral("<b>%1</b>").arg(QString::fromLatin1(kStateNames[s])), body);
    // Column 0 is for the class names, so state s goes to column s + 1.
    grid->addWidget(head, 0, s + 1);
  }
  int r = 1;
  for (const TGalleryRow &row : GalleryRows()) {
    grid->addWidget(new QLabel(row.Name, body), r, 0);
    for (int s = 0; s < gsStateCount; ++s) {
      // The cell stays empty, and the later states still keep their own columns.
      if (s == gsChecked && !row.Check)
        continue;
      QWidget *control = row.Make(body);
      // Drops the leading T and adds the state: "TQWJBitBtn" becomes "QWJBitBtnNormal". It has to
      // be set before Watch, which copies it into the id.
      control->setObjectName(row.Name.mid(1) + QString::fromLatin1(kStateNames[s]));
      // Keeps the layout from making the control smaller than its setup function did.
      control->setMinimumSize(control->size());
      grid->addWidget(control, r, s + 1, Qt::AlignLeft | Qt::AlignVCenter);
      // Only the normal one is reported and can be clicked by a test; the others are there for
      // their looks. It is watched before any property or state is added.
      if (s == gsNormal)
        Watch(control);
      control->setProperty("GalleryState", s);
      if (s == gsChecked)
        row.Check(control);
      if (s == gsPressed && row.Press)
        row.Press(control);
      if (s == gsDisabled)
        control->setEnabled(false);
      // A press the row can set by itself was given above. A hover has no such function, so it
      // waits for the event filter in every row.
      if (s == gsHot || (s == gsPressed && !row.Press))
        control->setProperty("GalleryPending", true); // the hover and press are given once it is shown
    }
    ++r;
  }
  // An empty row and column after the last ones take up the spare room, so the controls stay
  // together at the top left.
  grid->setRowStretch(r, 1);
  grid->setColumnStretch(gsStateCount + 1, 1);
  auto *scroll = new QScrollArea;
  scroll->setWidget(body);
  scroll->setWidgetResizable(true);
  setCentralWidget(scroll);

  auto *wizard = new TGalleryWizard;
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  // Passing the flags along keeps it a window; setParent with the parent alone would turn the
  // dialog into a child drawn inside the gallery.
  wizard->setParent(this, wizard->windowFlags());
  wizard->setProperty("GallerySide", true);
  wizard->resize(390, 330);
  wizard->move(1195, 0);
  wizard->show();
  FSideWindows.emplace_back(wizard);
  AddTreeListWindow();

  auto *quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
  connect(quit, &QShortcut::activated, qApp, &QApplication::quit);
  // The id is empty when the focus leaves the program or lands on a widget that Watch gave none.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    Report(QStringLiteral("focus\t%1").arg(now ? now->property("GalleryId").toString() : QString()));
  });
  // Installed on the application, the filter sees the events of all widgets, including windows the
  // controls open later. It comes last, so the side windows shown above do not pass through it as
  // they open.
  qApp->installEventFilter(this);
}

// Makes a control and the clickable parts inside it visible to the tests: each gets an id, has its
// signals connected and is reported with its accessible role and name. The control needs its
// object name beforehand.
void TControlsGallery::Watch(QWidget *AControl)
{
  QList<QWidget *> all{AControl};
  all += AControl->findChildren<QWidget *>();
  int part = 0;
  // The watched control comes first, then everything inside it. A widget must take the Tab focus
  // to count, and an item view counts only as the watched control itself, not as a part of
  // another.
  for (QWidget *w : all) {
    // The program's own clickable controls (not the scroll arrows Qt puts into a tab bar) and its lists.
    if (!(w->focusPolicy() & Qt::TabFocus) ||
        !(dynamic_cast<IAccessibleControl *>(w) || (w == AControl && qobject_cast<QAbstractItemView *>(w))))
      continue;
    // A part is named by its owner, its class and a number that goes up only for parts that count,
    // so the first one ends in ".1".
    const QString id = w == AControl ? AControl->objectName()
                                     : QStringLiteral("%1/%2.%3").arg(AControl->objectName()).arg(
                                           QString::fromLatin1(w->metaObject()->className())).arg(++part);
    w->setProperty("GalleryId", id);
    FClickable.push_back(w);
    // Every signal the control's own classes add (not those of QObject and QWidget) counts as its reaction.
    const QMetaObject *mo = w->metaObject();
    // The signals are known only at run time, so signal and slot are joined as meta-methods. The
    // slot takes no arguments and therefore fits every signal.
    const QMetaMethod fired = metaObject()->method(metaObject()->indexOfSlot("SignalFired()"));
    // Method numbers include those inherited, so counting from QWidget's total starts at the first
    // method a derived class adds.
    for (int i = QWidget::staticMetaObject.methodCount(); i < mo->methodCount(); ++i)
      if (mo->method(i).methodType() == QMetaMethod::Signal)
        connect(w, mo->method(i), this, fired);
    // Only direct children, so an action owned by a part inside is not given the outer control's
    // id here.
    for (QAction *a : w->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
      a->setProperty("GalleryId", id);
      connect(a, &QAction::triggered, this, &TControlsGallery::SignalFired);
    }
    // May be null; the line is then written with role 0 and no name.
    QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(w);
    Report(QStringLiteral("clickable\t%1\t%2\t%3")
               .arg(id)
               .arg(acc ? int(acc->role()) : 0)
               .arg(acc ? acc->text(QAccessible::Name) : QString()));
  }
  // Text fields and tab bars take the focus too: named so the focus lines say where it is.
  for (QWidget *w : all)
    if (!w->property("GalleryId").isValid() && (w->focusPolicy() & Qt::TabFocus))
      w->setProperty("GalleryId", AControl->objectName() + QLatin1Char('/') + w->metaObject()->className());
}

void TControlsGallery::SignalFired()
{
  // Null when the slot is called directly and not by a signal; the line is then written with both
  // fields empty.
  QObject *from = sender();
  const QString id = from ? from->property("GalleryId").toString() : QString();
  // The index counts in the sender's own class, so its meta-object turns the number back into a
  // signature such as "clicked(bool)".
  const QByteArray signal = from && senderSignalIndex() >= 0
                                ? from->metaObject()->method(senderSignalIndex()).methodSignature()
                                : QByteArray();
  Report(QStringLiteral("signal\t%1\t%2").arg(id, QString::fromLatin1(signal)));
}

bool TControlsGallery::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // Null for objects that are not widgets; each test below checks it first.
  auto *w = qobject_cast<QWidget *>(AWatched);
  // Ready once the gallery and the windows beside it have all painted.
  if (w && AEvent->type() == QEvent::Paint && !FReady) {
    // A paint of any child counts for the window it is in.
    QWidget *window = w->window();
    if (window == this)
      FGalleryPainted = true;
    if (window->property("GallerySide").toBool() &&
        std::find(FSidePainted.begin(), FSidePainted.end(), window) == FSidePainted.end())
      FSidePainted.push_back(window);
    // Each marked window is entered once, however often it paints, so equal counts mean that all
    // of them have painted.
    if (FGalleryPainted && FSidePainted.size() == FSideWindows.size()) {
      // Set before the call is queued, so that further paints cannot queue a second one.
      FReady = true;
      // The filter runs before the widget has handled its paint, so the rest is queued to run
      // after it.
      QMetaObject::invokeMethod(
          this,
          [this] {
            // The stored steps need finished layouts, which is why they wait until now.
            for (const auto &step : FWhenShown)
              step();
            // Where each clickable control is on the screen, for the mouse of the tests.
            for (QWidget *c : FClickable) {
              const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
              Report(QStringLiteral("place\t%1\t%2\t%3\t%4\t%5")
                         .arg(c->property("GalleryId").toString())
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height()));
            }
            // Written last, so a reader who finds it already has every place line.
            Report(QStringLiteral("ready"));
          },
          Qt::QueuedConnection);
    }
  }
  // Windows the controls open (pop-ups, dialogs), when they open and when they close.
  if (w && (AEvent->type() == QEvent::Show || AEvent->type() == QEvent::Hide) && w->isWindow() && w != this &&
      !w->property("GallerySide").toBool() && !w->inherits("QRubberBand") && !w->inherits("QToolTip") &&
      !w->inherits("QTipLabel") && !AEvent->spontaneous())
    Report(QStringLiteral("%1\t%2")
               .arg(AEvent->type() == QEvent::Show ? QStringLiteral("window") : QStringLiteral("closed"),
                    QString::fromLatin1(w->metaObject()->className())));
  // Hot and pressed looks, given once the control is on the screen.
  if (w && AEvent->type() == QEvent::Show && w->property("GalleryPending").toBool()) {
    // Cleared at once: a control that is hidden and shown again does not get its look a second
    // time.
    w->setProperty("GalleryPending", false);
    const int state = w->property("GalleryState").toInt();
    const QPointF centre = QRectF(w->rect()).center();
    if (state == gsHot) {
      // The attribute, an enter event and a move are all given, so a control appears hot whichever
      // of them it goes by.
      w->setAttribute(Qt::WA_UnderMouse);
      QEnterEvent enter(centre, centre, w->mapToGlobal(centre));
      QApplication::sendEvent(w, &enter);
      QMouseEvent move(QEvent::MouseMove, centre, w->mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
    } else if (state == gsPressed) {
      if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        // Looks pressed without emitting a signal. Other controls get a real press below, and with
        // no release following it they stay pressed.
        b->setDown(true);
      } else {
        QMouseEvent press(QEvent::MouseButtonPress, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w, &press);
      }
    }
  }
  return QMainWindow::eventFilter(AWatched, AEvent);
}

// Writes one line, its fields separated by tabs and the kind of line first. Callers need not ask
// whether there is a report: without an open file nothing happens.
void TControlsGallery::Report(const QString &ALine)
{
  if (!FReport.isOpen())
    return;
  FReport.write(ALine.toUtf8() + '\n');
  // Sent on after each line, so a test can follow the file while the gallery is still running.
  FReport.flush();
}

} // namespace tavrin::gallery
