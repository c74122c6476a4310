// Message boxes, input boxes and common dialogs open over the program's active window (also one
// that stays on top), centred on it, and outlive it when it goes while they are up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/unanswered.h"

namespace test_dialog_owner {

using namespace forms;

namespace {

class frmOwner : public Form {
public:
    frmOwner() {
        SetCaption("Owner");
        Move(1500, 1500, 6000, 4500);
    }
};

void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void ShowActive(Form& f) {
    f.Show();
    f.Window()->activateWindow();
    Settle();
}

// What the box showed by `show` found once it was up; `during` runs then too, before the box
// is closed (rejected).
struct Seen {
    QWidget* owner = nullptr;
    QPoint centre, ownerCentre;
    bool seen = false;
    // A title bar with the close box alone (the window type asked of X11 window managers too).
    bool closeBoxOnly = false;
};
Seen WhileUp(const std::function<void()>& show, const std::function<void()>& during = {}) {
    Seen s;
    UnansweredModalHandler failing = SetUnansweredModalHandler(nullptr);
    // Runs inside the box's own loop, once it is shown.
    QMetaObject::invokeMethod(qApp, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        s.seen = true;
        s.owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        s.centre = box->frameGeometry().center();
        if (s.owner) s.ownerCentre = s.owner->frameGeometry().center();
        const Qt::WindowFlags f = box->windowFlags();
        const QVariant x11Type = box->windowHandle() ? box->windowHandle()->property("_q_xcb_wm_window_type") : QVariant();
        s.closeBoxOnly = (f & Qt::WindowCloseButtonHint) && !(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) &&
                         x11Type.isValid();
        if (during) during();
        QPointer<QDialog> alive = box;
        QMetaObject::invokeMethod(qApp, [alive] { if (alive) alive->reject(); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    show();
    SetUnansweredModalHandler(std::move(failing));
    return s;
}

}  // namespace

TEST(DialogOwner, EveryBoxOpensOverTheActiveWindowCentredOnIt) {
    struct Case {
        const char* name;
        bool topMost;
        bool box;  // a message or input box, with the close box alone
        std::function<void()> show;
    } cases[] = {
        {"message box", false, true, [] { MsgBox("File missing.", vbExclamation); }},
        {"message box over a window on top", true, true, [] { MsgBox("Continue to try next file, if any?", vbYesNo); }},
        {"input box", true, true, [] { InputBox("Name:", "Rename", "x"); }},
        {"colour dialog", true, false, [] { ShowColor(ColorDialogOptions{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmOwner f;
        f.SetTopMost(c.topMost);
        ShowActive(f);
        const Seen s = WhileUp(c.show);
        ASSERT_TRUE(s.seen);
        EXPECT_EQ(s.owner, f.Window());
        EXPECT_LE((s.centre - s.ownerCentre).manhattanLength(), 4)
            << s.centre.x() << "," << s.centre.y() << " vs " << s.ownerCentre.x() << "," << s.ownerCentre.y();
        if (c.box) {
            EXPECT_TRUE(s.closeBoxOnly);
        }
        f.Unload();
    }
}

TEST(DialogOwner, WithNoWindowShownABoxHasNoOwner) {
    const Seen s = WhileUp([] { MsgBox("Alone."); });
    ASSERT_TRUE(s.seen);
    EXPECT_EQ(s.owner, nullptr);
}

// The owner goes while its box is up (a timer of its own unloads it): the box ends with it, as
// cancelled, and is freed once.
TEST(DialogOwner, ABoxOutlivesTheOwnerThatGoesWhileItIsUp) {
    auto f = std::make_unique<frmOwner>();
    ShowActive(*f);
    QPointer<QWidget> ownerWindow = f->Window();
    bool stillUp = true;
    const Seen s = WhileUp([] { EXPECT_EQ(MsgBox("Going.", vbOKCancel), vbCancel); },
                           [&] {
                               f->Unload();
                               f.reset();
                               stillUp = QApplication::activeModalWidget() != nullptr;
                           });
    ASSERT_TRUE(s.seen);
    EXPECT_TRUE(ownerWindow.isNull());
    EXPECT_FALSE(stillUp);
}

}  // namespace test_dialog_owner
