#pragma once

// The query editor's condition rows on their host: placed 24 pixels apart, added after a row's "+", removed a
// moment after its "-" (never inside the row's own callback), the AND/OR lists shown where a condition follows, and
// the bracket check after every change. The controller reads fresh conditions from the rows whenever it is asked.

#include "services/query/QueryController.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace tavrin {

class TPngImageList;
class TQueryPanel;

class TQueryEditorRows : public QObject
{
  Q_OBJECT

public:
  static constexpr int kRowPitch = 24;
  static constexpr int kRowLeft = 8;
  static constexpr int kRemoveDelayMs = 50;

  // Takes the controller into visual mode over the rows on AHost and adds three empty rows.
  TQueryEditorRows(TQueryController &AController, QWidget *AHost, const TPngImageList *ARelTypeImages = nullptr,
                   const TPngImageList *ARatingImages = nullptr, const TPngImageList *AQualityImages = nullptr,
                   const TPngImageList *APopularityImages = nullptr);
  ~TQueryEditorRows() override;

  int Count() const { return int(FRows.size()); }
  TQueryPanel *Row(int AIndex) const { return FRows.at(size_t(AIndex)); }
  // Adds an empty row at AIndex (-1: at the end) and arranges the rows.
  TQueryPanel *AddRow(int AIndex);
  // Removes the row now (the "-" button waits for the timer first).
  void RemoveRow(int AIndex);
  // The rows of the controller's loaded conditions in place of all rows.
  void ShowLoadedFields();
  // Places the rows, the host's height, the first row's "-" button, then the AND/OR lists and the bracket check.
  void Arrange();
  // Shows or hides each row's AND/OR list by what follows it, then checks the brackets.
  void UpdateOperators();
  bool RemovePending() const { return FRemoveTimer.isActive(); }

  std::function<void()> OnAddItem;
  std::function<void()> OnRemoveItem;

private:
  void RemoveTimerFired();
  TQueryFieldList Entries() const;

  TQueryController &FController;
  QWidget *FHost;
  const TPngImageList *FRelTypeImages, *FRatingImages, *FQualityImages, *FPopularityImages;
  std::vector<TQueryPanel *> FRows;
  QTimer FRemoveTimer;
  int FRemoveIndex = -1;
  // While the loaded conditions become rows: the AND/OR lists and the bracket check wait for the last row.
  bool FShowingLoaded = false;
};

} // namespace tavrin
