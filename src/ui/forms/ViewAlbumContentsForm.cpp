#include "ui/forms/ViewAlbumContentsForm.h"

#include "core/helpers/QWJClassHelper.h"
#include "database/DatabaseCommandHelper.h"
#include "foundation/Paths.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace tavrin {

namespace {
QString OrNA(const QVariant &AValue)
{
  const QString s = AValue.isNull() ? QString() : AValue.toString();
  return s.isEmpty() ? QStringLiteral("N/A") : s;
}
} // namespace

TViewAlbumContentsForm::TViewAlbumContentsForm(QWidget *owner, int AAlbumID, const QString &APictureFile)
    : TUIBaseForm(owner, QStringLiteral("ViewAlbumContentsForm")), FAlbumID(AAlbumID), FPictureFile(APictureFile)
{
  setWindowTitle(QStringLiteral("View Album Contents"));
  HeaderInfoLabel()->setText(QStringLiteral("The contents of the album are shown below"));
  auto *layout = new QVBoxLayout(EmbedPanel());
  auto *top = new QHBoxLayout;
  FFields = new QWidget(EmbedPanel());
  auto *form = new QFormLayout(FFields);
  form->setContentsMargins(0, 0, 0, 0);
  const struct
  {
    const char *Name, *Caption;
  } fields[] = {{"Album", "Album:"}, {"Artist", "Artist:"}, {"Subtitle", "Subtitle:"}, {"Year", "Year:"},
                {"Discs", "Discs:"}, {"Tracks", "Tracks:"}, {"Time", "Time:"}};
  for (const auto &f : fields) {
    auto *caption = new QLabel(QString::fromLatin1(f.Caption), FFields);
    caption->setObjectName(QString::fromLatin1(f.Name) + QStringLiteral("Label"));
    auto *value = new QLabel(FFields);
    value->setObjectName(QString::fromLatin1(f.Name) + QStringLiteral("ValueLabel"));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, value);
  }
  top->addWidget(FFields, 1);
  FDBImage = new QLabel(EmbedPanel());
  FDBImage->setObjectName(QStringLiteral("DBImage"));
  FDBImage->setFixedSize(120, 120);
  FDBImage->setAlignment(Qt::AlignCenter);
  top->addWidget(FDBImage);
  layout->addLayout(top);

  FVST = new QTreeWidget(EmbedPanel());
  FVST->setObjectName(QStringLiteral("VST"));
  FVST->setRootIsDecorated(false);
  FVST->setHeaderLabels(
      {QStringLiteral("Filename"), QStringLiteral("Track"), QStringLiteral("Artist"), QStringLiteral("Title")});
  FVST->setColumnWidth(0, 200);
  FVST->setColumnWidth(2, 100);
  FVST->setColumnWidth(3, 100);
  layout->addWidget(FVST, 1);

  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ButtonBar()->addStretch();
  ButtonBar()->addWidget(ok);
  setSizeGripEnabled(true);
  AfterConstruction();
}

QString TViewAlbumContentsForm::ValueOf(const QString &AName) const
{
  const auto *label = FFields->findChild<QLabel *>(AName + QStringLiteral("ValueLabel"));
  return label ? label->text() : QString();
}

void TViewAlbumContentsForm::ShowPicture(const QImage &AImage)
{
  FPicture = AImage;
  FDBImage->setPixmap(
      QPixmap::fromImage(AImage.scaled(FDBImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TViewAlbumContentsForm::Populate(TAdoConnection *AConnection)
{
  TConnectionLease lease = TDatabaseCommandHelper::UseConnection(AConnection);
  auto album = TDatabaseCommandHelper::OpenDataSet(
      lease.Get(),
      QStringLiteral("SELECT AlbumName, AlbumArtist, TotalLength, AlbumPicture, TotalItems, AlbumSubtitle, "
                     "ReleaseYear, TotalCDs FROM tblAlbums WHERE Album_ID = ?"),
      {FAlbumID});
  QByteArray stored;
  if (!album->Eof()) {
    auto set = [this](const char *AName, const QString &AText) {
      if (auto *label = FFields->findChild<QLabel *>(QString::fromLatin1(AName) + QStringLiteral("ValueLabel")))
        label->setText(AText);
    };
    set("Album", OrNA(album->Field(0)));
    set("Artist", OrNA(album->Field(1)));
    const int64_t length = album->Field(2).toLongLong();
    set("Time", TQWJClassHelper::FormatTime(length, length >= 3600));
    set("Tracks", OrNA(album->Field(4)));
    set("Subtitle", OrNA(album->Field(5)));
    const QString year = album->Field(6).isNull() ? QString() : album->Field(6).toString();
    set("Year", year == QLatin1String("-1") ? QString() : year);
    set("Discs", OrNA(album->Field(7)));
    stored = album->Field(3).toByteArray();
  }

  // A picture file given by the caller first, else the stored picture read from memory; none, or one that
  // does not decode, shows the empty album.
  QImage picture;
  if (!FPictureFile.isEmpty())
    picture.load(FPictureFile);
  else if (!stored.isEmpty())
    picture.loadFromData(stored);
  if (picture.isNull())
    picture = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("IDI_EMPTYALBUM"));
  ShowPicture(picture);

  FVST->clear();
  auto tracks = TDatabaseCommandHelper::OpenDataSet(
      lease.Get(),
      QStringLiteral("SELECT path, filename, current_track, artist, title FROM tblDetail WHERE Album_ID = ? "
                     "ORDER BY current_track"),
      {FAlbumID});
  for (; !tracks->Eof(); tracks->MoveNext()) {
    const QString track = tracks->Field(2).isNull() ? QString() : tracks->Field(2).toString();
    auto *item = new QTreeWidgetItem(FVST);
    item->setText(0, paths::Join(tracks->Field(0).toString(), tracks->Field(1).toString()));
    item->setText(1, track == QLatin1String("-1") ? QString() : track);
    item->setText(2, tracks->Field(3).toString());
    item->setText(3, tracks->Field(4).toString());
  }
}

TViewAlbumContentsForm *TViewAlbumContentsForm::ShowAlbumContents(QWidget *owner, int AAlbumID,
                                                                  const QString &APictureFile)
{
  auto *form = new TViewAlbumContentsForm(owner, AAlbumID, APictureFile);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->Populate(nullptr);
  form->open();
  return form;
}

TViewAlbumContentsForm *TViewAlbumContentsForm::ShowAlbumContentsEx(QWidget *owner, int AAlbumID,
                                                                    TAdoConnection *AConnection)
{
  auto *form = new TViewAlbumContentsForm(owner, AAlbumID);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->Populate(AConnection);
  form->open();
  return form;
}

} // namespace tavrin
