/*
 * Shows the files whose tags could not be written, with a reason for each. Register puts a
 * callback into the tag writer queue; when failures come in, it passes them to ShowSaveTagErrors,
 * which opens the form unless the list is empty. The form moves the errors into a model, and the
 * delegate paints every row from two of that model's roles, the file and the reason line. Model
 * and delegate belong to the list view and go away with it.
 */
#include "tageditor/dialogs/TagSaveErrorForm.h"

#include "services/tagwrite/TagWriterQueue.h"
#include "ui/look/ResourceDataModule.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tavrin {

namespace {

constexpr int kSaveErrorPicture = 188;

// A row of 40 pixels: the warning picture, the file in bold, and "Info: " with the reason below it.
class TTagSaveErrorDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The height is the same for each row, as the list is set to uniform item sizes. It has to hold
  // what paint draws: the second line starts at 18 and is 16 high, so it ends at 34 and leaves 6
  // pixels below.
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    return {QStyledItemDelegate::sizeHint(AOption, AIndex).width(), 40};
  }
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    // With the text removed the style draws just the background, selection and focus; otherwise
    // the reason would also appear under the two lines drawn below.
    option.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);
    const QRect r = AOption.rect;
    APainter->save();
    // Without the resource module, or with 188 pictures or fewer, the row is drawn without its
    // picture.
    if (const TResourceDataModule *resources = TResourceDataModule::Instance();
        resources && resources->SmallPngImageList.Count() > kSaveErrorPicture)
      APainter->drawImage(r.topLeft() + QPoint(2, 2), resources->SmallPngImageList.At(kSaveErrorPicture));
    APainter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                 : QPalette::Text));
    QFont bold = option.font;
    bold.setBold(true);
    const int lineHeight = 16;
    APainter->setFont(bold);
    // Each line cut with an ellipsis where the row ends; the whole file name is the row's tool tip.
    const auto line = [APainter](const QRect &AArea, const QString &AText) {
      APainter->drawText(AArea, Qt::AlignLeft | Qt::AlignVCenter,
                         APainter->fontMetrics().elidedText(AText, Qt::ElideRight, AArea.width()));
    };
    // 20 + (width - 22) ends 2 pixels before the right edge, as does 26 + (width - 28) for the
    // reason.
    line(QRect(r.left() + 20, r.top() + 2, r.width() - 22, lineHeight),
         AIndex.data(TTagSaveErrorModel::FileRole).toString());
    APainter->setFont(option.font);
    line(QRect(r.left() + 26, r.top() + 18, r.width() - 28, lineHeight),
         QStringLiteral("Info: ") + AIndex.data(Qt::DisplayRole).toString());
    APainter->restore();
  }
};

} // namespace

QString TagSaveErrorLine(const TTagSaveError &AError)
{
  // The WMA flag is tested first, so an error with both flags set gives the WMA text.
  if (AError.IsWMAError)
    return QStringLiteral("Please verify that the file is complete. (") + AError.ExceptionMessage + QLatin1Char(')');
  if (AError.IsUnableToDelete)
    return QStringLiteral("Unable to delete the source file. Ensure that you have permissions and that the file is "
                          "not in use.");
  return AError.ExceptionMessage;
}

QVariant TTagSaveErrorModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid() || AIndex.row() >= FErrors.size())
    return {};
  const TTagSaveError &e = FErrors[AIndex.row()];
  switch (ARole) {
  case Qt::DisplayRole:
    return TagSaveErrorLine(e);
  case Qt::ToolTipRole:
  case FileRole:
    return e.ExceptionFile;
  case ClassRole:
    return e.ExceptionClass;
  case CallStackRole:
    return e.CallStack;
  default:
    return {};
  }
}

TTagSaveErrorForm::TTagSaveErrorForm(QWidget *AOwner, QList<TTagSaveError> AErrors)
    : TUIBaseForm(AOwner, QStringLiteral("TagSaveErrorForm"))
{
  setWindowTitle(QStringLiteral("Error Saving Tags"));
  ToolNameLabel()->setText(QStringLiteral("Error Saving Tags"));
  HeaderInfoLabel()->setText(QStringLiteral("One or more errors have occurred when applying tags to the selected "
                                            "files. These files can be seen below."));
  auto *layout = new QVBoxLayout(EmbedPanel());
  FList = new QListView(EmbedPanel());
  FList->setObjectName(QStringLiteral("ErrorList"));
  FList->setUniformItemSizes(true);
  FList->setModel(new TTagSaveErrorModel(std::move(AErrors), FList));
  FList->setItemDelegate(new TTagSaveErrorDelegate(FList));
  // The constructor can be called with an empty list, which has no row to make current.
  if (FList->model()->rowCount() > 0)
    FList->setCurrentIndex(FList->model()->index(0, 0));
  layout->addWidget(FList);
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(close);
  AfterConstruction();
  SizeBeforeShowing(QSize(560, 360));
  FList->setFocus();
}

void TTagSaveErrorForm::ShowSaveTagErrors(QWidget *AOwner, const QList<TTagSaveError> &AErrors)
{
  if (AErrors.isEmpty())
    return;
  OpenModal(new TTagSaveErrorForm(AOwner, AErrors), AOwner, {});
}

void TTagSaveErrorForm::Register()
{
  // The active window is looked up when failures arrive, not at registration; it is null while no
  // window of the application has the focus.
  TTagWriterQueue::Instance().SetShowFailures([](const QList<TTagSaveError> &AErrors) {
    ShowSaveTagErrors(QApplication::activeWindow(), AErrors);
  });
}

} // namespace tavrin
