#pragma once

// The tag examiner's tree of one file: every tag block the file carries (ID3v1, ID3v2, Lyrics3v2, APEv2, Vorbis
// comments, ASF attributes, MP4 atoms, RIFF INFO), field by field with the raw frame names, read only, below the
// file's properties. The blocks are read on a worker; the tree is a model shown by a QTreeView.
//
//   TTagExaminerFrame frame(parent);
//   frame.PopulateFromFile(file);          // the tree follows once the worker has read the file
//   connect(&frame, &TTagExaminerFrame::Populated, ...);

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QStandardItemModel;
class QTreeView;

namespace tavrin {

// What a row shows; its kind chooses the row's picture.
enum class TTagExaminerKind : quint8
{
  Other = 0,
  Text = 1,
  Number = 2,
  Data = 3,
  FileProperty = 4
};

struct TTagExaminerRow
{
  QString FrameName, ContentText, ExtendedProperties;
  TTagExaminerKind ContentKind = TTagExaminerKind::Other;
};

// One tag block (or the file's properties) and its rows, sorted by frame name.
struct TTagExaminerGroup
{
  QString GroupCaption;
  std::vector<TTagExaminerRow> Rows;
};

// The groups of a file in their fixed order: file properties, ID3v1, ID3v2.x, Lyrics3v2, APEv2, Vorbis comments,
// ASF/WMA, M4A/QuickTime, and the RIFF INFO fields when there is no M4A block. A file that cannot be read gives the
// properties group alone. Reads the file: call it off the main thread.
std::vector<TTagExaminerGroup> ExamineTagBlocks(const QString &AFilename);

class TTagExaminerFrame : public QWidget
{
  Q_OBJECT

public:
  explicit TTagExaminerFrame(QWidget *AParent = nullptr);

  // Reads the file on a worker and shows its blocks when done; the header names the file at once.
  void PopulateFromFile(const QString &AFilename);
  // Shows the groups given (the worker's answer).
  void Populate(const QString &AFilename, const std::vector<TTagExaminerGroup> &AGroups);
  const QString &Filename() const { return FFilename; }
  QTreeView *Tree() const { return FTree; }
  QStandardItemModel *Model() const { return FModel; }
  QLabel *Header() const { return FHeader; }
  // The first selected row as text: a group's caption, or name, content and extended properties on three lines.
  QString SelectedText() const;

Q_SIGNALS:
  void Populated();

private:
  QString FFilename;
  QLabel *FHeader;
  QTreeView *FTree;
  QStandardItemModel *FModel;
  int FGeneration = 0;
};

} // namespace tavrin
