#pragma once

// Paints the cells of a track list over the list painter: row backgrounds (tagged, untagged, alternating, the
// playing track), the font of missing files, cell pictures (stars, format, quality, release type, popularity),
// the tag-kind icons and the captions of group rows. The text of a cell is the model's; the delegate asks the
// list for the row's kind, its cached track and the catalogue row of each column through a narrow source.

#include "database/cache/TrackDictionary.h"
#include "database/cache/TrackNodeModel.h"
#include "viewkit/columns/CellPainting.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>

#include <vector>

namespace tavrin {

class TPngImageList;

// What the delegate reads of a list.
class TTrackListPaintSource
{
public:
  virtual ~TTrackListPaintSource() = default;
  virtual TTrackNodeKind RowKind(const QModelIndex &ARow) const = 0;
  // The cached track of a track or subtrack row; null for a group row or a track not in the cache.
  virtual TTrackPtr RowTrack(const QModelIndex &ARow) const = 0;
  virtual QString GroupCaption(const QModelIndex &ARow) const = 0;
  // The catalogue row of a model column.
  virtual const TColumnInfo &ColumnAt(int AColumn) const = 0;
};

// The source over a TTrackNodeModel (its id, kind and caption roles) and a track cache, with the columns' keys
// given by the list when it loads a template.
class TTrackNodePaintSource : public TTrackListPaintSource
{
public:
  explicit TTrackNodePaintSource(const TTrackDictionary &ACache) : FCache(ACache) {}
  void SetColumns(const QStringList &AKeys);
  TTrackNodeKind RowKind(const QModelIndex &ARow) const override;
  TTrackPtr RowTrack(const QModelIndex &ARow) const override;
  QString GroupCaption(const QModelIndex &ARow) const override;
  const TColumnInfo &ColumnAt(int AColumn) const override;

private:
  const TTrackDictionary &FCache;
  std::vector<const TColumnInfo *> FColumns;
};

// The list's look, as the settings and the list's state decide it.
struct TTrackListLook
{
  // Backgrounds: rows with tags (or part of a mix), rows without, and the alternating rows.
  TColor Tagged = 0xFFFFFF, Untagged = 0xF0F0FF, EvenRows = 0xFFFFFF, OddRows = 0xF7F7F7;
  TColor Text = 0x000000, OfflineText = 0x808080, GroupLine = 0xC0C0C0;
  bool PaintItalic = true;
  bool AltRowColoring = false;
  bool MarkPlaying = false;  // the internal player plays and the lists mark its track
  QString PlayingFile;       // full path of the playing file, compared byte for byte
  bool FileBrowser = false;  // the music explorer shows the file browser
  bool Grouped = false;
  TVTGroupingType Grouping = gtText;
  bool GroupedIntegerField = false;
  int SortColumn = -1;  // model column, -1 none
  QString FontName;     // the browsers' font; empty: the view's

  // Colours, italics and font from the style manager, the flags from the session.
  static TTrackListLook FromSettings();
};

class TTrackListDelegate : public QStyledItemDelegate
{
  Q_OBJECT
public:
  TTrackListDelegate(const TTrackListPaintSource &ASource, QObject *AParent = nullptr);

  void SetLook(const TTrackListLook &ALook) { FLook = ALook; }
  const TTrackListLook &Look() const { return FLook; }
  void SetTextOptions(const TCellTextOptions &AOptions) { FOptions = AOptions; }

  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override;

  // The picture of a reference (empty when there is none or no resource module), for cells, captions and the
  // column chooser.
  QImage ImageOf(const TCellImageRef &ARef, const QString &AFileName) const;
  // The row's background colour when neither hot nor selected, by its tags and index.
  static TColor RowColour(const TTrackListLook &ALook, const TKVXTrack &ATrack, int ARow);
  // The row's font: missing files italic (when the look says so); group rows bold.
  static QFont RowFont(const TTrackListLook &ALook, const QFont &ABase, TTrackNodeKind AKind, const TKVXTrack *ATrack);

private:
  void PaintGroupRow(QPainter &APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const;
  void PaintTagIcons(QPainter &APainter, const QRect &ARect, const TKVXTrack &ATrack) const;

  const TTrackListPaintSource &FSource;
  TTrackListLook FLook;
  TCellTextOptions FOptions;
  // The cells' pictures as the view draws them, made once: a list repaints many cells a frame.
  QIcon IconOf(const TCellImageRef &ARef, const QString &AFileName) const;
  mutable QHash<QString, QImage> FExtensionIcons;
  mutable QHash<quint32, QIcon> FIcons;
  mutable QHash<QString, QIcon> FExtensionCellIcons;
  // A track row's font (RowFont), made once for a base font and look: a font made for each cell is looked up
  // again by the text engine for each cell.
  const QFont &TrackRowFont(const QFont &ABase, const TKVXTrack &ATrack) const;
  struct TRowFonts
  {
    QFont Base;
    QString FontName;
    bool PaintItalic = false;
    QFont Present, Missing;  // the file there, the file missing
    bool Made = false;
  };
  mutable TRowFonts FRowFonts;
};

} // namespace tavrin
