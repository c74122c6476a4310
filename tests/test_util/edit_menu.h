// An edit's own menu used as the user does: the right button opens it, an item is picked.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace testutil {

// Picks Paste from the menu the right button opens on `edit`; the paste runs once the menu has
// closed, as the events settle here.
inline void PasteFromEditMenu(QWidget* edit) {
    ASSERT_NE(edit, nullptr);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(edit, &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions())
        if (a->text().contains("Paste")) menu->setActiveAction(a);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace testutil
