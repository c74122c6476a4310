// Where a control placed in a container stands: a picture box and a user control place it in
// their client area, inside the border or edge; a frame places it from its outer corner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/usercontrol.h"

using namespace forms;

namespace test_container_origin {

class ucHolder : public UserControl {
public:
    explicit ucHolder(Form& host) : UserControl(host) {}
};

// One container of each kind, side by side, each holding a label at (10, 5) pixels.
class frmHolders : public Form {
public:
    PictureBox picBordered{*this}, picPlain{*this};
    ucHolder ucEdged{*this}, ucPlain{*this};
    Frame fraPlain{*this};
    ControlArray<Label> lblIn{*this, 5};
    frmHolders() {
        SetClientSizePixels(400, 120);
        picBordered.Move(PixelsToTwips(0), 0, PixelsToTwips(70), PixelsToTwips(50));
        picPlain.Move(PixelsToTwips(80), 0, PixelsToTwips(70), PixelsToTwips(50));
        picPlain.SetBorderStyle(0);
        ucEdged.Move(PixelsToTwips(160), 0, PixelsToTwips(70), PixelsToTwips(50));
        ucEdged.SetBorderStyle(1);
        ucPlain.Move(PixelsToTwips(240), 0, PixelsToTwips(70), PixelsToTwips(50));
        fraPlain.Move(PixelsToTwips(320), 0, PixelsToTwips(70), PixelsToTwips(50));
        Control* holders[5] = {&picBordered, &picPlain, &ucEdged, &ucPlain, &fraPlain};
        for (int i = 0; i < 5; ++i) {
            lblIn[i].SetContainer(holders[i]);
            lblIn[i].Move(PixelsToTwips(10), PixelsToTwips(5), PixelsToTwips(30), PixelsToTwips(15));
        }
    }
};

class ContainerOrigin : public ::testing::Test {
protected:
    void TearDown() override { f.Unload(); }
    frmHolders f;
};

TEST_F(ContainerOrigin, AChildStandsFromTheContainersClientCorner) {
    struct Case {
        const char* kind;
        int index;
        int origin;  // pixels from the container's outer corner to where (0, 0) of a child lies
    };
    const Case cases[] = {
        {"bordered picture box", 0, 2}, {"plain picture box", 1, 0}, {"user control with an edge", 2, 2},
        {"plain user control", 3, 0},   {"frame", 4, 0},
    };
    f.Show();
    Control* holders[5] = {&f.picBordered, &f.picPlain, &f.ucEdged, &f.ucPlain, &f.fraPlain};
    for (const Case& c : cases) {
        QWidget* child = f.lblIn[c.index].Widget();
        QWidget* box = holders[c.index]->Widget();
        EXPECT_EQ(child->mapTo(box, QPoint(0, 0)), QPoint(10 + c.origin, 5 + c.origin)) << c.kind;
        EXPECT_EQ(child->size(), QSize(30, 15)) << c.kind;
        // What was set reads back, in twips from the client corner.
        EXPECT_EQ(f.lblIn[c.index].Left(), PixelsToTwips(10)) << c.kind;
        EXPECT_EQ(f.lblIn[c.index].Top(), PixelsToTwips(5)) << c.kind;
    }
}

TEST_F(ContainerOrigin, ABorderChangePlacesTheChildrenAgain) {
    f.Show();
    QWidget* child = f.lblIn[0].Widget();
    QWidget* box = f.picBordered.Widget();
    f.picBordered.SetBorderStyle(0);
    EXPECT_EQ(child->mapTo(box, QPoint(0, 0)), QPoint(10, 5));
    f.picBordered.SetBorderStyle(1);
    EXPECT_EQ(child->mapTo(box, QPoint(0, 0)), QPoint(12, 7));
    // A child placed before the box had a widget comes to the same place.
    f.lblIn[1].SetContainer(&f.picBordered);
    EXPECT_EQ(f.lblIn[1].Widget()->mapTo(box, QPoint(0, 0)), QPoint(12, 7));
}

// A child as large as the box's outer size at (0, 0) is cut at the client area: the border
// shows whole around it.
TEST(ContainerOriginLook, TheBorderShowsWholeAroundAChildThatFillsTheBox) {
    Form f;
    PictureBox picBox{f}, picFill{f};
    f.SetClientSizePixels(100, 80);
    picBox.Move(PixelsToTwips(10), PixelsToTwips(10), PixelsToTwips(40), PixelsToTwips(30));
    picBox.BackColor = 0xFFFFFF;
    picFill.SetContainer(&picBox);
    picFill.SetBorderStyle(0);
    picFill.Move(0, 0, picBox.Width(), picBox.Height());
    picFill.BackColor = 0x0000FF;  // red
    picFill.Cls();
    f.Show();
    const QImage shot = picBox.Widget()->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(40, 30));
    auto shown = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
    const QRgb red = 0xFF0000;
    struct Point {
        int x, y;
        bool inside;
    };
    const Point points[] = {{0, 0, false},  {1, 1, false},  {39, 29, false}, {38, 28, false}, {20, 0, false},
                            {0, 15, false}, {39, 15, false}, {20, 29, false}, {2, 2, true},    {37, 27, true}};
    for (const Point& p : points) {
        if (p.inside) {
            EXPECT_EQ(shown(p.x, p.y), red) << p.x << "," << p.y;
        }
        else EXPECT_NE(shown(p.x, p.y), red) << p.x << "," << p.y;
    }
    f.Unload();
}

