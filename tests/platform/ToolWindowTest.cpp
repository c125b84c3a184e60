/*
 * Tests where a tool window goes and how it is shown. ToolWindowPlace is checked as a pure
 * function of the window size, the document rectangle, the menu-bar floor and the available room.
 * ShowToolWindow is checked on real widgets for parenting, visibility and fitting a window taller
 * than the screen.
 */
#include "platform/ui/ToolWindow.h"

#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(ToolWindowTest, PlaceBesideTheDocumentElseAtTheRightEdgeBelowTheMenuBar) {
    const QRect room(0, 0, 1600, 1000);
    struct Case {
        const char* what;
        QRect document;
        int floor;
        QPoint place;
    };
    // With a 355-pixel width in 1600 of room, x is at most 1245. A document starting at y 900 with
    // a 400-pixel window is moved up to 1000 - 400 = 600. A floor of 700 keeps y at 700 even
    // though 700 + 400 passes 1000.
    const Case cases[] = {
        {"room to the right", QRect(10, 100, 800, 600), 30, {810, 100}},
        {"just fits", QRect(0, 100, 1245, 600), 30, {1245, 100}},
        {"no room: the right edge", QRect(0, 100, 1246, 600), 30, {1245, 100}},
        {"the document above the bar", QRect(0, 0, 1600, 1000), 52, {1245, 52}},
        {"the document low: still whole", QRect(100, 900, 200, 100), 30, {300, 600}},
        {"left of the screen", QRect(-900, 100, 500, 500), 30, {0, 100}},
        {"a bar near the bottom wins over the screen", QRect(0, 0, 100, 100), 700, {100, 700}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolWindowPlace(QSize(355, 400), c.document, c.floor, room), c.place) << c.what;
}

TEST(ToolWindowTest, ATallWindowIsMadeShorterToStayBelowTheBarAndOnTheScreen) {
    QWidget main;
    auto* layout = new QVBoxLayout(&main);
    auto* bar = new QMenuBar(&main);
    bar->addMenu(QStringLiteral("File"));
    layout->setMenuBar(bar);
    main.setGeometry(main.screen()->availableGeometry());
    main.show();
    QWidget tool(nullptr, Qt::Tool);
    const QRect room = main.screen()->availableGeometry();
    // 200 pixels taller than the available area, so it can only fit by being shortened.
    tool.resize(300, room.height() + 200);
    ShowToolWindow(tool, &main);
    EXPECT_EQ(tool.parentWidget(), &main);
    EXPECT_TRUE(tool.isWindow());
    EXPECT_TRUE(tool.isVisible());
    const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    EXPECT_FALSE(tool.frameGeometry().intersects(barRect));
    EXPECT_TRUE(room.contains(tool.frameGeometry()));
    EXPECT_EQ(tool.frameGeometry().right(), room.right());
    tool.setParent(nullptr);
}

} // namespace
} // namespace vx
