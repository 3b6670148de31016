// The application style's shared palettes: windows of their own colours paint exactly as the plain style paints
// them, and a second window of the same colours hands the style one palette instance (what its picture cache is
// found by), where the plain style saw a new palette for every window and control.
#include "ui/look/SharedPaletteStyle.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace tavrin;

namespace {

// Records the palette identity and colour group of every button panel drawn.
class TPaletteRecorderStyle : public QProxyStyle
{
public:
  TPaletteRecorderStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  void drawPrimitive(PrimitiveElement AElement, const QStyleOption *AOption, QPainter *APainter,
                     const QWidget *AWidget) const override
  {
    if (AElement == PE_PanelButtonCommand)
      Seen.push_back({AOption->palette.cacheKey(), AOption->palette.currentColorGroup()});
    QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
  }
  mutable std::vector<std::pair<qint64, QPalette::ColorGroup>> Seen;
};

// A tool window as the program makes them: a colour of its own, the controls whose pictures the style keeps.
std::unique_ptr<QWidget> ToolWindow(QStyle &AStyle, QColor AWindow)
{
  auto w = std::make_unique<QWidget>();
  QPalette p = w->palette();
  p.setColor(QPalette::Window, AWindow);
  w->setPalette(p);
  w->setAutoFillBackground(true);
  auto *layout = new QVBoxLayout(w.get());
  auto *ok = new QPushButton(QStringLiteral("OK"), w.get());
  ok->setDefault(true);
  layout->addWidget(ok);
  auto *off = new QPushButton(QStringLiteral("Cancel"), w.get());
  off->setEnabled(false);
  layout->addWidget(off);
  auto *combo = new QComboBox(w.get());
  combo->addItems({QStringLiteral("Weekly"), QStringLiteral("Monthly")});
  layout->addWidget(combo);
  layout->addWidget(new QSpinBox(w.get()));
  layout->addWidget(new QSlider(Qt::Horizontal, w.get()));
  w->setStyle(&AStyle);
  for (QWidget *child : w->findChildren<QWidget *>())
    child->setStyle(&AStyle);
  w->resize(220, 200);
  return w;
}

QImage Rendered(QWidget &AWindow)
{
  QImage image(AWindow.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  AWindow.render(&p);
  return image;
}

} // namespace

TEST(SharedPaletteStyle, PaintsExactlyAsThePlainStyle)
{
  std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
  TSharedPaletteStyle shared(QStyleFactory::create(QStringLiteral("Fusion")));
  // Each colour twice: the second window of a colour is drawn from what the first left in the style's cache.
  for (QColor colour : {QColor(0xF0, 0xF0, 0xF0), QColor(0xF0, 0xF0, 0xF0), QColor(Qt::white), QColor(0x39, 0x39, 0x39),
                        QColor(Qt::white)}) {
    SCOPED_TRACE(colour.name().toStdString());
    auto reference = ToolWindow(*plain, colour);
    auto ours = ToolWindow(shared, colour);
    EXPECT_EQ(Rendered(*ours), Rendered(*reference));
  }
}

TEST(SharedPaletteStyle, WindowsOfTheSameColoursHandOnePalette)
{
  auto *recorder = new TPaletteRecorderStyle;
  TSharedPaletteStyle shared(recorder);
  const auto draw = [&](QColor AColour) {
    recorder->Seen.clear();
    auto w = ToolWindow(shared, AColour);
    Rendered(*w);
    return recorder->Seen;
  };
  const auto first = draw(Qt::white);
  const auto second = draw(Qt::white);
  const auto grey = draw(QColor(0xF0, 0xF0, 0xF0));
  // The buttons, and the combo box's own panel.
  ASSERT_GE(first.size(), 2u);
  // The same instances for the same colours and state; the disabled button keeps its colour group. The second
  // window's combo box comes whole from the style's cache, without drawing its panel again.
  EXPECT_TRUE(std::all_of(second.begin(), second.end(), [&first](const auto &ASeen) {
    return std::find(first.begin(), first.end(), ASeen) != first.end();
  }));
  EXPECT_EQ(second.size(), first.size() - 1);
  EXPECT_EQ(first[0].second, QPalette::Active);
  EXPECT_EQ(first[1].second, QPalette::Disabled);
  EXPECT_NE(first[0].first, first[1].first);
  ASSERT_EQ(grey.size(), first.size());
  for (const auto &[key, group] : grey)
    EXPECT_TRUE(std::none_of(first.begin(), first.end(), [key = key](const auto &AFirst) { return AFirst.first == key; }));

  // The plain style sees a palette of its own for each window.
  TPaletteRecorderStyle plain;
  const auto drawPlain = [&](QColor AColour) {
    plain.Seen.clear();
    auto w = ToolWindow(plain, AColour);
    Rendered(*w);
    return plain.Seen;
  };
  EXPECT_NE(drawPlain(Qt::white), drawPlain(Qt::white));
}
