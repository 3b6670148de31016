/*
 * Shows one album's details, picture and tracks, read without blocking the window. Populate starts
 * a worker that reads the album from a source, then decodes and scales the picture; the result
 * travels back as one TShown, queued to the window, where ShowContents fills the widgets and emits
 * Populated. The worker touches no widget, and the destructor waits for it because it still refers
 * to the window. The static functions open the window first and read afterwards, so it appears
 * empty and fills in.
 */
#include "ui/forms/ViewAlbumContentsForm.h"

#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "database/DatabaseEnvironment.h"
#include "foundation/Journal.h"
#include "foundation/WorkerThread.h"
#include "platform/ado/AdoConnection.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace tavrin {

namespace {
constexpr int kAlbumPictureSide = 120;

// Marks a missing value, so an album without an artist reads "N/A" while a field not yet filled
// stays blank.
QString OrNA(const QString &AValue)
{
  return AValue.isEmpty() ? QStringLiteral("N/A") : AValue;
}
} // namespace

// What the worker hands the window: the album as read, its picture decoded and scaled to the picture box.
struct TViewAlbumContentsForm::TShown
{
  // Contents keeps its defaults when the read failed, and Error then holds the reason. The
  // pictures are QImage because a worker thread may handle those, while pixmaps belong to the user
  // interface's thread.
  TAlbumContents Contents;
  QImage Picture, Scaled;
  QString Error;
};

// Builds the empty window without reading anything; a Populate call must follow. AfterConstruction
// stands last so that it reaches all controls and a saved size replaces the 620x480 set just
// before.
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
  // The object names tie the fields to the later code: "Album" gives AlbumLabel and
  // AlbumValueLabel, and ValueOf and ShowContents find the value label by that name. Renaming an
  // entry here needs the same change in ShowContents.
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
  FDBImage->setFixedSize(kAlbumPictureSide, kAlbumPictureSide);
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
  // Room for the four track columns beside each other.
  resize(620, 480);
  AfterConstruction();
}

// Gives the text as displayed, so a missing artist comes back as "N/A". An unknown name gives an
// empty string, just like a field not filled yet.
QString TViewAlbumContentsForm::ValueOf(const QString &AName) const
{
  const auto *label = FFields->findChild<QLabel *>(AName + QStringLiteral("ValueLabel"));
  return label ? label->text() : QString();
}

TViewAlbumContentsForm::~TViewAlbumContentsForm()
{
  // A read still running ends first; what it queued for this window is dropped with it.
  if (FReader)
    FReader->wait();
}

// Keeps the full-size image in FPicture while the label shows the scaled one.
void TViewAlbumContentsForm::ShowPicture(const QImage &AImage, const QImage &AScaled)
{
  FPicture = AImage;
  FDBImage->setPixmap(QPixmap::fromImage(AScaled));
}

// The source gets the connection's parameters rather than the connection itself; with nullptr
// those of the session are used.
void TViewAlbumContentsForm::Populate(TAdoConnection *AConnection)
{
  Populate(DatabaseAlbumContents(AConnection ? AConnection->Params() : DbSession().ConnectionParams()));
}

void TViewAlbumContentsForm::Populate(std::shared_ptr<TAlbumContentsSource> ASource)
{
  // Stays set until ShowContents runs in the window's thread, so it also covers the time the
  // result waits in the queue.
  FLoading = true;
  // A window reads its album once; a second read waits for the first to end.
  FReader = std::make_unique<TFunctionThread>([this, source = std::move(ASource), id = FAlbumID,
                                               file = FPictureFile] {
    TShown shown;
    // A failed read becomes text here, as an exception must not leave the thread. The work goes
    // on, so a picture file given by the caller can still be shown.
    try {
      shown.Contents = source->Contents(id);
    } catch (const std::exception &e) {
      shown.Error = QString::fromUtf8(e.what());
    }
    // A picture file given by the caller first, else the stored picture, decoded here from memory.
    shown.Picture = DecodeAlbumPicture(file, shown.Contents.Picture);
    // The aspect ratio is kept inside the 120 pixel box: a picture of 600x300 becomes 120x60. A
    // null picture is left for ShowContents to replace.
    if (!shown.Picture.isNull())
      shown.Scaled = shown.Picture.scaled(kAlbumPictureSide, kAlbumPictureSide, Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation);
    // The result is copied into the queued call because the local one ends with the worker;
    // copying a QImage shares its pixels, so this stays cheap.
    InvokeQueued(this, [this, shown] { ShowContents(shown); });
  });
  FReader->start();
}

// Runs in the window's thread. An error is logged and not shown in a box; the method then
// continues, leaving the fields untouched, showing whatever picture was decoded and emptying the
// track list.
void TViewAlbumContentsForm::ShowContents(const TShown &AShown)
{
  FLoading = false;
  if (!AShown.Error.isEmpty())
    AddToLog(QStringLiteral("Album contents: ") + AShown.Error, elError);
  const TAlbumContents &album = AShown.Contents;
  // An album that was not found leaves the labels as they are. A year of "-1" counts as unknown
  // and is shown blank, as is an empty one, while the other texts fall back to "N/A".
  if (album.Found) {
    auto set = [this](const char *AName, const QString &AText) {
      if (auto *label = FFields->findChild<QLabel *>(QString::fromLatin1(AName) + QStringLiteral("ValueLabel")))
        label->setText(AText);
    };
    set("Album", OrNA(album.Album));
    set("Artist", OrNA(album.Artist));
    set("Time", TQWJClassHelper::FormatTime(album.Length, album.Length >= 3600));
    set("Tracks", OrNA(album.Tracks));
    set("Subtitle", OrNA(album.Subtitle));
    set("Year", album.Year == QLatin1String("-1") ? QString() : album.Year);
    set("Discs", OrNA(album.Discs));
  }
  // None, or one that does not decode, shows the empty album.
  if (AShown.Picture.isNull()) {
    const QImage empty = TQWJGraphicHelper::LoadPNGResource(QStringLiteral("IDI_EMPTYALBUM"));
    ShowPicture(empty, empty.scaled(FDBImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  } else {
    ShowPicture(AShown.Picture, AShown.Scaled);
  }

  // Cleared first, so a repeated Populate replaces the rows instead of adding to them.
  FVST->clear();
  for (const TAlbumTrackRow &track : album.Rows) {
    auto *item = new QTreeWidgetItem(FVST);
    item->setText(0, track.Filename);
    item->setText(1, track.Track);
    item->setText(2, track.Artist);
    item->setText(3, track.Title);
  }
  // Emitted last, when the fields, picture and rows are in place, and also after a failed read, so
  // a listener cannot take it as a sign of success.
  Q_EMIT Populated();
}

// The window deletes itself once closed, so the returned pointer must not be used after that. With
// nullptr the album is read through the session's connection parameters.
TViewAlbumContentsForm *TViewAlbumContentsForm::ShowAlbumContents(QWidget *owner, int AAlbumID,
                                                                  const QString &APictureFile)
{
  auto *form = new TViewAlbumContentsForm(owner, AAlbumID, APictureFile);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->open();
  form->Populate(nullptr);
  return form;
}

// Works like ShowAlbumContents but reads from the given connection's database and passes no
// picture file, which leaves the stored picture.
TViewAlbumContentsForm *TViewAlbumContentsForm::ShowAlbumContentsEx(QWidget *owner, int AAlbumID,
                                                                    TAdoConnection *AConnection)
{
  auto *form = new TViewAlbumContentsForm(owner, AAlbumID);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->open();
  form->Populate(AConnection);
  return form;
}

} // namespace tavrin
