/*
 * Puts a combo-box face on a pop-up tree form. The form is created with the control and holds the
 * tree, the selection and the check marks, so the getters ask it each time and the setters hand
 * over and repaint. The control itself keeps the pictures and two flags: one is set from opening
 * until the form reports Closed, the other cancels a press. Painting reads the same form, which is
 * why its change signals are tied to update.
 */
#include "ui/controls/QWJDropDownTree.h"

#include "ui/forms/TreeDropDownForm.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <QTreeView>
#include <qdrawutil.h>

namespace tavrin {

TQWJDropDownTree::TQWJDropDownTree(QWidget *owner) : TQWJBitmapButton(owner), FPopup(new TTreeDropDownForm(this))
{
  setObjectName(QStringLiteral("QWJDropDownTree"));
  FPopup->SetAnimateDropDown(false);
  FPopup->resize(200, 220);
  connect(this, &TQWJBitmapButton::OnClick, this, &TQWJDropDownTree::DropDown);
  // The left button still being down over this control means that the press which closed the form
  // may arrive here next. The zero timer drops the flag once the event loop runs again, so a press
  // that never arrives does not cost the user a later click.
  connect(FPopup, &TfmDropDown::Closed, this, [this] {
    FShowingPopup = false;
    if ((QApplication::mouseButtons() & Qt::LeftButton) && rect().contains(mapFromGlobal(QCursor::pos()))) {
      FSwallowClick = true;
      QTimer::singleShot(0, this, [this] { FSwallowClick = false; });
    }
    update();
  });
  // The caption depends on the selection and on the check marks; a check mark changes an item of
  // the model, so both signals have to repaint.
  connect(FPopup, &TTreeDropDownForm::SelectionChanged, this, qOverload<>(&QWidget::update));
  connect(FPopup->Model(), &QStandardItemModel::itemChanged, this, qOverload<>(&QWidget::update));
}

TQWJDropDownTree::~TQWJDropDownTree() = default;

void TQWJDropDownTree::SetImageList(const QList<QIcon> &AImages)
{
  // The form is given the address of the member, so the list is replaced in place and the address
  // stays the same.
  FImageList = AImages;
  FPopup->SetImages(&FImageList);
  update();
}

bool TQWJDropDownTree::UseCheckboxes() const
{
  return FPopup->UseCheckBoxes();
}

void TQWJDropDownTree::SetUseCheckboxes(bool v)
{
  if (v && !FPopup->UseCheckBoxes())
    FPopup->EnableCheckBoxes();
  update();
}

void TQWJDropDownTree::BuildTree(TAdoConnection *AConnection)
{
  FPopup->SetImages(&FImageList);
  FPopup->BuildTree(AConnection);
  update();
}

void TQWJDropDownTree::BuildCategoryTree(TAdoConnection *AConnection)
{
  FPopup->SetImages(&FImageList);
  FPopup->BuildCategoryTree(AConnection);
  update();
}

void TQWJDropDownTree::CheckItemsFromRegistryString(const QString &AValue)
{
  // "3,7" becomes the entries "3" and "7". An empty string still gives one entry, an empty one.
  FPopup->CheckItemsFromList(AValue.split(QLatin1Char(',')));
  update();
}

void TQWJDropDownTree::SetLibraryAndVolume(int ALibraryID, int AVolumeID)
{
  FPopup->SetLibraryAndVolume(ALibraryID, AVolumeID);
  update();
}

void TQWJDropDownTree::SetCategoryByID(int ACategoryID)
{
  FPopup->SetCategoryByID(ACategoryID);
  update();
}

void TQWJDropDownTree::ResetTreeView()
{
  FPopup->ResetTreeView();
  update();
}

int TQWJDropDownTree::SelectionID() const
{
  return FPopup->SelectionID();
}
int TQWJDropDownTree::SelectedLibraryID() const
{
  return FPopup->SelectedLibraryID();
}
int TQWJDropDownTree::SelectedVolumeID() const
{
  return FPopup->SelectedVolumeID();
}
bool TQWJDropDownTree::IsNoFilterSelected() const
{
  return FPopup->IsNoFilterSelected();
}
QString TQWJDropDownTree::SelectedVolumesDisplayString() const
{
  return FPopup->SelectedCaption();
}
QString TQWJDropDownTree::SelectedVolumesString() const
{
  return FPopup->SelectedVolumesString();
}
QString TQWJDropDownTree::SelectedVolumesRegistryString() const
{
  return FPopup->SelectedVolumesRegistryString();
}

void TQWJDropDownTree::DropDown()
{
  // FShowingPopup is cleared only by the Closed handler, so a second call before that does
  // nothing.
  if (FShowingPopup || FPopup->isVisible())
    return;
  FShowingPopup = true;
  const QPoint origin = mapToGlobal(QPoint(0, height()));
  FPopup->SetImages(&FImageList);
  FPopup->SetSizable(false);
  FPopup->SetRollDownSpeed(0);
  // Only the first opening passes the control's width; later ones pass -1 there, as each one does
  // for the height.
  const bool first = !FPopup->RolledDownOnce();
  FPopup->RollDownForm(window(), origin.x(), origin.y(), first ? width() : -1, -1);
  FPopup->VST()->setFocus(Qt::PopupFocusReason);
}

void TQWJDropDownTree::mousePressEvent(QMouseEvent *e)
{
  // The flag is good for one press. The base class never sees that press, so it cannot start a
  // click that would call DropDown.
  if (FSwallowClick) {
    FSwallowClick = false;
    e->accept();
    return;
  }
  TQWJBitmapButton::mousePressEvent(e);
}

QImage TQWJDropDownTree::RenderControl()
{
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(palette().color(QPalette::Button));
  QPainter p(&img);
  const bool pressed = ButtonState() == bsDown || ButtonState() == bsExclusive || Down() || FShowingPopup;
  if (TQWJGraphicHelper::ThemesEnabled()) {
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.rect = rect();
    opt.editable = false;
    opt.frame = true;
    opt.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxArrow;
    if (MouseInControl() && isEnabled())
      opt.state |= QStyle::State_MouseOver;
    if (pressed) {
      opt.state |= QStyle::State_Sunken | QStyle::State_On;
      opt.activeSubControls = QStyle::SC_ComboBoxArrow;
    }
    style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
  } else {
    // A window-coloured box in a double sunken frame, a push button with a down arrow on the right.
    qDrawWinPanel(&p, rect(), palette(), true, &palette().brush(QPalette::Base));
    // The button stays inside the two-pixel frame: at a width of 120 it covers x 101 to 117.
    const QRect button(width() - 19, 2, 17, height() - 4);
    qDrawWinButton(&p, button, palette(), pressed, &palette().brush(QPalette::Button));
    const QPoint c = button.center() + (pressed ? QPoint(1, 1) : QPoint());
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawPolygon(QPolygon({c + QPoint(-3, -1), c + QPoint(3, -1), c + QPoint(0, 2)}));
  }
  // Until the tree has rows there is neither picture nor caption to show, only the box.
  if (FPopup->Model()->rowCount() > 0) {
    const int image = FPopup->SelectedImageIndex();
    if (image >= 0 && image < FImageList.size())
      FImageList.at(image).paint(&p, QRect(4, 3, 16, 16));
    // Drawn as it stands: no mnemonic processing here, so "&" needs no doubling.
    const QString caption = SelectedVolumesDisplayString();
    // The 24 pixels on the left hold the picture and the 22 on the right the arrow. A width of 120
    // leaves 74 for the text; below 46 the width is held at 0.
    const QRect text(24, 0, std::max(0, width() - 24 - 22), height());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
  }
  if (hasFocus())
    IAccessibleControl::DrawFocusFrame(p, this, rect().adjusted(2, 2, -22, -3));
  return img;
}

void TQWJDropDownTree::paintEvent(QPaintEvent *)
{
  const QImage img = RenderControl();
  QPainter p(this);
  p.drawImage(0, 0, img);
}

} // namespace tavrin
