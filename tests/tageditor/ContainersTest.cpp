// The containers over real field controls: what each says about lock, change, content and whether the field is
// written, with the edge cases of empty and first-entry values, the BPM with no value, the track with no number,
// the month and day beside a year, and the tab page holder.
#include "tageditor/DTEConst.h"
#include "tageditor/DTEContainerClasses.h"
#include "tageditor/controls/QWJButtonEdit.h"
#include "tageditor/controls/QWJCombo.h"
#include "tageditor/controls/QWJComboButton.h"
#include "tageditor/controls/QWJComment.h"
#include "tageditor/controls/QWJGenre.h"
#include "tageditor/controls/QWJImageCombo.h"
#include "tageditor/controls/QWJMemo.h"
#include "tageditor/controls/QWJPictureList.h"
#include "tageditor/controls/QWJSpeedButtonMaskEdit.h"
#include "ui/controls/QWJSpeedButtonSpin.h"
#include "tageditor/controls/QWJTXXXList.h"
#include "tageditor/controls/QWJTrack.h"

#include <QLocale>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

struct TIncludeCase
{
  const char *Name;
  bool Locked, Modified, NonEmpty;
  bool Included;
};

const TIncludeCase kTextFieldCases[] = {
    {"empty, untouched", false, false, false, false}, {"text, untouched", false, false, true, true},
    {"empty, locked", true, false, false, true},      {"empty, changed", false, true, false, true},
};

} // namespace

