#include "platform/forms/menu.h"

#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>

#include "platform/win/clipboard.h"

namespace forms {

namespace {
PopupMenuHook g_popupHook;

void Fill(QMenu& qm, Menu& m) {
    for (Menu* it : m.Items()) {
        if (!it->Visible()) continue;
        if (it->IsSeparator()) {
            qm.addSeparator();
            continue;
        }
        if (!it->Items().empty()) {
            QMenu* sub = qm.addMenu(QString::fromStdString(it->Caption()));
            sub->setEnabled(it->Enabled());
            QObject::connect(sub, &QMenu::aboutToShow, [it] { it->DoClick(); });
            Fill(*sub, *it);
            continue;
        }
        QAction* a = qm.addAction(QString::fromStdString(it->Caption()));
        a->setEnabled(it->Enabled());
        a->setCheckable(it->Checked);
        a->setChecked(it->Checked);
        if (!it->Shortcut.empty()) a->setShortcut(QKeySequence(QString::fromStdString(it->Shortcut)));
        QObject::connect(a, &QAction::triggered, [it] { it->DoClick(); });
    }
}
}  // namespace

Menu::~Menu() {
    SetParentMenu(nullptr);
    for (Menu* it : items_) it->parentMenu_ = nullptr;
}

void Menu::SetParentMenu(Menu* m) {
    if (parentMenu_) {
        auto& v = parentMenu_->items_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    parentMenu_ = m;
    if (m) m->items_.push_back(this);
}

void Menu::DoClick() {
    if (Enabled()) Click.Raise();
}

void SetPopupMenuHook(PopupMenuHook h) { g_popupHook = std::move(h); }

void PopupMenu(Menu& menu) {
    menu.DoClick();  // the menu opens
    if (g_popupHook) {
        g_popupHook(menu);
        return;
    }
    win::EnsureApplication();
    QMenu qm;
    Fill(qm, menu);
    qm.exec(QCursor::pos());
}

}  // namespace forms