// A flat box has a black line of one pixel for its border: its client area and the first
// place of a child are a pixel in, and the line shows whole around a child that fills the box.
TEST(ContainerOriginLook, AFlatBoxHasAOnePixelBorder) {
    Form f;
    PictureBox picBox{f}, picFill{f};
    f.SetClientSizePixels(100, 80);
    picBox.Move(0, 0, PixelsToTwips(40), PixelsToTwips(30));
    picBox.SetAppearance(0);
    EXPECT_EQ(picBox.InnerWidthPixels(), 38);
    EXPECT_EQ(picBox.InnerHeightPixels(), 28);
    picFill.SetContainer(&picBox);
    picFill.SetBorderStyle(0);
    picFill.Move(0, 0, picBox.Width(), picBox.Height());
    picFill.BackColor = 0x0000FF;
    picFill.Cls();
    f.Show();
    EXPECT_EQ(picFill.Widget()->mapTo(picBox.Widget(), QPoint(0, 0)), QPoint(1, 1));
    const QImage shot = picBox.Widget()->grab().toImage();
    for (QPoint p : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 0), QPoint(0, 15)})
        EXPECT_EQ(shot.pixel(p) & 0xFFFFFF, 0x000000u) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(1, 1), QPoint(38, 28)}) EXPECT_EQ(shot.pixel(p) & 0xFFFFFF, 0xFF0000u) << p.x() << "," << p.y();
    picBox.SetAppearance(1);  // back to the sunken edge
    EXPECT_EQ(picBox.InnerWidthPixels(), 36);
    EXPECT_EQ(picFill.Widget()->mapTo(picBox.Widget(), QPoint(0, 0)), QPoint(2, 2));
    f.Unload();
}

// The mouse over the client area of a bordered box, where no control of its own lies, reaches
// the box once, in its inner coordinates.
TEST_F(ContainerOrigin, TheMouseOverTheClientAreaReachesTheBoxOnce) {
    f.picBordered.SetScaleMode(vbPixels);
    std::string log;
    f.picBordered.MouseDown.Connect(
        [&](int b, int, float x, float y) { log += "down " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)) + ";"; });
    f.picBordered.MouseMove.Connect(
        [&](int, int, float x, float y) { log += "move " + std::to_string(int(x)) + "," + std::to_string(int(y)) + ";"; });
    f.Show();
    QWidget* box = f.picBordered.Widget();
    const QPoint at(50, 30);  // in the box's widget, off the label
    QWidget* under = box->childAt(at);
    ASSERT_NE(under, nullptr);
    const QPoint local = under->mapFrom(box, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(under->mapToGlobal(local)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(under, &move);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(under->mapToGlobal(local)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(under->mapToGlobal(local)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(under, &release);
    EXPECT_EQ(log, "move 48,28;down 1 48,28;");
    EXPECT_EQ(Control::MouseCapture(), nullptr);
}

}  // namespace test_container_origin
