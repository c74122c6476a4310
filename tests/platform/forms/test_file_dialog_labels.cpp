// The file dialogs' and the folder picker's labels: the classic texts, access keys that reach
// their controls, and a prompt that squeezes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"

namespace test_file_dialog_labels {

using namespace forms;

namespace {

// Shows the dialog as the active window, so that its access keys work.
void ShowActive(QWidget* dialog) {
    // Focus and access keys depend on the active window. Events are processed before returning so
    // that the activation has been handled when the first key is sent.
    dialog->show();
    QApplication::setActiveWindow(dialog);
    dialog->activateWindow();
    QApplication::processEvents();
}

}  // namespace

TEST(FileDialogLabels, ClassicTextsAndAccessKeys) {
    // Opening and saving differ in three labels; the file name label is the same for both and is
    // checked against a fixed text.
    struct Case {
        bool save;
        const char *lookIn, *fileType, *accept;
    } cases[] = {{false, "Look &in:", "Files of &type:", "&Open"}, {true, "Save &in:", "Save as &type:", "&Save"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        FileDialogOptions o;
        o.InitDir = "/";
        o.Filter = "Bitmap|*.bmp|All|*.*|";
        // The unique_ptr owns the built dialog and ends with each pass, so the child pointers
        // found below are good for that pass alone.
        std::unique_ptr<QWidget> w(detail::BuildFileDialogForTest(c.save, o));
        auto* dlg = qobject_cast<QFileDialog*>(w.get());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->labelText(QFileDialog::LookIn).toStdString(), c.lookIn);
        EXPECT_EQ(dlg->labelText(QFileDialog::FileName).toStdString(), "File &name:");
        EXPECT_EQ(dlg->labelText(QFileDialog::FileType).toStdString(), c.fileType);
        EXPECT_EQ(dlg->labelText(QFileDialog::Accept).toStdString(), c.accept);
        // The controls are found by object name, so a null here means that the dialog lacks a
        // child of that name and type.
        auto* lookIn = dlg->findChild<QComboBox*>("lookInCombo");
        auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
        auto* type = dlg->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_TRUE(lookIn && name && type);
        ShowActive(dlg);
        // Alt and the underlined letter focus the control beside the label, typing nothing.
        const struct {
            Qt::Key key;
            QWidget* focus;
        } keys[] = {{Qt::Key_T, type}, {Qt::Key_N, name}, {Qt::Key_I, lookIn}, {Qt::Key_N, name}};
        // The order matters: T first moves the focus off the name box, so the N after it has to
        // move it back. The second N does the same from the look-in box.
        for (const auto& k : keys) {
            // The key goes to the widget that has the focus, as a real key press would, or to the
            // dialog when none has it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg, k.key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), k.focus) << char(k.key);
        }
        // N was pressed twice with the name box as its target, so a letter that slipped through as
        // text would show here.
        EXPECT_EQ(name->text(), "");
    }
}

TEST(FolderDialogLabels, ThePromptStandsAboveAndSqueezesNothing) {
    const std::string longPrompt =
        "Please select the folder that holds the pictures you want to convert, then click OK to go on";
    // The dialog with an empty prompt is the yardstick for the one with the long prompt.
    std::unique_ptr<QWidget> plain(detail::BuildFolderDialogForTest({"", "/"}));
    std::unique_ptr<QWidget> prompted(detail::BuildFolderDialogForTest({longPrompt, "/"}));
    for (QWidget* w : {plain.get(), prompted.get()}) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle().toStdString(), "Browse for Folder");
        EXPECT_EQ(dlg->labelText(QFileDialog::LookIn).toStdString(), "Look &in:");
        EXPECT_EQ(dlg->labelText(QFileDialog::Accept).toStdString(), "OK");
        // Both get the same size, so their control widths can be compared, and the events are
        // processed so that the layout is done before any geometry is read.
        w->resize(620, 420);
        w->show();
        QApplication::processEvents();
    }
    // An empty prompt makes no label at all, rather than an empty one that takes up room.
    EXPECT_EQ(plain->findChild<QLabel*>("promptLabel"), nullptr);
    auto* prompt = prompted->findChild<QLabel*>("promptLabel");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text().toStdString(), longPrompt);
    EXPECT_TRUE(prompt->wordWrap());
    EXPECT_GE(prompt->height(), prompt->heightForWidth(prompt->width()));  // every line shows
    auto* combo = prompted->findChild<QComboBox*>("lookInCombo");
    ASSERT_NE(combo, nullptr);
    // The prompt's last pixel row must lie above the combo's first, so the two cannot overlap.
    EXPECT_LT(prompt->geometry().bottom(), combo->geometry().top());
    // A prompt sharing the row or column of the look-in label could push the combo narrower than
    // in the plain dialog.
    EXPECT_GE(combo->width(), plain->findChild<QComboBox*>("lookInCombo")->width());
    // A label's access key focuses its buddy, so this link must survive the prompt being added.
    EXPECT_EQ(prompted->findChild<QLabel*>("lookInLabel")->buddy(), combo);
}

}  // namespace test_file_dialog_labels
