/*
 * Adapts the column template files to the column store that the track-list manager uses, and
 * registers the views. Load and Save translate between TTrackColumn and TListColumn; both log an
 * Exception instead of passing it on, so a caller sees a failed load as an empty list and a failed
 * save not at all.
 */
#include "tracklists/TrackListsRegistration.h"

#include "database/VTManager.h"
#include "foundation/Journal.h"
#include "viewkit/columns/ColumnTemplate.h"
#include "tracklists/database/DatabaseBrowserFileListView.h"
#include "tracklists/filebrowser/FBFileList.h"
#include "tracklists/ipod/IPodFrame.h"

namespace tavrin {

namespace {

// The database lists' columns from their column template files.
class TTemplateColumnStore : public TVTColumnStore
{
public:
  std::vector<TTrackColumn> Load(const QString &AFilename, QString &ADescription) override
  {
    std::vector<TTrackColumn> columns;
    // Without a file name the list is empty and ADescription stays untouched.
    if (AFilename.isEmpty())
      return columns;
    try {
      // The upgrade must come first, so that the load reads the upgraded template.
      TColumnTemplateUpgradeManager::UpgradeTemplate(AFilename, cttDBE);
      for (const TListColumn &c : TColumnManagerHelper::LoadColumnTemplate(AFilename, ADescription, true, ttctDBE))
        columns.push_back(TTrackColumn{c.Key, c.Caption, c.Width, c.Visible});
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("Column template %1: %2").arg(AFilename, e.Message()), elError);
      // Drops the columns already copied, so a failed load never gives a partial list.
      columns.clear();
    }
    return columns;
  }
  void Save(const std::vector<TTrackColumn> &AColumns, const QString &AFilename,
            const QString &ADescription) override
  {
    if (AFilename.isEmpty())
      return;
    std::vector<TListColumn> columns;
    for (size_t i = 0; i < AColumns.size(); ++i) {
      TListColumn c;
      c.Key = AColumns[i].ID;
      c.Caption = AColumns[i].Caption;
      c.Width = AColumns[i].Width;
      c.Visible = AColumns[i].Visible;
      // The order in the vector becomes the stored position: the first column gets 0, the third 2.
      c.Position = int(i);
      columns.push_back(c);
    }
    try {
      TColumnManagerHelper::SaveColumnTemplate(columns, AFilename, ADescription, cttDBE);
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("Column template %1: %2").arg(AFilename, e.Message()), elError);
    }
  }
};

} // namespace

void RegisterTrackLists(TIPodViewServices AIPod)
{
  RegisterDatabaseBrowserFileListView();
  RegisterFBFileListView();
  RegisterIPodView(std::move(AIPod));
  TVTManager::SetColumnStore(std::make_unique<TTemplateColumnStore>());
}

} // namespace tavrin
