#pragma once

// The rows of the attached-picture windows: each a thumbnail of at most 128 x 128 pixels, the description, the
// picture type and the picture's size, painted in rows of 134 pixels. A row's picture is read on a worker: the
// row shows its texts at once and its thumbnail when the worker is done; a picture that cannot be read takes its
// row away again (PictureRefused tells why; a picture of 4 x 4 pixels or less goes without a word).
//
//   auto *model = new TAPICRowModel(false, this);
//   auto *view = new QTreeView(this);
//   SetUpAPICRowView(*view, *model);
//   model->AddRow(u"Front"_s, 3, u"/tmp/front.jpg"_s);

#include <QAbstractTableModel>
#include <QImage>
#include <QList>
#include <QSize>
#include <QKeySequence>
#include <QStringList>

#include <functional>
#include <optional>

class QToolBar;
class QTreeView;

namespace tavrin {

constexpr int kAPICThumbnailSide = 128;
constexpr int kAPICRowHeight = 134;

struct TAPICRow
{
  quint64 Id = 0;
  QImage Thumbnail;
  QString Description;
  quint8 PictureType = 0;
  QString Filename;
  QSize Dimensions;
  bool Checked = false;
  // The picture has been read (the thumbnail and size are known).
  bool Loaded = false;
};

class TAPICRowModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  // ACheckBoxes: every row has a check box in its first column, unchecked at first.
  explicit TAPICRowModel(bool ACheckBoxes, QObject *AParent = nullptr);

  int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex &AIndex, int ARole) const override;
  bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override;
  Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

  const QList<TAPICRow> &Rows() const { return FRows; }
  bool CheckBoxes() const { return FCheckBoxes; }
  // A row whose picture is read on a worker; its id.
  quint64 AddRow(const QString &ADescription, quint8 APictureType, const QString &AFilename);
  // A row whose picture was read already (Loaded set): kept as it is.
  void AddLoadedRow(TAPICRow ARow);
  // The picture of AFilename is read for the row; only when it loads does the row take the three values. A
  // picture that cannot be read leaves the row as it was.
  void ChangeRow(quint64 AId, const QString &ADescription, quint8 APictureType, const QString &AFilename);
  void RemoveRows(QList<int> ARows);
  int RowOf(quint64 AId) const;
  // Whether a picture is still being read.
  bool Loading() const { return FPending > 0; }
  // The descriptions of all rows, one a line.
  QString Descriptions() const;
  // The translated name of a picture type, empty for a type without one.
  QString TypeName(quint8 AType) const;

  // A picture read off the calling thread's back: the row it makes, or the reason it cannot be one (empty for a
  // picture too small to show).
  static std::optional<TAPICRow> ReadRow(const QString &ADescription, quint8 APictureType, const QString &AFilename,
                                         QString *AError);

Q_SIGNALS:
  void PictureRefused(const QString &AFilename, const QString &AError);
  // No picture is being read any more.
  void LoadsSettled();

private:
  void Read(quint64 AId, bool AChange, const QString &ADescription, quint8 APictureType, const QString &AFilename);
  void Answered(quint64 AId, bool AChange, const QString &AFilename, const std::optional<TAPICRow> &ARow,
                const QString &AError);

  QList<TAPICRow> FRows;
  QStringList FTypeNames;
  bool FCheckBoxes;
  quint64 FNextId = 1;
  int FPending = 0;
};

// The list as the picture windows show it: rows of 134 pixels, the first column as wide as a row is high, whole
// rows selected, several at once.
void SetUpAPICRowView(QTreeView &AView, TAPICRowModel &AModel);

// A message box with string 405 and the error (one OK button), opened without waiting.
void ShowPictureLoadError(QWidget *AOwner, const QString &AError);

// A miscellaneous string of the language file, AFallback while it has none.
QString APICText(int AIndex, const char *AFallback);

// The picture windows' commands, on AToolBar and (those with keys) on the window for its keys.
struct TAPICActionDef
{
  const char *Name, *Caption;
  QKeySequence Keys;
  std::function<void()> Run;
};
void AddAPICActions(QWidget &AWindow, QToolBar &AToolBar, const QList<TAPICActionDef> &ADefs);
// The first selected row of the view, -1 for none.
int FirstSelectedAPICRow(const QTreeView &AView);
// The "Attached Picture" dialog over a new picture (type 3 proposed) or over the row AId: on OK a new row is
// added, or the row reads the new picture; AAfter is called then.
void AddAPICRowByDialog(QWidget *AOwner, TAPICRowModel &AModel, bool AM4AMode, std::function<void()> AAfter);
void EditAPICRowByDialog(QWidget *AOwner, TAPICRowModel &AModel, int ARow, bool AM4AMode, std::function<void()> AAfter);

} // namespace tavrin
