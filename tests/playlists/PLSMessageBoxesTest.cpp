// The playlists' data module's messages and volume question as the program answers them: the boxes the user sees
// (answered here in the user's place) and the volume picker of database administration.
#include "playlists/PLSMessageBoxes.h"
#include "playlists/views/PlaylistFrame.h"

#include "core/global/Z9Global.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "shell/library/VolumePicker.h"
#include "ui/forms/MessageBoxesTesting.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace tavrin::test {
namespace {

class PLSMessageBoxes : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetMessageInterceptor([this](const TMessageRequest &ARequest) {
      Boxes.push_back(ARequest);
      return TMessageAnswer{mrOk, TickDontShow};
    });
  }
  void TearDown() override
  {
    SetMessageInterceptor({});
    SetSelectVolume({});
  }
  std::vector<TMessageRequest> Boxes;
  bool TickDontShow = false;
};

// The boxes answer modal results: Yes is true, No and closing the box are false.
TEST(PlaylistFrameDialogs, AYesNoQuestionIsTrueOnlyOnYes)
{
  for (const int answer : {int(mrYes), int(mrNo), int(mrCancel)}) {
    SetMessageInterceptor([answer](const TMessageRequest &) { return TMessageAnswer{answer, false}; });
    IPlaylistFrameDialogs dialogs;
    EXPECT_EQ(dialogs.Confirm(QStringLiteral("Remove the playlist?")), answer == mrYes) << answer;
  }
  SetMessageInterceptor({});
}

TEST_F(PLSMessageBoxes, AnUnsupportedFormatIsAnErrorTheUserCanSuppress)
{
  TPLSMessageBoxes ui;
  ui.ShowUnsupportedFormat(QStringLiteral("/music/a.xyz"));
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Type, mtError);
  EXPECT_TRUE(Boxes[0].HasCheckBox);
  EXPECT_TRUE(Boxes[0].Text.startsWith(QStringLiteral("The selected music format is not supported.")));
  // Ticked once, the box stays away from then on.
  TickDontShow = true;
  ui.ShowUnsupportedFormat(QStringLiteral("/music/b.xyz"));
  ui.ShowUnsupportedFormat(QStringLiteral("/music/c.xyz"));
  EXPECT_EQ(Boxes.size(), 2u);
}

TEST_F(PLSMessageBoxes, AFileBeingTaggedIsToldInTheLanguageFilesText)
{
  TPLSMessageBoxes ui;
  ui.ShowFileBeingTagged(QStringLiteral("/music/a.mp3"));
  ASSERT_EQ(Boxes.size(), 1u);
  const QString language = Glo()->TM()->MiscString(344);
  EXPECT_EQ(Boxes[0].Text, language.isEmpty() ? QStringLiteral("The file is being tagged and cannot be played now.") : language);
  EXPECT_FALSE(Boxes[0].HasCheckBox);
}

TEST_F(PLSMessageBoxes, TheVolumeComesFromThePickerAndIsCancelledWithoutOne)
{
  TPLSMessageBoxes ui;
  std::vector<int> answers;
  ui.SelectVolume(3, [&](int AVolume) { answers.push_back(AVolume); });
  EXPECT_EQ(answers, std::vector<int>{-1}) << "no picker registered: cancelled at once";

  // A picker that answers later, as a dialog does.
  QWidget owner;
  Glo()->SetOwner(&owner);
  int askedLibrary = -2;
  QWidget *askedOwner = nullptr;
  std::function<void(int)> pending;
  SetSelectVolume([&](QWidget *AOwner, int ALibraryID, std::function<void(int)> ADone) {
    askedOwner = AOwner;
    askedLibrary = ALibraryID;
    pending = std::move(ADone);
  });
  answers.clear();
  ui.SelectVolume(3, [&](int AVolume) { answers.push_back(AVolume); });
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(askedLibrary, 3);
  EXPECT_EQ(askedOwner, &owner);
  ASSERT_TRUE(pending);
  pending(7);
  EXPECT_EQ(answers, std::vector<int>{7});
  Glo()->SetOwner(nullptr);
}

} // namespace
} // namespace tavrin::test
