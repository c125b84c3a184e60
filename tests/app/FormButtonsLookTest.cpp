// Every speed button of every window, grabbed as the user sees it: a command with a caption is
// framed like a push button, a tool bar's picture stays flat, and a button that is down shows it.
#include "AllForms.h"
#include "platform/ui/SpeedButton.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

namespace vx {
namespace {

bool Differs(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) >
           24;
}

// Whether each of the four sides, at its middle, has a pixel within two of the edge that
// differs from the button's face (the colour its background is filled with), with the mouse
// over the button or away from it.
bool HasFrame(TSpeedButton& button, bool hovered = false) {
    // The offscreen cursor rests at the screen's corner, where a window may open: the mouse is
    // where the test says.
    button.setAttribute(Qt::WA_UnderMouse, hovered);
    const QImage image = button.grab().toImage();
    const QRgb face = button.palette().color(button.backgroundRole()).rgb();
    const int w = image.width();
    const int h = image.height();
    auto side = [&](auto pixelAt) {
        for (int depth = 0; depth < 2; ++depth)
            if (Differs(pixelAt(depth), face))
                return true;
        return false;
    };
    return side([&](int d) { return image.pixel(d, h / 2); }) &&
           side([&](int d) { return image.pixel(w - 1 - d, h / 2); }) &&
           side([&](int d) { return image.pixel(w / 2, d); }) &&
           side([&](int d) { return image.pixel(w / 2, h - 1 - d); });
}

bool CaptionOnly(const TSpeedButton& button) {
    return button.icon().isNull() && !button.Caption().isEmpty();
}

std::string NameOf(const TForm& form, const QWidget& w) {
    return (form.objectName() + "." + w.objectName()).toStdString();
}

using FormButtonsLookTest = test::AllFormsTest;

TEST_F(FormButtonsLookTest, CaptionButtonsAreFramedAndPictureButtonsFlat) {
    int captions = 0;
    int pictures = 0;
    for (const test::FormMaker& maker : test::kAllForms) {
        std::unique_ptr<TForm> form(maker.Make());
        form->show();
        QCoreApplication::processEvents();
        for (TSpeedButton* button : form->findChildren<TSpeedButton*>()) {
            if (button->width() <= 4 || button->height() <= 4 || button->Down())
                continue;
            if (CaptionOnly(*button)) {
                ++captions;
                EXPECT_TRUE(HasFrame(*button)) << NameOf(*form, *button);
            } else if (!button->icon().isNull() && button->Caption().isEmpty()) {
                ++pictures;
                EXPECT_FALSE(HasFrame(*button)) << NameOf(*form, *button);
            }
        }
    }
    // The axis, report definition, palette and converter windows have both kinds.
    EXPECT_GT(captions, 10);
    EXPECT_GT(pictures, 10);
}

TEST_F(FormButtonsLookTest, AButtonThatIsDownLooksPressed) {
    int grouped = 0;
    for (const test::FormMaker& maker : test::kAllForms) {
        std::unique_ptr<TForm> form(maker.Make());
        form->show();
        QCoreApplication::processEvents();
        for (TSpeedButton* button : form->findChildren<TSpeedButton*>()) {
            if (button->GroupIndex() == 0 || button->width() <= 4 || button->height() <= 4)
                continue;
            button->SetAllowAllUp(true);
            button->SetDown(false);
            const QImage up = button->grab().toImage();
            button->SetDown(true);
            const QImage down = button->grab().toImage();
            ++grouped;
            EXPECT_NE(up, down) << NameOf(*form, *button);
        }
    }
    EXPECT_GT(grouped, 0);
}

// The measure itself, and the hover of a tool: a flat button has no frame until the mouse is
// over it.
TEST_F(FormButtonsLookTest, AFlatButtonIsFramedOnlyUnderTheMouse) {
    QWidget parent;
    auto* button = new TSpeedButton(&parent, "Probe");
    button->SetCaption("Aggiungi");
    button->setGeometry(0, 0, 80, 24);
    parent.show();
    EXPECT_TRUE(HasFrame(*button));
    button->setAutoRaise(true);
    EXPECT_FALSE(HasFrame(*button));
    auto* tool = new TSpeedButton(&parent, "Tool");
    QPixmap picture(16, 16);
    picture.fill(Qt::blue);
    tool->SetGlyph(QIcon(picture));
    tool->setGeometry(0, 30, 28, 28);
    EXPECT_FALSE(HasFrame(*tool));
    EXPECT_TRUE(HasFrame(*tool, true));
    EXPECT_EQ(tool->focusPolicy(), Qt::NoFocus);
}

} // namespace
} // namespace vx
