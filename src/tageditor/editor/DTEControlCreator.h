#pragma once

// The field controls of the tag editor's edit page: one creator per control kind of a template field. A creator
// makes the control (and its buttons) on the field's tab below the controls already there, names it by a fixed
// prefix and the field key ("ctrl_cmb_zzTALB"), fills its lists, binds it to the page's actions and handlers,
// wraps it in a field container and appends that to the page's list.
//
//   TTabParentControl tab(page, "Main", 0, width);
//   CreateComboField(containers, page, tab, width, "Album", "TALB", hooks);   // at tab.YIterator, which grows by 26

#include "tageditor/DTEConst.h"
#include "tageditor/DTEContainerClasses.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QScrollArea;
class QWidget;

namespace tavrin {

class TAbstractQWJGenre;
class TQWJButtonEdit;
class TQWJCombo;
class TQWJComboButton;
class TQWJIPLEdit;

// The inner frame of a tab's scrolling area (TTabParentControl, DTEConst.h), made on first use: the parent of
// the tab's controls, growing to hold them.
QWidget *TabFrame(TTabParentControl &ATab);

using TContainerList = std::vector<std::unique_ptr<TAbstractContainer>>;

// What the page hands the creators: its handlers, actions, menus and the lists the combos offer.
struct TDTECreatorHooks
{
  std::function<void(QObject *)> ComboExit;    // a text combo or the genre field was left
  std::function<void(QObject *)> ArtistExit;   // the artist combo was left
  std::function<void(TQWJCombo *, int, Qt::KeyboardModifiers)> ComboKeyDown;
  std::function<void(TQWJButtonEdit *)> WebButton;
  std::function<void(TQWJIPLEdit *, const QString &)> PeopleButton;  // with the field key
  QAction *EditMultipleArtists = nullptr, *AutoBPM = nullptr, *BPMCounter = nullptr;
  QAction *AddComment = nullptr, *EditComment = nullptr, *RemoveComment = nullptr;
  QAction *LoadLyrics = nullptr, *SaveLyrics = nullptr, *AddTimeStamp = nullptr, *DeleteTimeStamp = nullptr;
  QAction *LoadBio = nullptr, *SaveBio = nullptr;
  QAction *AddPicture = nullptr, *EditPicture = nullptr, *RemovePicture = nullptr, *ExtractPicture = nullptr;
  QAction *AddTXXX = nullptr, *EditTXXX = nullptr, *RemoveTXXX = nullptr;
  QMenu *PicturePopup = nullptr, *TXXXPopup = nullptr;
  // The BPM field's buttons go here (manual first).
  std::vector<QWidget *> *RepaintList = nullptr;
  // The values the content cache keeps for a column ("cn_album"); none when not set.
  std::function<QStringList(const QString &)> CachedValues;
  bool LoadPreviousData = false;
  bool ShowOnlyUserGenres = false;
};

// The content-cache column a text combo of that key offers values from; empty for the others.
QString DTEContentCacheColumn(const QString &AKey);

// Each creator places its control at ATab.YIterator and advances it by the control's step (26, or 192 for the
// lists with buttons, 148 for the file information). Answers the container it appended.
TAbstractContainer *CreateComboField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                     const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateMaskField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                    const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateTrackField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                     const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateBPMField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                   const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreatePictureListField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab,
                                           int AWidth, const QString &ALabel, const QString &AKey,
                                           const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateDateField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                    const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateGenreField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                     const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateMemoField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                    const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateStaticField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                      const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateWebField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                   const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateIPLField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                   const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateCommentField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                       const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateImageComboField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab,
                                          int AWidth, const QString &ALabel, const QString &AKey,
                                          const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateArtistComboField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab,
                                           int AWidth, const QString &ALabel, const QString &AKey,
                                           const TDTECreatorHooks &AHooks);
TAbstractContainer *CreateTXXXListField(TContainerList &AList, QWidget *AOwner, TTabParentControl &ATab, int AWidth,
                                        const QString &ALabel, const QString &AKey, const TDTECreatorHooks &AHooks);

// The creator of a control kind (TDTEControlType as the template maps it); null for none.
using TDTECreator = TAbstractContainer *(*)(TContainerList &, QWidget *, TTabParentControl &, int, const QString &,
                                            const QString &, const TDTECreatorHooks &);
TDTECreator DTECreatorFor(TDTEControlType AType);

} // namespace tavrin
