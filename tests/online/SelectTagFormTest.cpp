// The tag picker as a user meets it: the user's tags offered, a tag typed or picked, OK or Cancel.
#include "online/lastfm/SelectTagForm.h"

#include "common/TestSupport.h"
#include "services/online/lastfm/ASTagManager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(SelectTagFormTest, OkGivesTheTrimmedTagAndKeepsItAsTyped)
{
  struct Case
  {
    const char *Typed;  // nullptr: the second tag of the list picked
    bool Ok;
    const char *Result;
    QStringList Tags;
  };
  const Case cases[] = {
      {"rock", true, "rock", {"Dance", "Pop", "Rock", "Techno"}},
      {"  post-rock", true, "post-rock", {"  post-rock", "Dance", "Pop", "Rock", "Techno"}},
      {"\u0440\u043e\u043a", true, "\u0440\u043e\u043a", {"Dance", "Pop", "Rock", "Techno", "\u0440\u043e\u043a"}},
      {nullptr, true, "Pop", {"Dance", "Pop", "Rock", "Techno"}},
      {"Ambient", false, "", {"Dance", "Pop", "Rock", "Techno"}},
      {"   ", true, "", {"Dance", "Pop", "Rock", "Techno"}},
  };
  const QString missing = test::MakeTempDir(QStringLiteral("selecttag")) + QStringLiteral("/ASTags.xml");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Typed ? c.Typed : "picked");
    TASTagManager tags({});
    tags.LoadFromFile(missing);
    TSelectTagForm form(tags);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Select a Tag"));
    QComboBox *box = form.TagsComboBox();
    QStringList offered;
    for (int i = 0; i < box->count(); ++i)
      offered << box->itemText(i);
    EXPECT_EQ(offered, tags.TagList());
    form.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    if (c.Typed) {
      box->lineEdit()->selectAll();
      const QString typed = QString::fromUtf8(c.Typed);
      // Letters beyond ASCII arrive as an input method commits them.
      if (typed.toLatin1() == typed.toUtf8())
        QTest::keyClicks(box->lineEdit(), typed);
      else
        box->lineEdit()->insert(typed);
    } else {
      box->setCurrentIndex(1);
    }
    if (c.Ok)
      QTest::keyClick(box->lineEdit(), Qt::Key_Return);  // OK is the default button
    else
      form.findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Result(), QString::fromUtf8(c.Result));
    EXPECT_EQ(tags.TagList(), c.Tags);
  }
}

} // namespace
} // namespace tavrin