TEST(Containers, TextFieldsAreWrittenWhenLockedChangedOrNotEmpty)
{
  QWidget owner;
  for (const TIncludeCase &c : kTextFieldCases) {
    SCOPED_TRACE(c.Name);
    const QString loaded = c.NonEmpty && !c.Modified ? QStringLiteral("Kind of Blue") : QString();
    auto *combo = new TQWJCombo(&owner);
    combo->SetDefault(loaded, loaded, false);
    auto *artist = new TQWJComboButton(&owner);
    artist->SetDefault(loaded, loaded, false);
    auto *genre = new TQWJSimpleGenre(&owner);
    genre->SetcEnabled(true);
    genre->SetDefault(loaded, loaded);
    auto *memo = new TQWJMemo(&owner);
    memo->SetcEnabled(true);
    memo->SetDefault(loaded, loaded);
    auto *web = new TQWJButtonEdit(&owner);
    web->SetDefault(loaded, loaded);
    TComboBoxContainer comboC(combo);
    TArtistComboBoxContainer artistC(artist);
    TGenreContainer genreC(genre);
    TMemoContainer memoC(memo);
    TWEBContainer webC(web);
    if (c.Locked) {
      combo->SetLocked(true);
      artist->SetLocked(true);
      genre->SetLocked(true);
      memo->SetLocked(true);
      web->SetLocked(true);
    }
    if (c.Modified) {
      combo->SetEditText(QStringLiteral("y"));
      artist->SetEditText(QStringLiteral("y"));
      genre->SetGenre(QStringLiteral("y"));
      memo->SetEditText(QStringLiteral("y"));
      web->SetEditText(QStringLiteral("y"));
    }
    for (const TAbstractContainer *container :
         std::initializer_list<const TAbstractContainer *>{&comboC, &artistC, &genreC, &memoC, &webC}) {
      SCOPED_TRACE(int(container->Type()));
      EXPECT_EQ(container->IsLocked(), c.Locked);
      // Locked after loading: the lock alone, not a change.
      EXPECT_EQ(container->IsModified(), c.Modified);
      EXPECT_EQ(container->IncludeForSave(), c.Included);
    }
    // The sort-order rule writes the combo fields always, the others never.
    EXPECT_TRUE(comboC.IncludeForSaveEx());
    EXPECT_TRUE(artistC.IncludeForSaveEx());
    EXPECT_FALSE(genreC.IncludeForSaveEx());
    EXPECT_EQ(comboC.Content(), c.Modified ? QStringLiteral("y") : loaded);
  }

  // A written value is offered again, once.
  auto *combo = new TQWJCombo(&owner);
  combo->SetItems({QStringLiteral("A")});
  combo->SetEditText(QStringLiteral("B"));
  TComboBoxContainer c(combo);
  c.AddToCombo();
  c.AddToCombo();
  EXPECT_EQ(combo->Items(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(Containers, NumbersPicturesListsAndTheStaticField)
{
  QWidget owner;
  // An image combo counts from its second entry on: the first stands for none.
  auto *rating = new TQWJImageCombo(&owner);
  for (const char *level : {"Unrated", "1 star", "2 stars"})
    rating->AddItem(QString::fromLatin1(level), -1);
  TImageComboBoxContainer ratingC(rating);
  rating->SetDefault(0, 0);
  EXPECT_FALSE(ratingC.IncludeForSave());
  rating->SetItemIndex(1);
  EXPECT_TRUE(ratingC.IncludeForSave());
  EXPECT_EQ(ratingC.Index(), 1);
  EXPECT_TRUE(ratingC.Content().isEmpty());

  // A BPM of 0 has no content even with its save switch on.
  auto *bpm = new TQWJSpeedButtonSpin(&owner);
  bpm->SetcEnabled(true);
  TBPMContainerEx bpmC(bpm);
  bpm->SetDefault(0, 0, false);
  EXPECT_TRUE(bpmC.SaveField());
  EXPECT_EQ(bpmC.Content(), QString());
  EXPECT_FALSE(bpmC.IncludeForSave());
  bpm->SetDefault(120, 120, false);
  EXPECT_EQ(bpmC.Content(), QStringLiteral("120"));
  EXPECT_TRUE(bpmC.IncludeForSave());

  // A track pair with no number, untouched, is passed over; locked, it is written.
  auto *track = new TQWJTrack(&owner);
  track->SetcEnabled(true);
  track->SetDefaultCurrentAndTotal(0, 0);
  track->SetCurrentAndTotal(0, 0);
  TTrackContainer trackC(track);
  EXPECT_FALSE(trackC.IncludeForSave());
  track->SetLocked2(true);
  EXPECT_TRUE(trackC.IsLocked());
  EXPECT_TRUE(trackC.IncludeForSave());
  track->SetLocked2(false);
  track->SetCurrentAndTotal(5, 12);
  EXPECT_TRUE(trackC.IncludeForSave());
  EXPECT_EQ(trackC.CurrentTrack(), 5);
  EXPECT_EQ(trackC.TotalTracks(), 12);

  // A masked field is written only when locked or changed.
  auto *mask = new TQWJSpeedButtonMaskEdit(&owner);
  mask->SetEditMask(QStringLiteral("99/99;_"));
  mask->SetDefault(QStringLiteral("0315"));
  TMaskEditContainer maskC(mask);
  EXPECT_FALSE(maskC.IncludeForSave());
  mask->SetEditMaskText(QStringLiteral("0401"));
  EXPECT_TRUE(maskC.IncludeForSave());

  // The year with its month and day: setting the day keeps the month, with the locale's separator.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  auto *year = new TQWJSpeedButtonSpin(&owner);
  year->SetcEnabled(true);
  year->SetDefault(1959, 1959, false);
  auto *monthDay = new TQWJSpeedButtonMaskEdit(&owner);
  monthDay->SetEditMask(QStringLiteral("99/99;_"));
  monthDay->SetDefault(QStringLiteral("0315"));
  TSpinContainer yearC(year, monthDay, dctDate);
  EXPECT_EQ(yearC.GetMonthDay(), QStringLiteral("03/15"));
  yearC.SetDay(QStringLiteral("07"));
  EXPECT_EQ(yearC.GetMonthDay(), QStringLiteral("03/07"));
  EXPECT_EQ(yearC.Month(), QStringLiteral("03"));
  EXPECT_TRUE(yearC.IsModified());  // the month control changed
  yearC.SetMonth(QStringLiteral("11"));
  EXPECT_EQ(yearC.GetMonthDay(), QStringLiteral("11/07"));
  EXPECT_EQ(yearC.Content(), QStringLiteral("1959"));
  QLocale::setDefault(before);

  // The list fields are always written; their buttons follow the page.
  auto *comment = new TQWJComment(&owner);
  comment->AddItem(QStringLiteral("d"), QStringLiteral("t"));
  TCommentContainer commentC(comment);
  EXPECT_TRUE(commentC.IncludeForSave());
  EXPECT_EQ(commentC.Content(), QStringLiteral("d|t"));
  TPictureContainer pictureC(new TQWJPictureList(&owner));
  TTXXXMultiContainer txxxC(new TQWJTXXXList(&owner));
  EXPECT_TRUE(pictureC.IncludeForSave());
  EXPECT_TRUE(txxxC.IncludeForSave());
  QPushButton add(&owner), remove(&owner);
  txxxC.Buttons[0] = &add;
  txxxC.Buttons[3] = &remove;
  txxxC.EnableButtons(false);
  EXPECT_FALSE(add.isEnabled());
  EXPECT_FALSE(remove.isEnabled());

  const TStaticContainer staticC;
  EXPECT_FALSE(staticC.IncludeForSave());
  EXPECT_FALSE(staticC.IncludeForSaveEx());
}

TEST(Containers, TheTabPageHolderOwnsItsPanel)
{
  QWidget tabs;
  tabs.resize(400, 300);
  QPointer<QScrollArea> frame;
  {
    TTabParentControl page(&tabs, QStringLiteral("Main"), 3, 380);
    frame = page.Frame();
    EXPECT_EQ(page.TabName(), QStringLiteral("Main"));
    EXPECT_EQ(page.YIterator, 8);
    EXPECT_EQ(frame->objectName(), QStringLiteral("EmbedFrame03"));
    EXPECT_EQ(frame->parentWidget(), &tabs);
    EXPECT_TRUE(frame->isHidden());
  }
  EXPECT_TRUE(frame.isNull());
  TInfoCacheItem info;
  EXPECT_FALSE(info.Cached);
  EXPECT_FALSE(info.SupportedTags.M4A);
}
